#include "tank/MessageLines.h"

#include <algorithm>

#include "frame/ScreenFont.h"
#include "frame/TextCopy.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/GlideBlits.h"
#include "render/GlideOverlays.h"
#include "render/GlideStart.h"
#include "tank/GameMode.h"
#include "tank/HudMode.h"
#include "world/TickLoop.h"

namespace {

constexpr int32_t kVanishTicks = 64; // after an entry ends, one line goes every so many ticks
constexpr int32_t kBlinkBit = 16;    // the cursor shows while this bit of the tick is set
constexpr int32_t kLinePitch = 6;
constexpr BlitRect kUnderLines = {0, 0, 201, 25}; // the pixels (0, 0)-(200, 24) under the lines
constexpr uint8_t kInk = 0, kPaper = 255;

char gBuffers[kMessageLineCount][kMessageLineSize];
char* gLines[kMessageLineCount]; // oldest first; a dropped line's buffer waits at the end
int32_t gCount = 0;
int32_t gState = 0;
constexpr int32_t kColourBuffers = 2;
int32_t gRestoreFrames = 0; // frames that still need the picture put back under the lines

void RotateOldestToEnd() {
    std::rotate(gLines, gLines + 1, gLines + kMessageLineCount);
}

const uint8_t* BackgroundPicture() {
    switch (gGameMode) {
    case kModeDriving:
    case kModePowerScreen:
    case kModePowerEntering:
        return gHudMode != 0 ? gHudOverlayPixels : nullptr;
    case kModeTowerView:
        return gHudMode != 0 ? gCitadelOverlayPixels : nullptr;
    case kModeOverheadMap:
        return gMapOverlayPixels;
    default:
        return nullptr;
    }
}

} // namespace

int32_t InitMessageLines() {
    for (int32_t i = 0; i < kMessageLineCount; ++i) {
        gLines[i] = gBuffers[i];
        gLines[i][0] = 0;
    }
    gCount = 0;
    gState = 0;
    gRestoreFrames = 0;
    return 1;
}

void FreeMessageLines() {
    gCount = 0;
    gState = 0;
}

void AddMessageLine(const char* text) {
    if (!gLines[0]) InitMessageLines();
    if (gCount == kMessageLineCount) {
        RotateOldestToEnd();
        --gCount;
    }
    CopyTextInto(gLines[gCount], kMessageLineSize, text);
    ++gCount;
    gState = kLineBeingTyped;
}

int32_t ReplaceLastMessageLine(const char* text) {
    if (gCount == 0) return 0;
    CopyTextInto(gLines[gCount - 1], kMessageLineSize, text);
    gState = kLineBeingTyped;
    return 1;
}

int32_t RemoveLastMessageLine() {
    if (gCount > 0) --gCount;
    return gCount;
}

void SetMessageLineState() {
    gState = WallClockTick();
}

void DrawMessageLines() {
    // Text stays in the overlay's part of both colour buffers until the picture is put back over it;
    // with nothing written there since, the picture is already whole.
    const bool written = gCount > 0 || gRestoreFrames > 0;
    gRestoreFrames = gCount > 0 ? kColourBuffers : std::max(gRestoreFrames - 1, 0);
    const uint8_t* picture = written ? BackgroundPicture() : nullptr;
    // A picture copy and a few texts: drawn straight through rather than each finishing the queue.
    const CardDrawnAtOnce atOnce(GameCard());
    if (picture) {
        const BlitImage image = {kOverlayWidth, kOverlayHeight, picture};
        GameCard().SetDepthMask(true);
        GlideBlitImageRect(kUnderLines, kUnderLines, image, 1.0f);
    }
    if (gCount == 0) return;
    const int32_t now = WallClockTick();
    SetTextMode(0);
    SetTextColor(gChatOn ? kPaper : kInk);
    SetTextBackColor(gChatOn ? kInk : kPaper);
    for (int32_t i = 0; i < gCount - 1; ++i) DrawTextAt(1, 1 + kLinePitch * i, gLines[i]);
    char newest[kMessageLineSize + 1];
    CopyTextInto(newest, gLines[gCount - 1]);
    if (gState == kLineBeingTyped) {
        const size_t n = std::strlen(newest);
        newest[n] = (now & kBlinkBit) ? '_' : ' ';
        newest[n + 1] = 0;
    }
    DrawTextAt(1, 1 + kLinePitch * (gCount - 1), newest);
    SetTextMode(1);
    if (gState != kLineBeingTyped && now - gState >= kVanishTicks) {
        gState = now;
        RotateOldestToEnd();
        --gCount;
    }
}

int32_t MessageLineCount() {
    return gCount;
}

const char* MessageLine(int32_t index) {
    return index >= 0 && index < gCount ? gLines[index] : "";
}

int32_t MessageLineState() {
    return gState;
}
