#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display2d/Surface8.h"

namespace plat {

// Puts the 8-bit screen on the monitor, recoloured through its palette at present time, so
// that a palette change alone recolours what is shown.
class Presenter {
public:
    virtual ~Presenter() = default;
    virtual void Show2D(const Surface8& primary, const Palette8* palette) = 0;
    // A 3D card frame: RGB 565 pixels, rows strideBytes apart.
    virtual void Show3D(const uint16_t* pixels565, int32_t width, int32_t height, int32_t strideBytes) = 0;
    // The last shown frame as 0xAARRGGBB, row by row; empty before the first.
    virtual const std::vector<uint32_t>& LastFrame() const = 0;
    virtual int32_t FrameWidth() const = 0;
    virtual int32_t FrameHeight() const = 0;
    virtual uint32_t PresentCount() const = 0;

    // The presenter the game window uses. Unless one was installed, the first call makes it with
    // the running backend's maker, else (or when that fails) the headless one.
    static Presenter* Current();
    static void Install(std::unique_ptr<Presenter> presenter);
    static std::unique_ptr<Presenter> MakeHeadless();
    // The running backend's maker: a backend with a screen sets it when it starts.
    using Maker = std::unique_ptr<Presenter> (*)();
    static void SetMaker(Maker maker);
};

// Converts an 8-bit image to 0xAARRGGBB through a palette (black without one).
void ConvertThroughPalette(const Surface8& surface, const Palette8* palette, std::vector<uint32_t>& out);
// Converts RGB 565 to 0xAARRGGBB, widening each channel by repeating its top bits.
void Convert565(const uint16_t* pixels, int32_t width, int32_t height, int32_t strideBytes,
                std::vector<uint32_t>& out);

} // namespace plat
