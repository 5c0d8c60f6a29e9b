/*
 * Moves 8-bit pictures between BMP and TGA files, the game heap, the display's frame and its
 * surfaces. The readers check the header and hand over a heap block, which either stays with the
 * caller or goes into a table that FreeAllBitmaps frees together. Rows keep the order of the file,
 * bottom row first in the BMP layout written here, so GrabScreenRect turns the frame over before a
 * writer gets it. Surfaces are filled by plain index copy when an 8-bit picture fits, otherwise
 * through its colours and the display's palette.
 */
#include "frame/Bitmaps.h"

#include <cstring>
#include <vector>

#include "frame/DebugPrint.h"
#include "frame/Display.h"
#include "frame/GameFile.h"
#include "frame/GameHeap.h"
#include "frame/LittleEndian.h"
#include "frame/Palettes.h"
#include "frame/ResourcePack.h"

namespace {

// Only the first gBitmapCount entries count; a null among them is skipped when freeing.
uint8_t* gBitmapTable[kBitmapManagerSize];
int32_t gBitmapCount = 0;
bool gBitmapTableZeroed = false;

// Takes 64-bit values so that a negated height can be passed without overflow. With both sides at
// most 8192, a padded 8-bit picture needs at most 8192 x 8192 = 67,108,864 bytes, which fits the
// 32-bit size given to GameAlloc.
bool SaneSize(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kBitmapSideLimit && height <= kBitmapSideLimit;
}

// The 40 bytes from p must be readable, which is why callers make sure of 54 bytes before they
// pass offset 14.
BitmapInfoHeader ParseInfoHeader(const uint8_t* p) {
    BitmapInfoHeader h;
    h.biSize = Le32(p);
    h.biWidth = static_cast<int32_t>(Le32(p + 4));
    h.biHeight = static_cast<int32_t>(Le32(p + 8));
    h.biPlanes = Le16(p + 12);
    h.biBitCount = Le16(p + 14);
    h.biCompression = Le32(p + 16);
    h.biSizeImage = Le32(p + 20);
    h.biXPelsPerMeter = static_cast<int32_t>(Le32(p + 24));
    h.biYPelsPerMeter = static_cast<int32_t>(Le32(p + 28));
    h.biClrUsed = Le32(p + 32);
    h.biClrImportant = Le32(p + 36);
    return h;
}

// The writers take the colours from the screen itself: no primary surface or no palette on it, no file.
const plat::PaletteEntry* PrimaryEntries() {
    plat::Palette8* palette = gPrimarySurface ? gPrimarySurface->GetPalette() : nullptr;
    return palette ? palette->Entries() : nullptr;
}

// The colours a device-context copy maps to: the screen's, else the current palette's.
const plat::PaletteEntry* DisplayEntries() {
    if (const plat::PaletteEntry* entries = PrimaryEntries()) return entries;
    return gDisplayPalette ? gDisplayPalette->Entries() : nullptr;
}

} // namespace

// Accepts one layout: 14 bytes of file header, 40 of information header, 256 colours of four
// bytes, then the rows, so 14 + 40 + 1024 = 1078. The colours are not read, and a negative height
// is refused. The outputs are written only on success, and the caller then owns the block.
int32_t ParseBmpImage(const uint8_t* data, uint32_t size, int32_t* width, int32_t* height, uint8_t** pixels) {
    if (!data || size < 54 || data[0] != 'B' || data[1] != 'M') return 0;
    BitmapInfoHeader h = ParseInfoHeader(data + 14);
    if (h.biSize != 40 || h.biPlanes != 1 || h.biBitCount != 8 || h.biCompression != 0) return 0;
    if (!SaneSize(h.biWidth, h.biHeight)) return 0;
    // Rows are padded to four bytes: a width of 5 gives (5 + 3) & ~3 = 8.
    const int64_t pitch = (static_cast<int64_t>(h.biWidth) + 3) & ~int64_t{3};
    const int64_t bytes = pitch * h.biHeight;
    // Checked before the copy, so an entry cut short is refused instead of being read past its
    // end.
    if (1078 + bytes > size) return 0;
    uint8_t* copy = static_cast<uint8_t*>(GameAlloc(static_cast<uint32_t>(bytes)));
    if (!copy) return 0;
    std::memcpy(copy, data + 1078, static_cast<size_t>(bytes));
    *width = h.biWidth;
    *height = h.biHeight;
    *pixels = copy;
    return 1;
}

