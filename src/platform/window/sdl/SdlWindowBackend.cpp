/*
 * Feeds the game's message queue from SDL. Pump first puts the script entries that are due into
 * SDL's own queue, then polls each event, shows it to the listeners and has Translate turn it into
 * window messages, so scripted keys and clicks take the same path as real ones. Script entries
 * that have no SDL event, such as Quit and Lost, act directly from PlayDueScript. Wait either
 * sleeps or moves the stepped clock, and then pumps. The script's place and start time live in the
 * backend, its pointer in gScriptPointer, and SetScript resets them together.
 */
#include "platform/window/sdl/SdlWindowBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/clock/Clock.h"
#include "platform/clock/sdl/SdlSteppedClock.h"
#include "platform/input/InputDevices.h"
#include "platform/input/sdl/SdlKeyCodes.h"
#include "platform/window/sdl/SdlWindow.h"

namespace plat::sdl {

void NotifyListeners(const SDL_Event& event);

// Letters, digits, F1 to F12 and keypad 1 to 9 each run in sequence on both sides, so an offset
// converts them; the other keys go through the switch. The result 0 makes Translate drop the key.
int32_t VirtualKeyOf(int32_t key, bool& extended) {
    extended = false;
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
    // SDL places keypad 0 after keypad 9, so it has its own case below. SDLK_KP_3 gives VK_NUMPAD0
    // + 1 + 2, which is VK_NUMPAD3.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD0 + 1 + (key - SDLK_KP_1);
    switch (key) {
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_RETURN:
        return VK_RETURN;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_PAUSE:
        return VK_PAUSE;
    case SDLK_CAPSLOCK:
        return VK_CAPITAL;
    case SDLK_NUMLOCKCLEAR:
        // Windows gives Num Lock and Pause the same scan code, 0x45, and the extended bit tells
        // them apart.
        extended = true;
        return VK_NUMLOCK;
    case SDLK_SCROLLLOCK:
        return VK_SCROLL;
    case SDLK_PRINTSCREEN:
        extended = true;
        return VK_SNAPSHOT;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        // Neither Shift is extended; in the message the scan code alone tells left from right.
        return VK_SHIFT;
    case SDLK_LCTRL:
        return VK_CONTROL;
    case SDLK_RCTRL:
        extended = true;
        return VK_CONTROL;
    case SDLK_LALT:
        return VK_MENU;
    case SDLK_RALT:
        extended = true;
        return VK_MENU;
    case SDLK_PAGEUP:
        extended = true;
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        extended = true;
        return VK_NEXT;
    case SDLK_END:
        extended = true;
        return VK_END;
    case SDLK_HOME:
        extended = true;
        return VK_HOME;
    case SDLK_LEFT:
        extended = true;
        return VK_LEFT;
    case SDLK_UP:
        extended = true;
        return VK_UP;
    case SDLK_RIGHT:
        extended = true;
        return VK_RIGHT;
    case SDLK_DOWN:
        extended = true;
        return VK_DOWN;
    case SDLK_INSERT:
        extended = true;
        return VK_INSERT;
    case SDLK_DELETE:
        extended = true;
        return VK_DELETE;
    case SDLK_KP_0:
        return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDLK_KP_PLUS:
        return VK_ADD;
    case SDLK_KP_MINUS:
        return VK_SUBTRACT;
    case SDLK_KP_PERIOD:
        return VK_DECIMAL;
    case SDLK_KP_DIVIDE:
        extended = true;
        return VK_DIVIDE;
    case SDLK_KP_ENTER:
        // Shares VK_RETURN with the main Enter key, so the extended bit is the difference the game
        // can see.
        extended = true;
        return VK_RETURN;
    case SDLK_SEMICOLON:
        // From here on these are the Windows OEM key codes as a US layout places them; 0xBA is
        // VK_OEM_1, the semicolon key.
        return 0xBA;
    case SDLK_EQUALS:
        return 0xBB;
    case SDLK_COMMA:
        return 0xBC;
    case SDLK_MINUS:
        return 0xBD;
    case SDLK_PERIOD:
        return 0xBE;
    case SDLK_SLASH:
        return 0xBF;
    case SDLK_BACKQUOTE:
        return 0xC0;
    case SDLK_LEFTBRACKET:
        return 0xDB;
    case SDLK_BACKSLASH:
        return 0xDC;
    case SDLK_RIGHTBRACKET:
        return 0xDD;
    case SDLK_QUOTE:
        return 0xDE;
    default:
        return 0;
    }
}

intptr_t KeyParam(int32_t sdlScancode, bool extended) {
    // The keyboard table answers with the extended block as code + 0x80; the message wants the bare
    // scan code, and takes its extended bit from the key's place, where the keypad counts as main block.
    const intptr_t scan = DikOfScancode(sdlScancode) & 0x7F;
    // For the right arrow the keyboard code 0xCD is masked to 0x4D, and with the extended bit the
    // result is 0x014D0001.
    return 1 | (scan << 16) | (extended ? kKeyExtended : 0);
}

static uintptr_t MouseKeyState(uint32_t buttons) {
    uintptr_t k = 0;
    if (buttons & SDL_BUTTON_LMASK) k |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK) k |= MK_RBUTTON;
    // SDL's mouse events carry no modifiers, so Shift and Ctrl are read as they stand when the
    // event is translated.
    SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_SHIFT) k |= MK_SHIFT;
    if (mod & KMOD_CTRL) k |= MK_CONTROL;
    return k;
}

