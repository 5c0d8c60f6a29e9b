/*
 * Turns sprite animations into a table of frame pointers, one entry per direction and frame, and
 * picks from it at draw time. A sequence is first given its numbers and an empty table, then its
 * frames come from a packed file or, failing that, from separate bitmaps. Only directions up to
 * the half turn are loaded; the others borrow their pointers afterwards, so the stored entries
 * must be filled first. In the software build the entries point at raw 8-bit texels inside the
 * table's own block, in the other build at texture records. The depth shapes come last, because
 * they need the frame width and that block.
 */
#include "render/Sequence.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/Bitmaps.h"
#include "frame/DebugPrint.h"
#include "frame/Display.h"
#include "frame/ExitCodes.h"
#include "frame/FatalError.h"
#include "frame/GameFile.h"
#include "frame/LittleEndian.h"
#include "frame/ResourcePack.h"
#include "render/PolygonRecord.h"
#include "render/Sprite3D.h"
#include "render/TextureLoad.h"
#include "render/TextureManager.h"

namespace {

// The software build keeps its frames as 8-bit texels and gives depth-biased sequences a depth shape.
constexpr bool kSoftwareFrames = PYXEN_BUILD;
// The path buffers are sized from this: 14 characters of folder, 64 of name, 4 of extension and
// the closing zero make 83, within 64 + 32.
constexpr int32_t kNameLimit = 64;
constexpr float kShapeGrowth = 0.7f, kShapeBase = 0.3f;

// A full turn is 2048 angle steps, so directions times 2^shift is 2048. The offset is half a
// direction's width: with 8 directions each spans 256 steps and the offset is 128. A single
// direction needs no offset, since shift 11 takes every masked angle to 0.
struct DirectionShape {
    int16_t directions, shift, offset;
};
// Direction 0 covers the angles within half a direction's width either side of 0.
constexpr DirectionShape kDirectionShapes[] = {{1, 11, 0}, {2, 10, 512}, {4, 9, 256}, {8, 8, 128}};

// True up to the half turn: 0 to 4 of 8 directions, 0 to 2 of 4, and every direction of 1 or 2.
// This must agree with the loops that load directions 0 to directions / 2.
bool Stored(int32_t d, int32_t directions) {
    return d <= directions - d;
}

} // namespace

// Writes *out only on success and *fault only on refusal, so a caller may preset either. The view
// points into data and is good only as long as those bytes are.
bool ParseSequenceFile(const uint8_t* data, uint32_t size, int32_t expectedFrames, SequenceFileView* out,
                       const char** fault) {
    auto refuse = [fault](const char* why) {
        if (fault) *fault = why;
        return false;
    };
    // Must come before the header reads, which take 16 bytes unconditionally.
    if (!data || size < static_cast<uint32_t>(kSequenceHeaderBytes))
        return refuse("it is shorter than its header");
    const auto width = static_cast<int32_t>(Le32(data));
    const auto height = static_cast<int32_t>(Le32(data + 4));
    const auto count = static_cast<int32_t>(Le32(data + 8));
    const auto frameSize = static_cast<int32_t>(Le32(data + 12));
    // The side limit also keeps width * height at 65536 or less, so the product below cannot
    // overflow.
    if (width < 1 || height < 1 || width > kSequenceFrameSideLimit || height > kSequenceFrameSideLimit)
        return refuse("its frame size is no picture's");
    if (count != expectedFrames || count < 1) return refuse("its frame count is not the sequence's");
    if (frameSize != width * height) return refuse("its frame bytes are not its width times its height");
    // Reckoned in 64 bits, so a large count cannot wrap round and pass as a small need. Bytes
    // beyond the last frame are accepted.
    const uint64_t need =
        kSequenceHeaderBytes + static_cast<uint64_t>(count) * static_cast<uint64_t>(frameSize);
    if (need > size) return refuse("it is shorter than the frames its header counts");
    *out = SequenceFileView{width, height, count, frameSize, data + kSequenceHeaderBytes};
    return true;
}

