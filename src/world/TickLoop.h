#pragma once
#include <cstdint>

// The mission's clock: whole ticks of 32 ms. The simulation advances only in RunTicksUntil.
extern uint32_t gMissionStartTime;
extern int32_t gCurrentTick;
extern int32_t gFrameTick;
extern void (*gFrameCallback)();
extern int32_t gPaused;
extern uint32_t gPauseStart;
extern int32_t gAllowedTick;
extern int32_t gPrevTargetTick;
extern float gTickAdvanceSmoothed;
extern float gTickLagSmoothed;
extern int32_t gLeaveLoopPosted;
extern int32_t gFrameDrawn;

// Screen rectangle inside which a projected object may become the auto-target candidate.
struct ScreenWindow {
    int32_t left, right, top, bottom;
};
extern ScreenWindow TargetWindow;

// (clock - mission start) >> 5, as unsigned 32-bit arithmetic.
int32_t WallClockTick();

void SetFrameCallback(void (*routine)());
uint32_t RunGameLoop();
int32_t PostLeaveLoop();
void FrameCallback();
void RunTicksUntil(int32_t target);
void DrawFrame();
void RenderWorld();
void DrawPaletteTest();
void SetViewCenter();
void UpdateViewCenter();
void PauseGame();
void ResumeGame(uint32_t duration);
uint32_t NotePauseTime();
uint32_t TicksSince();
void ClearPause();