int32_t ReadBmpImage(int32_t* width, int32_t* height, uint8_t** pixels, const char* name) {
    uint32_t size = 0;
    uint8_t* data = static_cast<uint8_t*>(ReadPackEntry(name, &size, nullptr));
    if (!data) return 0;
    int32_t ok = ParseBmpImage(data, size, width, height, pixels);
    // The pixels were copied out, so the entry can go whether or not it was accepted.
    GameFree(data);
    return ok;
}

// The pixels are the caller's to free, and info is untouched on failure. The pitch is worked out
// again because ParseBmpImage reports only the width.
int32_t LoadBitmapInfo(BitmapInfo* info, const char* name) {
    int32_t w = 0, h = 0;
    uint8_t* pixels = nullptr;
    if (!ReadBmpImage(&w, &h, &pixels, name)) return 0;
    info->m_width = w;
    info->m_height = h;
    info->m_pitch = (w + 3) & ~3;
    info->m_pixels = pixels;
    return 1;
}

// Once the block is in the table, FreeAllBitmaps frees it, so the caller must not free it as well.
int32_t LoadBitmapFile(BitmapInfo* info, const char* name) {
    if (!LoadBitmapInfo(info, name)) return 0;
    RegisterBitmap(info->m_pixels);
    return 1;
}

void PackBitmapRows(BitmapInfo* info) {
    if (!info->m_pixels || info->m_pitch <= info->m_width) return;
    // Rows move towards the start, so they must go in rising order or a row would overwrite one
    // not yet moved. With width 5 and pitch 8, row 1 moves from byte 8 to byte 5 and overlaps
    // itself, hence memmove; row 0 is already in place.
    for (int32_t y = 1; y < info->m_height; ++y)
        std::memmove(info->m_pixels + static_cast<size_t>(y) * info->m_width,
                     info->m_pixels + static_cast<size_t>(y) * info->m_pitch,
                     static_cast<size_t>(info->m_width));
    info->m_pitch = info->m_width;
}

// Unlike ParseBmpImage, this goes by the header's colour count, so the pixels may start before
// offset 1078: with 16 colours they start at 54 + 16 * 4 = 118. On failure info is left as it was.
int32_t ReadBmpFile(BitmapInfo* info, const char* name) {
    FILE* f = OpenGameFile(name, "rb");
    if (!f) return 0;
    uint8_t header[54];
    int32_t result = 0;
    uint8_t* pixels = nullptr;
    // Runs once; a break leads to the shared clean-up below, which also frees a block that was
    // only partly filled.
    do {
        if (std::fread(header, 1, 54, f) != 54 || header[0] != 'B' || header[1] != 'M') break;
        BitmapInfoHeader h = ParseInfoHeader(header + 14);
        if (h.biSize != 40 || h.biPlanes != 1 || h.biBitCount != 8 || h.biCompression != 0) break;
        if (!SaneSize(h.biWidth, h.biHeight)) break;
        const int64_t pitch = (static_cast<int64_t>(h.biWidth) + 3) & ~int64_t{3};
        const int64_t bytes = pitch * h.biHeight;
        // In the BMP format a zero here means the full table, 256 colours at 8 bits.
        uint32_t colours = h.biClrUsed ? h.biClrUsed : 256;
        if (colours > 256) break;
        if (std::fseek(f, static_cast<long>(colours) * 4, SEEK_CUR) != 0) break;
        pixels = static_cast<uint8_t*>(GameAlloc(static_cast<uint32_t>(bytes)));
        if (!pixels) break;
        if (std::fread(pixels, 1, static_cast<size_t>(bytes), f) != static_cast<size_t>(bytes)) break;
        info->m_width = h.biWidth;
        info->m_height = h.biHeight;
        info->m_pitch = static_cast<int32_t>(pitch);
        info->m_pixels = pixels;
        // The block now belongs to info; clearing the local keeps the clean-up from freeing it.
        pixels = nullptr;
        result = 1;
    } while (false);
    GameFree(pixels);
    std::fclose(f);
    return result;
}

int32_t LoadTextureBitmap(BitmapInfo* info, const char* name) {
    if (!ReadBmpFile(info, name)) return 0;
    RegisterBitmap(info->m_pixels);
    return 1;
}

