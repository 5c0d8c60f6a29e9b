// The hidden screen's private pack reader and its two bitmaps over arbitrary bytes.
#include <cstdint>
#include <vector>

#include "frame/HiddenScreen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> entry;
    if (ReadHiddenEntry(data, size, HiddenPaletteEntry().c_str(), entry)) {
        plat::PaletteEntry palette[256];
        ReadHiddenPalette(entry, palette);
    }
    if (ReadHiddenEntry(data, size, HiddenPictureEntry().c_str(), entry)) {
        int32_t width = 0, height = 0;
        std::vector<uint8_t> pixels;
        ReadHiddenPicture(entry, &width, &height, pixels);
    }
    // Any entry name at all: the first record's own.
    if (size > 8) ReadHiddenEntry(data, size, "a.bmp", entry);
    return 0;
}
