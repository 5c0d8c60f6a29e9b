/*
 * Draws the overhead map's small pictures, a flag, a tank icon and plain one-colour buttons, into
 * the pack, and writes each level's overview as a loose TGA file. Every level gets the same
 * picture of the sample ground, which is made once and kept for the later comparison. FlagPixel
 * serves both the drawing and the check, so the two can't drift apart. The check reads the loose
 * files first, from inside the output folder, and then opens the finished pack for the rest.
 */
#include "OverheadPictures.h"

#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "Canvas.h"
#include "GamePalette.h"
#include "Level.h"
#include "PackWriter.h"
#include "Terrain.h"
#include "frame/Bitmaps.h"
#include "frame/GameHeap.h"
#include "frame/ResourcePack.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFlagName = "data\\overhead\\flag.bmp";
constexpr const char* kTankIconName = "data\\overhead\\tankicon.bmp";

// The name has no folder or ending; OverheadPath adds both.
struct Button {
    const char* name;
    int32_t width, height;
};
// The toggles' pictures fit their screen rectangles; the strip's buttons are 29 x 31, up and down.
constexpr Button kToggles[] = {
    {"switchup", 17, 30}, {"switchdn", 17, 30}, {"navup", 22, 17}, {"navdown", 22, 17}};
// The order counts: each picture's colour follows from its place in this list, and the check reads
// the last one.
constexpr const char* kStripButtons[] = {"buttebu",  "buttebd",  "buttsldu", "buttsldd", "butttnku",
                                         "butttnkd", "buttaavu", "buttaavd", "buttbmbu", "buttbmbd",
                                         "buttibu",  "buttibd",  "butttbu",  "butttbd",  "buttabu",
                                         "buttabd",  "buttbbu",  "buttbbd",  "buttsatu", "buttsatd"};
constexpr int32_t kStripWidth = 29, kStripHeight = 31;
// The buttons' colours run down from here, one each.
constexpr uint8_t kFirstButtonColour = 143;

// Encodes a canvas with the game's palette. BMP rows are stored from the bottom up, hence the
// reversed copy.
std::vector<uint8_t> Bmp(const Canvas& c) {
    plat::PaletteEntry palette[256];
    MakeGamePalette(palette);
    const std::vector<uint8_t> rows = c.BottomUp();
    return EncodeBmp8(c.width, c.height, rows.data(), palette);
}

std::string OverheadPath(const char* name) {
    return std::string("data\\overhead\\hi\\") + name + ".bmp";
}

// The sample ground from above, made once.
const std::vector<uint8_t>& Overview() {
    // Built on the first call and shared by all later ones, so writing and checking in one run
    // compare against the same pixels.
    static const std::vector<uint8_t> picture = SampleOverview();
    return picture;
}

Canvas Flag() {
    Canvas c(kFlagWidth, kFlagHeight, 0);
    for (int32_t row = 0; row < kFlagHeight; ++row)
        for (int32_t x = 0; x < kFlagWidth; ++x)
            c.px[static_cast<size_t>(row) * kFlagWidth + x] = FlagPixel(x, row);
    return c;
}

// An arrow pointing up the picture (the map turns it to the tank's heading) on the transparent colour.
Canvas TankIcon() {
    Canvas c(kTankIconSide, kTankIconSide, kTankIconClear);
    // The arrow is two pixels wide at the tip and gains one on each side every three rows: rows 0
    // to 2 give 2, rows 3 to 5 give 4. The picture's first and last rows stay clear, and with them
    // the corners.
    for (int row = 0; row < kTankIconSide - 2; ++row) {
        const int half = row / 3;
        c.Fill(kTankIconSide / 2 - 1 - half, row + 1, kTankIconSide / 2 + 1 + half, row + 2, kTankIconColour);
    }
    return c;
}

// The level's overview picture: its file name with "tga" for its last three characters.
std::string LevelPictureName(const std::string& levelFile) {
    // Keeps the dot: "twinholds.lfl" gives "twinholds." and then "tga". A name shorter than three
    // characters keeps nothing, which avoids a wrapped length.
    const size_t keep = levelFile.size() >= 3 ? levelFile.size() - 3 : 0;
    return "grids\\gohs\\" + levelFile.substr(0, keep) + "tga";
}

} // namespace

// The tests run in order of precedence. The pole takes the two left columns at full height, then
// the right edge alternates two colour keys by row, then the top and bottom rows get their border;
// what remains is the body.
uint8_t FlagPixel(int32_t x, int32_t row) {
    if (x < 2) return kFlagPole;
    if (x == kFlagWidth - 1) return kSideColourKeys[2 + row % 2];
    if (row == 0 || row == kFlagHeight - 1) return kSideColourKeys[1];
    return kSideColourKeys[0];
}

