#include "OverheadPictures.h"

#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "Canvas.h"
#include "GamePalette.h"
#include "PackWriter.h"
#include "Terrain.h"
#include "frame/Bitmaps.h"
#include "frame/GameHeap.h"
#include "frame/ResourcePack.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kOverviewName = "grids\\gohs\\sahara.tga";
constexpr const char* kFlagName = "data\\overhead\\flag.bmp";
constexpr const char* kTankIconName = "data\\overhead\\tankicon.bmp";

struct Button {
    const char* name;
    int32_t width, height;
};
// The toggles' pictures fit their screen rectangles; the strip's buttons are 29 x 31, up and down.
constexpr Button kToggles[] = {
    {"switchup", 17, 30}, {"switchdn", 17, 30}, {"navup", 22, 17}, {"navdown", 22, 17}};
constexpr const char* kStripButtons[] = {"buttebu",  "buttebd",  "buttsldu", "buttsldd", "butttnku",
                                         "butttnkd", "buttaavu", "buttaavd", "buttbmbu", "buttbmbd",
                                         "buttibu",  "buttibd",  "butttbu",  "butttbd",  "buttabu",
                                         "buttabd",  "buttbbu",  "buttbbd",  "buttsatu", "buttsatd"};
constexpr int32_t kStripWidth = 29, kStripHeight = 31;
// The buttons' colours run down from here, one each.
constexpr uint8_t kFirstButtonColour = 143;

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
    for (int row = 0; row < kTankIconSide - 2; ++row) {
        const int half = row / 3;
        c.Fill(kTankIconSide / 2 - 1 - half, row + 1, kTankIconSide / 2 + 1 + half, row + 2, kTankIconColour);
    }
    return c;
}

} // namespace

uint8_t FlagPixel(int32_t x, int32_t row) {
    if (x < 2) return kFlagPole;
    if (x == kFlagWidth - 1) return kSideColourKeys[2 + row % 2];
    if (row == 0 || row == kFlagHeight - 1) return kSideColourKeys[1];
    return kSideColourKeys[0];
}

bool AddOverheadPictures(PackWriter& pack, const fs::path& out) {
    pack.Add(kFlagName, Bmp(Flag()), true);
    pack.Add(kTankIconName, Bmp(TankIcon()), true);
    uint8_t colour = kFirstButtonColour;
    for (const Button& b : kToggles)
        pack.Add(OverheadPath(b.name), Bmp(Canvas(b.width, b.height, colour--)), true);
    for (const char* name : kStripButtons)
        pack.Add(OverheadPath(name), Bmp(Canvas(kStripWidth, kStripHeight, colour--)), true);

    const std::vector<uint8_t>& overview = Overview();
    plat::PaletteEntry palette[256];
    MakeGamePalette(palette);
    std::error_code error;
    fs::create_directories(out / "grids" / "gohs", error);
    const fs::path keep = fs::current_path();
    fs::current_path(out); // the game's writer takes the game's own path
    const int32_t written =
        WriteTga8WithPalette(kOverviewSide, kOverviewSide, overview.data(), kOverviewName, palette);
    fs::current_path(keep);
    if (!written) std::fprintf(stderr, "datagen: could not write the overview picture\n");
    return written == 1;
}

bool VerifyOverheadPictures(const fs::path& out) {
    const fs::path keep = fs::current_path();
    fs::current_path(out);
    int32_t w = 0, h = 0;
    uint8_t* pixels = nullptr;
    bool ok = ReadTga8(&w, &h, &pixels, kOverviewName) && w == kOverviewSide && h == kOverviewSide &&
              Overview().size() == static_cast<size_t>(w) * h;
    for (int32_t i = 0; ok && i < w * h; ++i) ok = pixels[i] == Overview()[static_cast<size_t>(i)];
    GameFree(pixels);
    fs::current_path(keep);
    if (!ok) std::fprintf(stderr, "datagen: the overview picture does not read back\n");

    OpenResourcePackAt((out / "halvoren.cln").c_str());
    BitmapInfo flag{}, button{}, icon{};
    bool flagRead =
        LoadBitmapInfo(&flag, kFlagName) && flag.m_width == kFlagWidth && flag.m_height == kFlagHeight;
    // The file's rows go bottom first.
    for (int32_t row = 0; flagRead && row < kFlagHeight; ++row)
        for (int32_t x = 0; flagRead && x < kFlagWidth; ++x)
            flagRead = flag.m_pixels[static_cast<size_t>(kFlagHeight - 1 - row) * flag.m_pitch + x] ==
                       FlagPixel(x, row);
    const bool iconRead = LoadBitmapInfo(&icon, kTankIconName) && icon.m_width == kTankIconSide &&
                          icon.m_height == kTankIconSide && icon.m_pixels[0] == kTankIconClear;
    const std::string last = OverheadPath(kStripButtons[std::size(kStripButtons) - 1]);
    const bool buttonRead =
        LoadBitmapInfo(&button, last.c_str()) && button.m_width == kStripWidth &&
        button.m_pixels[0] == kFirstButtonColour - std::size(kToggles) - std::size(kStripButtons) + 1;
    GameFree(flag.m_pixels);
    GameFree(icon.m_pixels);
    GameFree(button.m_pixels);
    OpenResourcePackAt(nullptr);
    if (!flagRead || !iconRead || !buttonRead)
        std::fprintf(stderr, "datagen: the overhead map's pictures do not read back\n");
    return ok && flagRead && iconRead && buttonRead;
}
