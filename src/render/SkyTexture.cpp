/*
 * Keeps the sky's picture and mesh in heap blocks, and copies the card's front buffer out to a
 * TGA. LoadSkyTexture turns the file into 565 texels and ties the mesh's quads to shared work
 * vertices; BuildSkyLayer later fills in the points and polygons, and DrawSkyPolygons downloads
 * and draws the texture. The texels and the mesh are reused by the next load until FreeSkyTexture
 * releases them. SaveGlideScreenshot shares only the TGA header size with the rest.
 */
#include "render/SkyTexture.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/GameFile.h"
#include "frame/GameHeap.h"
#include "platform/voodoo/TextureMemory.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/GlideStart.h"

TextureRecord* gSkyTexture = nullptr;
SkyMesh gSkyMesh = {};

namespace {

constexpr int32_t kSkyTexels = kSkySide * kSkySide;
constexpr uint8_t kLod256 = 0;
constexpr uint8_t kAspect1x1 = 3;
constexpr int32_t kScreenWidth = 640, kScreenHeight = 480;

TextureRecord gSkyRecord;

template <class T> bool Allocate(T*& p, int32_t count) {
    p = static_cast<T*>(GameAlloc(static_cast<uint32_t>(sizeof(T) * count)));
    return p != nullptr;
}

template <class T> void Release(T*& p) {
    if (p) GameFree(p);
    p = nullptr;
}

// The texels as the sky's bytes give them; bytes past the file's end are read as all bits set.
void ConvertPixels(const std::vector<uint8_t>& bytes, size_t got, uint16_t* texels) {
    for (int32_t i = 0; i < kSkyTexels; ++i) {
        uint8_t bgr[3];
        for (int32_t k = 0; k < 3; ++k) {
            const size_t at = static_cast<size_t>(3 * i + k);
            bgr[k] = at < got ? bytes[at] : 0xFF;
        }
        texels[i] = SkyTexel(bgr[0], bgr[1], bgr[2]);
    }
}

} // namespace

uint16_t SkyTexel(uint8_t blue, uint8_t green, uint8_t red) {
    // Keeps the top 5, 6 and 5 bits of red, green and blue: red 255, green 128, blue 8 give 0xF800
    // | 0x0400 | 0x0001 = 0xFC01.
    return static_cast<uint16_t>(((red & 0xF8) << 8) | ((green & 0xFC) << 3) | (blue >> 3));
}

int32_t LoadSkyTexture(const char* name) {
    uint16_t* texels = nullptr;
    if (gSkyTexture)
        texels = static_cast<uint16_t*>(const_cast<void*>(gSkyTexture->info.data));
    else if (!Allocate(texels, kSkyTexels))
        return 0;
    // The block belongs to the sky from here on, loaded or not.
    gSkyRecord = TextureRecord{};
    gSkyRecord.info = plat::TexInfo{kLod256, kLod256, kAspect1x1, plat::TexFormat::Rgb565, texels};
    gSkyRecord.size =
        plat::TextureMemory::CalcMemRequired(kLod256, kLod256, kAspect1x1, plat::TexFormat::Rgb565);
    gSkyRecord.flags = kTexCallerPixels;
    gSkyTexture = &gSkyRecord;

    FILE* file = name ? OpenGameFile(name, "rb") : nullptr;
    // On a first load the mesh is still null here, so BuildSkyLayer returns no polygons; on a
    // later one the earlier texels and mesh stay in use.
    if (!file) return 0;
    std::vector<uint8_t> bytes(static_cast<size_t>(3 * kSkyTexels));
    // A failed seek leaves this at 0, and the whole picture turns white.
    size_t got = 0;
    if (std::fseek(file, kSkyTgaHeader, SEEK_SET) == 0) got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    ConvertPixels(bytes, got, texels);

    if (!gSkyMesh.polygons) {
        if (!Allocate(gSkyMesh.polygons, kSkyQuads) || !Allocate(gSkyMesh.points, kSkyGrid * kSkyGrid) ||
            !Allocate(gSkyMesh.work, kSkyGrid * kSkyGrid) || !Allocate(gSkyMesh.corners, 4 * kSkyQuads) ||
            !Allocate(gSkyMesh.pairs, 8 * kSkyQuads))
            return 0;
    }
    // Quad q = 5r + c takes the corners 6r + c, 6r + c + 1, 6(r + 1) + c + 1, 6(r + 1) + c.
    for (int32_t r = 0; r < kSkyGrid - 1; ++r)
        for (int32_t c = 0; c < kSkyGrid - 1; ++c) {
            const int32_t q = r * (kSkyGrid - 1) + c;
            const int32_t corner[4] = {kSkyGrid * r + c, kSkyGrid * r + c + 1, kSkyGrid * (r + 1) + c + 1,
                                       kSkyGrid * (r + 1) + c};
            // The corners point into the work array, so neighbouring quads share their transformed
            // vertices. Quad 7 (r = 1, c = 2) takes points 8, 9, 15 and 14, in order round its
            // edge.
            for (int32_t i = 0; i < 4; ++i) gSkyMesh.corners[4 * q + i] = &gSkyMesh.work[corner[i]];
        }
    return 1;
}

