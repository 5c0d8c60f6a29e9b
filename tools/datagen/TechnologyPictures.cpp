#include "TechnologyPictures.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "BdmWriter.h"
#include "BinaryModelFiles.h"
#include "ButtonFace.h"
#include "Canvas.h"
#include "PackWriter.h"
#include "PictureWriter.h"
#include "frame/Bitmaps.h"
#include "frame/GameHeap.h"
#include "render/BinaryModels.h"
#include "render/ModelArt.h"
#include "render/ModelBitmapCache.h"

namespace {

constexpr int kScreenW = 640, kScreenH = 480;
constexpr uint8_t kBlack = 0, kText = 253, kWhite = 255;
constexpr uint8_t kGreyBase = 144, kBrightBase = 160, kGreenRamp = 32, kBlueRamp = 48;
constexpr uint8_t kWell = 241;
constexpr uint8_t kArrowGround = kBlueRamp + 2;
constexpr int kTemplateW = 70, kTemplateH = 42;
// The file buttons stand in a row at the foot of the screen, the save button 86 pixels before the
// main-menu button.
constexpr int kFileButtonW = 84, kFileButtonH = 24;
const char kFolder[] = "media\\dibs\\technology\\";
const char kModelBitmap[] = "bdmgrey.bmp";

struct Button {
    const char* stem;
    const char* label;
    int w, h;
};

// Three pictures each: "off", "roll", "on".
const Button kButtons[] = {
    {"media\\dibs\\technology\\campaign", "CAMPAIGN", 120, 24},
    {"media\\dibs\\technology\\options", "OPTIONS", 120, 24},
    {"media\\dibs\\technology\\buy", "BUY", 64, 24},
    {"media\\dibs\\technology\\opts\\load", "LOAD", 96, 24},
    {"media\\dibs\\technology\\opts\\save", "SAVE", 96, 24},
    {"media\\dibs\\technology\\opts\\return", "RETURN", 96, 24},
    {"media\\dibs\\technology\\opts\\exit", "EXIT", 96, 24},
    {"media\\dibs\\campaign\\smallbuttons\\probe", "PROBE", 100, 20},
    {"media\\dibs\\campaign\\smallbuttons\\spy", "SPY", 100, 20},
    {"media\\dibs\\campaign\\probe", "ACTIVATE", 120, 24},
    {"media\\dibs\\campaign\\spy", "SEND", 120, 24},
    {"media\\dibs\\campaign\\return", "RETURN", 120, 24},
    // The earlier build's load, save and main-menu buttons on the map and on this screen.
    {"media\\dibs\\campaign\\load", "LOAD", kFileButtonW, kFileButtonH},
    {"media\\dibs\\campaign\\save", "SAVE", kFileButtonW, kFileButtonH},
    {"media\\dibs\\campaign\\mainmenu", "MAIN MENU", kFileButtonW, kFileButtonH},
    {"media\\dibs\\technology\\load", "LOAD", kFileButtonW, kFileButtonH},
    {"media\\dibs\\technology\\save", "SAVE", kFileButtonW, kFileButtonH},
    {"media\\dibs\\technology\\mainmenu", "MAIN MENU", kFileButtonW, kFileButtonH},
};

// The templates of the item list, by stem, with the word each shows.
struct Template {
    const char* stem;
    const char* label;
};
const Template kTemplates[] = {
    {"wraith", "WRAITH"},   {"laser", "LASER"},       {"heat", "HEAT"},     {"cupid", "CUPID"},
    {"flame", "FLAME"},     {"land", "MINE"},         {"remote", "HEALTH"}, {"spline", "SPLINE"},
    {"mine", "LAYER"},      {"helix", "HELIX"},       {"moletorp", "MOLE"}, {"mortar", "MORTAR"},
    {"hive", "HIVE"},       {"bfm", "BFM"},           {"anti", "ANTI"},     {"soldier", "SOLDIER"},
    {"tank", "TANK"},       {"aav", "AAV"},           {"bomber", "BOMBER"}, {"sam", "SAM"},
    {"turret", "TURRET"},   {"citadel", "CITADEL"},   {"power", "ENERGY"},  {"ksat", "KSAT"},
    {"lives", "LIVES"},     {"soldiers", "SOLDIERS"}, {"tanks", "TANKS"},   {"aavs", "AAVS"},
    {"bombers", "BOMBERS"},
};

// The Wraith's equipment's display models, a box of its own size each. Only names that no kind of
// the game loads: the other items (the chassis, the mine layer, the discs, the units and buildings)
// name their kinds' own binary models, which BinaryModelFiles writes from their text models (a
// mission takes a unit's binary model before its text models, so a box here would change every
// mission). The pack's names are not case-sensitive: "wsr1" would be the discs' "wSr1".
const char* const kModels[] = {
    "xlasr", "xhsm",  "xcupd", "xflm",  "xmine", "xhealth",
    "xspln", "xhelx", "xmole", "xrack", "xhhiw", "xmbfg",
};

// The label in the large scale on the taller buttons.
Canvas ButtonPicture(const Button& b, int state) {
    return ButtonFace({b.w, b.h, b.h >= 20 ? 2 : 1}, b.label, state);
}

// A face framed light above and dark below, its label centred: black on a bright face, or the light
// text on a plate, which the green faces are too light for.
Canvas Framed(int w, int h, uint8_t face, const char* label, bool bright) {
    Canvas c(w, h, face);
    c.Fill(0, 0, w, 1, kWhite);
    c.Fill(0, h - 1, w, h, kBlack);
    const int x = (w - Canvas::LabelWidth(label, 1)) / 2, y = (h - 5) / 2;
    if (bright)
        c.Label(x, y, label, kBlack, 1);
    else if (*label)
        PlatedLabel(c, x, y, label);
    return c;
}

// The screen: the credit box, the list's well, and the panel of the model's window and its texts.
Canvas Background() {
    Canvas c(kScreenW, kScreenH, kBlack);
    for (int y = 0; y < kScreenH; ++y)
        c.Fill(0, y, kScreenW, y + 1, static_cast<uint8_t>(kBlueRamp + 1 + y * 4 / kScreenH));
    c.CentredLabel(6, "TECHNOLOGY", kText, 2);
    c.Fill(285, 74, 377, 94, kWell);
    c.Label(230, 80, "CREDITS", kText, 1);
    c.Fill(150, 140, 513, 190, kWell); // up to the right arrow
    c.Fill(46, 266, 600, 436, kWell);  // the model's window and the text beside it, one panel
    return c;
}

// An arrow pointing left or right on the screen's band where the arrows stand (y 145 to 185, beside
// the list's well): the earlier build draws a button's picture whole, without a see-through colour.
Canvas Arrow(bool left, bool lit) {
    constexpr int kSide = 40;
    Canvas c(kSide, kSide, kArrowGround);
    for (int y = 8; y < kSide - 8; ++y) {
        const int reach = kSide / 2 - 8 - (y < kSide / 2 ? kSide / 2 - y : y - kSide / 2);
        const int from = left ? 8 + (kSide / 2 - 8 - reach) : 8;
        c.Fill(from, y, from + reach + 8, y + 1, lit ? kWhite : static_cast<uint8_t>(kGreyBase + 6));
    }
    return c;
}

bool AddButtons(PictureWriter& w) {
    static const char* const kEndings[3] = {"off.bmp", "roll.bmp", "on.bmp"};
    for (const Button& b : kButtons)
        for (int state = 0; state < 3; ++state)
            if (!w.Add(std::string(b.stem) + kEndings[state], ButtonPicture(b, state))) return false;
    for (const Template& t : kTemplates)
        for (int state = 0; state < 3; ++state) {
            const uint8_t face = static_cast<uint8_t>(state == 1 ? kBrightBase + 4 : kGreenRamp + 3 + state);
            if (!w.Add(std::string(kFolder) + "templates\\" + t.stem + kEndings[state],
                       Framed(kTemplateW, kTemplateH, face, t.label, state == 1)))
                return false;
        }
    return true;
}

bool AddScreen(PictureWriter& w) {
    const std::string f = kFolder;
    // The toggle and the item lists' tabs are buttons: off, and pressed in when chosen.
    return w.Add("media\\palettes\\techpal.BMP", Canvas(1, 1, 0)) &&
           w.Add(f + "technology.bmp", Background()) &&
           w.Add(f + "switchleft.bmp", ButtonFace({48, 24}, "NOW", kButtonOff)) &&
           w.Add(f + "switchright.bmp", ButtonFace({48, 24}, "NEXT", kButtonPressed)) &&
           w.Add(f + "costwindow.bmp", Framed(80, 30, kWell, "", false)) &&
           w.Add(f + "wraithtechoff.bmp", ButtonFace({110, 26}, "WRAITH", kButtonOff)) &&
           w.Add(f + "wraithtechon.bmp", ButtonFace({110, 26}, "WRAITH", kButtonPressed)) &&
           w.Add(f + "gentechoff.bmp", ButtonFace({110, 26}, "GEN TECH", kButtonOff)) &&
           w.Add(f + "gentechon.bmp", ButtonFace({110, 26}, "GEN TECH", kButtonPressed)) &&
           w.Add(f + "missupportoff.bmp", ButtonFace({110, 26}, "SUPPORT", kButtonOff)) &&
           w.Add(f + "missupporton.bmp", ButtonFace({110, 26}, "SUPPORT", kButtonPressed)) &&
           w.Add(f + "leftarrowoff.bmp", Arrow(true, false)) &&
           w.Add(f + "leftarrow.bmp", Arrow(true, true)) &&
           w.Add(f + "rightarrowoff.bmp", Arrow(false, false)) &&
           w.Add(f + "rightarrow.bmp", Arrow(false, true)) &&
           w.Add(f + "leftlight.bmp", Canvas(24, 24, kWhite)) &&
           w.Add(f + "rightlight.bmp", Canvas(24, 24, kWhite)) &&
           w.Add(f + "opts\\options.bmp",
                 Framed(170, 190, static_cast<uint8_t>(kGreenRamp + 3), "OPTIONS", false));
}

bool PictureReads(const std::string& path, int32_t width, int32_t height) {
    int32_t w = 0, h = 0;
    uint8_t* pixels = nullptr;
    if (!ReadBmpImage(&w, &h, &pixels, path.c_str())) return false;
    GameFree(pixels);
    return w == width && h == height;
}

} // namespace

