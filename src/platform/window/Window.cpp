/*
 * Keeps the message queue of the one game window and stands in for the system's timers, cursor and
 * key state. Posted messages wait in m_posted; Peek pumps the backend, lets due timers post, runs
 * the filter on the front message and hands it out, and Dispatch passes it to the window procedure
 * or DefWindowProc, while Send goes there directly. m_mutex is not recursive, so filter, procedure
 * and observer run without it, and whoever calls Post must not hold it.
 */
#include "platform/window/Window.h"

#include <algorithm>
#include <utility>

#include "platform/clock/Clock.h"

namespace plat {

GameWindowQueue::GameWindowQueue() = default;

GameWindowQueue& GameWindow() {
    static GameWindowQueue queue;
    return queue;
}

void GameWindowQueue::SetBackend(WindowBackend* backend) {
    m_backend = backend;
    TellCursorVisibility();
}

// Without a policy everything is allowed. A refusal also reaches the backend, so DefWindowProc
// asks just for that effect and ignores the answer.
bool GameWindowQueue::Allow(WindowRequest request, WindowId window) const {
    bool allowed = !m_policy || m_policy(request, window);
    if (!allowed && m_backend) m_backend->OnRefusedRequest(request);
    return allowed;
}

bool AllowWindowRequest(WindowRequest request, WindowId window) {
    return GameWindow().Allow(request, window);
}

void GameWindowQueue::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_posted.clear();
    m_proc = nullptr;
    m_filter = nullptr;
    m_policy = nullptr;
    m_timers.clear();
    m_clip.reset();
    m_showCount = 0;
    m_cursor = CursorShape::Arrow;
    m_cursorX = m_cursorY = 0;
    std::fill(std::begin(m_keys), std::end(m_keys), 0);
    m_destroyed = false;
    m_observer = nullptr;
}

Msg GameWindowQueue::Make(uint32_t message, uintptr_t wParam, intptr_t lParam) const {
    return Msg{kGameWindow, message, wParam, lParam, NowMs(), m_cursorX, m_cursorY};
}

void GameWindowQueue::Post(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Msg m = Make(message, wParam, lParam);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_posted.push_back(m);
}

// The observer runs first and so also sees messages that a destroyed window no longer gets.
intptr_t GameWindowQueue::Send(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Msg m = Make(message, wParam, lParam);
    if (m_observer) m_observer(m, true);
    if (m_destroyed && message != WM_DESTROY) return 0;
    return m_proc ? m_proc(kGameWindow, message, wParam, lParam)
                  : DefWindowProc(kGameWindow, message, wParam, lParam);
}

void GameWindowQueue::FireTimers() {
    uint32_t now = NowMs();
    for (Timer& t : m_timers) {
        // While its message waits, a timer posts no second one; Peek clears the flag. The unsigned
        // difference holds when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
        if (t.pending || now - t.last < t.elapse) continue;
        // Counts from now, so missed periods merge: a 100 ms timer looked at after 350 ms posts
        // once and is next due at 450.
        t.last = now;
        t.pending = true;
        // The procedure travels in lParam, where Dispatch finds it.
        Post(WM_TIMER, t.id, reinterpret_cast<intptr_t>(t.proc));
    }
}

bool GameWindowQueue::HasPosted() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_posted.empty();
}

bool GameWindowQueue::Peek(Msg& out, bool remove) {
    if (m_backend) m_backend->Pump(*this);
    FireTimers();
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_posted.empty()) {
            Msg m = m_posted.front();
            lock.unlock();
            // The filter may end the process, so it runs outside the lock on a copy, which then
            // replaces the queued record: a message it nulled stays null for the later fetch.
            if (m_filter) m_filter(m);
            lock.lock();
            // The filter may have emptied the queue, by Reset for instance, so the front is
            // checked again before it is touched.
            if (!m_posted.empty()) {
                if (remove)
                    m_posted.pop_front();
                else
                    m_posted.front() = m;
            }
            // Only a removed message frees its timer to post again; one merely looked at still
            // waits in the queue.
            if (m.message == WM_TIMER)
                for (Timer& t : m_timers)
                    if (t.id == m.wParam && remove) t.pending = false;
            out = m;
            m_handedOut = true;
            return true;
        }
    }
    FoundNothing();
    return false;
}

