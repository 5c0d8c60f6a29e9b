#pragma once
#include <cstdint>

namespace plat {
class Surface8;
}

// Flat screen sprites: blit sprites, a plain 8-bit image copied to the screen (the HUD's icons and
// panels), and run-length sprites, whose runs skip their transparent pixels when drawn into the 8-bit
// frame. Each kind has a doubly linked list of sprites to draw; a sprite is in at most one list, and
// one in none has null links.

struct BlitSprite {
    int16_t x, y;          // the top-left pixel on the screen
    int16_t width, height; // in pixels
    uint8_t* pixels;       // width x height palette indices, rows of exactly width, top row first
    BlitSprite* next;
    BlitSprite* previous;
    plat::Surface8* surface; // the earlier build's: the picture in an off-screen surface, keyed on 254
};

struct RleSprite {
    int16_t x, y;
    int16_t width, height;
    int32_t packedLength;
    uint8_t* packed; // per row, top first: (index, count) pairs whose counts add up to the width
    RleSprite* next;
    RleSprite* previous;
};

template <typename Sprite> struct SpriteList {
    Sprite* first;
    Sprite* last;
};
extern SpriteList<BlitSprite> gBlitSpriteList;
extern SpriteList<RleSprite> gRleSpriteList;

// Reads an 8-bit uncompressed bitmap into the sprite's size and pixels (the earlier build: into an
// off-screen surface). A file that is missing, not such a bitmap, or shorter than its rows is
// reported and leaves the sprite as it was; its position and links are never touched.
void LoadNewSpriteDDBlitData(BlitSprite* sprite, const char* name);
void FreeSpriteDDBlitData(BlitSprite* sprite);
BlitSprite* NewBlitSprite(); // size, position and links 0; null when the heap has no room
// Takes the sprite out of the blit list (a sprite in none is left alone).
void UnlinkSprite(BlitSprite* sprite);
// Puts the sprite at the end of the list, from wherever it was in it.
void LinkSprite(BlitSprite* sprite);
void PopSprite(); // unlinks the first sprite, if any
// The list, first to last, through the card.
void DrawBlitSprites();

// Loads and packs a bitmap; a bitmap that does not load, or no memory, ends the process.
void LoadNewRleSpriteData(RleSprite* sprite, const char* name);
void FreeRleSpriteData(RleSprite* sprite);
RleSprite* NewRleSprite();
void UnlinkRleSprite(RleSprite* sprite);
void LinkRleSprite(RleSprite* sprite);
void PopRleSprite();
// Every sprite of the list wholly on the 640 x 480 screen into the 8-bit frame; index 0 is not drawn.
void DrawRleSprites(uint8_t* frame, int32_t pitch);

// The runs of a bitmap stored bottom row first with the given pitch into out (room for 2 x width x
// height bytes); returns the packed length.
int32_t PackRleRows(const uint8_t* rows, int32_t width, int32_t height, int32_t pitch, uint8_t* out);
// The pixel data of a whole 8-bit bitmap file held in memory: its size and the offset of its rows
// (bottom first, each padded to four bytes). False unless it is 8-bit, uncompressed, of a size above
// 0 and its rows lie inside the bytes.
bool FindBitmapRows(const uint8_t* file, uint32_t size, int32_t* width, int32_t* height, uint32_t* offset);