bool AddTechnologyPictures(PackWriter& pack, const plat::PaletteEntry* palette,
                           const std::filesystem::path& scratch) {
    for (size_t i = 0; i < std::size(kModels); ++i) {
        const float side = 40.0f + 8.0f * static_cast<float>(i % 6);
        pack.Add(std::string("models\\") + kModels[i] + ".bdm",
                 BdmWriter::PlainBox(kModelBitmap, side, side / 2, side * 1.5f));
    }
    PictureWriter w(pack, palette, scratch);
    return AddButtons(w) && AddScreen(w);
}

bool VerifyTechnologyPictures(const std::filesystem::path& out) {
    const std::filesystem::path keep = std::filesystem::current_path();
    std::filesystem::current_path(out);
    const char* fault = nullptr;
    if (!PictureReads(std::string(kFolder) + "technology.bmp", kScreenW, kScreenH) ||
        !PictureReads(std::string(kFolder) + "templates\\moletorproll.bmp", kTemplateW, kTemplateH) ||
        !PictureReads("media\\dibs\\campaign\\smallbuttons\\spyon.bmp", 100, 20) ||
        !PictureReads("media\\dibs\\campaign\\mainmenuoff.bmp", kFileButtonW, kFileButtonH) ||
        !PictureReads("media\\dibs\\technology\\loadroll.bmp", kFileButtonW, kFileButtonH) ||
        !PictureReads("media\\dibs\\technology\\saveon.bmp", kFileButtonW, kFileButtonH))
        fault = "the technology screen's pictures";
    for (const char* name : kModels)
        if (!fault && NamesKindModel(std::string("models\\") + name + ".bdm")) {
            std::fprintf(stderr, "datagen: the display model %s stands under a kind's name\n", name);
            fault = "the technology items' models";
        }
    // A display file of its own, a tank's own model with its turret and gun below the base, and the
    // energy building's, of which the viewer reads the base (only a turreted file is read as a tree).
    const struct {
        const char* file;
        bool parts;
    } items[] = {{"models\\xcupd.bdm", false}, {"models\\pst4t.bdm", true}, {"models\\pen1p.bdm", false}};
    for (const auto& item : items) {
        ResetModelBitmapCache();
        ModelArt* model = nullptr;
        if (!fault && (LoadDisplayModel(&model, item.file, -1) != 1 || !model || !FindFirstMesh(model) ||
                       (item.parts && !model->m_firstChild)))
            fault = "the technology items' models";
        DestroyModelTree(model);
        FreeModelBitmapCache();
    }
    FreeAllBitmaps();
    std::filesystem::current_path(keep);
    if (fault) std::fprintf(stderr, "datagen: %s do not read back\n", fault);
    return fault == nullptr;
}