// Shared by reader and writer, so the header written is one the reader accepts. Bytes 12 to 15
// hold the width and height, which the writer fills in and the reader leaves out of its
// comparison.
static const uint8_t kTgaHeader[18] = {0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0};

// The pixels come back unpadded and in the order of the file; the colour map is read only to get
// past it. The caller frees the block. A file that cannot be opened returns 0 without a message,
// while a damaged one is reported by name.
int32_t ReadTga8(int32_t* width, int32_t* height, uint8_t** pixels, const char* name) {
    FILE* f = OpenGameFile(name, "rb");
    if (!f) return 0;
    uint8_t h[18];
    uint8_t map[768];
    int32_t result = 0;
    const char* fault = nullptr;
    if (std::fread(h, 1, 18, f) == 18) {
        bool match = true;
        for (int i = 0; i < 18; ++i)
            if (i < 12 || i > 15) match = match && h[i] == kTgaHeader[i];
        const int32_t w = Le16(h + 12), hh = Le16(h + 14);
        if (!match) {
            fault = "its header is not that of an 8-bit picture with a colour map";
        } else if (w <= 0 || hh <= 0) {
            fault = "it has no width or no height";
        } else if (std::fread(map, 1, 768, f) != 768) {
            fault = "it ends inside its colour map";
        } else {
            // Each side is at most 65,535, so the product, at most 4,294,836,225, still fits the
            // 32-bit size for GameAlloc.
            const size_t bytes = static_cast<size_t>(w) * hh;
            uint8_t* data = static_cast<uint8_t*>(GameAlloc(static_cast<uint32_t>(bytes)));
            if (data && std::fread(data, 1, bytes, f) == bytes) {
                *width = w;
                *height = hh;
                *pixels = data;
                result = 1;
            } else {
                // A failed allocation gives no message, since the file is not at fault then.
                if (data) fault = "it ends before the pixels its header counts";
                GameFree(data);
            }
        }
    } else {
        fault = "it is shorter than its header";
    }
    std::fclose(f);
    if (fault) DebugPrint("Picture %s is damaged (%s): it is not shown\n", name, fault);
    return result;
}

int32_t WriteTga8WithPalette(int32_t width, int32_t height, const uint8_t* pixels, const char* name,
                             const plat::PaletteEntry* palette) {
    // Checked before the file is opened for writing, which would empty an existing one. The sides
    // may go up to 65,535 because the header stores them in 16 bits.
    if (!palette || !pixels || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) return 0;
    FILE* f = OpenGameFile(name, "wb");
    if (!f) return 0;
    uint8_t h[18];
    std::memcpy(h, kTgaHeader, 18);
    Put16(h + 12, static_cast<uint16_t>(width));
    Put16(h + 14, static_cast<uint16_t>(height));
    uint8_t map[768];
    // The map stores blue, green, red, so colour 2 fills bytes 6, 7 and 8 in that order.
    for (int i = 0; i < 256; ++i) {
        map[i * 3] = palette[i].blue;
        map[i * 3 + 1] = palette[i].green;
        map[i * 3 + 2] = palette[i].red;
    }
    const size_t bytes = static_cast<size_t>(width) * height;
    bool ok = std::fwrite(h, 1, 18, f) == 18 && std::fwrite(map, 1, 768, f) == 768 &&
              std::fwrite(pixels, 1, bytes, f) == bytes;
    // fclose stands first so that it runs even after a failed write, and its own failure counts
    // because buffered bytes may only be written then.
    ok = std::fclose(f) == 0 && ok;
    return ok ? 1 : 0;
}

int32_t WriteTga8(int32_t width, int32_t height, const uint8_t* pixels, const char* name) {
    return WriteTga8WithPalette(width, height, pixels, name, PrimaryEntries());
}