void GameWindowQueue::FoundNothing() {
    // Reading clears the mark, so only the first empty look after a message reports the end of a
    // drain; the next counts as idle.
    if (m_backend) m_backend->OnIdlePeek(*this, std::exchange(m_handedOut, false));
}

bool GameWindowQueue::Get(Msg& out) {
    while (!Peek(out, true)) WaitMessage();
    return out.message != WM_QUIT;
}

// Characters reach the queue from the platform's text events together with the key messages, so
// there is nothing left to translate; the call stays so the loops keep their shape.
bool GameWindowQueue::Translate(const Msg& message) const {
    return message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
}

intptr_t GameWindowQueue::Dispatch(const Msg& m) {
    // A timer with its own procedure skips the observer and the window procedure, and is called
    // even after the window is destroyed.
    if (m.message == WM_TIMER && m.lParam) {
        reinterpret_cast<TimerProc>(m.lParam)(m.window, m.message, m.wParam, m.time);
        return 0;
    }
    if (m_observer) m_observer(m, false);
    if (m_destroyed) return 0;
    return m_proc ? m_proc(m.window, m.message, m.wParam, m.lParam)
                  : DefWindowProc(m.window, m.message, m.wParam, m.lParam);
}

void GameWindowQueue::WaitMessage() {
    if (m_backend) m_backend->Pump(*this);
    FireTimers();
    if (HasPosted()) return;
    if (m_backend)
        m_backend->Wait(*this, kInfinite);
    else
        GetClock().Sleep(1);
}

int32_t GameWindowQueue::WaitAny(std::span<Event* const> events, uint32_t timeoutMs) {
    Clock& clock = GetClock();
    uint32_t start = clock.NowMs();
    for (;;) {
        if (m_backend) m_backend->Pump(*this);
        FireTimers();
        // Events go before messages and lower indexes before higher ones. A null entry is skipped
        // but keeps its index.
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i] && events[i]->Wait(0)) return static_cast<int32_t>(i);
        if (HasPosted()) return static_cast<int32_t>(events.size());
        uint32_t waited = clock.NowMs() - start;
        if (timeoutMs == 0) {
            // A poll that finds nothing is an idle moment, as an empty Peek is.
            FoundNothing();
            return -1;
        }
        if (timeoutMs != kInfinite && waited >= timeoutMs) return -1;
        // With 25 ms asked and 20 gone, 5 are left. The backend is asked to wait 10 ms at most, so
        // that the events are looked at again in between.
        uint32_t left = timeoutMs == kInfinite ? kInfinite : timeoutMs - waited;
        if (m_backend)
            m_backend->Wait(*this, std::min<uint32_t>(left, 10));
        else
            clock.Sleep(1);
    }
}

uint32_t GameWindowQueue::SetTimer(uintptr_t id, uint32_t elapseMs, TimerProc proc) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Timer& t : m_timers)
        if (t.id == id) {
            t = Timer{id, elapseMs, NowMs(), proc, false};
            return static_cast<uint32_t>(id);
        }
    m_timers.push_back(Timer{id, elapseMs, NowMs(), proc, false});
    return static_cast<uint32_t>(id ? id : 1);
}

// A WM_TIMER already posted stays in the queue.
void GameWindowQueue::KillTimer(uintptr_t id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase_if(m_timers, [id](const Timer& t) { return t.id == id; });
}

void GameWindowQueue::GetCursorPos(int32_t& x, int32_t& y) const {
    x = m_cursorX;
    y = m_cursorY;
}

void GameWindowQueue::MoveCursor(int32_t x, int32_t y) {
    int32_t left = 0, top = 0, right = m_screenW, bottom = m_screenH;
    if (m_clip) {
        left = std::max(left, m_clip->left);
        top = std::max(top, m_clip->top);
        right = std::min(right, m_clip->right);
        bottom = std::min(bottom, m_clip->bottom);
    }
    // right and bottom lie outside the area, so x ends at 639 on a 640 wide screen. With an empty
    // clip the inner max keeps the upper bound from falling below the lower, which std::clamp does
    // not allow.
    m_cursorX = std::clamp(x, left, std::max(left, right - 1));
    m_cursorY = std::clamp(y, top, std::max(top, bottom - 1));
}

