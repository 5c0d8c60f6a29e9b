#pragma once
#include <cstdint>

#include "frame/GameHeap.h"
#include "render/PolygonRecord.h"

struct Sprite3D;
struct TextureRecord;

// Sequence flag bits.
enum SequenceFlag : uint8_t {
    kSequenceLoop = 0x01,       // the frame index runs modulo the frame count
    kSequenceHold = 0x02,       // past the last frame the last one stays
    kSequenceDepthBias = 0x04,  // textures drawn towards the viewer; the sprite's second layer is on
    kSequenceDepthShape = 0x08, // cleared with 0x04
    kSequenceBright = 0x10,     // alpha from brightness; the sprite is translucent while shown
    kSequenceDark = 0x20,       // black with alpha from darkness (without 0x10)
    kSequenceTexelsKept = 0x80, // the earlier build's frame block holds the texels and the shapes
};

// Largest frame side a sequence file may give: the largest texture side.
constexpr int32_t kSequenceFrameSideLimit = 256;
// Most frames one direction may have; far above any animation of the game.
constexpr int32_t kSequenceFramesLimit = 1024;
constexpr int32_t kSequenceHeaderBytes = 16;

// The header of a sequence file and where its frames start in the bytes.
struct SequenceFileView {
    int32_t width, height, frameCount, frameSize;
    const uint8_t* frames;
};
// Checks a sequence file against the stored frames its creator expects: the counts must agree, the
// frame sides lie in 1..256, frame size = width x height, and every frame lie inside the bytes.
// *fault (when given) receives what is wrong with a file that is refused.
bool ParseSequenceFile(const uint8_t* data, uint32_t size, int32_t expectedFrames, SequenceFileView* out,
                       const char** fault = nullptr);

// The shared animation of one kind of sprite: frames for each of 1, 2, 4 or 8 view directions, each a
// texture. Directions past the half turn are not stored; they show the opposite side's frames mirrored.
// Built from "media\\sprites\\<name>.sqc" in the resource pack, or else from the bitmaps
// "sprites\\<name><direction><frame>.bmp", whose frames then go to a loose file of the same path.
class Sequence {
public:
    Sequence() = default;
    // Ends the process with kExitSequenceFrameMissing when the file is missing or refused and a frame
    // bitmap is missing. A shape that cannot be (another direction count, no frames, no ticks) makes
    // a sequence with no frames, which shows nothing.
    Sequence(const char* name, int32_t framesPerDirection, int32_t directions, int32_t loopTicks,
             float worldWidth, uint32_t flags);
    ~Sequence() { Release(); }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;

    GAME_HEAP_OPERATORS

    // The creator's numbers and an empty frame table; false (no table) when they make no sequence.
    bool SetShape(int32_t framesPerDirection, int32_t directions, int32_t loopTicks, float worldWidth,
                  uint32_t flags);
    // The frames of a sequence file's bytes; false, with nothing made, when the file is refused.
    bool ReadFrames(const uint8_t* data, uint32_t size);
    // The frames from their bitmaps, and the loose file written; false when a bitmap is missing.
    bool BuildFromBitmaps(const char* name);

    // Puts the frame for the viewing angle and the ticks since the animation started into the sprite.
    // 0 (the sprite untouched) once a sequence that neither loops nor holds has run out.
    int32_t SetFrame(Sprite3D* sprite, int16_t angle, uint32_t time) const;
    // Frees the frame table; the textures belong to the texture manager.
    void Release();

    int32_t StoredFrames() const { return m_framesPerDirection * (m_directions / 2 + 1); }
    TextureRecord* Frame(int32_t direction, int32_t frame) const {
        return m_frames ? m_frames[direction * m_framesPerDirection + frame] : nullptr;
    }

    // The earlier build's entries point at 8-bit texels, kept in the same block behind the table and
    // each frame's depth shape (see KeepTexels).
    TextureRecord** m_frames = nullptr;
    int16_t m_framesPerDirection = 0;
    int16_t m_directions = 0;
    int32_t m_loopTicks = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    float m_worldHeight = 0.0f;
    float m_worldWidth = 0.0f;
    float m_rate = 0.0f; // frames a tick
    int16_t m_shift = 0;
    int16_t m_offset = 0;
    uint8_t m_flags = 0;

private:
    uint32_t TextureFlags() const;
    // The frame table grown into one block: the entries, then each frame's depth shape, then the
    // stored frames' texels, which the entries point at (stored frame i at i x frame size). False,
    // the table left as it was, without memory.
    bool KeepTexels(const uint8_t* frames, int32_t width, int32_t height);
    TextureImage* Shapes() const;
    // Each frame's depth shape: from the z-map width file "sprites\\<name>.zmw" with flag 0x08, else
    // from the frame and world widths (a file that does not read, or a width outside 1 .. the frame
    // width, takes the growing formula).
    void MakeDepthShapes(const char* name);
    // Fills every direction's entries from the stored ones: direction d past the half turn takes the
    // entries of directions - d.
    void MirrorDirections();
    void SetSizes(int32_t width, int32_t height);
};

// The depth shapes of the earlier build's sequences, cached by four keys: a new record takes its pixels
// from BuildSequenceShapePixels. This build adds none, so the cache stays empty.
struct SequenceShape {
    int16_t width, height;
    uint8_t* pixels;
};
SequenceShape* FindSequenceShape(int32_t a, int32_t b, int32_t c, float d);
// A width x height block (GameAlloc) holding a hemisphere of radius c / 2 whose depth grows with d;
// null when the block cannot be had.
uint8_t* BuildSequenceShapePixels(int32_t width, int32_t height, int32_t c, float d);
// Reads count whole numbers from a z-map width file (text) into values: 1, or 0 when the file does
// not open or a number is missing or does not fit 16 bits (the values read so far stay).
int32_t LoadZMapSequence(const char* name, int32_t count, int16_t* values);
void ClearSequenceCache();
void FreeSequenceCache();
int32_t SequenceCacheCount();
