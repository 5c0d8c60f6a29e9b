#pragma once
#include <cstdint>

// The built-in 5 x 5 font and the small software drawing primitives of the 8-bit frame buffer.
// Text goes to the frame buffer the display state's surface description points at, or, while a
// mission draws through the 3D card, to the card's text drawer.

extern const uint8_t ScreenFont[61][25]; // 0 background, 1 ink, 2 no column

extern int32_t gTextWindowLeft, gTextWindowTop, gTextWindowRight, gTextWindowBottom;
extern int32_t gTextCursorX, gTextCursorY;
extern uint8_t gTextColor, gTextBackColor;
extern int32_t gTextTransparent, gTextClipping;
extern int32_t gTextFadeCounter, gTextFadeStep;
extern uint8_t gGlyphMap[256];
extern uint8_t gSparkleColors[16];
extern uint8_t gGradientColors[5][256];
extern uint8_t gFillColor;

void SetTextWindow(int32_t left, int32_t top, int32_t right, int32_t bottom);
void SetTextCursor(int32_t x, int32_t y);
void MoveTextCursor(int32_t dx, int32_t dy);
void SetTextColor(uint8_t index);
void SetTextBackColor(uint8_t index);
void SetTextMode(int32_t transparent);
void SetTextClipping(int32_t clipping);
void SetFillColor(uint8_t index);
int32_t StepTextFade();
void DrawText(const char* text);
void DrawTextAt(int32_t x, int32_t y, const char* text);
void PrintText(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintTextAt(int32_t x, int32_t y, const char* format, ...) __attribute__((format(printf, 3, 4)));
int32_t MeasureText(const char* format, ...) __attribute__((format(printf, 1, 2)));
void BuildGlyphMap();
void DrawTextGlyphs(const char* text);
int32_t GlyphWidth(int32_t glyph);

// One pixel of text in a palette colour, wherever the text is going.
using TextPixelWriter = void (*)(int32_t x, int32_t y, uint8_t colour);
// The text's glyph rows at the text cursor in the text colours and window, every pixel through the
// writer; the frame buffer's writer is the font's own.
void WriteTextGlyphs(const char* text, TextPixelWriter put);
// The 3D card's drawing of text into its back buffer (by WriteTextGlyphs), which the card installs
// when it starts. While a mission draws through the card, text goes there; with no drawer
// installed, such text is not drawn.
using CardTextDrawer = void (*)(const char* text);
void SetCardTextDrawer(CardTextDrawer drawer);

int32_t ClipLine(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1);
void DrawLine8(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour);
void DrawLineClipped(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour);
// Vectors of four floats (x, y, z, w); angles in 2048ths of a turn.
void RotateVectorAxis(float* out, const float* in, int32_t angle, int32_t axis);
void RotateVectorAboutAxis(float* out, const float* in, int32_t angle, const float* axis);