// UTF-8 text to the characters the game's code page has (the Latin-1 range); others are dropped.
static void PostText(GameWindowQueue& queue, const char* text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        // The lead byte gives its low bits and the number of bytes to follow. For C3 A9, 0xC3 &
        // 0x1F is 3 with one more to come, then (3 << 6) | 0x29 makes 0xE9, which is posted as one
        // character.
        uint32_t cp = *p++;
        int more = 0;
        if (cp >= 0xF0)
            cp &= 0x07, more = 3;
        else if (cp >= 0xE0)
            cp &= 0x0F, more = 2;
        else if (cp >= 0xC0)
            cp &= 0x1F, more = 1;
        // Stops at a byte that is not a continuation, the closing zero included, so a cut-off
        // sequence cannot run past the end of the text. It leaves more above 0, and the character
        // is dropped below.
        for (; more > 0 && (*p & 0xC0) == 0x80; --more) cp = (cp << 6) | (*p++ & 0x3F);
        if (more == 0 && cp < 0x100 && cp >= 0x20) queue.Post(WM_CHAR, cp, 1);
    }
}

void SdlWindowBackend::Translate(GameWindowQueue& queue, const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        // The system asks the program to end (close button, signal): Alt+F4 says the same to the game.
        queue.Post(WM_SYSKEYDOWN, VK_F4, 1 | kKeyAltDown);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // Activation is told before focus, both when gaining and when losing it.
            queue.Send(WM_ACTIVATEAPP, 1, 0);
            queue.Send(WM_SETFOCUS, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            queue.Send(WM_ACTIVATEAPP, 0, 0);
            queue.Send(WM_KILLFOCUS, 0, 0);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // SDL reports this after the window has changed, so a refusal can only undo it;
            // OnRefusedRequest restores the window.
            queue.Allow(WindowRequest::Minimize, kGameWindow);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            queue.Allow(WindowRequest::Maximize, kGameWindow);
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool extended = false;
        int32_t vk = VirtualKeyOf(e.key.keysym.sym, extended);
        if (!vk) break;
        bool down = e.type == SDL_KEYDOWN;
        bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        // Must be read before SetKeyDown changes it: a key that was already down marks this press
        // as a repeat.
        bool wasDown = (queue.GetKeyState(vk) & 0x8000) != 0;
        queue.SetKeyDown(vk, down);
        intptr_t l = KeyParam(e.key.keysym.scancode, extended) | (alt ? kKeyAltDown : 0);
        if (!down)
            l |= kKeyWasDown | kKeyReleased;
        else if (wasDown)
            l |= kKeyWasDown;
        // Alt combinations and F10 are system keys, as the game's hooks expect.
        bool system = alt || vk == VK_F10 || vk == VK_MENU;
        // VK_MENU is tested beside alt because the release of Alt no longer has Alt among its
        // modifiers, yet it must still go out as a system key.
        queue.Post(down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP),
                   static_cast<uintptr_t>(vk), l);
        // These four make characters of their own that the text events do not carry.
        if (down && !alt && (vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE))
            queue.Post(WM_CHAR, vk == VK_RETURN ? 13 : static_cast<uintptr_t>(vk), l);
        break;
    }
    case SDL_TEXTINPUT:
        // Alt combinations reach the game as system keys, so the text they would type is left out.
        if (!(SDL_GetModState() & KMOD_ALT)) PostText(queue, e.text.text);
        break;
    case SDL_MOUSEMOTION:
        queue.PointerInput(WM_MOUSEMOVE, MouseKeyState(e.motion.state), e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        uint32_t message;
        if (e.button.button == SDL_BUTTON_LEFT)
            message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        else if (e.button.button == SDL_BUTTON_RIGHT)
            message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        else
            break;
        // The key state changes before the message goes in, so a handler that asks for it finds
        // the button as the message says.
        queue.SetKeyDown(e.button.button == SDL_BUTTON_LEFT ? VK_LBUTTON : VK_RBUTTON, down);
        // A button event names just the button that changed, so the full set of held ones is asked
        // of SDL.
        queue.PointerInput(message, MouseKeyState(SDL_GetMouseState(nullptr, nullptr)), e.button.x,
                           e.button.y);
        break;
    }
    }
}

