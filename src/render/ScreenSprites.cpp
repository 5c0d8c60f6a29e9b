/*
 * Keeps two draw lists of flat screen sprites and fills the run-length kind from 8-bit bitmaps.
 * PackRleRows turns a loaded bitmap into index and count pairs, which DrawRleSprites later unpacks
 * straight into the frame; blit sprites go as a chain to the Glide code. Both lists share the Link
 * and Unlink templates. Run-length sprites are drawn from first to last, so one linked later
 * covers an earlier one where they overlap. Freeing a sprite's data does not take it out of its
 * list.
 */
#include "render/ScreenSprites.h"

#include <cstring>

#include "frame/Bitmaps.h"
#include "frame/DebugPrint.h"
#include "frame/Display.h"
#include "frame/ExitCodes.h"
#include "frame/FatalError.h"
#include "frame/GameHeap.h"
#include "frame/LittleEndian.h"
#include "platform/display2d/Surface8.h"
#include "render/GlideBlits.h"

SpriteList<BlitSprite> gBlitSpriteList = {nullptr, nullptr};
SpriteList<RleSprite> gRleSpriteList = {nullptr, nullptr};

namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr int32_t kLongestRun = 255;
constexpr uint8_t kClearIndex = 0; // a run of index 0 leaves the frame as it was

// A sprite in no list has null links and is neither end, so every test fails and the list is
// unchanged. The ends move before the links are cleared, because they take their new values from
// those links.
template <typename Sprite> void Unlink(SpriteList<Sprite>& list, Sprite* sprite) {
    if (!sprite) return;
    if (list.first == sprite) list.first = sprite->next;
    if (list.last == sprite) list.last = sprite->previous;
    if (sprite->previous) sprite->previous->next = sprite->next;
    if (sprite->next) sprite->next->previous = sprite->previous;
    sprite->next = sprite->previous = nullptr;
}

// Unlinking first turns a second Link into a move to the end; without it the sprite's old
// neighbours would still point at it.
template <typename Sprite> void Link(SpriteList<Sprite>& list, Sprite* sprite) {
    if (!sprite) return;
    Unlink(list, sprite);
    sprite->previous = list.last;
    if (list.last)
        list.last->next = sprite;
    else
        list.first = sprite;
    list.last = sprite;
}

} // namespace

bool FindBitmapRows(const uint8_t* file, uint32_t size, int32_t* width, int32_t* height, uint32_t* offset) {
    if (!file || size < kFileHeaderBytes + kInfoHeaderBytes) return false;
    const uint8_t* info = file + kFileHeaderBytes;
    const uint32_t dataOffset = Le32(file + 10);
    const int32_t w = static_cast<int32_t>(Le32(info + 4)), h = static_cast<int32_t>(Le32(info + 8));
    const uint16_t bits = Le16(info + 14);
    const uint32_t compression = Le32(info + 16);
    if (bits != 8 || compression != 0 || w <= 0 || h <= 0 || w > kBitmapSideLimit || h > kBitmapSideLimit)
        return false;
    // Each row is padded to four bytes: a width of 5 takes (5 + 3) & ~3 = 8 bytes, so 5 x 10
    // pixels need 80.
    const uint64_t rows = static_cast<uint64_t>((w + 3) & ~3) * static_cast<uint64_t>(h);
    // Added in 64 bits, so a huge offset cannot wrap round to a small sum and pass. The outputs
    // are written only after this last check.
    if (uint64_t{dataOffset} + rows > size) return false;
    *width = w;
    *height = h;
    *offset = dataOffset;
    return true;
}

void FreeSpriteDDBlitData(BlitSprite* sprite) {
    if (!sprite) return;
    GameFree(sprite->pixels);
    sprite->pixels = nullptr;
    delete sprite->surface;
    sprite->surface = nullptr;
}

