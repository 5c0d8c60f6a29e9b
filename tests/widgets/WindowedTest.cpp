// A screen of controls in a real window (under Xvfb where there is no screen): it shows, and the
// mouse works on it. Skipped without a display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "WidgetFixture.h"
#include "frame/BitmapButton.h"
#include "frame/Display.h"
#include "frame/EventDispatcher.h"
#include "frame/InputRouting.h"
#include "frame/Palettes.h"

namespace {

// Counts calls of Released. It lives at file scope because the callback is a plain function with
// nowhere to keep a count, and the test zeroes it before building the button.
int gReleases = 0;
int32_t Released(BitmapButton*, int32_t, int32_t) {
    ++gReleases;
    return 1;
}

// The event is only queued here; nothing reacts until the pump peeks it. Any type other than
// SDL_MOUSEBUTTONDOWN is given the released state.
void PushButton(uint32_t type, int32_t x, int32_t y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void PushMotion(int32_t x, int32_t y, bool held) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = held ? SDL_BUTTON_LMASK : 0;
    SDL_PushEvent(&e);
}

} // namespace

TEST(WindowedScreen, ButtonsShowInTheWindowAndAnswerTheMouse) {
    const char* display = std::getenv("DISPLAY");
    // An unset or empty DISPLAY skips here, before the folder, platform or window exists, so there
    // is nothing to undo.
    if (!display || !*display) GTEST_SKIP() << "no display";
    InTempFolder folder("widgets-window");
    PackWriter pack;
    pack.Add("media\\dibs\\n.bmp", SolidBmp(80, 30, 40));
    pack.Add("media\\dibs\\r.bmp", SolidBmp(80, 30, 200));
    pack.Add("media\\dibs\\p.bmp", SolidBmp(80, 30, 120));
    OpenPackIn(std::filesystem::current_path(), pack);

    ASSERT_TRUE(plat::StartPlatform(plat::PlatformConfig{plat::Backend::Sdl, 0, true, {}}));
    OpenScreenWindow(0);
    gReleases = 0;
    {
        // The inner scope destroys the button before CloseScreenWindow deletes the dispatcher and
        // the window.
        BitmapButton button(1, "media\\dibs\\n.bmp", "media\\dibs\\r.bmp", "media\\dibs\\p.bmp", nullptr,
                            kNoReceiver, kNoMessage, 0, kNoMessage, 0);
        button.SetCallbacks(Released, 0, nullptr, 0, nullptr);
        button.MoveTo(280, 220, 0);
        button.Show();
        button.Activate();
        // Twenty rounds with a 5 ms pause give a real window about 100 ms to deliver its events,
        // which may come late, so an empty queue does not end the wait. One tick and redraw
        // follow.
        auto pump = [] {
            plat::GameWindowQueue& window = plat::GameWindow();
            for (int i = 0; i < 20; ++i) {
                plat::Msg m;
                while (window.Peek(m, true)) {
                    RouteInputMessage(m);
                    window.Translate(m);
                    window.Dispatch(m);
                }
                SDL_Delay(5);
            }
            gDispatcher->Tick();
            gAppWindow->Redraw();
        };
        pump();
        plat::Presenter* presenter = plat::Presenter::Current();
        ASSERT_NE(presenter, nullptr);
        // Colour 40 fills the normal picture. Point (300, 230) lies 20 across and 10 down inside
        // the 80 x 30 button at (280, 220). This is read before the pointer moves there, as the
        // roll-over picture has colour 200.
        const plat::PaletteEntry& ink = gDisplayPalette->Entries()[40];
        const uint32_t shown = presenter->LastFrame().at(230 * presenter->FrameWidth() + 300);
        EXPECT_EQ((shown >> 16) & 0xFF, ink.red);
        EXPECT_EQ((shown >> 8) & 0xFF, ink.green);

        PushMotion(300, 230, false);
        pump();
        EXPECT_EQ(button.m_state, kStateRollover);
        PushButton(SDL_MOUSEBUTTONDOWN, 300, 230);
        pump();
        EXPECT_EQ(button.m_state, kStatePressed);
        // Released one pixel away but still over the button, so it returns to roll-over and counts
        // one release.
        PushButton(SDL_MOUSEBUTTONUP, 301, 231);
        pump();
        EXPECT_EQ(button.m_state, kStateRollover);
        EXPECT_EQ(gReleases, 1);
        button.Hide();
    }
    CloseScreenWindow();
    plat::StopPlatform();
}
