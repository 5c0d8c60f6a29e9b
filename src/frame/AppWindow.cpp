#include "frame/AppWindow.h"

AppWindow* gAppWindow = nullptr;

// Placeholder until the window's element list is in.
AppWindow::AppWindow(void*, int32_t, int32_t, int32_t, int32_t) {}
AppWindow::~AppWindow() = default;
void AppWindow::Redraw() {}
void AppWindow::ClearScreen() {}
