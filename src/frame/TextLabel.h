#pragma once
#include <cstdint>

#include "frame/Picture.h"

// A picture whose surface holds a text in one of the window's fonts. A background of palette
// index 0 makes the label transparent between its letters.
class TextLabel : public Picture {
public:
    // Width -1: the label is as large as its text (the height given is then ignored).
    TextLabel(const char* text, int32_t red, int32_t green, int32_t blue, int32_t fontIndex, int32_t width,
              int32_t height, int32_t textX, int32_t textY, int32_t background);
    ~TextLabel() override;

    int32_t Draw(plat::Surface8* target, int32_t unused0, int32_t unused1, const ScreenBox* clip) override;
    // Returns the drawn height, 0 for an empty text.
    int32_t SetText(const char* text, uint32_t flags);
    const char* Text() const { return m_text; }

    char* m_text = nullptr;
    int32_t m_background = 0;
    int32_t m_fontIndex = 0;
    int32_t m_red = 0, m_green = 0, m_blue = 0;
    int32_t m_textX = 0, m_textY = 0;

private:
    int32_t Render(uint32_t flags);
    // Over the 3D view: the text in the built-in font, in a white box unless it is bright green.
    int32_t DrawOnCard(plat::Surface8* target, const ScreenBox* clip);
};
