/*
 * Passes window messages on to the screens and empties the window's queue. RouteInputMessage
 * updates the shared button state before calling the dispatcher, so mouse handlers see the new
 * state.
 */
#include "frame/InputRouting.h"

#include "frame/AppState.h"
#include "frame/AppWindow.h"
#include "frame/EventDispatcher.h"

int32_t gButtonHeld = 0;
Control* gCapturedControl = nullptr;

void RouteInputMessage(plat::Msg m) {
    auto x = m.x, y = m.y;
    auto keyState = static_cast<uint32_t>(m.wParam);
    switch (m.message) {
    case plat::WM_MOVE:
    case plat::WM_SIZE:
    case plat::WM_DISPLAYCHANGE:
        if (gAppWindow) {
            gAppWindow->m_windowLeft = static_cast<int16_t>(m.lParam & 0xFFFF);
            gAppWindow->m_windowTop = static_cast<int16_t>((m.lParam >> 16) & 0xFFFF);
        }
        return;
    case plat::WM_KEYDOWN:
        // Other keys are left to WM_CHAR, which carries the character.
        if ((m.lParam & plat::kKeyExtended) && gDispatcher)
            gDispatcher->RouteKey(static_cast<int32_t>(m.wParam), static_cast<int32_t>(m.lParam));
        return;
    case plat::WM_CHAR:
        if (gDispatcher)
            gDispatcher->RouteKey(static_cast<int32_t>(m.wParam), static_cast<int32_t>(m.lParam));
        return;
    case plat::WM_LBUTTONDOWN:
        gButtonHeld = 1;
        break;
    case plat::WM_LBUTTONUP:
        gButtonHeld = 0;
        // Dropped before the release is routed, so handlers of it find no captured control.
        gCapturedControl = nullptr;
        break;
    case plat::WM_MOUSEMOVE:
    case plat::WM_LBUTTONDBLCLK:
    case plat::WM_RBUTTONDOWN:
    case plat::WM_RBUTTONUP:
        break;
    default:
        return;
    }
    if (gDispatcher) gDispatcher->RouteMouse(m.message, x, y, keyState);
}

int32_t PumpMessages() {
    plat::GameWindowQueue& window = plat::GameWindow();
    plat::Msg message;
    // Looks without removing, to tell an empty queue from a handled one.
    if (!window.Peek(message, false)) return 0;
    while (window.Peek(message, true)) {
        if (message.message == plat::WM_QUIT) {
            // The quit is remembered in the flag, not dispatched, and the rest of the queue is
            // still emptied.
            gQuitRequested = 1;
            continue;
        }
        window.Translate(message);
        window.Dispatch(message);
    }
    return 1;
}
