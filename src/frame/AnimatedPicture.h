#pragma once
#include <cstdint>

#include "frame/Picture.h"

constexpr int32_t kAnimationFrames = 100;

// A picture that flips between numbered frame bitmaps "<base>00.bmp", "<base>01.bmp" ...
class AnimatedPicture : public Picture {
public:
    AnimatedPicture();
    ~AnimatedPicture() override;

    int32_t SetImage(const char* baseName) override;
    int32_t SetTransparency(int32_t mode) override;
    // Sets the step and makes the animation stop at its ends.
    void SetStep(int32_t step);
    void SetFrame(int32_t n);
    // The new frame number; -1 when stopping at an end.
    int32_t NextFrame();

    plat::Surface8* m_frames[kAnimationFrames] = {};
    int32_t m_frameCount = 0;
    int32_t m_currentFrame = 0;
    int32_t m_step = 1;
    int32_t m_stopAtEnds = 0;
};