std::vector<uint8_t> EncodeBmp8(int32_t width, int32_t height, const uint8_t* pixels,
                                const plat::PaletteEntry* palette) {
    if (!pixels || !SaneSize(width, height)) return {};
    const size_t pitch = (static_cast<size_t>(width) + 3) & ~size_t{3};
    // Zero-filled, so the row padding, each colour's fourth byte and the header fields not set
    // below, compression among them, need no further step. A picture of 5 x 2 has a pitch of 8 and
    // takes 1078 + 16 = 1094 bytes.
    std::vector<uint8_t> b(1078 + pitch * height, 0);
    uint8_t* h = b.data();
    h[0] = 'B';
    h[1] = 'M';
    Put32(h + 2, static_cast<uint32_t>(b.size()));
    Put32(h + 10, 1078);
    Put32(h + 14, 40);
    Put32(h + 18, static_cast<uint32_t>(width));
    // A positive height tells a BMP reader that the bottom row comes first, so the pixels must
    // arrive in that order.
    Put32(h + 22, static_cast<uint32_t>(height));
    Put16(h + 26, 1);
    Put16(h + 28, 8);
    Put32(h + 34, static_cast<uint32_t>(pitch * height));
    Put32(h + 46, 256);
    Put32(h + 50, 256);
    for (int i = 0; palette && i < 256; ++i) {
        h[54 + i * 4] = palette[i].blue;
        h[55 + i * 4] = palette[i].green;
        h[56 + i * 4] = palette[i].red;
    }
    // Source rows lie width bytes apart, the file's rows pitch bytes apart.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(h + 1078 + pitch * y, pixels + static_cast<size_t>(y) * width, width);
    return b;
}

int32_t WriteBmp8WithPalette(int32_t width, int32_t height, const uint8_t* pixels, const char* name,
                             const plat::PaletteEntry* palette) {
    // EncodeBmp8 would take a null palette and make every colour black, so null is refused here.
    // Encoding before opening leaves an existing file alone when the picture is refused.
    if (!palette) return 0;
    const std::vector<uint8_t> bytes = EncodeBmp8(width, height, pixels, palette);
    if (bytes.empty()) return 0;
    FILE* f = OpenGameFile(name, "wb");
    if (!f) return 0;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    return ok ? 1 : 0;
}

int32_t WriteBmp8(int32_t width, int32_t height, const uint8_t* pixels, const char* name) {
    return WriteBmp8WithPalette(width, height, pixels, name, PrimaryEntries());
}

// Copies part of the display's frame into an unpadded heap block that the caller frees. Right and
// bottom are exclusive, and a rectangle reaching outside the frame is refused, not clipped.
int32_t GrabScreenRect(ImageRecord* image, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const int32_t width = right - left, height = bottom - top;
    if (!image || !gSurfaceDesc.m_surface || width <= 0 || height <= 0) return 0;
    if (left < 0 || top < 0 || right > gSurfaceDesc.m_width || bottom > gSurfaceDesc.m_height) return 0;
    uint8_t* copy = static_cast<uint8_t*>(GameAlloc(static_cast<uint32_t>(width * height)));
    if (!copy) return 0;
    // Turns the picture over: with top 10 and bottom 13, row 10 goes to row 3 - 1 - 0 = 2 of the
    // copy and row 12 to row 0.
    for (int32_t y = top; y < bottom; ++y)
        std::memcpy(copy + static_cast<size_t>(height - 1 - (y - top)) * width,
                    gSurfaceDesc.m_surface + static_cast<size_t>(y) * gSurfaceDesc.m_pitch + left, width);
    image->m_width = static_cast<int16_t>(width);
    image->m_height = static_cast<int16_t>(height);
    image->m_pixels = copy;
    return 1;
}

int32_t SaveScreenTga(const char* name) {
    ImageRecord image{};
    if (!GrabScreenRect(&image, 0, 0, gScreenWidth, gScreenHeight)) return 0;
    int32_t ok = WriteTga8(image.m_width, image.m_height, image.m_pixels, name);
    GameFree(image.m_pixels);
    return ok;
}

// Register a block at most once: duplicates are not detected, and FreeAllBitmaps would free both
// entries. When the table is full the pointer is not recorded and stays the caller's concern.
int32_t RegisterBitmap(uint8_t* pixels) {
    if (gBitmapCount >= kBitmapManagerSize) {
        DebugPrint("bitmap manager: table full, bitmap not registered\n");
        return 0;
    }
    gBitmapTable[gBitmapCount++] = pixels;
    return 1;
}

