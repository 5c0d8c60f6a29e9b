#include "frontend/TimedScreens.h"

#include <cstdio>

#include "frame/AppWindow.h"
#include "frame/EventDispatcher.h"
#include "frame/Palettes.h"
#include "frame/Picture.h"
#include "frontend/Shell.h"
#include "platform/clock/Clock.h"

int32_t gLogoNextState = 0;
uint32_t gLogoShownTime = 0;
uint32_t gCreditsLastStep = 0;
uint32_t gSlideLastTime = 0;
int32_t gSlideIndex = 0;
Picture* gCreditsText = nullptr;

namespace {

// The credits end once their last row is this high: the top of the credits window, or in the earlier
// build the top of the screen.
constexpr int32_t kCreditsEndBottom = PYXEN_BUILD ? 0 : 140;

Picture* gSlides[kSlideCount] = {};

void ShowSlide(int32_t index) {
    char palette[64], picture[64];
    std::snprintf(palette, sizeof palette, "media\\palettes\\slide%dpal.bmp", index + 1);
    std::snprintf(picture, sizeof picture, "media\\dibs\\intros\\slide%d.bmp", index + 1);
    // Each slide in its own colours: the palette before the picture.
    LoadPalette(palette);
    gSlides[index] = new Picture(picture);
    if (gSlides[index]) {
        gSlides[index]->Show();
        gSlides[index]->MoveTo(0, 0, 0);
    }
}

} // namespace

int32_t LogoTimeoutTick(ScreenObject*, int32_t, int32_t) {
    if (plat::NowMs() - gLogoShownTime >= kLogoShowMs) SendShellState(gLogoNextState);
    return 1;
}

void StartLogoTimer(int32_t next) {
    gLogoNextState = next;
    gLogoShownTime = plat::NowMs();
    if (gDispatcher) gDispatcher->AddTickFunction(LogoTimeoutTick, 0);
}

int32_t CreditsScrollTick(ScreenObject*, int32_t, int32_t) {
    const uint32_t now = plat::NowMs();
    if (now - gCreditsLastStep < kCreditsStepMs) return 1;
    gCreditsLastStep = now;
    if (!gCreditsText) return 1;
    const ScreenBox before = gCreditsText->m_rect;
    gCreditsText->MoveTo(before.left, before.top - 1, gCreditsText->m_depth);
    gCreditsText->Invalidate();
    // The step repaints where the names were and where they are now, the window's background under
    // them first (the picture is made to repaint below): keyed names leave no trace of the step before.
    gCreditsText->m_repaintRect = {before.left, gCreditsText->m_rect.top, before.right, before.bottom};
    if (gCreditsText->m_rect.bottom <= kCreditsEndBottom) SendShellState(kShellMainMenu);
    return 1;
}

int32_t SlideShowTick(ScreenObject*, int32_t, int32_t) {
    const uint32_t now = plat::NowMs();
    if (now - gSlideLastTime < kSlideShowMs) return 1;
    gSlideLastTime = now;
    if (gSlideIndex + 1 >= kSlideCount) {
        SendShellState(kShellQuit);
        return 1;
    }
    delete gSlides[gSlideIndex];
    gSlides[gSlideIndex] = nullptr;
    ++gSlideIndex;
    if (gAppWindow) gAppWindow->ClearScreen();
    ShowSlide(gSlideIndex);
    return 1;
}

void EnterSlideShow() {
    gSlideIndex = 0;
    if (gAppWindow) gAppWindow->ClearScreen();
    ShowSlide(0);
    gSlideLastTime = plat::NowMs();
    if (gDispatcher) gDispatcher->AddTickFunction(SlideShowTick, 0);
}

void LeaveSlideShow() {
    if (gDispatcher) gDispatcher->RemoveTickFunction(SlideShowTick);
    for (Picture*& slide : gSlides) {
        delete slide;
        slide = nullptr;
    }
}
