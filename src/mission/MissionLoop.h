#pragma once
#include <cstdint>

#include "frame/AppState.h"

// The in-mission loop: it waits for input and messages, runs the ticks that the clock (and in a
// network game the session) allows, steps the local controls, draws the frame, and pauses.
extern void (*gFrameCallback)();
extern uint32_t gPauseStart;
extern int32_t gPrevTargetTick;
extern int32_t gLeaveLoopPosted;

// Plugs the network session and the scripts into the simulation's tick, and the pause and its menu
// into the keys.
void InstallMissionLink();

void SetFrameCallback(void (*routine)());
uint32_t RunGameLoop();
int32_t PostLeaveLoop();
void FrameCallback();
void RunTicksUntil(int32_t target);
void DrawFrame();
void RenderWorld();
void DrawPaletteTest();
void PauseGame();
void ResumeGame(uint32_t duration);
uint32_t NotePauseTime();
uint32_t TicksSince();
// The mission's clock in ticks as a pause holds it: while paused, the tick the pause began at.
int32_t HeldClockTick();
// Unpaused, no leave posted, no network target yet: the loop's state as a mission starts.
void ResetMissionLoopState();
