// Writes the sample game data: datagen [--verify] --profile world|fixtures|busy [--program Halvoren|Pyxen]
// <folder>
// Pictures go through the game's own BMP writer, the settings through its own settings code, and
// everything is read back through the game's readers before the tool reports success.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BinaryModelFiles.h"
#include "BusyLevel.h"
#include "CampaignData.h"
#include "Canvas.h"
#include "CdFolder.h"
#include "EarlyVideos.h"
#include "GamePalette.h"
#include "HiddenScreenPack.h"
#include "HudPictures.h"
#include "Level.h"
#include "LooseCopies.h"
#include "MenuPictures.h"
#include "ModelFiles.h"
#include "MusicFiles.h"
#include "NetworkLevel.h"
#include "NetworkScreenPictures.h"
#include "OverheadPictures.h"
#include "PackWriter.h"
#include "PanelPictures.h"
#include "PausePictures.h"
#include "PictureWriter.h"
#include "ProgramLevels.h"
#include "RenderData.h"
#include "Script.h"
#include "SharedPictures.h"
#include "Sky.h"
#include "SoakLevels.h"
#include "Sounds.h"
#include "Sprites.h"
#include "TechnologyPictures.h"
#include "Terrain.h"
#include "TrainingLevels.h"
#include "Videos.h"
#include "frame/Bitmaps.h"
#include "frame/GameHeap.h"
#include "frame/NumberTable.h"
#include "frame/Palettes.h"
#include "frame/ResourcePack.h"
#include "frame/ScreenFont.h"
#include "frame/Settings.h"
#include "mission/WorldParts.h"

namespace fs = std::filesystem;

namespace {

using Picture = Canvas;

class Generator {
public:
    explicit Generator(const fs::path& out) : m_out(out) {
        MakeGamePalette(m_palette);
        m_scratch = m_out / ".datagen.bmp";
    }

    bool Run() {
        BuildGlyphMap();
        AddSounds(m_pack);
        bool ok = AddPalettes() && AddPictures() && AddMenuPictures(m_pack, m_palette, m_scratch) &&
                  WriteModelFiles(m_out, m_pack) && AddLevel(m_pack, m_out) && AddSky(m_out) &&
                  AddBinaryModels(m_pack, m_out) && AddSprites(m_pack) && WriteDepthShapeWidths(m_out) &&
                  AddPropFile() && AddScript(m_out) && AddRenderPictures(m_pack) && AddHudPictures(m_pack) &&
                  AddDepthCache(m_out) && AddPanelPictures(m_pack, m_palette, m_scratch) &&
                  AddOverheadPictures(m_pack);
        ok = ok && AddSoakLevels(m_out) && AddTrainingLevels(m_out) && AddNetworkLevel(m_out);
        ok = ok && AddSharedPictures(m_pack, m_palette, m_scratch) &&
             AddNetworkScreenPictures(m_pack, m_palette, m_scratch);
        ok = ok && AddCampaignData(m_pack, m_palette, m_scratch, m_out) &&
             AddPausePictures(m_pack, m_palette, m_scratch) &&
             AddTechnologyPictures(m_pack, m_palette, m_scratch);
        ok = ok && WriteLevelPictures(m_out); // once every level is written
        ok = ok && m_pack.Write((m_out / "halvoren.cln").string()) && WriteLooseCopies(m_out) &&
             WriteHiddenScreenPack(m_out, m_palette, m_scratch);
        fs::remove(m_scratch);
        ok = ok && WriteSettings() && WriteCdFolder(m_out) && WriteVideos(m_out, m_palette) &&
             WriteMusicFiles(m_out) && WriteEarlyVideos(m_out);
        return ok && Verify() && VerifyModelFiles(m_out);
    }

