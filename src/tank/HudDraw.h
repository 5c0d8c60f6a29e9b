#pragma once
#include <cstdint>

// The HUD drawn over every mission frame: the overlay picture's changing parts (numbers, icons, bars,
// the radar, the ticker) on top of the picture that went into both buffers when the HUD came up.

// The triangle waves of the tick the HUD blinks by: periods of 32 and 16 ticks.
inline int32_t BlinkLevel16(int32_t tick) {
    return (tick & 16) ? (tick & 15) : 15 - (tick & 15);
}
inline int32_t BlinkLevel8(int32_t tick) {
    return (tick & 8) ? (tick & 7) : 7 - (tick & 7);
}

// The per-frame HUD; nothing in HUD mode 0.
void DrawHud();
// The lives picture and the count beside it (game mode 3 draws only these).
void DrawLivesCounter(int32_t lives);
// The strip under the panels, copied back from the HUD picture.
void RestoreHudStrip();

// The ring round the health square: the first trunc(16 f) of its 16 segments whole, and a partial one
// up to the fraction when f < 1. Angles in 2048ths of a turn; colours at the two ends.
struct RingPiece {
    float from, to;
    int32_t fromColour, toColour;
};
constexpr int32_t kRingPieceMax = 17;
// The pieces for a fraction of health; returns how many.
int32_t HealthRingPieces(float fraction, RingPiece* pieces);
void DrawHealthRing(int32_t centreX, int32_t centreY, float fraction);
// The cheat display's speed gauge: its needle's angle (2048ths of a turn, less a base) eases toward
// the value of the Wraith's speed by at most a tenth of the dial a frame. A speed above the most
// the Wraith may drive gives a value below zero, which makes the needle flutter near the stop (from
// the local generator: display only). Starts at the value of a standing Wraith.
constexpr float kGaugeRest = 1638.4f;
extern float gSpeedGaugeAngle;
float SpeedGaugeValue(float vx, float vz, float most);
float StepSpeedGauge(float angle, float value);
// The production boxes of the five kinds the local side builds.
void DrawProductionPanel();

// A production box's label, fill and state as the panel draws it for a tick.
struct ProductionBoxLook {
    const char* label;  // "max", the key text or the kind's label
    int32_t fillColour; // the solid colour, or the ramp's first colour
    int32_t rampPixels; // pixels of the 104-111 ramp from the left (0 for a solid box)
    int32_t showKey;    // 1 when the label is the key name
};
// found: a building of the kind exists; timeToReady: the nearest one's percentage (0 = ready);
// atLimit: the field limit is reached; freeUnits: units waiting to be called; width: the box's.
ProductionBoxLook LookOfProductionBox(int32_t box, int32_t found, int32_t timeToReady, int32_t atLimit,
                                      int32_t freeUnits, int32_t width, int32_t tick);
