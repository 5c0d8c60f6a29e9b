/*
 * Paints a button's face, edges and label on a new canvas, or a plated label on the caller's.
 */
#include "ButtonFace.h"

namespace {

constexpr uint8_t kWhite = 255;

} // namespace

Canvas ButtonFace(const ButtonShape& shape, const char* label, int state) {
    const int w = shape.width, h = shape.height, edge = shape.edge, scale = shape.scale;
    const bool pressed = state == kButtonPressed;
    // The state indexes three-entry colour tables, so it must be 0 to 2.
    Canvas c(w, h, kButtonFaces[state]);
    c.Fill(0, 0, w, edge, pressed ? kButtonBlack : kWhite);
    c.Fill(0, h - edge, w, h, pressed ? kWhite : kButtonBlack);
    const int shift = pressed ? 1 : 0;
    // Label rows are 5 * scale: height 24 at scale 2 gives (24 - 10) / 2 = 7.
    const int top = shape.labelTop == kCentredLabel ? (h - 5 * scale) / 2 : shape.labelTop;
    c.Label((w - Canvas::LabelWidth(label, scale)) / 2 + shift, top + shift, label, kButtonLabels[state],
            scale);
    return c;
}

void PlatedLabel(Canvas& c, int x, int y, const char* text, int scale) {
    // Five label rows and a one-scale margin end the plate at y + 6 * scale.
    c.Fill(x - scale, y - scale, x + Canvas::LabelWidth(text, scale) + scale, y + 6 * scale, kButtonBlack);
    c.Label(x, y, text, kButtonText, scale);
}
