/*
 * Draws small 8-bit pictures in code, hands them to a PictureWriter with their paths, and later
 * reads some of them back. Each is a Canvas of palette indices. The arrow drawing serves both the
 * arrow files and the value faces, so the two keep one shape; the faces go back to the caller and
 * are not added here. The check opens pictures by path, so the pack has to be written and open
 * before it runs.
 */
#include "SharedPictures.h"

#include <cstdio>
#include <string>
#include <vector>

#include "Canvas.h"
#include "PictureWriter.h"
#include "frame/Bitmaps.h"
#include "frame/GameHeap.h"
#include "frame/TechButton.h"
#include "platform/gdi/Canvas8.h"

namespace {

constexpr uint8_t kText = 253, kWhite = 255, kBlack = 1;
constexpr uint8_t kGrey = 144, kBright = 160;
// A value arrow under the pointer: black (the first step of the red ramp, apart from the key), which
// the pause menu's light pointer stands out on.
constexpr uint8_t kLitArrow = 16;
// The spinner's face: label at (4, 5), value at (8, 44), arrows 6 in from the right at 34 and 49.
constexpr int kFrameW = kValueFaceWidth, kFrameH = kValueFaceHeight;
constexpr int kTechW = 120, kTechH = 66;
constexpr int kHandleW = 14, kHandleH = 24;

// The black edges are drawn after the white ones and so take the top right and bottom left
// corners. Fill leaves out its right and bottom bounds, and an empty label draws no text.
Canvas Framed(int w, int h, uint8_t face, const char* label) {
    Canvas c(w, h, face);
    c.Fill(0, 0, w, 1, kWhite);
    c.Fill(0, 0, 1, h, kWhite);
    c.Fill(0, h - 1, w, h, kBlack);
    c.Fill(w - 1, 0, w, h, kBlack);
    if (*label) c.Label(6, 6, label, kText, 1);
    return c;
}

// The overhead map's 320 x 200 buttons: the same names as the full-size set, in its own folder.
constexpr const char* kSmallButtons[] = {
    "navup",    "navdown",  "buttebu",  "buttebd",  "buttsldu", "buttsldd", "butttnku", "butttnkd",
    "buttaavu", "buttaavd", "buttbmbu", "buttbmbd", "buttibu",  "buttibd",  "butttbu",  "butttbd",
    "buttabu",  "buttabd",  "buttbbu",  "buttbbd",  "buttsatu", "buttsatd"};
constexpr int kSmallButtonW = 15, kSmallButtonH = 16;

// The words of the caption in lines that fit the width at scale 1.
std::vector<std::string> CaptionLines(const std::string& caption, int width) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < caption.size()) {
        const size_t space = caption.find(' ', at);
        const std::string word =
            caption.substr(at, space == std::string::npos ? std::string::npos : space - at);
        at = space == std::string::npos ? caption.size() : space + 1;
        // A word joins the last line only when the joined text, space included, still fits. A word
        // wider than the whole width gets a line of its own unbroken, and an empty caption gives
        // no lines.
        if (!lines.empty() && Canvas::LabelWidth((lines.back() + " " + word).c_str(), 1) <= width)
            lines.back() += " " + word;
        else
            lines.push_back(word);
    }
    return lines;
}

// The arrow's picture onto the face at (x, y), its see-through pixels left out.
void PutArrow(Canvas& c, const Canvas& arrow, int x, int y) {
    for (int ay = 0; ay < arrow.height; ++ay)
        for (int ax = 0; ax < arrow.width; ++ax) {
            const uint8_t p = arrow.px[static_cast<size_t>(ay) * arrow.width + ax];
            if (p != kValueArrowKey) c.Fill(x + ax, y + ay, x + ax + 1, y + ay + 1, p);
        }
}

} // namespace

Canvas ValueArrow(bool up, uint8_t colour) {
    constexpr int kSide = kValueArrowSize;
    Canvas c(kSide, kSide, kValueArrowKey);
    for (int row = 0; row < kSide - 2; ++row) {
        // The triangle widens every second row: half runs 0, 1, 1, 2, 2 up to 5, so the 11 rows
        // are 1, 3, 3, 5, 5 up to 11 pixels wide. One see-through pixel is left on each side of
        // the 13-pixel square.
        const int half = (row + 1) / 2;
        const int y = up ? row + 1 : kSide - 2 - row;
        c.Fill(kSide / 2 - half, y, kSide / 2 + half + 1, y + 1, colour);
    }
    return c;
}

