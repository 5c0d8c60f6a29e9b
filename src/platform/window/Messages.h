#pragma once
#include <cstdint>

// Window message numbers, virtual-key codes and request codes keep the values the game's handlers
// were written against.
namespace plat {

constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_MOVE = 0x0003;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ERASEBKGND = 0x0014;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_SETCURSOR = 0x0020;
constexpr uint32_t WM_DISPLAYCHANGE = 0x007E;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t MM_MCINOTIFY = 0x03B9; // 953
constexpr uint32_t WM_LEAVELOOP = 1031;   // ends the mission loop
constexpr uint32_t WM_INPUTLOST = 1032;   // re-acquire input device wParam

constexpr uint32_t SC_CLOSE = 0xF060;
constexpr uint32_t SC_KEYMENU = 0xF100;
constexpr uint32_t SC_MINIMIZE = 0xF020;
constexpr uint32_t SC_MAXIMIZE = 0xF030;

// Hit-test code in the low word of WM_SETCURSOR's lParam: the pointer is over the client area.
constexpr intptr_t HTCLIENT = 1;

constexpr uintptr_t MK_LBUTTON = 0x0001;
constexpr uintptr_t MK_RBUTTON = 0x0002;
constexpr uintptr_t MK_SHIFT = 0x0004;
constexpr uintptr_t MK_CONTROL = 0x0008;

// lParam bits of key messages
constexpr intptr_t kKeyExtended = intptr_t(1) << 24;
constexpr intptr_t kKeyAltDown = intptr_t(1) << 29;
constexpr intptr_t kKeyWasDown = intptr_t(1) << 30;
constexpr intptr_t kKeyReleased = intptr_t(1) << 31;

constexpr int32_t VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D;
constexpr int32_t VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14;
constexpr int32_t VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23;
constexpr int32_t VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28;
constexpr int32_t VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E;
constexpr int32_t VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D;
constexpr int32_t VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F4 = 0x73, VK_F10 = 0x79;
constexpr int32_t VK_NUMLOCK = 0x90, VK_SCROLL = 0x91;

// Window-creation and focus requests the window policy rules on (codes as the hook received them).
constexpr int32_t HCBT_MINMAX = 1;
constexpr int32_t HCBT_CREATEWND = 3;
constexpr int32_t HCBT_ACTIVATE = 5;
constexpr int32_t HCBT_SYSCOMMAND = 8;
constexpr int32_t HCBT_SETFOCUS = 9;
constexpr int32_t HC_ACTION = 0;
constexpr uintptr_t SW_MAXIMIZE = 3;
constexpr uintptr_t SW_MINIMIZE = 6;

} // namespace plat
