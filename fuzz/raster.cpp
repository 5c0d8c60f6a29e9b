// The software rasterizer: the input is a list of polygons and point records, read by the tests'
// random polygon maker (corners, attributes, flags, textures and tables, any of them broken). Nothing
// is written outside the frame and the depth buffer, which sit inside guard bands.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "render/Rasterizer.h"
#include "tests/raster/RandomPolygons.h"

namespace {

constexpr int32_t kWidth = 160, kHeight = 120, kGuard = 32, kPitch = kWidth + 2 * kGuard;
constexpr int32_t kMostPolygons = 64;
constexpr uint8_t kGuardByte = 0x5A;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::array<uint8_t, 256> transparency, fog;
    static std::array<const uint8_t*, 256> fogRows;
    static std::vector<uint8_t> block(65536, 7);
    transparency.fill(0xFF);
    transparency[254] = 0;
    for (int32_t i = 0; i < 256; ++i) fog[i] = static_cast<uint8_t>(i / 2);
    fogRows.fill(fog.data());
    SetRasterTables(RasterTables{transparency.data(), block.data(), fogRows.data()});

    const size_t cells = static_cast<size_t>(kPitch) * (kHeight + 2 * kGuard);
    std::vector<uint8_t> frame(cells, kGuardByte);
    std::vector<uint16_t> depth(cells, kGuardByte);
    const size_t origin = static_cast<size_t>(kGuard) * kPitch + kGuard;
    ByteStream in(data, size);
    PolygonBatch batch;
    PolygonRecord* first = nullptr;
    PolygonRecord** link = &first;
    for (int32_t n = 0; n < kMostPolygons && !in.Empty(); ++n) {
        *link = batch.Make(in, kWidth, kHeight);
        link = &(*link)->next;
    }
    *link = nullptr;
    const bool withDepth = size % 4 != 0;
    RasterizePolygonList(RasterTarget{frame.data() + origin, kPitch, kWidth, kHeight,
                                      withDepth ? depth.data() + origin : nullptr, kPitch},
                         first);
    for (int32_t y = -kGuard; y < kHeight + kGuard; ++y)
        for (int32_t x = -kGuard; x < kWidth + kGuard; ++x) {
            if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) continue;
            const size_t at = origin + static_cast<ptrdiff_t>(y) * kPitch + x;
            if (frame[at] != kGuardByte || depth[at] != kGuardByte) std::abort();
        }
    return 0;
}