BlitSprite* NewBlitSprite() {
    auto* sprite = static_cast<BlitSprite*>(GameAlloc(sizeof(BlitSprite)));
    if (sprite) *sprite = BlitSprite{0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
    return sprite;
}

void UnlinkSprite(BlitSprite* sprite) {
    Unlink(gBlitSpriteList, sprite);
}

void LinkSprite(BlitSprite* sprite) {
    Link(gBlitSpriteList, sprite);
}

void PopSprite() {
    Unlink(gBlitSpriteList, gBlitSpriteList.first);
}

void DrawBlitSprites() {
    GlideDrawBlitSprites(gBlitSpriteList.first);
}

int32_t PackRleRows(const uint8_t* rows, int32_t width, int32_t height, int32_t pitch, uint8_t* out) {
    int32_t length = 0;
    // Writes one pair of bytes. The count must fit a byte, which is why runs stop at kLongestRun:
    // 300 equal pixels become counts of 255 and 45.
    auto run = [&](uint8_t value, int32_t count) {
        out[length++] = value;
        out[length++] = static_cast<uint8_t>(count);
    };
    for (int32_t y = height - 1; y >= 0; --y) { // the image's top row is the bitmap's last
        const uint8_t* row = rows + static_cast<int64_t>(y) * pitch;
        // The first pixel is read before any width test, so the width must be at least 1. A row 7
        // 7 7 0 packs to 7,3,0,1.
        uint8_t value = row[0];
        int32_t count = 1;
        for (int32_t x = 1; x < width; ++x) {
            if (row[x] == value && count < kLongestRun) {
                ++count;
            } else {
                run(value, count);
                value = row[x];
                count = 1;
            }
        }
        run(value, count);
    }
    return length;
}

void LoadNewRleSpriteData(RleSprite* sprite, const char* name) {
    BitmapInfo bitmap{};
    if (!LoadBitmapFile(&bitmap, name)) {
        FatalError(kExitNoRleSpriteBitmap, "Error loading bitmap %s in function LoadNewRleSpriteData\n",
                   name);
    }
    // The worst case is a picture with no two equal neighbours, where each pixel costs a pair: 2 x
    // width x height bytes. The runs are packed into a buffer of that size, then copied into a
    // block of the exact length.
    const uint64_t most =
        2ull * static_cast<uint64_t>(bitmap.m_width) * static_cast<uint64_t>(bitmap.m_height);
    auto* work = static_cast<uint8_t*>(GameAlloc(static_cast<uint32_t>(most)));
    if (!work) FatalError(kExitNoRleSpriteMemory, "No room to pack the sprite %s\n", name);
    const int32_t length =
        PackRleRows(bitmap.m_pixels, bitmap.m_width, bitmap.m_height, bitmap.m_pitch, work);
    auto* packed = static_cast<uint8_t*>(GameAlloc(static_cast<uint32_t>(length)));
    if (!packed) FatalError(kExitNoRleSpriteMemory, "No room to pack the sprite %s\n", name);
    std::memcpy(packed, work, static_cast<size_t>(length));
    GameFree(work);
    sprite->width = static_cast<int16_t>(bitmap.m_width);
    sprite->height = static_cast<int16_t>(bitmap.m_height);
    sprite->packedLength = length;
    sprite->packed = packed;
}

// The null pointer left here makes DrawRleSprites pass over the sprite if it is still linked.
void FreeRleSpriteData(RleSprite* sprite) {
    if (!sprite) return;
    GameFree(sprite->packed);
    sprite->packed = nullptr;
}

RleSprite* NewRleSprite() {
    auto* sprite = static_cast<RleSprite*>(GameAlloc(sizeof(RleSprite)));
    if (sprite) *sprite = RleSprite{0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
    return sprite;
}

void UnlinkRleSprite(RleSprite* sprite) {
    Unlink(gRleSpriteList, sprite);
}

void LinkRleSprite(RleSprite* sprite) {
    Link(gRleSpriteList, sprite);
}

void PopRleSprite() {
    Unlink(gRleSpriteList, gRleSpriteList.first);
}

void DrawRleSprites(uint8_t* frame, int32_t pitch) {
    if (!frame) return;
    for (const RleSprite* s = gRleSpriteList.first; s; s = s->next) {
        // Sprites are not clipped: one that is partly outside is left out whole. On a 640-pixel
        // screen a sprite 10 wide is drawn at x = 630 but not at 631.
        if (s->x < 0 || s->y < 0 || s->x + s->width > gScreenWidth || s->y + s->height > gScreenHeight)
            continue;
        if (!s->packed) continue;
        const uint8_t* run = s->packed;
        const uint8_t* const end = s->packed + s->packedLength;
        for (int32_t y = 0; y < s->height; ++y) {
            uint8_t* to = frame + static_cast<int64_t>(s->y + y) * pitch + s->x;
            // Runs never cross a row; a row ends when its width is used, or the data does.
            for (int32_t used = 0; used < s->width && run + 1 < end; run += 2) {
                // Cuts a run to what is left of the row: with a width of 10 and 8 used, a count of
                // 5 draws 2 pixels.
                const int32_t count = std::min<int32_t>(run[1], s->width - used);
                if (run[0] != kClearIndex) std::memset(to + used, run[0], static_cast<size_t>(count));
                used += count;
            }
        }
    }
}
