#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "platform/clock/Event.h"
#include "platform/window/Messages.h"

namespace plat {

using WindowId = uint32_t;
constexpr WindowId kGameWindow = 1;  // the one game window
constexpr WindowId kOtherWindow = 2; // any other window (message boxes, the loading window)

struct Msg {
    WindowId window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    uint32_t time;
    int32_t x, y; // the pointer, screen coordinates
};

using WindowProc = intptr_t (*)(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);
using TimerProc = void (*)(WindowId window, uint32_t message, uintptr_t id, uint32_t time);

// What the window policy rules on; it answers false to refuse.
enum class WindowRequest { Minimize, Maximize, KeyMenu, CreateOther, ActivateOther, FocusOther };
using WindowPolicy = std::function<bool(WindowRequest request, WindowId window)>;
// Runs on every posted message a Peek or Get fetches (also without removing it), before the caller
// sees it; it may change the record in place. Sent messages never pass it.
using MessageFilter = std::function<void(Msg& message)>;

struct CursorRect {
    int32_t left, top, right, bottom;
};

// The cursor set on the game window: the system arrow, or none (the pointer is not drawn).
enum class CursorShape : int32_t { None = 0, Arrow = 1 };

class GameWindowQueue;

// Where the queue's messages come from: the SDL event pump or the headless timeline.
class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    virtual void Pump(GameWindowQueue& queue) = 0; // turn pending platform events into messages
    // Block up to timeoutMs for a platform event (kInfinite: until one comes).
    virtual void Wait(GameWindowQueue& queue, uint32_t timeoutMs) = 0;
    // A Peek found nothing. `endsDrain`: the look before it handed out a message, so this one only
    // ends the handling of what was waiting; it is not a turn of the loop with nothing to do.
    virtual void OnIdlePeek(GameWindowQueue&, bool /*endsDrain*/) {}
    virtual void WarpCursor(int32_t, int32_t) {}
    virtual void SetCursorVisible(bool) {}
    virtual void ClipCursor(const CursorRect*) {}
    virtual void OnRefusedRequest(WindowRequest) {} // e.g. put a minimised window back
    virtual void Activate() {}                      // bring the game window to the front, with focus
    // Whether the frame the game is about to draw will be looked at: a window shows every one.
    virtual bool WantsFrame() { return true; }
};

// The message queue of the main thread and the game window that it feeds.
class GameWindowQueue {
public:
    GameWindowQueue();

    void SetBackend(WindowBackend* backend); // the backend learns whether the cursor shows
    WindowBackend* Backend() const { return m_backend; }
    void SetWindowProc(WindowProc proc) { m_proc = proc; }
    WindowProc Proc() const { return m_proc; }
    void SetFilter(MessageFilter filter) { m_filter = std::move(filter); }
    void SetPolicy(WindowPolicy policy) { m_policy = std::move(policy); }
    bool Allow(WindowRequest request, WindowId window) const;
    void Reset(); // empty queue, no proc, no filter, no policy, no timers, keys up

    // Posting is safe from any thread.
    void Post(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void PostQuit(int32_t code) { Post(WM_QUIT, static_cast<uintptr_t>(code), 0); }
    // A sent message goes straight to the window procedure, without the filter.
    intptr_t Send(uint32_t message, uintptr_t wParam, intptr_t lParam);

    bool Peek(Msg& out, bool remove);
    bool Get(Msg& out); // false for WM_QUIT
    bool Translate(const Msg& message) const;
    intptr_t Dispatch(const Msg& message);
    bool HasPosted() const;
    void WaitMessage();
    // Asked before each frame is drawn: a frame nobody will see is left undrawn.
    bool WantsFrame() { return !m_backend || m_backend->WantsFrame(); }
    // Waits on events and on the queue together: the index of the first signalled event (auto-reset
    // events are consumed), events.size() when a posted message waits, -1 on time-out.
    int32_t WaitAny(std::span<Event* const> events, uint32_t timeoutMs);

    uint32_t SetTimer(uintptr_t id, uint32_t elapseMs, TimerProc proc);
    void KillTimer(uintptr_t id);

    // Cursor: one virtual position, clamped to the clip rectangle.
    void GetCursorPos(int32_t& x, int32_t& y) const;
    void SetCursorPos(int32_t x, int32_t y); // warps the real pointer as well
    void MoveCursor(int32_t x, int32_t y);   // the pointer moved by itself
    // The pointer moved or a button changed over the game window: the window is asked for its
    // cursor (WM_SETCURSOR, sent), then gets the mouse message (posted, lParam the point).
    void PointerInput(uint32_t message, uintptr_t keyState, int32_t x, int32_t y);
    void ClipCursor(const CursorRect* rect);
    int32_t ShowCursor(bool show);            // the display counter, as the system keeps it
    CursorShape SetCursor(CursorShape shape); // returns the cursor set before
    CursorShape GetCursor() const { return m_cursor; }
    // The pointer is drawn while the display counter is not negative and a cursor is set.
    bool CursorVisible() const { return m_showCount >= 0 && m_cursor != CursorShape::None; }
    void SetScreenSize(int32_t w, int32_t h) { m_screenW = w, m_screenH = h; }

    // Key state: bit 15 held, bit 0 toggled.
    int16_t GetKeyState(int32_t vk) const;
    int16_t GetAsyncKeyState(int32_t vk); // looks at the platform's events first
    void SetKeyDown(int32_t vk, bool down);

    void Activate() {
        if (m_backend) m_backend->Activate();
    }
    bool Destroyed() const { return m_destroyed; }
    void Destroy(); // sends WM_DESTROY once

    // Sees every message the window procedure gets (sent = true for sent ones).
    std::function<void(const Msg& message, bool sent)> m_observer;

private:
    void FireTimers();
    // A look at the queue found nothing: the backend is told, and whether it only ended a drain.
    void FoundNothing();
    void TellCursorVisibility();
    Msg Make(uint32_t message, uintptr_t wParam, intptr_t lParam) const;

    mutable std::mutex m_mutex;
    std::deque<Msg> m_posted;
    bool m_handedOut = false; // the last Peek handed out a message
    WindowBackend* m_backend = nullptr;
    WindowProc m_proc = nullptr;
    MessageFilter m_filter;
    WindowPolicy m_policy;
    struct Timer {
        uintptr_t id;
        uint32_t elapse, last;
        TimerProc proc;
        bool pending;
    };
    std::vector<Timer> m_timers;
    int32_t m_cursorX = 0, m_cursorY = 0;
    std::optional<CursorRect> m_clip;
    int32_t m_showCount = 0;
    CursorShape m_cursor = CursorShape::Arrow;
    int32_t m_screenW = 640, m_screenH = 480;
    uint8_t m_keys[256] = {};
    bool m_destroyed = false;
};

GameWindowQueue& GameWindow();

// The default procedure: Alt+F4 closes the window, close destroys it, the keyboard menu is refused
// while the policy says so (there are no menus to open anyway).
intptr_t DefWindowProc(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);
bool AllowWindowRequest(WindowRequest request, WindowId window);

} // namespace plat
