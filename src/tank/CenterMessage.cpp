#include "tank/CenterMessage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/AppState.h"
#include "frame/Display.h"
#include "frame/ScreenFont.h"
#include "frame/TextCopy.h"
#include "render/FrameRender.h"
#include "render/GlideBlits.h"
#include "render/GlideFrame.h"
#include "render/GlideOverlays.h"
#include "render/RectFills.h"
#include "tank/GameMode.h"
#include "world/TickLoop.h"

CenterMessage gCenterMessage = {};

namespace {

constexpr int32_t kLinePitch = 6;                     // pixels from one text line to the next
constexpr int32_t kMaxLines = 480 / (2 * kLinePitch); // more would reach above the screen's top
constexpr int32_t kSideMargin = 8;                    // pixels kept clear at either side of a wrapped box
constexpr double kRampShare = 0.1;                    // of the box's time spent growing, and again shrinking
constexpr double kRampLimit = 16.0;                   // ticks
constexpr double kFillLevels = 24.0; // translucency of a box that is still growing or shrinking
constexpr int32_t kMapShift = 100;   // the overhead map's screen keeps its box to the left
constexpr int32_t kChatSeconds = 4;
constexpr uint8_t kShadeColour = 5;
constexpr uint8_t kLightColour = 13;
constexpr uint8_t kInsideColour = 0;
constexpr uint8_t kTextColour = 246; // the HUD's text colour

// Breaks a line wider than the screen allows at the last blank that lets it fit, and so on down the
// rest of it; a single word wider than that stays whole. Unbroken, a script's long line would run off
// both sides of the screen and could not be read; a line that fits is laid out as it stands.
void WrapLine(char* line, int32_t widest) {
    while (MeasureText("%s", line) > widest) {
        char* cut = nullptr;
        for (char* blank = std::strchr(line, ' '); blank; blank = std::strchr(blank + 1, ' ')) {
            if (cut && MeasureText("%.*s", static_cast<int>(blank - line), line) > widest) break;
            cut = blank;
        }
        if (!cut) return;
        *cut = 0;
        line = cut + 1;
    }
}

// The text's lines, at most as many as fit on the screen; a line too wide for the screen is wrapped.
int32_t SplitLines(char* text, const char** lines) {
    const int32_t widest = gScreenWidth - 2 * kSideMargin;
    const char* end = text + std::strlen(text);
    for (char* line = text; line < end; line += std::strlen(line) + 1) {
        char* cut = std::strchr(line, '\n');
        if (cut) *cut = 0;
        WrapLine(line, widest);
    }
    // Every line now ends at a terminator; the last one at the text's own.
    int32_t count = 0;
    char* line = text;
    while (count < kMaxLines) {
        lines[count++] = line;
        line += std::strlen(line);
        if (line >= end) break;
        ++line;
    }
    return count;
}

// The full-size box round the text, centred across the screen at a quarter of its height.
CenterBox LayOut(const char* text) {
    char copy[kCenterTextSize];
    CopyTextInto(copy, text);
    const char* lines[kMaxLines];
    const int32_t n = SplitLines(copy, lines);
    int32_t m = 0;
    for (int32_t i = 0; i < n; ++i) m = std::max(m, MeasureText("%s", lines[i]) + 1);
    const int32_t w = gScreenWidth, h = gScreenHeight;
    return {w / 2 - m / 2, h / 4 - n * kLinePitch / 2, w / 2 + (m + 1) / 2, h / 4 + n * kLinePitch / 2};
}

// The edges one pixel outside the box: shade left and below, light above and right.
void DrawEdges(const CenterBox& b) {
    GlideFillRect2D(b.left - 1, b.top - 1, b.left - 1, b.bottom, kShadeColour);
    GlideFillRect2D(b.left - 1, b.bottom + 1, b.right, b.bottom + 1, kShadeColour);
    GlideFillRect2D(b.left, b.top - 1, b.right + 1, b.top - 1, kLightColour);
    GlideFillRect2D(b.right + 1, b.top, b.right + 1, b.bottom + 1, kLightColour);
}

// The rectangle filled after the edges: from a pixel above and left of the box to a pixel short of
// its right and bottom, so over the left edge and the start of the top edge.
CenterBox Inside(const CenterBox& b) {
    return {b.left - 1, b.top - 1, b.right - 1, b.bottom - 1};
}

void DrawLines(const CenterBox& b, const char* text) {
    char copy[kCenterTextSize];
    CopyTextInto(copy, text);
    const char* lines[kMaxLines];
    const int32_t n = SplitLines(copy, lines);
    // The box's own colour: whatever was written last (the chat lines' black ink, say) would vanish
    // on its black.
    SetTextColor(kTextColour);
    SetTextClipping(0);
    for (int32_t i = 0; i < n; ++i) DrawTextAt(b.left + 1, b.top + 1 + kLinePitch * i, lines[i]);
    SetTextClipping(1);
}

// Ticks after posting at which a box of so many seconds expires; -1 for a negative time.
int32_t EndTick(int32_t start, int32_t seconds) {
    const int32_t ticks = SecondsToTicks(seconds);
    if (ticks < 0) return kCenterUntilCleared;
    return static_cast<int32_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(ticks));
}

} // namespace