void FreeSkyTexture() {
    if (gSkyTexture) {
        // The block is reached through the record, so its pointer is taken before the record is
        // cleared.
        void* texels = const_cast<void*>(gSkyTexture->info.data);
        if (texels) GameFree(texels);
        gSkyRecord = TextureRecord{};
        gSkyTexture = nullptr;
    }
    Release(gSkyMesh.polygons);
    Release(gSkyMesh.points);
    Release(gSkyMesh.work);
    Release(gSkyMesh.corners);
    Release(gSkyMesh.pairs);
}

int32_t SaveGlideScreenshot(const char* name) {
    plat::Voodoo3D& card = GameCard();
    const std::optional<plat::FrameView> view =
        card.LockFrame(plat::FrameBuffer::Front, plat::FrameAccess::ReadOnly);
    if (!view) return 0;
    if (!view->px) {
        card.UnlockFrame(plat::FrameBuffer::Front, plat::FrameAccess::ReadOnly);
        return 0;
    }
    std::vector<uint8_t> image(kScreenshotBytes, 0);
    image[2] = 2; // uncompressed true colour
    // Sizes are stored low byte first: 640 is 0x280, so 0x80 and then 0x02.
    image[12] = kScreenWidth & 0xFF;
    image[13] = kScreenWidth >> 8;
    image[14] = kScreenHeight & 0xFF;
    image[15] = kScreenHeight >> 8;
    image[16] = 24;
    // The stride rounded down to whole 32-bit words, each word two pixels, the left one low.
    const int32_t stride = view->strideBytes & ~3;
    uint8_t* out = image.data() + kSkyTgaHeader;
    // Byte 17 of the header stays 0, which in a TGA puts the origin at the bottom left, hence the
    // rows from the bottom up.
    for (int32_t y = kScreenHeight - 1; y >= 0; --y) {
        const uint8_t* row = reinterpret_cast<const uint8_t*>(view->px) + static_cast<size_t>(y) * stride;
        for (int32_t x = 0; x < kScreenWidth; ++x) {
            uint16_t p;
            std::memcpy(&p, row + 2 * x, 2);
            *out++ = static_cast<uint8_t>((p & 0x1F) << 3);
            *out++ = static_cast<uint8_t>(((p >> 5) & 0x3F) << 2);
            *out++ = static_cast<uint8_t>(((p >> 11) & 0x1F) << 3);
        }
    }
    card.UnlockFrame(plat::FrameBuffer::Front, plat::FrameAccess::ReadOnly);
    FILE* file = name ? OpenGameFile(name, "wb") : nullptr;
    if (!file) return 0;
    const bool written = std::fwrite(image.data(), 1, image.size(), file) == image.size();
    // Closing flushes buffered bytes, so it can fail after a full write. It runs after a short
    // write too, so the file is closed before it is removed.
    const bool closed = std::fclose(file) == 0;
    if (written && closed) return 1;
    std::remove(ResolveGamePath(name).c_str());
    return 0;
}