uint8_t ValueInk(const plat::PaletteEntry* palette) {
    return plat::PaletteMatch(palette, plat::MakeRgb(kValueInkRed, kValueInkGreen, kValueInkBlue));
}

Canvas ValueFace(const std::string& caption, uint8_t ink, bool lit) {
    constexpr int kCaptionX = 4, kCaptionY = 5, kCaptionLineH = 8;
    constexpr uint8_t kFaceBlack = 0, kFaceFrame = kGrey + 6, kLitFaceFrame = kBright + 4,
                      kLitFaceArrow = kBright + 6;
    constexpr int w = kValueFaceWidth, h = kValueFaceHeight;
    // The whole face takes the frame's colour first; the black laid one pixel in leaves it as a
    // border.
    Canvas c(w, h, lit ? kLitFaceFrame : kFaceFrame);
    c.Fill(1, 1, w - 1, h - 1, kFaceBlack);
    int y = kCaptionY;
    // The text gets 70 - 2 * 4 = 62 pixels. Lines start at y 5, 13, 21 and so on with no limit on
    // their number, so a caption has to be short enough to end above the value.
    for (const std::string& line : CaptionLines(caption, w - 2 * kCaptionX)) {
        c.Label(kCaptionX, y, line.c_str(), ink, 1);
        y += kCaptionLineH;
    }
    const uint8_t arrows = lit ? kLitFaceArrow : kValueArrowColour;
    PutArrow(c, ValueArrow(true, arrows), kValueArrowX, kValueArrowY);
    PutArrow(c, ValueArrow(false, arrows), kValueArrowX, kValueArrowY + kValueArrowGap);
    return c;
}

bool AddSharedPictures(PackWriter& pack, const plat::PaletteEntry* palette,
                       const std::filesystem::path& scratch) {
    PictureWriter w(pack, palette, scratch);
    // The chain ends at the first picture that cannot be added, and the later ones are not tried.
    if (!w.Add("media\\dibs\\misc\\up_n.bmp", ValueArrow(true, kValueArrowColour)) ||
        !w.Add("media\\dibs\\misc\\up_a.bmp", ValueArrow(true, kLitArrow)) ||
        !w.Add("media\\dibs\\misc\\dn_n.bmp", ValueArrow(false, kValueArrowColour)) ||
        !w.Add("media\\dibs\\misc\\dn_a.bmp", ValueArrow(false, kLitArrow)) ||
        !w.Add("media\\dibs\\misc\\c_modbkg.bmp", Framed(kFrameW, kFrameH, kGrey + 2, "")) ||
        !w.Add("media\\dibs\\misc\\techlaboff.bmp", Framed(kTechW, kTechH, kGrey + 3, "")) ||
        !w.Add("media\\dibs\\misc\\techlabroll.bmp", Framed(kTechW, kTechH, kBright + 2, "")) ||
        !w.Add("media\\dibs\\misc\\techlabon.bmp", Framed(kTechW, kTechH, kGrey + 1, "")) ||
        !w.Add("media\\dibs\\misc\\scrollhandle.bmp", Framed(kHandleW, kHandleH, kBright + 4, "")))
        return false;
    // Each button gets its own shade, counting down from 168 for the first name to 147 for the
    // last of the 22, so the order of the names decides the shades.
    uint8_t colour = kBright + 8;
    for (const char* name : kSmallButtons)
        if (!w.Add(std::string("data\\overhead\\lo\\") + name + ".bmp",
                   Framed(kSmallButtonW, kSmallButtonH, colour--, "")))
            return false;
    return true;
}

bool VerifySharedPictures() {
    struct Check {
        const char* path;
        int32_t width, height;
    } checks[] = {{"media\\dibs\\misc\\dn_a.bmp", kValueArrowSize, kValueArrowSize},
                  {"media\\dibs\\misc\\c_modbkg.bmp", kFrameW, kFrameH},
                  {"media\\dibs\\misc\\techlabon.bmp", kTechW, kTechH},
                  {"media\\dibs\\misc\\scrollhandle.bmp", kHandleW, kHandleH},
                  {"data\\overhead\\lo\\buttsatd.bmp", kSmallButtonW, kSmallButtonH}};
    // One picture stands for each size written above; only the size is compared, not the pixels.
    for (const Check& c : checks) {
        int32_t w = 0, h = 0;
        uint8_t* pixels = nullptr;
        if (!ReadBmpImage(&w, &h, &pixels, c.path) || w != c.width || h != c.height) {
            std::fprintf(stderr, "datagen: %s does not read back as %d x %d\n", c.path, c.width, c.height);
            return false;
        }
        GameFree(pixels);
    }
    return true;
}