    // Reads the palette, pictures, number table and sounds back through the game's own readers.
    bool Verify() {
        OpenResourcePackAt((m_out / "halvoren.cln").c_str());
        bool ok = true;
        int32_t w = 0, h = 0;
        uint8_t* pixels = nullptr;
        if (ReadBmpImage(&w, &h, &pixels, "media\\dibs\\intros\\loading.bmp") && w == 640 && h == 480)
            GameFree(pixels);
        else
            ok = false;
        if (!VerifyMenuPictures()) ok = false;
        if (!VerifyPanelPictures()) ok = false;
        if (!VerifySharedPictures() || !VerifyNetworkScreenPictures()) ok = false;
        if (!LoadPalette("media\\palettes\\loadpal.bmp") || gDisplayPalette->Entries()[254].blue != 255)
            ok = false;
        ReleasePalette(gDisplayPalette);
        gDisplayPalette = nullptr;
        if (!LoadPropFile()) ok = false;
        if (!VerifySounds()) ok = false;
        if (!VerifyTerrain(m_out) || !VerifyLevel(m_out) || !VerifyBinaryModels(m_out)) ok = false;
        if (!VerifyScript(m_out) || !VerifySky(m_out) || !VerifySprites(m_out)) ok = false;
        if (!VerifyHudPictures(m_out) || !VerifyRenderPictures(m_out) || !VerifyDepthCache(m_out)) ok = false;
        if (!VerifyCdFolder(m_out) || !VerifyVideos(m_out) || !VerifyMusicFiles(m_out)) ok = false;
        if (!VerifyEarlyVideos(m_out)) ok = false;
        if (!VerifyOverheadPictures(m_out) || !VerifyHiddenScreenPack(m_out)) ok = false;
        if (!VerifySoakLevels(m_out) || !VerifyTrainingLevels(m_out) || !VerifyNetworkLevel(m_out))
            ok = false;
        if (!VerifyCampaignData(m_out) || !VerifyPausePictures() || !VerifyTechnologyPictures(m_out))
            ok = false;
        FreePropFile();
        OpenResourcePackAt(nullptr);
        if (!VerifyLooseCopies(m_out)) ok = false;
        if (!ok) std::fprintf(stderr, "datagen: the written data does not read back\n");
        return ok;
    }

private:
    std::vector<uint8_t> Bmp(const Picture& p) {
        std::vector<uint8_t> rows = p.BottomUp();
        if (!WriteBmp8WithPalette(p.width, p.height, rows.data(), m_scratch.c_str(), m_palette)) return {};
        return ReadAll(m_scratch);
    }

    bool Add(const char* gamePath, const std::vector<uint8_t>& bytes, bool packed) {
        if (bytes.empty()) {
            std::fprintf(stderr, "datagen: could not make %s\n", gamePath);
            return false;
        }
        m_pack.Add(gamePath, bytes, packed);
        return true;
    }

    bool AddPalettes() {
        static const char* const names[] = {"media\\palettes\\loadpal.bmp", "media\\palettes\\shellpal.bmp",
                                            "media\\palettes\\titlepal.bmp", "data\\bg.bmp"};
        Picture dot(1, 1, 0);
        for (const char* name : names)
            if (!Add(name, Bmp(dot), true)) return false;
        return true;
    }

    bool AddPictures() {
        Picture loading(640, 480, 0);
        // Horizontal bands down a blue ramp, a frame, and the picture's name in the screen font.
        for (int y = 0; y < 480; ++y) loading.Fill(0, y, 640, y + 1, static_cast<uint8_t>(48 + y * 15 / 480));
        loading.Fill(40, 120, 600, 124, 174);
        loading.Fill(40, 296, 600, 300, 174);
        loading.Fill(40, 120, 44, 300, 174);
        loading.Fill(596, 120, 600, 300, 174);
        for (int i = 0; i < 12; ++i)
            loading.Fill(60 + i * 44, 330, 96 + i * 44, 366, static_cast<uint8_t>(i * 16 + 12));
        const char* name = "MEDIA DIBS INTROS LOADING";
        loading.Label((640 - Picture::LabelWidth(name, 2)) / 2, 390, name, 253, 2);
        if (!Add("media\\dibs\\intros\\loading.bmp", Bmp(loading), true)) return false;
        return true;
    }

