#pragma once
#include <cstdint>

struct Polygon2D;

// Rectangles of the HUD and the message boxes: the pixels x0..x1, y0..y1 (both ends drawn), the
// colour ramping from left to right. Through the card in this program; into the locked frame, within
// the view window, in the earlier build.
void GlideFillGradientRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t leftColour,
                           int32_t rightColour);
// The same seen through: half over what lies beneath on the card, the translucency block's entry in
// the earlier build.
void GlideFillTranslucentRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t leftColour,
                              int32_t rightColour);
// A 2D list drawn at once. The card takes it whole and reads none of the first four arguments; the
// earlier build hands all five to the software list filler.
void GlideDrawPolyListEntry(uint8_t* frame, int32_t pitch, uint16_t* depth, int32_t depthPitch,
                            const Polygon2D* list);