Sequence::Sequence(const char* name, int32_t framesPerDirection, int32_t directions, int32_t loopTicks,
                   float worldWidth, uint32_t flags) {
    // SetShape stands last, so it runs only for a usable name. When it is skipped or fails,
    // m_frames is null, which SetFrame takes as nothing to show.
    if (!name || std::strlen(name) > static_cast<size_t>(kNameLimit) ||
        !SetShape(framesPerDirection, directions, loopTicks, worldWidth, flags)) {
        DebugPrint("Sequence %s: %d frames, %d directions, %d ticks make no sequence\n",
                   name ? name : "(null)", framesPerDirection, directions, loopTicks);
        return;
    }
    char path[kNameLimit + 32];
    std::snprintf(path, sizeof path, "media\\sprites\\%s.sqc", name);
    uint32_t size = 0;
    auto* entry = static_cast<uint8_t*>(ReadPackEntry(path, &size, nullptr));
    const bool read = entry && ReadFrames(entry, size);
    const char* fault = "it does not fit its sequence";
    SequenceFileView view;
    // Parses again only to learn the reason for the message. If the bytes are in order and the
    // failure lay in keeping the texels, the preset text stands.
    if (entry && !read) ParseSequenceFile(entry, size, StoredFrames(), &view, &fault);
    GameFree(entry);
    if (read) {
        if (kSoftwareFrames && (m_flags & kSequenceDepthBias)) MakeDepthShapes(name);
        return;
    }
    if (entry) DebugPrint("Sequence file %s is damaged (%s): built from its bitmaps\n", path, fault);
    if (!BuildFromBitmaps(name))
        FatalError(kExitSequenceFrameMissing, "The sequence %s has neither its file nor all its frames\n",
                   name);
    if (kSoftwareFrames && (m_flags & kSequenceDepthBias)) MakeDepthShapes(name);
}

// The new block is had before the old table is freed, which is what leaves the table usable on
// failure. With 8 directions of 10 frames at 32 x 32 there are 80 entries but only 50 stored
// frames, so the texels take 51200 bytes.
bool Sequence::KeepTexels(const uint8_t* frames, int32_t width, int32_t height) {
    const size_t entries = static_cast<size_t>(m_directions) * static_cast<size_t>(m_framesPerDirection);
    const size_t head = entries * sizeof(TextureRecord*) + m_framesPerDirection * sizeof(TextureImage);
    const size_t frameSize = static_cast<size_t>(width) * static_cast<size_t>(height);
    const size_t bytes = frameSize * static_cast<size_t>(StoredFrames());
    auto* block = static_cast<uint8_t*>(GameAlloc(static_cast<uint32_t>(head + bytes)));
    if (!block) return false;
    GameFree(m_frames);
    m_frames = reinterpret_cast<TextureRecord**>(block);
    // Must be set before the shapes are cleared below: Shapes gives null without it.
    m_flags |= kSequenceTexelsKept;
    for (size_t i = 0; i < entries; ++i) m_frames[i] = nullptr;
    for (int32_t k = 0; k < m_framesPerDirection; ++k) Shapes()[k] = TextureImage{};
    uint8_t* texels = block + head;
    std::memcpy(texels, frames, bytes);
    for (int32_t d = 0; d <= m_directions / 2; ++d)
        for (int32_t k = 0; k < m_framesPerDirection; ++k) {
            const int32_t stored = d * m_framesPerDirection + k;
            // The entry is a plain texel address in the guise of a TextureRecord pointer; in this
            // build it must not be read as a record.
            m_frames[stored] =
                reinterpret_cast<TextureRecord*>(texels + frameSize * static_cast<size_t>(stored));
        }
    return true;
}

// The shapes begin right behind the pointer table. Without the flag the block ends there, hence
// the null.
TextureImage* Sequence::Shapes() const {
    if (!m_frames || !(m_flags & kSequenceTexelsKept)) return nullptr;
    const size_t entries = static_cast<size_t>(m_directions) * static_cast<size_t>(m_framesPerDirection);
    return reinterpret_cast<TextureImage*>(reinterpret_cast<uint8_t*>(m_frames) +
                                           entries * sizeof(TextureRecord*));
}