namespace {

// The SDL scan code of a keyboard record's code; 0 when none gives it.
SDL_Scancode ScancodeOfDik(int32_t dik) {
    // Searches the table backwards, starting at 1 because 0 is SDL_SCANCODE_UNKNOWN. When several
    // scan codes give the same code, the lowest is taken.
    for (int sc = 1; sc < SDL_NUM_SCANCODES; ++sc)
        if (DikOfScancode(sc) == dik) return static_cast<SDL_Scancode>(sc);
    return SDL_SCANCODE_UNKNOWN;
}

// Into SDL's queue as it stands, past the event watchers: the coordinates are the window's own.
void Add(SDL_Event& e) {
    // SDL_PeepEvents stores the event as given, while SDL_PushEvent would fill in the time, so it
    // is set here.
    e.common.timestamp = SDL_GetTicks();
    SDL_PeepEvents(&e, 1, SDL_ADDEVENT, 0, 0);
}

// The script's own pointer (a warp when the window opens does not move it).
ScriptPointer gScriptPointer;

uint32_t SdlButtonsOf(const ScriptPointer& pointer) {
    // Bit 0 is the left button and bit 1 the right, while SDL has the right at bit 2: a value of 3
    // here becomes 5 there.
    return (pointer.buttons & 1 ? SDL_BUTTON_LMASK : 0) | (pointer.buttons & 2 ? SDL_BUTTON_RMASK : 0);
}

} // namespace

bool SdlWindowBackend::SetScript(std::vector<ScriptEntry> entries) {
    // Checked before anything is changed, so a refused script leaves the one already set playing.
    for (const ScriptEntry& e : entries)
        if (e.kind == ScriptEntry::Kind::Joystick) return false;
    // The sort has to be stable: a move and the click that follows it often share one time, and
    // the click must stay second.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ScriptEntry& a, const ScriptEntry& b) { return a.ms < b.ms; });
    m_script = std::move(entries);
    m_scriptNext = 0;
    // Entry times count from this call, not from the start of the program.
    m_scriptStart = NowMs();
    m_scriptHeld = false;
    gScriptPointer = ScriptPointer{};
    // The script's moves are relative, so they start from where the game has its cursor now.
    GameWindow().GetCursorPos(gScriptPointer.x, gScriptPointer.y);
    return true;
}