void ClearCenterMessage() {
    // The box as the last mission drew it goes too: the next mission's first frames have none to
    // shrink or put back.
    gCenterMessage = CenterMessage{};
}

void ShowCenterMessage(int32_t seconds, const char* text) {
    CenterMessage& box = gCenterMessage;
    CopyTextInto(box.text, text);
    box.start = WallClockTick();
    box.end = EndTick(box.start, seconds);
    box.shown = 1;
    box.target = LayOut(box.text);
}

void ShowCenterMessageOnce(int32_t seconds, const char* text) {
    if (gCenterMessage.shown && text && std::strncmp(gCenterMessage.text, text, kCenterTextSize - 1) == 0)
        return;
    ShowCenterMessage(seconds, text);
}

void HideCenterMessage() {
    gCenterMessage.shown = 0;
}

int32_t HideCenterMessageIf(const char* text) {
    const int32_t differs = std::strncmp(gCenterMessage.text, text ? text : "", kCenterTextSize - 1);
    if (differs == 0) gCenterMessage.shown = 0;
    return differs;
}

// Another player's name and line come from the network: their control characters (the screen font's
// colour and style codes among them) are shown as blanks, so that a peer cannot restyle the box.
void ShowChatMessage(const char* player, const char* text) {
    auto blanked = [](const char* from) {
        std::string s = from ? from : "";
        for (char& c : s)
            if (static_cast<unsigned char>(c) < ' ' || c == '\x7f') c = ' ';
        return s;
    };
    const std::string message = "Message from \"" + blanked(player) + "\":\n" + blanked(text);
    ShowCenterMessage(kChatSeconds, message.c_str());
}

void DrawCenterMessage() {
    CenterMessage& box = gCenterMessage;
    if (!box.shown) return;
    const int32_t now = WallClockTick();
    // A box that stays until cleared has a negative span, hence a negative ramp: always full size.
    const double span = static_cast<double>(static_cast<int64_t>(box.end) - box.start);
    const double ramp = std::min(kRampShare * span, kRampLimit);
    const double endTick = static_cast<double>(static_cast<uint32_t>(box.end));
    double s = 1.0;
    if (now < box.start + ramp)
        s = (now - box.start) / ramp, s *= s;
    else if (now > endTick - ramp)
        s = ramp > 0.0 ? (endTick - now) / ramp : 0.0, s *= s; // a box of no time closes at once
    box.textDrawn = s == 1.0;
    const CenterBox& t = box.target;
    const int32_t width = static_cast<int32_t>((t.right - t.left) * s);
    const int32_t height = static_cast<int32_t>((t.bottom - t.top) * s);
    const int32_t cx = (t.left + t.right) / 2, cy = (t.top + t.bottom) / 2;
    CenterBox& d = box.drawn;
    d = {cx - width / 2, cy - height / 2, cx + (width + 1) / 2, cy + (height + 1) / 2};
    box.fillLevel = static_cast<int32_t>((1.0 - s) * kFillLevels);
    if (gGameMode == kModeOverheadMap) d.left -= kMapShift, d.right -= kMapShift;

    if (gFrameDrawn) {
        DrawEdges(d);
        const CenterBox in = Inside(d);
        if (box.fillLevel != 0)
            GlideFillTranslucentRect(in.left, in.top, in.right, in.bottom, box.fillLevel, box.fillLevel);
        else
            GlideFillRect2D(in.left, in.top, in.right, in.bottom, kInsideColour);
    }
    if (box.textDrawn) DrawLines(d, box.text);

    if (static_cast<uint32_t>(box.end) < static_cast<uint32_t>(now)) {
        // The map's screen is a still picture: put it back so the box leaves no trace.
        if (gGameMode == kModeOverheadMap && gMapOverlayPixels)
            GlideBlitFrameBuffer(gMapOverlayPixels, kOverlayWidth);
        box.shown = 0;
    }
}

void DrawBoxedMessageNow(const char* text) {
    CenterMessage& box = gCenterMessage;
    char copy[kCenterTextSize];
    CopyTextInto(copy, text);
    box.target = LayOut(copy);
    // Its frame's screen is cleared whole: the mission's view may not be set yet, and the buffer holds
    // the box drawn two frames before, which may stand outside this one.
    BeginGlideScreenFrame();
    BeginScene();
    if (gFrameDrawn) {
        DrawEdges(box.target);
        const CenterBox in = Inside(box.target);
        GlideFillTranslucentRect(in.left, in.top, in.right, in.bottom, box.fillLevel, box.fillLevel);
    }
    DrawLines(box.target, copy);
    EndScene();
    SwapBuffers();
}