// Makes one shape for each frame index, shared by all directions. The shape pixels belong to the
// sequence cache, so they must not be used after FreeSequenceCache.
void Sequence::MakeDepthShapes(const char* name) {
    const int32_t n = m_framesPerDirection;
    TextureImage* shapes = Shapes();
    if (!shapes || m_width < 1) return;
    std::vector<int16_t> widths(static_cast<size_t>(n), 0);
    bool fromFile = false;
    if (m_flags & kSequenceDepthShape) {
        char path[kNameLimit + 32];
        std::snprintf(path, sizeof path, "sprites\\%s.zmw", name);
        // One missing or bad number discards the whole file: every frame then takes the growing
        // formula, even those whose widths were read.
        fromFile = LoadZMapSequence(path, n, widths.data()) == 1;
    }
    const auto frameWidth = static_cast<float>(m_width);
    for (int32_t k = 0; k < n; ++k) {
        // Without kSequenceDepthShape every frame gets the same shape, as wide as the frame.
        int32_t c = m_width;
        float d = m_worldWidth;
        if (m_flags & kSequenceDepthShape) {
            const int32_t v = widths[static_cast<size_t>(k)];
            if (fromFile && v >= 1 && v <= m_width) {
                c = v;
                // The world width shrinks in proportion: v = 32 in a frame 64 wide with a world
                // width of 200 gives 100.
                d = static_cast<float>(v) * m_worldWidth / frameWidth;
            } else {
                // Grows evenly to about 1 at the last frame. With 7 frames the first has 0.4, so a
                // frame 64 wide gives c = 25 (25.6 cut down) and a world width of 200 gives d =
                // 80.
                const float f = static_cast<float>(k + 1) * kShapeGrowth / static_cast<float>(n) + kShapeBase;
                c = static_cast<int32_t>(frameWidth * f);
                d = m_worldWidth * f;
            }
        }
        const SequenceShape* shape = FindSequenceShape(m_width, m_height, c, d);
        // An empty image has null pixels, by which SetFrame knows to switch the depth layer off
        // for this frame.
        shapes[k] = shape ? TextureImage{shape->width, shape->height, shape->pixels} : TextureImage{};
    }
}

// Releases the old table before checking anything, so a refused shape leaves no frames behind.
bool Sequence::SetShape(int32_t framesPerDirection, int32_t directions, int32_t loopTicks, float worldWidth,
                        uint32_t flags) {
    Release();
    const DirectionShape* shape = nullptr;
    for (const DirectionShape& s : kDirectionShapes)
        if (s.directions == directions) shape = &s;
    // loopTicks divides both here and in SetFrame, so 0 must not pass. The frame limit keeps the
    // count within 16 bits and the table at 8192 entries at most.
    if (!shape || framesPerDirection < 1 || framesPerDirection > kSequenceFramesLimit || loopTicks < 1 ||
        !std::isfinite(worldWidth))
        return false;
    m_framesPerDirection = static_cast<int16_t>(framesPerDirection);
    m_directions = shape->directions;
    m_shift = shape->shift;
    m_offset = shape->offset;
    m_loopTicks = loopTicks;
    m_worldWidth = worldWidth;
    // kSequenceTexelsKept describes the block's layout and is set by KeepTexels alone. Taken from
    // a caller, it would send Shapes past the end of the bare table.
    m_flags = static_cast<uint8_t>(flags & ~kSequenceTexelsKept);
    if (!gSpriteOption) m_flags &= static_cast<uint8_t>(~(kSequenceDepthBias | kSequenceDepthShape));
    m_rate = static_cast<float>(framesPerDirection) / static_cast<float>(loopTicks);
    const int32_t entries = directions * framesPerDirection;
    m_frames =
        static_cast<TextureRecord**>(GameAlloc(static_cast<uint32_t>(entries * sizeof(TextureRecord*))));
    if (!m_frames) return false;
    // Null marks a frame not yet made; a frame whose texture fails later simply keeps it.
    for (int32_t i = 0; i < entries; ++i) m_frames[i] = nullptr;
    return true;
}

uint32_t Sequence::TextureFlags() const {
    uint32_t flags = kTexAlpha16 | kTexCallerPixels;
    if (m_flags & kSequenceDepthBias) flags |= kTexDepthBias;
    // Bright wins when both bits are given.
    if (m_flags & kSequenceBright)
        flags |= kTexBrightAlpha;
    else if (m_flags & kSequenceDark)
        flags |= kTexDarkAlpha;
    return flags;
}

void Sequence::SetSizes(int32_t width, int32_t height) {
    m_width = width;
    m_height = height;
    // Keeps the frame's proportions: 64 x 32 texels at a world width of 200 give a world height of
    // 100.
    m_worldHeight = width > 0 ? static_cast<float>(height) * m_worldWidth / static_cast<float>(width) : 0.0f;
}

