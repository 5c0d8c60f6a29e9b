#pragma once
// A frame of the program's window (OnScreenRun.h) against its kept picture in the test folder's
// golden/ (GoldenPicture.h): the window shows 8-bit screens through a palette, so each frame colour is
// kept as the first entry of that palette that has it, and the picture keeps the palette. A colour the
// palette lacks is a fault of its own. HALVOREN_UPDATE_GOLDEN=1 writes the picture anew, to be looked
// at before it is kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "GoldenPicture.h"
#include "OnScreenRun.h"
#include "platform/display2d/Surface8.h"

namespace golden {

// `palette` as 0xRRGGBB, as ReadPackPalette gives it.
inline void ExpectWindowPicture(const char* name, const onscreen::Frame& frame,
                                const uint32_t (&palette)[256]) {
    std::vector<uint8_t> indexes(frame.rgb.size());
    int32_t unknown = 0;
    for (size_t i = 0; i < frame.rgb.size(); ++i) {
        int32_t index = 0;
        while (index < 256 && palette[index] != frame.rgb[i]) ++index;
        unknown += index == 256;
        indexes[i] = static_cast<uint8_t>(index == 256 ? 0 : index);
    }
    EXPECT_EQ(unknown, 0) << name << ": pixels in colours the screen's palette lacks";
    plat::PaletteEntry entries[256];
    for (int32_t i = 0; i < 256; ++i)
        entries[i] =
            plat::PaletteEntry{static_cast<uint8_t>(palette[i] >> 16), static_cast<uint8_t>(palette[i] >> 8),
                               static_cast<uint8_t>(palette[i]), 0};
    ExpectPicture(name, indexes, frame.width, frame.height, entries);
}

} // namespace golden
