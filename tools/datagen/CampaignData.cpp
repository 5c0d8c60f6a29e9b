#include "CampaignData.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ButtonFace.h"
#include "Canvas.h"
#include "Level.h"
#include "PackWriter.h"
#include "PictureWriter.h"
#include "PlanetGlobe.h"
#include "frame/Bitmaps.h"
#include "frame/GameHeap.h"
#include "frame/ResourcePack.h"
#include "frontend/Campaign.h"
#include "frontend/CampaignConfig.h"
#include "frontend/CampaignFiles.h"
#include "mission/LevelFile.h"
#include "mission/LevelSettings.h"
#include "platform/process/CrtRandom.h"
#include "render/BinaryModels.h"
#include "render/ModelArt.h"
#include "render/ModelBitmapCache.h"
#include "render/SdfParser.h"

namespace fs = std::filesystem;

namespace {

constexpr int kScreenW = 640, kScreenH = 480;
constexpr int kTextureSide = 64;
constexpr uint8_t kBlack = 0, kText = 253, kWhite = 255, kClear = 254;
constexpr uint8_t kGreyBase = 144, kBrightBase = 160, kGreenRamp = 32, kBlueRamp = 48, kRedRamp = 16;
constexpr uint8_t kWell = 241;
constexpr uint32_t kVerifySeed = 63;

const char* const kConfig = "# The campaign: where its names, textures and missions come from\n"
                            "GALAXYNAMES_BEGIN\n"
                            "Orrery Reach\n"
                            "The Pale Spiral\n"
                            "GALAXYNAMES_END\n"
                            "SYSTEMNAMES_BEGIN\n"
                            "Kessar\nTolune\nVarga\nIm Dorel\nSabbat\nQuill\nHarrow\n"
                            "SYSTEMNAMES_END\n"
                            "PLANETNAMES_BEGIN\n"
                            "Ashfall\nBrine\nCinder\nDuskmoor\nEmber\nFlint\nGlass\nHollow\nIvory\nJasper\n"
                            "Kiln\nLoess\nMarrow\nNettle\nOchre\nPumice\nQuartz\nRust\nSlate\nTallow\n"
                            "PLANETNAMES_END\n"
                            "TEXTURES_BEGIN\n"
                            "worlddune\n"
                            "worldbasalt\n"
                            "worldfrost\n"
                            "TEXTURES_END\n"
                            "LEVELINFOS_BEGIN\n"
                            "sahara.lfl\n"
                            "outpost.lfl\n"
                            "LEVELINFOS_END\n";

// The outpost: the sample terrain without the Imperium; a marker stands ahead of the Wraith, and
// reaching it wins.
// It carries no list marker: only the campaign reaches it, and the level lists stay as they were.
const char* const kOutpostLevel = "Outpost: a marker on the plain\n"
                                  "SLK_FILE: outpost.grd\n"
                                  "SCRIPT_FILE: outpost.scr\n"
                                  "MAP_TEXT: outpost.txt\n"
                                  "ENVIRONMENT_TYPE: DIRT_ENVIRONMENT\n"
                                  "USE_CLAN_AI: 0\n"
                                  "USE_RABBLE: 0\n"
                                  "INIT_ENERGY: 3000\n"
                                  "INIT_LIVES: 3\n"
                                  "END_LFL_FILE\n";
const char* const kOutpostGrid = "# start slots: the Imperium, then the player\n"
                                 "slots 2\n"
                                 "200 96 0\n"
                                 "52 52 45\n"
                                 "num_citadels 0\n"
                                 "objects 0\n"
                                 "movement_paths 0\n";
const char* const kOutpostScript =
    "# Outpost\n"
    "START_SCRIPT_FILE\n"
    "VDECL VINT placed 0\n"
    "VDECL VLOC marker LOC(188, 68, 0)\n"
    "SET_USE_DEFAULT_VICTORY 0\n"
    "IF ( VBL_TEST placed EQUAL 0 )\n"
    "THEN ( CREATE_FIXED_PU flag 0 marker PU_MONEY 100 CHANGE_VBL placed SET 1 )\n"
    "IF ( CLOSE_PT HTANK 0 marker 3 )\n"
    "THEN ( END_MISSION 0 1 3 {The outpost is ours.} )\n"
    "END_SCRIPT_FILE\n";
const char* const kOutpostText = "CAMPAIGN_RANKING\n"
                                 "1\n"
                                 "OBJECTIVE_BEGIN\n"
                                 "Drive to the marker on the plain.\n"
                                 "OBJECTIVE_END\n"
                                 "DESCRIPTION_BEGIN\n"
                                 "A quiet plain with one marker on it.\n"
                                 "DESCRIPTION_END\n"
                                 "SPYINFO_BEGIN\n"
                                 "1\n"
                                 "Nobody guards the plain.\n"
                                 "SPYINFO_END\n"
                                 "SPYINFO_BEGIN\n"
                                 "2\n"
                                 "The marker stands north-east of the landing.\n"
                                 "SPYINFO_END\n";

struct Button {
    const char* stem;
    const char* label;
    int w, h;
};
constexpr int kMapButtonW = 120, kMapButtonH = 24, kLaunchW = 88, kLaunchH = 30;
constexpr int kDialogButtonW = 96, kDialogButtonH = 24, kSmallButtonW = 60, kSmallButtonH = 16;
constexpr int kOverlayW = 170, kOverlayH = 190;
constexpr int kDialogW = 244, kDialogH = 160, kSmallDialogW = 150, kSmallDialogH = 96;
constexpr int kSliderW = 10, kSliderH = 16;

const Button kButtons[] = {
    {"media\\dibs\\campaign\\tech", "TECHNOLOGY", kMapButtonW, kMapButtonH},
    {"media\\dibs\\campaign\\options", "OPTIONS", kMapButtonW, kMapButtonH},
    {"media\\dibs\\campaign\\launch", "LAUNCH", kLaunchW, kLaunchH},
    {"media\\dibs\\campaign\\opts\\load", "LOAD", kDialogButtonW, kDialogButtonH},
    {"media\\dibs\\campaign\\opts\\save", "SAVE", kDialogButtonW, kDialogButtonH},
    {"media\\dibs\\campaign\\opts\\return", "RETURN", kDialogButtonW, kDialogButtonH},
    {"media\\dibs\\campaign\\opts\\exit", "EXIT", kDialogButtonW, kDialogButtonH},
    {"media\\dibs\\campaign\\load\\load", "LOAD", kDialogButtonW, kDialogButtonH},
    {"media\\dibs\\campaign\\load\\cancel", "CANCEL", kDialogButtonW, kDialogButtonH},
    {"media\\dibs\\campaign\\save\\save", "SAVE", kDialogButtonW / 2 + 12, kDialogButtonH},
    {"media\\dibs\\campaign\\save\\cancel", "CANCEL", kDialogButtonW / 2 + 12, kDialogButtonH},
    {"media\\dibs\\pause\\load\\bmp640\\load", "LOAD", kDialogButtonW, kDialogButtonH},
    {"media\\dibs\\pause\\load\\bmp640\\cancel", "CANCEL", kDialogButtonW, kDialogButtonH},
    {"media\\dibs\\pause\\save\\bmp640\\save", "SAVE", kDialogButtonW / 2 + 12, kDialogButtonH},
    {"media\\dibs\\pause\\save\\bmp640\\cancel", "CANCEL", kDialogButtonW / 2 + 12, kDialogButtonH},
    {"media\\dibs\\pause\\load\\bmp320\\load", "LOAD", kSmallButtonW, kSmallButtonH},
    {"media\\dibs\\pause\\load\\bmp320\\cancel", "CANCEL", kSmallButtonW, kSmallButtonH},
    {"media\\dibs\\pause\\save\\bmp320\\save", "SAVE", kSmallButtonW - 10, kSmallButtonH},
    {"media\\dibs\\pause\\save\\bmp320\\cancel", "CANCEL", kSmallButtonW - 10, kSmallButtonH},
};

// The label in the large scale on the taller buttons.
Canvas ButtonPicture(const Button& b, int state) {
    return ButtonFace({b.w, b.h, b.h >= 20 ? 2 : 1}, b.label, state);
}

// A planet's skin: bands of one colour ramp.
Canvas Texture(uint8_t ramp) {
    Canvas c(kTextureSide, kTextureSide, ramp);
    for (int y = 0; y < kTextureSide; ++y)
        c.Fill(0, y, kTextureSide, y + 1, static_cast<uint8_t>(ramp + 2 + (y / 8 + y % 3) % 12));
    return c;
}

// Flag frame n: a pole and a cloth that waves a row further each frame; the rest shows the planet.
Canvas Flag(int frame) {
    Canvas c(kTextureSide, kTextureSide, kClear);
    c.Fill(20, 12, 22, 52, kWhite);
    for (int x = 22; x < 44; ++x) {
        const int wave = ((x + frame * 3) / 4) % 3;
        c.Fill(x, 12 + wave, x + 1, 26 + wave, static_cast<uint8_t>(kRedRamp + 10));
    }
    return c;
}

// The map's colour band at row y, behind its panels.
uint8_t BandAt(int y) {
    return static_cast<uint8_t>(kBlueRamp + 1 + y * 4 / kScreenH);
}

// The map: a starfield well for the galaxy, the system view's window, the credit box and the
// panel where the mission is described.
Canvas MapBackground() {
    Canvas c(kScreenW, kScreenH, kBlack);
    for (int y = 0; y < kScreenH; ++y) c.Fill(0, y, kScreenW, y + 1, BandAt(y));
    c.Fill(24, 24, 338, 170, kWell);
    for (int i = 0; i < 60; ++i)
        c.Fill(30 + (i * 97) % 300, 30 + (i * 53) % 130, 31 + (i * 97) % 300, 31 + (i * 53) % 130, kWhite);
    c.Fill(358, 27, 584, 194, kWell);
    c.Fill(258, 88, 346, 106, kWell);
    // The caption over the credit box, in line with the sum written in it and clear of the mission
    // panel's text box to the left.
    c.Label(261, 74, "CREDITS", kText, 2);
    c.Fill(24, 210, 616, 440, kWell);
    c.CentredLabel(6, "CAMPAIGN", kText, 2);
    return c;
}

Canvas Panel(int w, int h, const char* title, int scale) {
    Canvas c(w, h, static_cast<uint8_t>(kGreyBase + 4));
    c.Fill(2, 2, w - 2, h - 2, static_cast<uint8_t>(kGreenRamp + 3));
    c.CentredLabel(4, title, kText, scale);
    return c;
}

// A load or save dialog: its title and a well where its list goes.
Canvas Dialog(int w, int h, const char* title, int listX, int listY, int listW, int listH, int scale) {
    Canvas c = Panel(w, h, title, scale);
    c.Fill(listX - 2, listY - 2, listX + listW + 2, listY + listH + 2, kWell);
    return c;
}

constexpr int kSystemPictures = 10, kSystemSide = 48;
constexpr int kFogW = 594, kFogH = 196;
constexpr int kFistW = 222, kFistH = 124, kFistY = 47;
constexpr int kBuyW = 392, kBuyH = 240, kFlashW = 342, kFlashH = 40;

// System picture n: a sun of its own colour ramp and size on a square of the ground colour; the
// bright form wears a ring round it. Halvoren's are clear round the sun; the earlier build's (sys,
// supersys) stand on the galaxy's well, as it draws its buttons whole, without a see-through colour.
Canvas SystemPicture(int n, bool bright, uint8_t ground = kClear) {
    Canvas c(kSystemSide, kSystemSide, ground);
    const uint8_t ramps[4] = {kRedRamp, kGreenRamp, kBlueRamp, kBrightBase};
    const uint8_t ramp = ramps[n % 4];
    const int r = 10 + n % 5 * 2, mid = kSystemSide / 2;
    for (int y = 0; y < kSystemSide; ++y)
        for (int x = 0; x < kSystemSide; ++x) {
            const int d2 = (x - mid) * (x - mid) + (y - mid) * (y - mid);
            if (d2 <= r * r)
                c.Fill(x, y, x + 1, y + 1, static_cast<uint8_t>(ramp + 12 - d2 * 8 / (r * r)));
            else if (bright && d2 <= (r + 4) * (r + 4) && d2 >= (r + 2) * (r + 2))
                c.Fill(x, y, x + 1, y + 1, kWhite);
        }
    return c;
}

// The galaxy's fog: a grey haze with a few faint stars, no clear pixel.
Canvas Fog() {
    Canvas c(kFogW, kFogH, static_cast<uint8_t>(kGreyBase + 3));
    for (int y = 0; y < kFogH; ++y)
        for (int x = (y * 7) % 11; x < kFogW; x += 11 + y % 5)
            c.Fill(x, y, x + 1, y + 1, static_cast<uint8_t>(kGreyBase + 5 + (x + y) % 3));
    c.Label(12, kFogH / 2, "UNCHARTED", kText, 2);
    return c;
}

// The completed mission: a raised fist of blocks under the words. The map shows it whole over the
// mission panel (at y 47): on the panel's own ground, with no see-through colour, and in its last row
// the screen's band below the panel.
Canvas Fist() {
    Canvas c(kFistW, kFistH, kWell);
    c.Fill(0, kFistH - 1, kFistW, kFistH, BandAt(kFistY + kFistH - 1));
    const uint8_t skin = static_cast<uint8_t>(kRedRamp + 8);
    c.Fill(86, 70, 136, 112, skin); // the wrist
    c.Fill(76, 30, 146, 74, skin);  // the hand
    for (int k = 0; k < 4; ++k) c.Fill(78 + k * 17, 22, 92 + k * 17, 40, static_cast<uint8_t>(skin + 2));
    c.Fill(60, 44, 80, 64, static_cast<uint8_t>(skin + 2)); // the thumb
    c.CentredLabel(4, "MISSION COMPLETED", kText, 1);
    return c;
}

// A flashing bar across the buy window's text.
Canvas Flashing(const char* word) {
    Canvas c(kFlashW, kFlashH, static_cast<uint8_t>(kRedRamp + 10));
    c.Fill(3, 3, kFlashW - 3, kFlashH - 3, static_cast<uint8_t>(kRedRamp + 4));
    c.CentredLabel((kFlashH - 10) / 2, word, kWhite, 2);
    return c;
}

bool AddMapWidgetPictures(PictureWriter& w) {
    for (int n = 1; n <= kSystemPictures; ++n) {
        const std::string number = std::to_string(n);
        if (!w.Add("media\\dibs\\campaign\\ss" + number + ".bmp", SystemPicture(n, false)) ||
            !w.Add("media\\dibs\\campaign\\ssb" + number + ".bmp", SystemPicture(n, true)) ||
            !w.Add("media\\dibs\\campaign\\sys" + number + ".bmp", SystemPicture(n, false, kWell)))
            return false;
    }
    return w.Add("media\\dibs\\campaign\\supersys.bmp", SystemPicture(0, true, kWell)) &&
           w.Add("media\\dibs\\campaign\\fog.bmp", Fog()) &&
           w.Add("media\\dibs\\campaign\\joinfist.bmp", Fist()) &&
           w.Add("media\\dibs\\campaign\\buywindow.bmp", Panel(kBuyW, kBuyH, "ORDER", 2)) &&
           w.Add("media\\dibs\\campaign\\activateflashingon.bmp", Flashing("PROBE ACTIVATED")) &&
           w.Add("media\\dibs\\campaign\\sendflashingon.bmp", Flashing("SPY SENT"));
}

bool AddPictures(PictureWriter& w) {
    if (!AddMapWidgetPictures(w)) return false;
    static const char* const kEndings[3] = {"off.bmp", "roll.bmp", "on.bmp"};
    for (const Button& b : kButtons)
        for (int state = 0; state < 3; ++state)
            if (!w.Add(std::string(b.stem) + kEndings[state], ButtonPicture(b, state))) return false;
    const Canvas slider(kSliderW, kSliderH, static_cast<uint8_t>(kBrightBase + 4));
    const Canvas smallSlider(kSliderW / 2, kSliderH / 2, static_cast<uint8_t>(kBrightBase + 4));
    const uint8_t ramps[3] = {kRedRamp, kGreyBase, kBlueRamp};
    const char* const textures[4] = {"worlddune", "worldbasalt", "worldfrost", "alien0"};
    for (int i = 0; i < 4; ++i)
        if (!w.Add(std::string("bitmaps\\planettex\\") + textures[i] + ".bmp",
                   Texture(i < 3 ? ramps[i] : kGreenRamp)))
            return false;
    for (int frame = 0; frame < 8; ++frame)
        if (!w.Add("bitmaps\\planettex\\impflag" + std::to_string(frame) + ".bmp", Flag(frame))) return false;
    if (!w.Add(std::string("bitmaps\\") + planet_globe::kSkin, Texture(kGreenRamp))) return false;
    return w.Add("media\\palettes\\camppal.bmp", Canvas(1, 1, 0)) &&
           w.Add("media\\dibs\\campaign\\campaign.bmp", MapBackground()) &&
           w.Add("media\\dibs\\campaign\\opts\\options.bmp", Panel(kOverlayW, kOverlayH, "OPTIONS", 2)) &&
           w.Add("media\\dibs\\campaign\\load\\load.bmp",
                 Dialog(kDialogW, kDialogH, "LOAD", 38, 34, 169, 52, 2)) &&
           w.Add("media\\dibs\\campaign\\save\\save.bmp",
                 Dialog(kDialogW, kDialogH, "SAVE", 38, 35, 169, 50, 2)) &&
           w.Add("media\\dibs\\campaign\\load\\slider.bmp", slider) &&
           w.Add("media\\dibs\\campaign\\save\\slider.bmp", slider) &&
           w.Add("media\\dibs\\pause\\load\\bmp640\\load.bmp",
                 Dialog(kDialogW, kDialogH, "LOAD", 38, 34, 169, 52, 2)) &&
           w.Add("media\\dibs\\pause\\save\\bmp640\\save.bmp",
                 Dialog(kDialogW, kDialogH, "SAVE", 38, 35, 169, 50, 2)) &&
           w.Add("media\\dibs\\pause\\load\\bmp640\\slider.bmp", slider) &&
           w.Add("media\\dibs\\pause\\save\\bmp640\\slider.bmp", slider) &&
           w.Add("media\\dibs\\pause\\load\\bmp320\\load.bmp",
                 Dialog(kSmallDialogW, kSmallDialogH, "LOAD", 22, 19, 104, 32, 1)) &&
           w.Add("media\\dibs\\pause\\save\\bmp320\\save.bmp",
                 Dialog(kSmallDialogW, kSmallDialogH, "SAVE", 22, 19, 104, 32, 1)) &&
           w.Add("media\\dibs\\pause\\load\\bmp320\\slider.bmp", smallSlider) &&
           w.Add("media\\dibs\\pause\\save\\bmp320\\slider.bmp", smallSlider);
}

bool PictureReads(const char* path, int32_t width, int32_t height) {
    int32_t w = 0, h = 0;
    uint8_t* pixels = nullptr;
    if (!ReadBmpImage(&w, &h, &pixels, path)) return false;
    GameFree(pixels);
    return w == width && h == height;
}

// A planet model as the map takes it: one mesh of the globe's faces, whose texture points reach
// across a planet texture.
bool GlobeReads(ModelArt* model) {
    const ModelArt* part = model ? FindFirstMesh(model) : nullptr;
    if (!part || part->m_mesh->m_faceCount != planet_globe::kFaces || !part->m_mesh->m_uv) return false;
    float widest = 0;
    for (int32_t i = 0; i < 6 * part->m_mesh->m_faceCount; i += 2)
        widest = std::max(widest, part->m_mesh->m_uv[i]);
    return widest == static_cast<float>(kTextureSide - 1);
}

} // namespace

