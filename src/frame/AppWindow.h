#pragma once
#include <cstdint>

// The one game window: shows a depth-ordered list of 2D elements and redraws what is dirty.
class AppWindow {
public:
    AppWindow(void* module, int32_t owner, int32_t width, int32_t height, int32_t fullScreen);
    ~AppWindow();

    void Redraw();       // dirty elements, then flip
    void ClearScreen();  // black window, blank flipped buffers

    int32_t m_windowLeft = 0;
    int32_t m_windowTop = 0;
};

extern AppWindow* gAppWindow;
