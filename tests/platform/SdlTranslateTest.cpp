/*
 * Feeds hand-built SDL events to the window backend and checks the Windows-style messages that
 * come out: their number and order, virtual keys, characters, scan codes, flag bits and positions.
 * Most tests build an event and pass it through a local helper that uses a fresh queue and
 * backend, so no case sees messages left by another. The tests start no SDL subsystem for the
 * translation itself; only the cursor test brings up video, because it asks SDL whether the system
 * cursor shows.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstring>

#include "platform/window/Window.h"
#include "platform/window/sdl/SdlWindowBackend.h"

using namespace plat;

namespace {

// The rest of the event stays zero, so key.state is the same for a press and a release, and only
// the event type tells the two apart.
SDL_Event Key(uint32_t type, SDL_Keycode sym, uint16_t mod = KMOD_NONE,
              SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    return e;
}

// The backend is not attached to the queue, so Peek yields just what this one event posted. Peek
// with true removes each message it returns, which is what ends the loop.
std::vector<Msg> Translate(const SDL_Event& e) {
    GameWindowQueue queue;
    sdl::SdlWindowBackend backend;
    backend.Translate(queue, e);
    std::vector<Msg> out;
    Msg m;
    while (queue.Peek(m, true)) out.push_back(m);
    return out;
}

} // namespace

TEST(SdlTranslate, KeysBecomeKeyMessagesWithTheExtendedBit) {
    struct Case {
        SDL_Event event;
        // Message and wParam pairs in posting order. Return and Escape make a WM_CHAR after their
        // key message; the A key makes none, since letters arrive as SDL text input.
        std::vector<std::pair<uint32_t, uintptr_t>> messages;
        // Flags expected on the first message. F10 shows that a system key message does not imply
        // the Alt bit.
        bool extended, alt;
    } cases[] = {
        {Key(SDL_KEYDOWN, SDLK_UP), {{WM_KEYDOWN, VK_UP}}, true, false},
        {Key(SDL_KEYDOWN, SDLK_KP_8), {{WM_KEYDOWN, VK_NUMPAD0 + 8}}, false, false},
        {Key(SDL_KEYDOWN, SDLK_a), {{WM_KEYDOWN, 'A'}}, false, false},
        {Key(SDL_KEYUP, SDLK_DELETE), {{WM_KEYUP, VK_DELETE}}, true, false},
        {Key(SDL_KEYDOWN, SDLK_RETURN), {{WM_KEYDOWN, VK_RETURN}, {WM_CHAR, 13}}, false, false},
        {Key(SDL_KEYDOWN, SDLK_ESCAPE), {{WM_KEYDOWN, VK_ESCAPE}, {WM_CHAR, 27}}, false, false},
        {Key(SDL_KEYDOWN, SDLK_F4, KMOD_LALT), {{WM_SYSKEYDOWN, VK_F4}}, false, true},
        {Key(SDL_KEYDOWN, SDLK_F10), {{WM_SYSKEYDOWN, VK_F10}}, false, false},
        {Key(SDL_KEYDOWN, SDLK_F1), {{WM_KEYDOWN, VK_F1}}, false, false},
    };
    for (const Case& c : cases) {
        std::vector<Msg> got = Translate(c.event);
        SCOPED_TRACE(c.event.key.keysym.sym);
        // This has to stop the test on a mismatch, because got[i] and got[0] are indexed below.
        ASSERT_EQ(got.size(), c.messages.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].message, c.messages[i].first);
            EXPECT_EQ(got[i].wParam, c.messages[i].second);
        }
        EXPECT_EQ((got[0].lParam & kKeyExtended) != 0, c.extended);
        EXPECT_EQ((got[0].lParam & kKeyAltDown) != 0, c.alt);
    }
}

// The game reads the PC keyboard's scan code from a key message, not SDL's own numbering: the
// arrows and the keypad share scan codes and differ only in the extended bit.
TEST(SdlTranslate, KeyMessagesCarryThePcScanCode) {
    struct Case {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        uintptr_t vk;
        intptr_t scan;
        bool extended;
    } cases[] = {
        {SDL_SCANCODE_UP, SDLK_UP, 0x26, 0x48, true},
        {SDL_SCANCODE_KP_8, SDLK_KP_8, 0x68, 0x48, false},
        {SDL_SCANCODE_A, SDLK_a, 'A', 0x1E, false},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, 0x0D, 0x1C, false},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0x0D, 0x1C, true},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, 0x11, 0x1D, true},
        {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0x6E, 0x53, false},
        {SDL_SCANCODE_DELETE, SDLK_DELETE, 0x2E, 0x53, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scancode);
        for (uint32_t type : {uint32_t(SDL_KEYDOWN), uint32_t(SDL_KEYUP)}) {
            std::vector<Msg> got = Translate(Key(type, c.sym, KMOD_NONE, c.scancode));
            ASSERT_FALSE(got.empty());
            EXPECT_EQ(got[0].wParam, c.vk);
            // The scan code sits in bits 16 to 23 of lParam and the repeat count in the low 16
            // bits, so Up carries 0x48 above a count of 1.
            EXPECT_EQ((got[0].lParam >> 16) & 0xFF, c.scan);
            EXPECT_EQ((got[0].lParam & kKeyExtended) != 0, c.extended);
            EXPECT_EQ(got[0].lParam & 0xFFFF, 1);
            EXPECT_EQ((got[0].lParam & kKeyReleased) != 0, type == SDL_KEYUP);
        }
    }
    // The characters Enter makes carry the same scan code as its key message.
    std::vector<Msg> enter = Translate(Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE, SDL_SCANCODE_RETURN));
    ASSERT_EQ(enter.size(), 2u);
    EXPECT_EQ((enter[1].lParam >> 16) & 0xFF, 0x1C);
}

// Closing the window arrives as the key press Alt+F4, so the game gets it through its ordinary key
// handling.
TEST(SdlTranslate, QuitBecomesAltF4AndTextBecomesCharacters) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    std::vector<Msg> got = Translate(quit);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_SYSKEYDOWN);
    EXPECT_EQ(got[0].wParam, uintptr_t(VK_F4));
    EXPECT_TRUE(got[0].lParam & kKeyAltDown);

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "a\xC3\xA9\xE2\x82\xAC"); // a, e acute, and a sign outside the code page
    got = Translate(text);
    // The six UTF-8 bytes hold three characters. C3 A9 becomes the single code 0xE9, and the third
    // character is dropped whole instead of giving a substitute or stray bytes.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].wParam, uintptr_t('a'));
    EXPECT_EQ(got[1].wParam, uintptr_t(0xE9));
}

TEST(SdlTranslate, MouseButtonsCarryScreenPositions) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 320;
    e.button.y = 200;
    std::vector<Msg> got = Translate(e);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_RBUTTONDOWN);
    EXPECT_EQ(got[0].x, 320);
    EXPECT_EQ(got[0].y, 200);
    // y goes in the upper 16 bits and x in the lower: 200 and 320 give 0x00C80140.
    EXPECT_EQ(got[0].lParam, intptr_t((200 << 16) | 320));
    e.button.button = SDL_BUTTON_MIDDLE; // the game has no use for it
    EXPECT_TRUE(Translate(e).empty());
}

// The pointer over the window asks it for its cursor before the mouse message; the system cursor
// shows and hides as the layer's cursor state says.
TEST(SdlTranslate, PointerAsksForTheCursorAndTheSystemCursorFollows) {
    // Static because the window procedure is a lambda without captures, which cannot reach an
    // ordinary local. It is cleared first so that a repeated run in the same process starts empty.
    static std::vector<std::pair<uint32_t, intptr_t>> sent;
    sent.clear();
    GameWindowQueue queue;
    queue.SetWindowProc([](WindowId, uint32_t message, uintptr_t, intptr_t lParam) -> intptr_t {
        sent.emplace_back(message, lParam);
        return 1;
    });
    sdl::SdlWindowBackend backend;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 10;
    e.motion.y = 20;
    backend.Translate(queue, e);
    // The whole list is compared, so the mouse move itself must not have been sent to the
    // procedure; it waits in the queue.
    EXPECT_EQ(sent, (std::vector<std::pair<uint32_t, intptr_t>>{
                        {WM_SETCURSOR, HTCLIENT | (intptr_t(WM_MOUSEMOVE) << 16)}}));
    Msg m;
    ASSERT_TRUE(queue.Peek(m, true));
    EXPECT_EQ(m.message, WM_MOUSEMOVE);
    EXPECT_EQ(m.lParam, intptr_t((20 << 16) | 10));

    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    // Attached only now that video is up, so the cursor calls below reach SDL.
    queue.SetBackend(&backend);
    queue.SetCursor(CursorShape::None);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    queue.SetCursor(CursorShape::Arrow);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    // The shape is still Arrow here: hiding works independently of the shape.
    queue.ShowCursor(false);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    // The backend is declared after the queue and so destroyed before it; detaching keeps the
    // queue from holding a dangling pointer.
    queue.SetBackend(nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