bool AddCampaignData(PackWriter& pack, const plat::PaletteEntry* palette, const fs::path& scratch,
                     const fs::path& out) {
    PictureWriter w(pack, palette, scratch);
    const std::vector<uint8_t> terrain = SampleTerrain(out);
    // The planet model, for the program that takes it from the pack, on its own skin.
    pack.Add("models\\alien.bdm", planet_globe::Binary(kTextureSide));
    return !terrain.empty() && AddPictures(w) && WriteText(out / "fonts" / "campaign.cfg", kConfig) &&
           WriteText(out / "media" / "campaign.cfg", kConfig) && // the earlier build's place
           WriteText(out / "grids" / "outpost.lfl", kOutpostLevel) &&
           WriteText(out / "grids" / "outpost.grd", GridFile(terrain, kOutpostGrid)) &&
           WriteText(out / "grids" / "outpost.scr", kOutpostScript) &&
           WriteText(out / "grids" / "outpost.txt", kOutpostText) &&
           WriteText(out / "fonts" / "alien.sdf", planet_globe::Text()) &&
           WriteText(out / "media" / "models" / "alien.sdf", planet_globe::Text());
}

bool VerifyCampaignData(const fs::path& out) {
    const fs::path keep = fs::current_path();
    fs::current_path(out);
    // The checks before this one may have let the pack go.
    OpenResourcePackAt((out / "halvoren.cln").c_str());
    const char* fault = nullptr;
    plat::CrtSrand(kVerifySeed);
    if (!LoadCampaignConfig(kCampaignLevelCount, kCampaignSystemCount) ||
        CampaignLevelInfoCount() != kCampaignLevelCount) {
        fault = "the campaign configuration";
    } else {
        // The first ranking's missions, on the first system, are the outpost's.
        const LevelInfo* first = LevelForPlanet(0);
        NewCampaign();
        ResetCampaignPlayerSetup();
        const std::vector<uint8_t> bytes = EncodeCampaign();
        const bool roundTrip = DecodeCampaign(bytes.data(), bytes.size()) == 1 && EncodeCampaign() == bytes;
        const Planet* planet = gCampaign ? gCampaign->GetPlanet(0, 1) : nullptr;
        if (!first || std::strcmp(first->fileName, "outpost.lfl") != 0 || first->spyReports.size() != 2)
            fault = "the outpost's map text";
        else if (!roundTrip || !planet || std::strcmp(planet->levelFile, "outpost.lfl") != 0)
            fault = "a seeded campaign's file";
        else if (!TextureBitmap(0) || !TextureBitmap(0)->pixels || TextureBitmap(0)->width != kTextureSide)
            fault = "the planet textures";
        FreeCampaign();
        FreeCampaignConfig();
    }
    if (!fault &&
        (!PictureReads("media\\dibs\\campaign\\campaign.bmp", kScreenW, kScreenH) ||
         !PictureReads("media\\dibs\\campaign\\opts\\options.bmp", kOverlayW, kOverlayH) ||
         !PictureReads("media\\dibs\\pause\\save\\bmp320\\save.bmp", kSmallDialogW, kSmallDialogH) ||
         !PictureReads("bitmaps\\planettex\\impflag7.bmp", kTextureSide, kTextureSide) ||
         !PictureReads("media\\dibs\\campaign\\ssb10.bmp", kSystemSide, kSystemSide) ||
         !PictureReads("media\\dibs\\campaign\\fog.bmp", kFogW, kFogH) ||
         !PictureReads("media\\dibs\\campaign\\joinfist.bmp", kFistW, kFistH)))
        fault = "the campaign pictures";
    if (!fault) {
        // The planet model of the pack and the text model the map falls back on when the pack has
        // none: the same globe, its texture points spanning a planet texture.
        ResetModelBitmapCache();
        ModelArt* globe = LoadModelArt("fonts\\alien.sdf");
        if (!GlobeReads(globe)) fault = "the planet's text model";
        if (globe) DestroyModelTree(globe);
        globe = nullptr;
        if (!LoadDisplayModel(&globe, "models\\alien.bdm", -1) || !GlobeReads(globe))
            fault = "the planet's binary model";
        if (globe) DestroyModelTree(globe);
        FreeModelBitmapCache();
    }
    if (!fault) {
        FILE* f = std::fopen((out / "grids" / "outpost.lfl").c_str(), "r");
        ResetLflSettings();
        const bool read = f && !ReadLflFile(f, "grids\\outpost.lfl").fatal;
        if (f) std::fclose(f);
        if (!read || std::strcmp(gLevel.mapText, "outpost.txt") != 0) fault = "the outpost level";
    }
    fs::current_path(keep);
    if (fault) std::fprintf(stderr, "datagen: %s does not read back\n", fault);
    return !fault;
}