// With 8 directions, 5, 6 and 7 take the entries of 3, 2 and 1. Only pointers are copied, so
// SetFrame must flip the picture itself. With 1 or 2 directions nothing changes.
void Sequence::MirrorDirections() {
    for (int32_t d = 0; d < m_directions; ++d) {
        if (Stored(d, m_directions)) continue;
        for (int32_t k = 0; k < m_framesPerDirection; ++k)
            m_frames[d * m_framesPerDirection + k] = m_frames[(m_directions - d) * m_framesPerDirection + k];
    }
}

bool Sequence::ReadFrames(const uint8_t* data, uint32_t size) {
    SequenceFileView file;
    if (!m_frames || !ParseSequenceFile(data, size, StoredFrames(), &file)) return false;
    if (kSoftwareFrames) {
        // KeepTexels replaces the table and clears its entries, so mirroring has to follow it.
        if (!KeepTexels(file.frames, file.width, file.height)) return false;
        MirrorDirections();
        SetSizes(file.width, file.height);
        return true;
    }
    // The texture maker converts the texels into a buffer of its own and leaves these as they are.
    uint8_t* pixels = const_cast<uint8_t*>(file.frames);
    for (int32_t d = 0; d <= m_directions / 2; ++d)
        for (int32_t k = 0; k < m_framesPerDirection; ++k) {
            const int32_t stored = d * m_framesPerDirection + k;
            TextureImage image{};
            // A texture that cannot be made leaves its entry null, and the read still counts as
            // done.
            if (MakeTexture(&image,
                            pixels + static_cast<size_t>(stored) * static_cast<size_t>(file.frameSize),
                            file.width, file.height, TextureFlags()))
                m_frames[stored] = static_cast<TextureRecord*>(const_cast<void*>(image.pixels));
        }
    MirrorDirections();
    SetSizes(file.width, file.height);
    return true;
}

// A loose file that cannot be opened or written does not fail the build; only a missing bitmap
// does.
bool Sequence::BuildFromBitmaps(const char* name) {
    if (!m_frames || !name || std::strlen(name) > static_cast<size_t>(kNameLimit)) return false;
    char path[kNameLimit + 32];
    std::snprintf(path, sizeof path, "media\\sprites\\%s.sqc", name);
    FILE* file = OpenGameFile(path, "wb+");
    // The file is written only while every frame has the first one's size: the header has one size.
    bool fileUsable = file != nullptr;
    // Zeros hold the header's place until the frames are written. A file left in this state is
    // refused when read, as its width is 0.
    uint8_t header[kSequenceHeaderBytes] = {};
    if (file) fileUsable = std::fwrite(header, 1, sizeof header, file) == sizeof header;
    int32_t width = 0, height = 0, firstWidth = 0, firstHeight = 0;
    std::vector<uint8_t> rows, kept;
    bool sameSizes = true;
    bool complete = true;
    for (int32_t d = 0; d <= m_directions / 2 && complete; ++d)
        for (int32_t k = 0; k < m_framesPerDirection; ++k) {
            char bitmapName[kNameLimit + 40];
            // Direction and frame stand side by side without a separator: direction 1, frame 12
            // ends in "112.bmp".
            std::snprintf(bitmapName, sizeof bitmapName, "sprites\\%s%d%d.bmp", name, d, k);
            BitmapInfo bitmap{};
            if (!LoadBitmapInfo(&bitmap, bitmapName)) {
                DebugPrint("Error loading bitmap %s for sequence %s\n", bitmapName, name);
                complete = false;
                // Leaves the inner loop only; the outer one stops on complete.
                break;
            }
            width = bitmap.m_width;
            height = bitmap.m_height;
            if (d == 0 && k == 0) {
                firstWidth = width;
                firstHeight = height;
            }
            // Rows of exactly the width: the bitmap's rows are padded to a multiple of 4.
            rows.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
            for (int32_t y = 0; y < height; ++y)
                std::memcpy(&rows[static_cast<size_t>(y) * width],
                            bitmap.m_pixels + static_cast<size_t>(y) * bitmap.m_pitch,
                            static_cast<size_t>(width));
            // The rows are copied by now, and the bitmap's pixel block is this method's to free.
            GameFree(bitmap.m_pixels);
            if (kSoftwareFrames) {
                // Frames are appended direction by direction, the order in which KeepTexels
                // expects them.
                kept.insert(kept.end(), rows.begin(), rows.end());
            } else {
                TextureImage image{};
                if (MakeTexture(&image, rows.data(), width, height, TextureFlags()))
                    m_frames[d * m_framesPerDirection + k] =
                        static_cast<TextureRecord*>(const_cast<void*>(image.pixels));
            }
            // Once false, fileUsable stays false, so no later frame is written to the file.
            if (width != firstWidth || height != firstHeight) fileUsable = sameSizes = false;
            if (fileUsable) fileUsable = std::fwrite(rows.data(), 1, rows.size(), file) == rows.size();
        }
    if (file) {
        if (complete && fileUsable) {
            const int32_t values[4] = {width, height, StoredFrames(), width * height};
            for (int32_t i = 0; i < 4; ++i) Put32(header + 4 * i, static_cast<uint32_t>(values[i]));
            // The true header goes in last, over the zeros, so it never vouches for frames that
            // were not written.
            fileUsable = std::fseek(file, 0, SEEK_SET) == 0 &&
                         std::fwrite(header, 1, sizeof header, file) == sizeof header;
        }
        // Closed before the removal, since Windows does not normally delete a file that is still
        // open.
        std::fclose(file);
        // A file that does not hold every frame would only be refused when it is read.
        if (!complete || !fileUsable) std::remove(ResolveGamePath(path).c_str());
    }
    if (!complete) return false;
    // Frames of differing sizes cannot share one frame size: the software build then shows none.
    if (kSoftwareFrames && sameSizes && !KeepTexels(kept.data(), width, height))
        DebugPrint("No room for the frames of sequence %s\n", name);
    MirrorDirections();
    SetSizes(width, height);
    return true;
}

