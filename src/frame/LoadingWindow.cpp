#include "frame/LoadingWindow.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/AppState.h"
#include "frame/Bitmaps.h"
#include "frame/DebugPrint.h"
#include "frame/LittleEndian.h"
#include "frame/ResourcePack.h"
#include "platform/display2d/Surface8.h"
#include "platform/fs/GameFs.h"
#include "platform/present/Presenter.h"

// The loading picture goes up before the game heap and the resource pack exist, so it walks the
// pack's directory itself, with the same bounds the pack reader keeps. The picture's headers, colour
// table and pixels all come from the pack entry; the program carries no picture of its own.

namespace {

constexpr const char* kLoadingPicture = "media\\dibs\\intros\\loading.bmp";
constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;

int32_t gLoadingShown = 0;

// The entry's data, unpacked; empty when the pack has no such entry or the entry does not add up.
std::vector<uint8_t> ReadLoadingEntry(FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return {};
    const long end = std::ftell(f);
    if (end <= 0 || std::fseek(f, 0, SEEK_SET) != 0) return {};
    const uint64_t fileSize = static_cast<uint64_t>(end);

    uint32_t count = 0;
    if (!ReadLe32(f, &count)) return {};
    const uint64_t possible = fileSize > 4 ? (fileSize - 4) / kPackRecordFixedBytes : 0;
    if (count > possible) count = static_cast<uint32_t>(possible);

    char name[kPackNameLimit + 1];
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t length = 0, unpacked = 0, packed = 0, offset = 0;
        if (!ReadLe32(f, &length)) return {};
        // A record that cannot be the picture's is passed over as the pack's reader passes it.
        const bool named = length > 0 && length <= kPackNameLimit;
        if (named ? std::fread(name, 1, length, f) != length
                  : std::fseek(f, static_cast<long>(length), SEEK_CUR) != 0)
            return {};
        if (!ReadLe32(f, &unpacked) || !ReadLe32(f, &packed) || !ReadLe32(f, &offset)) return {};
        if (!named) continue;
        name[length] = 0;
        for (uint32_t c = 0; c < length; ++c)
            name[c] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[c])));
        if (std::strlen(name) != length || std::strcmp(name, kLoadingPicture) != 0) continue;

        const uint64_t stored = packed ? packed : unpacked;
        if (unpacked == 0 || unpacked > kPackEntryLimit || offset == 0 ||
            static_cast<uint64_t>(offset) + 12 + stored > fileSize) {
            DebugPrint("loading window: the picture lies outside the pack\n");
            return {};
        }
        if (std::fseek(f, static_cast<long>(offset) + 12, SEEK_SET) != 0) return {};
        std::vector<uint8_t> data(unpacked);
        if (packed == 0) {
            if (std::fread(data.data(), 1, unpacked, f) != unpacked) return {};
            return data;
        }
        std::vector<uint8_t> pairs(packed);
        if (std::fread(pairs.data(), 1, packed, f) != packed) return {};
        // Pairs that stop short of the picture would leave its end undefined.
        if (ExpandPackPairs(pairs.data(), packed, data.data(), unpacked) != unpacked) return {};
        return data;
    }
    return {};
}

struct LoadingPicture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels; // top row first, one byte a pixel
    plat::PaletteEntry colours[256] = {};
    uint32_t colourCount = 0;
};

