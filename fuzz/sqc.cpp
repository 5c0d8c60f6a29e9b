// The sequence file reader over arbitrary bytes, for several creators' shapes: whatever the file
// holds, the reader keeps to its bytes, and a sequence it accepts shows only frames of its own table,
// the mirrored directions sharing the stored ones.
#include <cstdint>
#include <cstdlib>

#include "frame/Display.h"
#include "render/Sequence.h"
#include "render/Sprite3D.h"
#include "render/TextureManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 24)) return 0;
    if (!InitTextureManager()) std::abort();
    gSpriteOption = 1;
    struct Shape {
        int32_t frames, directions, ticks;
    };
    const Shape shapes[] = {{1, 1, 10}, {4, 1, 8}, {1, 2, 5}, {3, 4, 24}, {2, 8, 120}, {10, 8, 18}};
    const uint32_t flags = size ? data[size - 1] & 0x3f : 0;
    for (const Shape& shape : shapes) {
        Sequence s;
        if (!s.SetShape(shape.frames, shape.directions, shape.ticks, 280.0f, flags)) std::abort();
        if (!s.ReadFrames(data, static_cast<uint32_t>(size))) continue;
        if (s.m_width < 1 || s.m_height < 1 || s.m_width > 256 || s.m_height > 256) std::abort();
        for (int32_t d = 0; d < shape.directions; ++d)
            for (int32_t k = 0; k < shape.frames; ++k)
                if (d > shape.directions - d && s.Frame(d, k) != s.Frame(shape.directions - d, k))
                    std::abort();
        Sprite3D sprite{};
        LinkSprite3DParts(&sprite);
        InitSprite3D(&sprite);
        for (int32_t angle = -2048; angle < 2048; angle += 160)
            for (uint32_t time : {0u, 7u, 1000u, 0xffffffffu}) {
                if (!s.SetFrame(&sprite, static_cast<int16_t>(angle), time)) continue;
                bool known = false;
                for (int32_t d = 0; d < shape.directions && !known; ++d)
                    for (int32_t k = 0; k < shape.frames && !known; ++k)
                        known = sprite.image.pixels == s.Frame(d, k);
                if (!known) std::abort();
            }
    }
    FreeTextureManager();
    return 0;
}
