#pragma once
#include <cstdint>
#include <vector>

#include "platform/display2d/Display2D.h"
#include "platform/gdi/Canvas8.h"

struct BitmapInfo {
    int32_t m_width;
    int32_t m_height;
    int32_t m_pitch;   // width rounded up to 4
    uint8_t* m_pixels; // height x pitch, bottom row first
};

struct ImageRecord {
    int16_t m_width;
    int16_t m_height;
    uint8_t* m_pixels;
};

// The 40-byte information header of a device-independent bitmap.
struct BitmapInfoHeader {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

constexpr int32_t kBitmapManagerSize = 8000;
// Largest picture a reader accepts; far above any screen or texture of the game.
constexpr int32_t kBitmapSideLimit = 8192;

int32_t ReadBmpImage(int32_t* width, int32_t* height, uint8_t** pixels, const char* name);
int32_t LoadBitmapInfo(BitmapInfo* info, const char* name);
int32_t LoadBitmapFile(BitmapInfo* info, const char* name);
int32_t ReadBmpFile(BitmapInfo* info, const char* name);
int32_t LoadTextureBitmap(BitmapInfo* info, const char* name);
int32_t ReadTga8(int32_t* width, int32_t* height, uint8_t** pixels, const char* name);
int32_t WriteTga8(int32_t width, int32_t height, const uint8_t* pixels, const char* name);
int32_t WriteBmp8(int32_t width, int32_t height, const uint8_t* pixels, const char* name);
// The same writers with the colours given (the tools have no display).
int32_t WriteTga8WithPalette(int32_t width, int32_t height, const uint8_t* pixels, const char* name,
                             const plat::PaletteEntry* palette);
int32_t WriteBmp8WithPalette(int32_t width, int32_t height, const uint8_t* pixels, const char* name,
                             const plat::PaletteEntry* palette);
// An 8-bit BMP file in memory as the writers lay it out: the 256 colours of the palette (all black
// when null), then the rows of width pixels in the order given (the file's: bottom row first), each
// padded to four bytes. Empty for a size the readers would refuse or no pixels.
std::vector<uint8_t> EncodeBmp8(int32_t width, int32_t height, const uint8_t* pixels,
                                const plat::PaletteEntry* palette);
int32_t GrabScreenRect(ImageRecord* image, int32_t left, int32_t top, int32_t right, int32_t bottom);
int32_t SaveScreenTga(const char* name);

// Moves a loaded bitmap's rows together in place, so that its width is its row pitch (the software
// drawing's textures are laid out so).
void PackBitmapRows(BitmapInfo* info);

int32_t RegisterBitmap(uint8_t* pixels);
void ResetBitmapManager();
void FreeAllBitmaps();
int32_t BitmapManagerCount();

// Parses an 8-bit BMP image held in memory (a pack entry); 1 or 0. Pixels come from offset 1078.
int32_t ParseBmpImage(const uint8_t* data, uint32_t size, int32_t* width, int32_t* height, uint8_t** pixels);

plat::Surface8* LoadBitmapSurface(plat::Display2D* directDraw, const char* name, int32_t width,
                                  int32_t height);
int32_t ReloadBitmapSurface(plat::Surface8* surface, const char* name);
int32_t CopyBitmapToSurface(plat::Surface8* surface, const plat::Canvas8::Dib* bitmap, int32_t x, int32_t y,
                            int32_t width, int32_t height);
int32_t BlitDib8Clipped(uint8_t* destination, int32_t pitch, int32_t x, int32_t y,
                        const BitmapInfoHeader* header, const uint8_t* bits);
void CopyRowsStrided(uint8_t* destination, const uint8_t* source, int32_t bytesPerRow, int32_t rows,
                     int32_t destinationStride, int32_t sourceStride);

// Loose picture files into the display's off-screen surfaces, each with its own palette.
int32_t LoadBitmapToSurfaceSlot(const char* file, int32_t ignored, int32_t slot, int32_t colourKey);
int32_t LoadBitmapToSmallSurface(const char* file);
int32_t LoadBitmapToExtraSurface(const char* file);
// Rotates 60 horizontal bands of a slot surface's bottom rows onto the top of the back buffer.
void DrawWavingBands(int32_t slot, int32_t bandHeight, int32_t baseX, int32_t baseY, int32_t stepX,
                     int32_t stepY, float frequency, float frequencyY, float speed, float speedY,
                     float amplitude, float amplitudeY);