// Headers, colour table and pixels of an uncompressed BMP of 1, 4 or 8 bits a pixel. Every count and
// offset the file gives is checked against the image before it is used.
bool DecodeLoadingPicture(const std::vector<uint8_t>& image, LoadingPicture* out) {
    const uint64_t size = image.size();
    if (size < 54) return false;
    const uint8_t* b = image.data();
    const uint32_t pixelOffset = Le32(b + 10);
    const uint32_t infoSize = Le32(b + 14);
    const int32_t width = static_cast<int32_t>(Le32(b + 18));
    const int32_t height = static_cast<int32_t>(Le32(b + 22));
    const uint32_t bits = Le16(b + 28);
    const uint32_t compression = Le32(b + 30);
    const uint32_t used = Le32(b + 46);
    if (infoSize != 40 || compression != 0 || (bits != 1 && bits != 4 && bits != 8)) return false;

    const uint32_t colours = used ? used : 1u << bits;
    if (colours > 256 || 54 + static_cast<uint64_t>(colours) * 4 > size) {
        DebugPrint("loading window: %u colours do not fit the picture\n", colours);
        return false;
    }
    if (width <= 0 || width > kBitmapSideLimit || height == 0 || height < -kBitmapSideLimit ||
        height > kBitmapSideLimit)
        return false;
    const bool bottomUp = height > 0;
    const int32_t rows = bottomUp ? height : -height;
    const uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
    if (pixelOffset < 54 ||
        static_cast<uint64_t>(pixelOffset) + stride * static_cast<uint64_t>(rows) > size) {
        DebugPrint("loading window: the picture's pixels run past its end\n");
        return false;
    }

    out->width = width;
    out->height = rows;
    out->colourCount = colours;
    for (uint32_t i = 0; i < colours; ++i) {
        const uint8_t* q = b + 54 + i * 4; // blue, green, red, spare
        out->colours[i] = plat::PaletteEntry{q[2], q[1], q[0], q[3]};
    }
    out->pixels.resize(static_cast<size_t>(width) * rows);
    for (int32_t y = 0; y < rows; ++y) {
        const uint8_t* src = b + pixelOffset + stride * static_cast<uint64_t>(bottomUp ? rows - 1 - y : y);
        uint8_t* dst = &out->pixels[static_cast<size_t>(y) * width];
        for (int32_t x = 0; x < width; ++x) {
            if (bits == 8) {
                dst[x] = src[x];
            } else {
                const uint32_t bit = static_cast<uint32_t>(x) * bits;
                dst[x] = static_cast<uint8_t>((src[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1));
            }
        }
    }
    return true;
}

// The screen around the picture is black: a palette slot the picture leaves free is black already;
// a picture that takes all 256 lends its darkest colour.
uint8_t BackgroundIndex(const LoadingPicture& picture) {
    if (picture.colourCount < 256) return static_cast<uint8_t>(picture.colourCount);
    int best = 0, bestSum = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        const plat::PaletteEntry& e = picture.colours[i];
        const int sum = e.red + e.green + e.blue;
        if (sum < bestSum) best = i, bestSum = sum;
    }
    return static_cast<uint8_t>(best);
}

} // namespace

int32_t LoadingWindowShown() {
    return gLoadingShown;
}

void ShowLoadingWindow() {
    FILE* pack = plat::Fs().Open("Halvoren.cln", "rb");
    if (!pack) return;
    std::vector<uint8_t> image = ReadLoadingEntry(pack);
    std::fclose(pack);
    LoadingPicture picture;
    if (image.empty() || !DecodeLoadingPicture(image, &picture)) return;
    image.clear();
    image.shrink_to_fit();

    plat::Palette8 palette;
    palette.Set(0, static_cast<int>(picture.colourCount), picture.colours);
    plat::Surface8 screen(kScreenWidth, kScreenHeight);
    std::memset(screen.Pixels(), BackgroundIndex(picture),
                static_cast<size_t>(screen.Pitch()) * kScreenHeight);
    // Centred as the window would be; a picture larger than the screen shows its middle.
    const int32_t left = (kScreenWidth - picture.width) >> 1;
    const int32_t top = (kScreenHeight - picture.height) >> 1;
    for (int32_t y = 0; y < picture.height; ++y) {
        const int32_t sy = top + y;
        if (sy < 0 || sy >= kScreenHeight) continue;
        const int32_t from = left < 0 ? -left : 0;
        const int32_t to = left + picture.width > kScreenWidth ? kScreenWidth - left : picture.width;
        if (to > from)
            std::memcpy(screen.Pixels() + static_cast<size_t>(sy) * screen.Pitch() + left + from,
                        &picture.pixels[static_cast<size_t>(y) * picture.width + from],
                        static_cast<size_t>(to - from));
    }
    screen.Touch();
    plat::Presenter::Current()->Show2D(screen, &palette);
    gLoadingShown = 1;
}

void DestroyLoadingWindow() {
    gLoadingShown = 0;
    gAppActive = 1;
}