void SdlWindowBackend::PlayDueScript(GameWindowQueue& queue) {
    using Kind = ScriptEntry::Kind;
    const uint32_t windowId = GameSdlWindow() ? SDL_GetWindowID(GameSdlWindow()) : 0;
    // Plays everything overdue in one go, in order. The unsigned difference stays right when the
    // millisecond counter wraps round.
    while (m_scriptNext < m_script.size() && NowMs() - m_scriptStart >= m_script[m_scriptNext].ms) {
        const ScriptEntry& s = m_script[m_scriptNext++];
        if (s.kind == Kind::WaitFile) {
            // The timeline's clock stands at the wait until its file is there, and goes on from it
            // the moment the file is seen.
            const bool over = ScriptWaitIsOver(s);
            // Sets the start so that the script's time equals s.ms at this moment. With a wait at
            // 500 whose file is seen at clock 2000, the start becomes 1500 and an entry at 700
            // plays at 2200. A wait that was never held leaves the start alone, so a late pump
            // does not push back the rest.
            if (!over || m_scriptHeld) m_scriptStart = NowMs() - s.ms;
            m_scriptHeld = !over;
            if (!over) {
                // Steps back onto the wait so the next pump looks for the file again; later
                // entries stay behind it.
                --m_scriptNext;
                return;
            }
        }
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        const int32_t x = gScriptPointer.x, y = gScriptPointer.y;
        switch (s.kind) {
        case Kind::Close:
            e.type = SDL_QUIT;
            Add(e);
            break;
        case Kind::Quit:
            queue.PostQuit(0);
            break;
        case Kind::FocusLost:
        case Kind::FocusGained:
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = windowId;
            e.window.event =
                s.kind == Kind::FocusGained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
            Add(e);
            break;
        case Kind::KeyDown:
        case Kind::KeyUp: {
            const SDL_Scancode sc = ScancodeOfDik(s.a);
            // A code with no SDL key behind it is skipped, and the script goes on.
            if (sc == SDL_SCANCODE_UNKNOWN) break;
            e.type = s.kind == Kind::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.windowID = windowId;
            e.key.state = s.kind == Kind::KeyDown ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = sc;
            e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
            Add(e);
            // A printable key also types its character, as the keyboard's text input would.
            const SDL_Keycode sym = SDL_GetKeyFromScancode(sc);
            // SDL key codes in this range are plain ASCII, so the code itself is the one-byte
            // text, and the cleared buffer ends it with a zero. Letters come out in lower case, as
            // the key code has them.
            if (s.kind == Kind::KeyDown && sym >= 0x20 && sym < 0x7F) {
                SDL_Event text;
                std::memset(&text, 0, sizeof text);
                text.type = SDL_TEXTINPUT;
                text.text.windowID = windowId;
                text.text.text[0] = static_cast<char>(sym);
                Add(text);
            }
            break;
        }
        case Kind::MouseMove:
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = windowId;
            // Move comes first: it fills in the relative motion and updates the pointer, whose new
            // place is then copied as the absolute position.
            gScriptPointer.Move(s.a, s.b, &e.motion.xrel, &e.motion.yrel);
            e.motion.x = gScriptPointer.x;
            e.motion.y = gScriptPointer.y;
            e.motion.state = SdlButtonsOf(gScriptPointer);
            Add(e);
            break;
        case Kind::MouseDown:
        case Kind::MouseUp: {
            const uint8_t button = s.a == 0 ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
            // Scripted moves take their held buttons from gScriptPointer, so the press is noted
            // there as well as sent, and a drag keeps its button.
            gScriptPointer.Press(s.a, s.kind == Kind::MouseDown);
            e.type = s.kind == Kind::MouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = windowId;
            e.button.button = button;
            e.button.state = s.kind == Kind::MouseDown ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
            Add(e);
            break;
        }
        // SetScript turns away scripts with joystick entries, so there is nothing to do.
        case Kind::Joystick:
            break;
        case Kind::Lost:
            InputDevices::Get().InputLost(s.device);
            break;
        case Kind::State:
            RunScriptStateHook(s.a);
            break;
        // The wait was settled above the switch; one that is over has no event to send.
        case Kind::WaitFile:
            break;
        }
    }
}

void SdlWindowBackend::Pump(GameWindowQueue& queue) {
    // Runs before the polling loop, so entries that are due now become messages in this same pump.
    PlayDueScript(queue);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        NotifyListeners(e);
        Translate(queue, e);
    }
}

// With a stepped clock nothing sleeps. An endless wait moves it by one step, since an infinite
// amount cannot be added and a clock left standing would hold up whatever waits for time to pass.
void SdlWindowBackend::Wait(GameWindowQueue& queue, uint32_t timeoutMs) {
    if (m_steppedClock)
        m_steppedClock->Advance(timeoutMs == kInfinite ? m_steppedClock->StepMs() : timeoutMs);
    else if (timeoutMs == kInfinite)
        SDL_WaitEvent(nullptr);
    else
        SDL_WaitEventTimeout(nullptr, static_cast<int>(timeoutMs));
    // The SDL waits were given no event to fill, so the event that ended the wait is still in the
    // queue for Pump to take.
    Pump(queue);
}

void SdlWindowBackend::OnIdlePeek(GameWindowQueue&, bool endsDrain) {
    // A peek that ends a drain leaves the clock alone, so just the other idle peeks move game
    // time.
    if (m_steppedClock && !endsDrain) m_steppedClock->Step();
}

void SdlWindowBackend::WarpCursor(int32_t x, int32_t y) {
    if (SDL_Window* w = GameSdlWindow()) SDL_WarpMouseInWindow(w, x, y);
}

void SdlWindowBackend::SetCursorVisible(bool visible) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlWindowBackend::OnRefusedRequest(WindowRequest request) {
    SDL_Window* w = GameSdlWindow();
    if (!w) return;
    // SDL_RestoreWindow undoes both a minimised and a maximised window, so the two requests share
    // it.
    if (request == WindowRequest::Minimize || request == WindowRequest::Maximize) SDL_RestoreWindow(w);
    if (request == WindowRequest::ActivateOther || request == WindowRequest::FocusOther) SDL_RaiseWindow(w);
}

void SdlWindowBackend::Activate() {
    if (SDL_Window* w = GameSdlWindow()) SDL_RaiseWindow(w);
}

} // namespace plat::sdl
