#pragma once
#include <cstdint>

// The run state of the application that every floor of the game reads: whether the window is the
// active one, whether the player asked to quit, and the phase the game is in.
extern int32_t gAppActive;
extern int32_t gQuitRequested;
extern int32_t gGamePhase;       // kPhaseMission while a mission runs
extern int32_t gLayoutResetting; // 1 while the in-mission screen is laid out again
extern int32_t gPaused;          // nonzero while the mission is paused; the cameras hold still with it
extern int32_t gFrameDrawn;      // the mission has drawn its first frame; input counts from then on

constexpr int32_t kPhaseNetworkStart = 6; // the shell is starting a network mission
constexpr int32_t kPhaseMissionSetUp = 9; // the mission is being built and its first screen shown
constexpr int32_t kPhaseMission = 10;
constexpr int32_t kPhaseMissionOver = 11;
