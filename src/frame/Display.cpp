#include "frame/Display.h"

namespace {
int32_t gOptions[16] = {0, 100};
}

void GetScreenSize(int32_t* width, int32_t* height) {
    *width = 640;
    *height = 480;
}
void PushFullScreenClip() {}
void PopClipRect() {}
void DrawCursorCross() {}
void BeginGlideFrame() {}
void BeginScene() {}
void EndScene() {}
void SwapBuffers() {}
float GetHudHeight() {
    return 0.0f;
}

void SetGameOption(int32_t option, int32_t value) {
    if (option >= 0 && option < 16) gOptions[option] = value;
}
int32_t GetGameOption(int32_t option) {
    return option >= 0 && option < 16 ? gOptions[option] : 0;
}