// Forgets the blocks without freeing them, so FreeAllBitmaps has to come first if they are to be
// released. The table is cleared just once, as entries past the count are not read.
void ResetBitmapManager() {
    if (!gBitmapTableZeroed) {
        std::memset(gBitmapTable, 0, sizeof gBitmapTable);
        gBitmapTableZeroed = true;
    }
    gBitmapCount = 0;
}

// Each freed entry becomes null, so a second call does not free it again. The count stays, and the
// slots are used again only after ResetBitmapManager.
void FreeAllBitmaps() {
    int32_t freed = 0;
    for (int32_t i = 0; i < gBitmapCount; ++i) {
        if (!gBitmapTable[i]) continue;
        GameFree(gBitmapTable[i]);
        gBitmapTable[i] = nullptr;
        ++freed;
    }
    DebugLog("bitmap manager: deleted %d bitmaps\n", freed);
}

int32_t BitmapManagerCount() {
    return gBitmapCount;
}

// The clip is the picture's own width and height, so the destination must have room for that much.
// With width 100 and x = -10, left is 0 and right is 90, and each row is read from source column
// 10. Returns 0 only for a missing or non-8-bit header; having nothing to draw counts as success.
int32_t BlitDib8Clipped(uint8_t* destination, int32_t pitch, int32_t x, int32_t y,
                        const BitmapInfoHeader* header, const uint8_t* bits) {
    if (!header || header->biBitCount != 8) return 0;
    const int32_t width = header->biWidth, height = header->biHeight;
    int32_t left = x > 0 ? x : 0, top = y > 0 ? y : 0;
    int32_t right = x + width < width ? x + width : width;
    int32_t bottom = y + height < height ? y + height : height;
    if (left >= right || top >= bottom || !destination || !bits) return 1;
    // Rounds the row's bits up to whole 32-bit units: width 5 gives (40 + 31) / 32 = 2, times 4 is
    // 8 bytes.
    const int64_t stride = (static_cast<int64_t>(header->biBitCount) * width + 31) / 32 * 4;
    for (int32_t dy = bottom - 1; dy >= top; --dy) {
        int32_t sy = dy - y; // row from the top of the picture
        const uint8_t* src = bits + (height - 1 - sy) * stride + (left - x);
        std::memcpy(destination + static_cast<int64_t>(dy) * pitch + left, src, right - left);
    }
    return 1;
}

// The two areas must not overlap, since rows go through memcpy. A negative stride walks upwards
// from the row passed in.
void CopyRowsStrided(uint8_t* destination, const uint8_t* source, int32_t bytesPerRow, int32_t rows,
                     int32_t destinationStride, int32_t sourceStride) {
    if (bytesPerRow <= 0 || rows <= 0) return;
    for (int32_t r = 0; r < rows; ++r)
        std::memcpy(destination + static_cast<int64_t>(r) * destinationStride,
                    source + static_cast<int64_t>(r) * sourceStride, bytesPerRow);
}

