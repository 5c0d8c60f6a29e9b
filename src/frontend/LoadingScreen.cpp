/*
 * Draws a progress picture and a bar that widens with each finished step, presenting every step
 * itself. ShowLoadingScreen loads the pictures and resets the counters, each StepLoadingScreen
 * counts and redraws, and HideLoadingScreen frees the pictures and turns text clipping back on.
 * The calls must come in that order, since they share the pictures and counters kept here.
 */
#include "frontend/LoadingScreen.h"

#include <algorithm>

#include "frame/AppWindow.h"
#include "frame/Display.h"
#include "frame/Palettes.h"
#include "frame/Picture.h"
#include "frame/ScreenFont.h"
#include "platform/clock/Clock.h"

namespace {

constexpr uint8_t kLoadingTextColour = 253;

Picture* gLoadingPicture = nullptr;
Picture* gLoadingBar = nullptr;
int32_t gBarWidth = 0;
int32_t gSteps = 0;
int32_t gStepsDone = 0;
uint32_t gLoadingStart = 0;

} // namespace

// With 3 steps and a bar 100 wide, the widths are 33, 66 and 100; a fourth step would give 133. A
// step count of zero or less gives 0 and avoids the division.
int32_t LoadingBarWidth(int32_t done, int32_t steps, int32_t barWidth) {
    if (steps <= 0) return 0;
    // Multiplied before it is divided, so the last announced step lands on the bar's full width
    // whatever the rounding of a step's share.
    return static_cast<int32_t>(static_cast<double>(done) * barWidth / steps);
}

void ShowLoadingScreen(int32_t steps) {
    gSteps = steps;
    gStepsDone = 0;
    if (gAppWindow) gAppWindow->ClearScreen();
    LoadPalette("media\\palettes\\loadpal.bmp");
    gLoadingPicture = new Picture("media\\dibs\\misc\\loading.bmp");
    gLoadingBar = new Picture("media\\dibs\\misc\\loadovla.bmp");
    gBarWidth = gLoadingBar ? gLoadingBar->GetWidth() : 0;
    SetTextColor(kLoadingTextColour);
    SetTextMode(1);
    SetTextClipping(0);
    gLoadingStart = plat::NowMs();
}

// The step is counted before the surfaces are checked, so one that cannot be drawn still moves the
// bar on at the next draw.
void StepLoadingScreen(const char*, const char*) {
    ++gStepsDone;
    plat::Surface8* back = GetBackSurface();
    plat::Surface8* primary = GetPrimarySurface();
    if (!back || !gLoadingPicture) return;
    const ScreenBox screen{0, 0, back->Width(), back->Height()};
    gLoadingPicture->MoveTo(0, 0, 0);
    gLoadingPicture->Draw(back, 0, 0, &screen);
    if (gLoadingBar) {
        gLoadingBar->MoveTo(kLoadingBarX, kLoadingBarY, 0);
        // Steps beyond the announced count ask for more than the bar: the picture's edge cuts it.
        const int32_t width = LoadingBarWidth(gStepsDone, gSteps, gBarWidth);
        // The rectangle is in screen coordinates: its left edge stays at the bar's position and
        // only the right edge moves.
        gLoadingBar->SetVisibleRect(kLoadingBarX, kLoadingBarY, kLoadingBarX + width,
                                    kLoadingBarY + gLoadingBar->GetHeight());
        gLoadingBar->Draw(back, 0, 0, &screen);
        gLoadingBar->Validate();
    }
    const ScreenBox& r = gLoadingPicture->m_rect;
    // Limited to the back surface's size, and used as both source and destination so the picture
    // keeps its place.
    const plat::Rect area{r.left, r.top, std::min(r.right, screen.right), std::min(r.bottom, screen.bottom)};
    if (primary && primary != back) primary->Blit(&area, *back, &area);
    if (plat::Display2D* display = GetDirectDraw()) display->Present();
}

// With the pointers null again, a late step returns before drawing and a second hide deletes
// nothing.
void HideLoadingScreen() {
    SetTextClipping(1);
    if (gAppWindow) gAppWindow->ClearScreen();
    delete gLoadingBar;
    gLoadingBar = nullptr;
    delete gLoadingPicture;
    gLoadingPicture = nullptr;
}