bool AddOverheadPictures(PackWriter& pack) {
    pack.Add(kFlagName, Bmp(Flag()), true);
    pack.Add(kTankIconName, Bmp(TankIcon()), true);
    // Counts down across both loops: the four toggles get 143 to 140 and the twenty strip buttons
    // 139 to 120. The check relies on this.
    uint8_t colour = kFirstButtonColour;
    for (const Button& b : kToggles)
        pack.Add(OverheadPath(b.name), Bmp(Canvas(b.width, b.height, colour--)), true);
    for (const char* name : kStripButtons)
        pack.Add(OverheadPath(name), Bmp(Canvas(kStripWidth, kStripHeight, colour--)), true);
    return true;
}

bool WriteLevelPicture(const fs::path& out, const std::string& levelFile) {
    plat::PaletteEntry palette[256];
    MakeGamePalette(palette);
    std::error_code error;
    // With an error code passed in, a failure here doesn't throw; the write below is what decides
    // the result.
    fs::create_directories(out / "grids" / "gohs", error);
    const fs::path keep = fs::current_path();
    fs::current_path(out); // the game's writer takes the game's own path
    const int32_t written = WriteTga8WithPalette(kOverviewSide, kOverviewSide, Overview().data(),
                                                 LevelPictureName(levelFile).c_str(), palette);
    fs::current_path(keep);
    if (!written)
        std::fprintf(stderr, "datagen: could not write the overview picture of %s\n", levelFile.c_str());
    return written == 1;
}

// Needs the level files on disk already. Finding none counts as a failure, so a wrong folder can't
// pass as success.
bool WriteLevelPictures(const fs::path& out) {
    const std::vector<fs::path> levels = LevelFiles(out);
    for (const fs::path& level : levels)
        if (!WriteLevelPicture(out, level.filename().string())) return false;
    return !levels.empty();
}

bool VerifyOverheadPictures(const fs::path& out) {
    const std::vector<fs::path> levels = LevelFiles(out);
    bool ok = !levels.empty();
    const fs::path keep = fs::current_path();
    fs::current_path(out);
    // Carries on after a bad picture so that each one gets its own message.
    for (const fs::path& path : levels) {
        const std::string level = path.filename().string();
        int32_t w = 0, h = 0;
        uint8_t* pixels = nullptr;
        // The sizes are compared before any pixel is, which keeps the loop below inside both
        // buffers; it ends at the first difference.
        bool read = ReadTga8(&w, &h, &pixels, LevelPictureName(level).c_str()) && w == kOverviewSide &&
                    h == kOverviewSide && Overview().size() == static_cast<size_t>(w) * h;
        for (int32_t i = 0; read && i < w * h; ++i) read = pixels[i] == Overview()[static_cast<size_t>(i)];
        GameFree(pixels);
        if (!read)
            std::fprintf(stderr, "datagen: the overview picture of %s does not read back\n", level.c_str());
        ok = ok && read;
    }
    fs::current_path(keep);

    OpenResourcePackAt((out / "halvoren.cln").c_str());
    // Zeroed so that the frees below don't meet an indeterminate pointer should a load fail early.
    BitmapInfo flag{}, button{}, icon{};
    bool flagRead =
        LoadBitmapInfo(&flag, kFlagName) && flag.m_width == kFlagWidth && flag.m_height == kFlagHeight;
    // The file's rows go bottom first.
    for (int32_t row = 0; flagRead && row < kFlagHeight; ++row)
        for (int32_t x = 0; flagRead && x < kFlagWidth; ++x)
            flagRead = flag.m_pixels[static_cast<size_t>(kFlagHeight - 1 - row) * flag.m_pitch + x] ==
                       FlagPixel(x, row);
    // The first pixel stored is a corner, which the arrow never reaches, so it must be the
    // transparent colour.
    const bool iconRead = LoadBitmapInfo(&icon, kTankIconName) && icon.m_width == kTankIconSide &&
                          icon.m_height == kTankIconSide && icon.m_pixels[0] == kTankIconClear;
    const std::string last = OverheadPath(kStripButtons[std::size(kStripButtons) - 1]);
    // The last button's colour is 143 - 4 - 20 + 1 = 120, which shows that the countdown took one
    // step for every button.
    const bool buttonRead =
        LoadBitmapInfo(&button, last.c_str()) && button.m_width == kStripWidth &&
        button.m_pixels[0] == kFirstButtonColour - std::size(kToggles) - std::size(kStripButtons) + 1;
    // The pixels are freed only here, after the last comparison that reads them.
    GameFree(flag.m_pixels);
    GameFree(icon.m_pixels);
    GameFree(button.m_pixels);
    OpenResourcePackAt(nullptr);
    if (!flagRead || !iconRead || !buttonRead)
        std::fprintf(stderr, "datagen: the overhead map's pictures do not read back\n");
    return ok && flagRead && iconRead && buttonRead;
}