void GameWindowQueue::PointerInput(uint32_t message, uintptr_t keyState, int32_t x, int32_t y) {
    MoveCursor(x, y);
    Send(WM_SETCURSOR, kGameWindow, HTCLIENT | (static_cast<intptr_t>(message) << 16));
    // Packs y above x in 16 bits each: (300, 2) gives 0x0002012C.
    Post(message, keyState, static_cast<intptr_t>((uint32_t(y & 0xFFFF) << 16) | uint32_t(x & 0xFFFF)));
}

void GameWindowQueue::SetCursorPos(int32_t x, int32_t y) {
    MoveCursor(x, y);
    if (m_backend) m_backend->WarpCursor(m_cursorX, m_cursorY);
}

void GameWindowQueue::ClipCursor(const CursorRect* rect) {
    if (rect)
        m_clip = *rect;
    else
        m_clip.reset();
    MoveCursor(m_cursorX, m_cursorY);
    if (m_backend) m_backend->ClipCursor(rect);
}

int32_t GameWindowQueue::ShowCursor(bool show) {
    // Calls nest: after two hides the count is -2, and it takes two shows to see the pointer
    // again.
    m_showCount += show ? 1 : -1;
    TellCursorVisibility();
    return m_showCount;
}

CursorShape GameWindowQueue::SetCursor(CursorShape shape) {
    CursorShape previous = m_cursor;
    m_cursor = shape;
    TellCursorVisibility();
    return previous;
}

void GameWindowQueue::TellCursorVisibility() {
    if (m_backend) m_backend->SetCursorVisible(CursorVisible());
}

int16_t GameWindowQueue::GetKeyState(int32_t vk) const {
    if (vk < 0 || vk > 255) return 0;
    uint8_t k = m_keys[vk];
    return static_cast<int16_t>(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

int16_t GameWindowQueue::GetAsyncKeyState(int32_t vk) {
    if (m_backend) m_backend->Pump(*this);
    if (vk < 0 || vk > 255) return 0;
    return static_cast<int16_t>((m_keys[vk] & 0x80) ? 0x8000 : 0);
}

void GameWindowQueue::SetKeyDown(int32_t vk, bool down) {
    if (vk < 0 || vk > 255) return;
    if (down) {
        // Flips the toggle only when the key was up, so auto-repeat leaves it alone: press 0x81,
        // release 0x01, press again 0x80.
        if (!(m_keys[vk] & 0x80)) m_keys[vk] ^= 1;
        m_keys[vk] |= 0x80;
    } else {
        m_keys[vk] &= ~0x80;
    }
}

void GameWindowQueue::Destroy() {
    if (m_destroyed) return;
    Send(WM_DESTROY, 0, 0);
    // Set after the send, so that messages the procedure sends while handling WM_DESTROY still
    // reach it.
    m_destroyed = true;
}

// Each step goes back through Send, so the window procedure can step in: Alt+F4 becomes
// WM_SYSCOMMAND with SC_CLOSE, then WM_CLOSE, then Destroy.
intptr_t DefWindowProc(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    GameWindowQueue& queue = GameWindow();
    if (window != kGameWindow) return 0;
    switch (message) {
    case WM_SYSKEYDOWN:
        if (wParam == uintptr_t(VK_F4) && (lParam & kKeyAltDown))
            return queue.Send(WM_SYSCOMMAND, SC_CLOSE, 0);
        if (wParam == uintptr_t(VK_F10) || wParam == uintptr_t(VK_MENU))
            return queue.Send(WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    case WM_SYSCOMMAND:
        // Drops the low four bits, so 0xF063 still counts as SC_CLOSE.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            return queue.Send(WM_CLOSE, 0, 0);
        case SC_KEYMENU:
            queue.Allow(WindowRequest::KeyMenu, window);
            return 0;
        case SC_MINIMIZE:
            queue.Allow(WindowRequest::Minimize, window);
            return 0;
        case SC_MAXIMIZE:
            queue.Allow(WindowRequest::Maximize, window);
            return 0;
        }
        return 0;
    case WM_CLOSE:
        queue.Destroy();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    default:
        return 0;
    }
}

} // namespace plat
