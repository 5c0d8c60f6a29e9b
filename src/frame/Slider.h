#pragma once
#include <cstdint>

#include "frame/Control.h"

class Picture;
class Slider;

using SliderCallback = int32_t (*)(Slider* slider, int32_t value, float* position);

enum SliderOrientation : int32_t {
    kSliderVertical = 0,
    kSliderHorizontal = 1,
};

// The draggable knob of the option screens: a handle that moves along its track and reports where
// it is as a fraction from 0.0 to 1.0. Only the handle answers the mouse.
class Slider : public Control {
public:
    Slider(int32_t id, const char* handleBitmap, int32_t width, int32_t height, SliderCallback move,
           int32_t userValue, int32_t orientation, float position, SliderCallback grab,
           SliderCallback release);
    ~Slider() override;

    int32_t MoveTo(int32_t x, int32_t y, int32_t depth) override;
    int32_t Draw(plat::Surface8* target, int32_t unused0, int32_t unused1, const ScreenBox* clip) override;
    int32_t Activate() override;
    void UpdateHandle();

    int32_t OnGrab(int32_t x, int32_t y, uint32_t keys, int32_t param);
    int32_t OnDragMove(int32_t x, int32_t y, uint32_t keys, int32_t param);
    int32_t OnDragEnd(int32_t x, int32_t y, uint32_t keys, int32_t param);

    int32_t m_orientation = kSliderVertical;
    SliderCallback m_grab = nullptr, m_release = nullptr, m_move = nullptr;
    int32_t m_userValue = 0;
    float m_position = 0.0f;
    int32_t m_handleHeight = 0, m_handleWidth = 0;
    ScreenBox m_handleRect{0, 0, 0, 0}; // right and bottom inclusive
    Picture* m_handle = nullptr;
};
