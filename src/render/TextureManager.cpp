#include "render/TextureManager.h"

#include <new>

#include "frame/GameHeap.h"
#include "platform/voodoo/TextureMemory.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/GlideStart.h"

namespace {

struct TextureBlock {
    TextureBlock* next;
    TextureRecord* record; // null when free
    uint32_t start;
    uint32_t size;
};

TextureRecord* gRecords = nullptr;
int32_t gNextRecord = 0;
TextureBlock* gBlocks = nullptr;
TextureBlock* gRover = nullptr;
TextureBlock* gSpare = nullptr;

// Holds a texture that was drawn in this frame or the one before: such a block is never taken.
bool Busy(const TextureBlock* block) {
    return block->record && block->record->frameStamp >= gTextureFrame - 1;
}

} // namespace

int32_t gTextureFrame = 0;

bool IsTextureRecord(const void* p) {
    const auto* record = static_cast<const TextureRecord*>(p);
    return gRecords && record >= gRecords && record < gRecords + kTextureRecordCount;
}

int32_t InitTextureManager() {
    FreeTextureManager();
    gRecords = new (std::nothrow) TextureRecord[kTextureRecordCount]();
    gBlocks = new (std::nothrow) TextureBlock[kTextureBlockCount]();
    if (!gRecords || !gBlocks) {
        FreeTextureManager();
        return 0;
    }
    gNextRecord = 0;
    TextureBlock& first = gBlocks[0];
    first = TextureBlock{&first, nullptr, 0, plat::TextureMemory::kManagedBytes};
    gRover = &first;
    gSpare = nullptr;
    for (int32_t i = kTextureBlockCount - 1; i >= 1; --i) {
        gBlocks[i].next = gSpare;
        gSpare = &gBlocks[i];
    }
    gTextureFrame = 1;
    return 1;
}

void FreeTextureManager() {
    if (gRecords) {
        for (int32_t i = 0; i < gNextRecord; ++i) {
            TextureRecord& r = gRecords[i];
            if (r.flags & kTexCallerPixels) continue;
            GameFree(const_cast<void*>(r.info.data));
            GameFree(const_cast<uint8_t*>(r.ncc));
        }
    }
    delete[] gRecords;
    delete[] gBlocks;
    gRecords = nullptr;
    gBlocks = nullptr;
    gRover = gSpare = nullptr;
    gNextRecord = 0;
}

void BeginTextureFrame() {
    ++gTextureFrame;
}

TextureRecord* NewTextureRecord() {
    if (!gRecords || gNextRecord >= kTextureRecordCount) return nullptr;
    TextureRecord* r = &gRecords[gNextRecord++];
    *r = TextureRecord{};
    return r;
}

int32_t TextureRecordsUsed() {
    return gNextRecord;
}

int32_t DownloadTexture(TextureRecord* texture) {
    if (!texture) return 0;
    if (texture->resident) return 1; // already placed: placing it twice would leave a stale block
    // A record made outside the manager carries no size: it takes what its description needs.
    const uint32_t need =
        texture->size ? texture->size
                      : plat::TextureMemory::CalcMemRequired(texture->info.smallLod, texture->info.largeLod,
                                                             texture->info.aspect, texture->info.format);
    texture->startAddress = 0;
    if (!gRover || need == 0) return 0;

    // Next fit from the rover, one lap, over runs of contiguous blocks that are free or hold a texture
    // not drawn for two frames.
    TextureBlock* first = nullptr;
    TextureBlock* last = nullptr;
    uint64_t total = 0;
    TextureBlock* previous = nullptr;
    TextureBlock* block = gRover;
    do {
        if (Busy(block)) {
            first = nullptr;
            total = 0;
        } else {
            // The ring wraps from the top of memory to the bottom: a run never spans that seam.
            if (first && previous && block->start < previous->start) {
                first = nullptr;
                total = 0;
            }
            if (!first) first = block;
            total += block->size;
            if (total >= need) {
                last = block;
                break;
            }
        }
        previous = block;
        block = block->next;
    } while (block != gRover);
    if (!last) return 0;

    for (TextureBlock* b = first;; b = b->next) {
        if (b->record) b->record->resident = 0;
        if (b == last) break;
    }
    if (first != last) {
        TextureBlock* after = last->next;
        TextureBlock* b = first->next;
        while (true) {
            TextureBlock* next = b->next;
            b->record = nullptr;
            b->next = gSpare;
            gSpare = b;
            if (b == last) break;
            b = next;
        }
        first->next = after; // itself when the run took the whole ring
    }
    first->record = texture;
    first->size = static_cast<uint32_t>(total);
    if (total > need && gSpare) {
        // With no spare block left the texture keeps the whole run; the rest is free again once the
        // texture is evicted.
        TextureBlock* rest = gSpare;
        gSpare = rest->next;
        *rest = TextureBlock{first->next, nullptr, first->start + need, static_cast<uint32_t>(total - need)};
        first->next = rest;
        first->size = need;
    }
    gRover = first->next;
    texture->startAddress = first->start;
    texture->resident = 1;
    GameCard().Tmu().DownloadMipMap(first->start, texture->info);
    return 1;
}

int32_t TextureRingBlocks() {
    if (!gRover) return 0;
    int32_t n = 0;
    const TextureBlock* b = gRover;
    do {
        ++n;
        b = b->next;
    } while (b != gRover);
    return n;
}

uint32_t TextureRingFreeBytes() {
    if (!gRover) return 0;
    uint32_t bytes = 0;
    const TextureBlock* b = gRover;
    do {
        if (!b->record) bytes += b->size;
        b = b->next;
    } while (b != gRover);
    return bytes;
}
