#pragma once
#include <array>
#include <cstdint>

// The power distribution display: the marker the player moves inside a triangle whose corners stand
// for weapons (top), speed (bottom left) and shields (bottom right), the big power screen, its
// opening animation and the small triangle of the tank HUD. The chosen shares are gPowerShares
// (tank/HudSetUp.h); the screen's input reaches the marker through tank/Hud.h.

struct PowerPoint {
    float x, y;
};
// The big triangle of the power screen and the tank HUD's small one, corners top, bottom left,
// bottom right.
constexpr PowerPoint kPowerTop = {530, 130}, kPowerLeft = {444, 280}, kPowerRight = {616, 280};
constexpr PowerPoint kPowerCentre = {530, 230};
constexpr PowerPoint kMiniTop = {600, 32}, kMiniLeft = {573, 80}, kMiniRight = {627, 80};

extern PowerPoint gPowerMarker;

void CentrePowerMarker();
// The marker at the point the current shares give.
void PlacePowerMarker();
// Keeps the marker inside the big triangle: an edge it lies outside of moves it, along the line to
// the opposite corner, onto that edge.
void ClampPowerMarker();
// The opening animation's phase (0 sliding, 1 growing) and the tick it began.
int32_t PowerAnimationPhase();
// The triangle filled with the current shares and outlined, at depth 0.25, seen through.
void DrawPowerTriangle(float topX, float topY, float leftX, float leftY, float rightX, float rightY);
void DrawPowerMarker();
// The tank HUD's triangle; the name of a share that holds all the power goes under it.
void DrawPowerMiniTriangle(float topX, float topY, float leftX, float leftY, float rightX, float rightY);
// The colours of a sub-triangle: its two corners and the share point.
struct ShareColours {
    uint8_t corner, middle;
};
// The small triangle's colours of shields, weapons and speed: its own, or with the vorsk cheat on the
// cheat's, whose share points pulse with the 32-tick wave while the brel cheat is on as well.
std::array<ShareColours, 3> MiniTriangleColours(int32_t cheatLevel, int32_t armourCheat, int32_t tick);
// A share rounded to the nearest whole number, halves away from zero.
int32_t RoundShare(float v);
