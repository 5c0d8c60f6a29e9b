#pragma once
#include <cstdint>

// The display calls the mission frame makes.
void GetScreenSize(int32_t* width, int32_t* height);
void PushFullScreenClip();
void PopClipRect();
void DrawCursorCross();
void BeginGlideFrame();
void BeginScene();
void EndScene();
void SwapBuffers();
float GetHudHeight();
void SetGameOption(int32_t option, int32_t value);
int32_t GetGameOption(int32_t option);