    bool AddPropFile() {
        // Damage factors by damage kind (rows) and armour level (columns 1-12): ramming is row 2.
        std::string text;
        for (int row = 1; row <= 17; ++row) {
            for (int level = 1; level <= 12; ++level) {
                double factor = 1.0 - 0.04 * level * ((row % 5) + 1) / 5.0;
                char number[32];
                std::snprintf(number, sizeof number, "%s%.2f", level > 1 ? " " : "",
                              factor < 0.1 ? 0.1 : factor);
                text += number;
            }
            text += "\r\n";
        }
        // Stored, and last: the table is read as a stream straight from the pack.
        m_pack.Add("data\\propfile.txt", std::vector<uint8_t>(text.begin(), text.end()), false);
        return true;
    }

    bool WriteSettings() {
        fs::create_directories(m_out / "fonts");
        fs::create_directories(m_out / "saves");
        fs::create_directories(m_out / "scrshts");
        fs::path keep = fs::current_path();
        fs::current_path(m_out);
        // The defaults as the game itself writes them.
        Settings* settings = new Settings();
        bool ok = settings != nullptr;
        if (ok) {
            settings->Load();
            settings->Save();
            delete settings;
        }
        fs::current_path(keep);
        return ok && fs::exists(m_out / "fonts" / "settings.cfg");
    }

    fs::path m_out;
    fs::path m_scratch;
    plat::PaletteEntry m_palette[256];
    PackWriter m_pack;
};

} // namespace

// The profiles: what each writes beside the files they share, and reads back.
struct Profile {
    const char* name;
    bool (*add)(const std::filesystem::path& out);    // null: nothing more
    bool (*verify)(const std::filesystem::path& out); // null: nothing more
};
constexpr Profile kProfiles[] = {
    {"world", nullptr, nullptr},
    {"fixtures", nullptr, nullptr},
    {"busy", AddBusyLevel, VerifyBusyLevel}, // the crowded level the benchmarks play
};

int main(int argc, char** argv) {
    constexpr const char* kUsage =
        "usage: datagen [--verify] --profile world|fixtures|busy [--program Halvoren|Pyxen] <folder>\n";
    std::string profile = "world";
    // The program that plays the folder: its level files hold that program's keys.
    LevelProgram program = LevelProgram::Halvoren;
    std::string out;
    bool verifyOnly = false;
    bool badOption = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--verify"))
            verifyOnly = true;
        else if (!std::strcmp(argv[i], "--profile") && i + 1 < argc)
            profile = argv[++i];
        else if (!std::strcmp(argv[i], "--program") && i + 1 < argc) {
            if (!ParseLevelProgram(argv[++i], &program)) badOption = true;
        } else if (argv[i][0] == '-')
            badOption = true; // an option, never a folder to write into
        else
            out = argv[i];
    }
    const Profile* chosen = nullptr;
    for (const Profile& p : kProfiles)
        if (profile == p.name) chosen = &p;
    if (badOption || out.empty() || !chosen) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::absolute(out);
    // The checks read levels back through the game, which places their objects through the bank.
    InstallWorldParts();
    Generator generator(folder);
    auto verifyProfile = [&] { return !chosen->verify || chosen->verify(folder); };
    // Reads what an earlier run wrote back through the game's own readers, which read Halvoren's keys:
    // an earlier build's folder has its level keys checked.
    if (verifyOnly && program == LevelProgram::Pyxen) return VerifyProgramLevels(folder, program) ? 0 : 1;
    if (verifyOnly) return generator.Verify() && VerifyModelFiles(folder) && verifyProfile() ? 0 : 1;
    std::filesystem::create_directories(out);
    // Every profile shares these files; the world's further files come with their own parts.
    const bool ok = generator.Run() && (!chosen->add || chosen->add(folder)) && verifyProfile() &&
                    WriteProgramLevels(folder, program) && VerifyProgramLevels(folder, program);
    return ok ? 0 : 1;
}