// Fills the surface from a whole BMP file held in memory: 8-bit DIBs by index, others through colours.
static bool FillSurfaceFromBmp(plat::Surface8& surface, const uint8_t* data, uint32_t size) {
    if (size < 54 || data[0] != 'B' || data[1] != 'M') return false;
    BitmapInfoHeader h = ParseInfoHeader(data + 14);
    if (h.biSize < 40 || h.biCompression != 0 || h.biPlanes != 1) return false;
    // A negative height marks rows stored top first; widening before the negation keeps the
    // smallest int32_t from overflowing.
    const int64_t rows = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
    if (!SaneSize(h.biWidth, rows)) return false;
    const int64_t stride = (static_cast<int64_t>(h.biBitCount) * h.biWidth + 31) / 32 * 4;
    // The pixel position comes from the file header here, so shorter colour tables and longer
    // information headers are accepted.
    const uint32_t offset = Le32(data + 10);
    if (static_cast<int64_t>(offset) + stride * rows > size) return false;
    const uint8_t* bits = data + offset;
    plat::Surface8::Locked locked;
    if (!surface.Lock(&locked)) return false;
    bool ok = true;
    // This way keeps the index numbers and ignores the file's colours. A picture stored top first
    // or larger than the surface must take the other way, as BlitDib8Clipped neither reads that
    // row order nor knows the surface's size.
    if (h.biBitCount == 8 && h.biHeight > 0 && h.biWidth <= locked.width && h.biHeight <= locked.height) {
        BlitDib8Clipped(locked.px, locked.pitch, 0, 0, &h, bits);
    } else {
        // Through the colours, as a device-context copy would.
        std::vector<plat::PaletteEntry> colours(256, plat::PaletteEntry{0, 0, 0, 0});
        // Up to 8 bits, pixels are indices into the table after the information header, stored
        // blue first and so swapped here. Colours the file does not supply stay black.
        if (h.biBitCount <= 8) {
            uint32_t count = h.biClrUsed ? h.biClrUsed : 256;
            if (count > 256) count = 256;
            const uint32_t table = 14 + h.biSize;
            for (uint32_t i = 0; i < count && table + i * 4 + 3 < size; ++i)
                colours[i] = {data[table + i * 4 + 2], data[table + i * 4 + 1], data[table + i * 4], 0};
        }
        plat::PaletteEntry fallback[256];
        MakeDefaultPalette(fallback);
        const plat::PaletteEntry* target = DisplayEntries() ? DisplayEntries() : fallback;
        plat::Canvas8::Dib dib{h.biWidth, h.biHeight, h.biBitCount, colours.data(), bits};
        // The mapped copy gets the surface itself, not the locked pixels, so the lock is given
        // back first. This branch returns on its own and does not reach the Unlock below.
        surface.Unlock();
        ok = plat::Canvas8::StretchDibMapped(surface, target,
                                             plat::Rect{0, 0, h.biWidth, static_cast<int32_t>(rows)}, dib,
                                             plat::Rect{0, 0, h.biWidth, static_cast<int32_t>(rows)});
        return ok;
    }
    surface.Unlock();
    return ok;
}

// The surface takes its size from the header; the last two arguments are ignored. The caller owns
// the result, and a surface that could not be filled is dropped when its owning pointer goes out
// of scope.
plat::Surface8* LoadBitmapSurface(plat::Display2D* directDraw, const char* name, int32_t, int32_t) {
    if (!directDraw) return nullptr;
    uint32_t size = 0;
    uint8_t* data = static_cast<uint8_t*>(ReadPackEntry(name, &size, nullptr));
    if (!data) return nullptr;
    plat::Surface8* result = nullptr;
    if (size >= 54 && data[0] == 'B' && data[1] == 'M') {
        BitmapInfoHeader h = ParseInfoHeader(data + 14);
        const int64_t rows = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
        if (SaneSize(h.biWidth, rows)) {
            auto surface = directDraw->CreateSurface(h.biWidth, static_cast<int32_t>(rows));
            if (surface && FillSurfaceFromBmp(*surface, data, size)) result = surface.release();
        }
    }
    GameFree(data);
    return result;
}

// Returns 0 for success and -1 for failure, unlike the loaders that return 1 and 0.
int32_t ReloadBitmapSurface(plat::Surface8* surface, const char* name) {
    constexpr int32_t kFail = -1;
    if (!surface) return kFail;
    uint32_t size = 0;
    uint8_t* data = static_cast<uint8_t*>(ReadPackEntry(name, &size, nullptr));
    if (!data) return kFail;
    surface->Restore();
    bool ok = FillSurfaceFromBmp(*surface, data, size);
    GameFree(data);
    return ok ? 0 : kFail;
}

// Stretches the chosen part of the bitmap over the whole surface. A width or height of 0 means the
// bitmap's full side, also for a negative height. Returns 0 for success and -1 for failure.
int32_t CopyBitmapToSurface(plat::Surface8* surface, const plat::Canvas8::Dib* bitmap, int32_t x, int32_t y,
                            int32_t width, int32_t height) {
    constexpr int32_t kFail = -1;
    if (!surface || !bitmap) return kFail;
    surface->Restore();
    if (width == 0) width = bitmap->width;
    if (height == 0) height = bitmap->height < 0 ? -bitmap->height : bitmap->height;
    plat::PaletteEntry fallback[256];
    MakeDefaultPalette(fallback);
    const plat::PaletteEntry* target = DisplayEntries() ? DisplayEntries() : fallback;
    bool ok = plat::Canvas8::StretchDibMapped(*surface, target,
                                              plat::Rect{0, 0, surface->Width(), surface->Height()}, *bitmap,
                                              plat::Rect{x, y, x + width, y + height});
    return ok ? 0 : kFail;
}