int32_t Sequence::SetFrame(Sprite3D* sprite, int16_t angle, uint32_t time) const {
    // A sequence that could not be made shows nothing.
    if (!m_frames) {
        SetSprite3DTexture(sprite, nullptr);
        return 1;
    }
    // The mask wraps the angle, negative ones included. With 8 directions, 300 gives 428 >> 8 = 1,
    // while 1920 gives 2048, masked to 0, and so direction 0 again.
    const int32_t d = ((angle + m_offset) & 0x7ff) >> m_shift;
    // Whole ticks: a rate kept as a fraction (float or double) falls short on a frame's boundary tick.
    auto k = static_cast<int64_t>(time) * m_framesPerDirection / m_loopTicks;
    if (m_flags & kSequenceLoop)
        k %= m_framesPerDirection;
    else if (k >= m_framesPerDirection) {
        // Returns before any call on the sprite. Looping is tested first, so it overrides holding.
        if (!(m_flags & kSequenceHold)) return 0;
        k = m_framesPerDirection - 1;
    }
    SetSprite3DTexture(sprite, m_frames[d * m_framesPerDirection + k]);
    if (kSoftwareFrames) {
        // The frame's depth shape lowers the sprite's depths; brightness plays no part here.
        const TextureImage* shapes = Shapes();
        if ((m_flags & kSequenceDepthBias) && shapes && shapes[k].pixels)
            SetSprite3DFlags(sprite, kPolyLayerDepth, &shapes[k], nullptr, nullptr);
        else
            ClearSprite3DFlags(sprite, kPolyLayerDepth);
    } else {
        if (m_flags & kSequenceDepthBias)
            SetSprite3DFlags(sprite, kPolyLayerDepth, nullptr, nullptr, nullptr);
        else
            ClearSprite3DFlags(sprite, kPolyLayerDepth);
        if (m_flags & kSequenceBright)
            SetSprite3DFlags(sprite, kPolyTranslucent, nullptr, nullptr, nullptr);
        else
            ClearSprite3DFlags(sprite, kPolyTranslucent);
    }
    if (m_directions > 1) {
        // The reverse of Stored: true for just the directions with borrowed entries, 5 to 7 of 8.
        // A sequence of one direction leaves the sprite's mirroring as it was.
        if (m_directions - d < d)
            SetSprite3DFlags(sprite, kSpriteMirrored, nullptr, nullptr, nullptr);
        else
            ClearSprite3DFlags(sprite, kSpriteMirrored);
    }
    return 1;
}

// In the software build the texels and shape records go with the block, but the shapes' pixels
// stay in the cache. The flag is cleared because the next table starts without texels.
void Sequence::Release() {
    GameFree(m_frames);
    m_frames = nullptr;
    m_flags &= static_cast<uint8_t>(~kSequenceTexelsKept);
}
