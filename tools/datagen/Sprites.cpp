/*
 * Draws the game's sprite sequences from simple shapes in palette indices, packs them and reads
 * them back through the game's own loaders. A table row gives a sequence's frame count, directions
 * and look; MakeFrame turns it into pixels, which go into the pack as a raw sequence file or, for
 * one sequence, as a bitmap per frame. The drawing depends on nothing but the row, direction and
 * frame number, so the check can draw the frames again and compare bytes. VerifySprites opens the
 * written pack itself and also needs the loose width file, so it comes after both have been
 * written.
 */
#include "Sprites.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "GamePalette.h"
#include "PackWriter.h"
#include "frame/GameHeap.h"
#include "frame/ResourcePack.h"
#include "platform/fs/GameFs.h"
#include "render/Sequence.h"
#include "render/Shadow.h"
#include "render/TextureManager.h"
#include "units/SpriteAnimator.h"

namespace {

namespace fs = std::filesystem;

enum class Look { Soldier, Explosion, Debris, Smoke, Fire };

// The directions cover the full circle, but only those from 0 to half of them are drawn and
// stored.
struct SequenceEntry {
    const char* name;
    int framesPerDirection, directions;
    Look art;
};

// Frames = frames per direction x (directions / 2 + 1): 414 stored frames in all.
const SequenceEntry kSequences[] = {
    {"inrn", 10, 8, Look::Soldier}, {"insh", 6, 8, Look::Soldier},    {"insit", 3, 4, Look::Soldier},
    {"incrc", 1, 4, Look::Soldier}, {"insta", 3, 4, Look::Soldier},   {"inst", 2, 8, Look::Soldier},
    {"indi", 10, 4, Look::Soldier}, {"Ndrk", 24, 1, Look::Explosion}, {"Nndrk", 21, 1, Look::Explosion},
    {"bmb", 8, 1, Look::Explosion}, {"exp2", 4, 1, Look::Explosion},  {"elect", 34, 1, Look::Explosion},
    {"bl", 9, 1, Look::Explosion},  {"tel", 21, 1, Look::Explosion},  {"bbr", 23, 1, Look::Explosion},
    {"ea01", 10, 1, Look::Debris},  {"chnk", 8, 1, Look::Debris},     {"ta01", 10, 1, Look::Debris},
    {"tb01", 10, 1, Look::Debris},  {"tc01", 10, 1, Look::Debris},    {"ma", 9, 1, Look::Debris},
    {"leg", 8, 1, Look::Debris},    {"head", 8, 1, Look::Debris},     {"mb", 10, 1, Look::Debris},
    {"chink", 7, 1, Look::Debris},  {"chunk", 7, 1, Look::Debris},    {"S00Blk", 1, 1, Look::Smoke},
    {"smoke", 5, 1, Look::Smoke},   {"Msm", 16, 1, Look::Smoke},      {"lfja", 10, 1, Look::Fire},
};
// The one sequence the pack holds only as frame bitmaps.
constexpr const char* kBitmapSequence = "exp2";
// The fire's depth-shape widths, one a frame, as a loose text file: the flames grow rounder.
constexpr const char* kShapeWidthSequence = "lfja";
// Ten values for the ten frames of lfja, so a change to that row's frame count needs a change here
// too.
const int16_t kFireShapeWidths[] = {8, 11, 14, 17, 20, 23, 26, 28, 30, 32};

// Frames start out filled with this index, and whatever the drawing leaves untouched keeps it.
constexpr uint8_t kClear = 254;
constexpr uint8_t kSideA = 251, kSideB = 252; // recoloured with the owner side's colours
// First index of each colour run; the drawing adds an offset of up to 15 to pick a shade.
constexpr uint8_t kGreys = 0, kReds = 16, kBrowns = 80, kSand = 64, kOranges = 192;

// Sides must stay multiples of 4 for FrameBitmap, and DrawSoldier's coordinates are laid out for
// 32.
int SideOf(Look art) {
    return art == Look::Soldier ? 32 : (art == Look::Debris ? 16 : 32);
}

// A square frame drawn top row first.
struct Frame {
    int side;
    std::vector<uint8_t> px;
    explicit Frame(int s) : side(s), px(static_cast<size_t>(s) * s, kClear) {}
    // Clips to the frame, which the drawing relies on: in the last dying frame the head's centre
    // lands near x = 39 in a frame 32 wide.
    void Put(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < side && y < side) px[static_cast<size_t>(y) * side + x] = c;
    }
    // Tests pixel centres, hence the 0.5, so a disc about (16, 16) comes out symmetrical in a
    // 32-pixel frame.
    void Disc(float cx, float cy, float r, uint8_t c) {
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if ((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy) <= r * r)
                    Put(x, y, c);
    }
    // Takes at least one step per pixel along the longer axis, so the line has no gaps. The extra
    // 1 also keeps the division valid when both ends are the same point.
    void Line(float x0, float y0, float x1, float y1, uint8_t c) {
        const int steps = static_cast<int>(std::fmax(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            Put(static_cast<int>(std::lround(x0 + (x1 - x0) * t)),
                static_cast<int>(std::lround(y0 + (y1 - y0) * t)), c);
        }
    }
    // The game's frames are stored bottom row first.
    std::vector<uint8_t> BottomUp() const {
        std::vector<uint8_t> out(px.size());
        for (int y = 0; y < side; ++y)
            std::memcpy(&out[static_cast<size_t>(side - 1 - y) * side], &px[static_cast<size_t>(y) * side],
                        static_cast<size_t>(side));
        return out;
    }
};

// A stick figure in the side's colours, seen from direction d (of the directions, 0 = from behind),
// the limbs swinging with the frame; the dying one tips over as the frames run.
void DrawSoldier(Frame& f, const SequenceEntry& s, int d, int k) {
    const float turn = 6.2831853f * static_cast<float>(d) / static_cast<float>(s.directions);
    // One full swing over the frames of a direction. With two frames the phases are 0 and half a
    // turn, both with a sine of about 0, so the legs of "inst" stay together.
    const float phase = 6.2831853f * static_cast<float>(k) / static_cast<float>(s.framesPerDirection);
    const bool dying = !std::strcmp(s.name, "indi");
    // Dividing by the count less one makes the last frame reach the full 1.5 radians, about 86
    // degrees; the dying sequence therefore needs more than one frame.
    const float tip =
        dying ? 1.5f * static_cast<float>(k) / static_cast<float>(s.framesPerDirection - 1) : 0.0f;
    const bool low = !std::strcmp(s.name, "insit") || !std::strcmp(s.name, "incrc");
    // Points of the figure about the feet at (16, 30), tipped by the fall.
    auto at = [&](float x, float y, float* ox, float* oy) {
        const float dx = x - 16.0f, dy = y - 30.0f;
        *ox = 16.0f + dx * std::cos(tip) - dy * std::sin(tip);
        *oy = 30.0f + dx * std::sin(tip) + dy * std::cos(tip);
    };
    // Only the end points are tipped, which is enough because a turned straight line stays
    // straight.
    auto line = [&](float x0, float y0, float x1, float y1, uint8_t c) {
        float a, b, e, g;
        at(x0, y0, &a, &b);
        at(x1, y1, &e, &g);
        f.Line(a, b, e, g, c);
    };
    // The low poses bring hip and neck down by 4 while the feet stay at 30, which shortens the
    // legs from 11 to 7.
    const float hip = low ? 23.0f : 19.0f, neck = low ? 14.0f : 10.0f;
    const float swing = std::sin(phase) * (low ? 2.0f : 4.0f);
    // Later strokes overwrite earlier ones: legs, body, arm, rifle, then the head on top.
    line(16, hip, 16 + swing, 30, kSideB);
    line(16, hip, 16 - swing, 30, kSideB);
    line(16, neck, 16, hip, kSideA);
    line(16, neck + 2, 16 - 4 * std::cos(turn), neck + 6, kSideA);
    // The rifle points along the soldier's heading as seen from this direction.
    line(16, neck + 3, 16 + 9 * std::sin(turn), neck + 4 - 3 * std::cos(turn), kGreys + 4);
    float hx, hy;
    at(16, neck - 3, &hx, &hy);
    f.Disc(hx, hy, 2.6f, kSand + 12);
}

void DrawEffect(Frame& f, Look art, int k, int n) {
    // Runs from 1/n to 1, so even the first frame shows something and a single-frame sequence gets
    // the final stage.
    const float t = static_cast<float>(k + 1) / static_cast<float>(n);
    const float c = static_cast<float>(f.side) / 2;
    switch (art) {
    case Look::Explosion: // a growing disc, bright at the heart, darker at the rim as it fades
        // The rim grows to 0.95 of the half side, 15.2 of 16 pixels, and so stays inside the
        // frame.
        f.Disc(c, c, c * (0.2f + 0.75f * t), static_cast<uint8_t>(kReds + 15 - static_cast<int>(8 * t)));
        // The last factor makes the heart swell and then shrink: its radius is about 3.9 pixels at
        // t = 0.5 and 1.9 at t = 1. Drawn second, or the rim would cover it.
        f.Disc(c, c, c * (0.1f + 0.5f * t) * (1.2f - t),
               static_cast<uint8_t>(kOranges + 15 - static_cast<int>(6 * t)));
        break;
    case Look::Smoke: // a grey puff that swells and lightens
        f.Disc(c, c, c * (0.35f + 0.6f * t), static_cast<uint8_t>(kGreys + 5 + static_cast<int>(6 * t)));
        // The lighter spot sits up and to the left of the puff's centre and must follow the larger
        // disc to be seen.
        f.Disc(c - 2, c - 2, c * (0.2f + 0.3f * t),
               static_cast<uint8_t>(kGreys + 9 + static_cast<int>(5 * t)));
        break;
    case Look::Fire: // flickering tongues rising from the bottom row
        for (int y = 0; y < f.side; ++y) {
            // Height above the bottom: 1 in the top row, 1/32 in the lowest of 32. The width
            // therefore falls to 0 at the top, which leaves that row clear, and the colour rises
            // from index 200 there to 206 at the bottom.
            const float h = static_cast<float>(f.side - y) / static_cast<float>(f.side);
            const float w =
                c * (1.0f - h) * (0.7f + 0.3f * std::sin(static_cast<float>(k) * 1.7f + h * 9.0f));
            for (int x = 0; x < f.side; ++x)
                if (std::fabs(static_cast<float>(x) + 0.5f - c) <= w)
                    f.Put(x, y, static_cast<uint8_t>(kOranges + 8 + static_cast<int>(7 * (1.0f - h))));
        }
        break;
    case Look::Debris: { // a chunk turning a little each frame
        // The last frame completes a whole turn, so a repeated sequence goes on without a jump;
        // with 8 frames a step is 45 degrees.
        const float a = 6.2831853f * t, r = c * 0.6f;
        for (int i = 0; i < 4; ++i) {
            const float a0 = a + 1.5708f * static_cast<float>(i), a1 = a0 + 1.5708f;
            f.Line(c + r * std::cos(a0), c + r * std::sin(a0), c + r * std::cos(a1), c + r * std::sin(a1),
                   static_cast<uint8_t>(kBrowns + 6));
        }
        f.Disc(c, c, r * 0.6f, static_cast<uint8_t>(kBrowns + 9));
        break;
    }
    // MakeFrame sends soldiers to DrawSoldier, so nothing is drawn for them here.
    case Look::Soldier:
        break;
    }
}

Frame MakeFrame(const SequenceEntry& s, int d, int k) {
    Frame f(SideOf(s.art));
    if (s.art == Look::Soldier)
        DrawSoldier(f, s, d, k);
    else
        DrawEffect(f, s.art, k, s.framesPerDirection);
    return f;
}

// Ten frames in 8 directions store 10 x 5 = 50; a single direction halves to 0 and still stores
// one set.
int StoredFrames(const SequenceEntry& s) {
    return s.framesPerDirection * (s.directions / 2 + 1);
}

// Four 32-bit numbers (width, height, frame count, bytes per frame), then the frames direction by
// direction. For "inrn" that is 16 + 50 x 1024 = 51216 bytes. The loops must yield exactly the
// StoredFrames count written in the header.
std::vector<uint8_t> SequenceFile(const SequenceEntry& s) {
    const int side = SideOf(s.art);
    std::vector<uint8_t> bytes;
    for (int v : {side, side, StoredFrames(s), side * side})
        PackWriter::Put32(bytes, static_cast<uint32_t>(v));
    for (int d = 0; d <= s.directions / 2; ++d)
        for (int k = 0; k < s.framesPerDirection; ++k) {
            const std::vector<uint8_t> rows = MakeFrame(s, d, k).BottomUp();
            bytes.insert(bytes.end(), rows.begin(), rows.end());
        }
    return bytes;
}

// An 8-bit bitmap with the game's palette: headers, 256 colours, rows bottom first (the side is a
// multiple of 4, so no row padding).
std::vector<uint8_t> FrameBitmap(const Frame& f) {
    plat::PaletteEntry palette[256];
    MakeGamePalette(palette);
    std::vector<uint8_t> b;
    const uint32_t pixels = static_cast<uint32_t>(f.side * f.side);
    b.push_back('B');
    b.push_back('M');
    // The pixels begin at 1078: 14 bytes of file header, 40 of info header and 256 colours of 4
    // bytes. A 32-pixel frame makes a file of 2102 bytes.
    PackWriter::Put32(b, 1078 + pixels);
    PackWriter::Put32(b, 0);
    PackWriter::Put32(b, 1078);
    // A positive height tells readers that the rows run bottom first, which matches BottomUp.
    for (uint32_t v : {40u, static_cast<uint32_t>(f.side), static_cast<uint32_t>(f.side)})
        PackWriter::Put32(b, v);
    // One plane and 8 bits a pixel, as two 16-bit fields with the low byte first.
    b.push_back(1);
    b.push_back(0);
    b.push_back(8);
    b.push_back(0);
    for (uint32_t v : {0u, pixels, 0u, 0u, 256u, 0u}) PackWriter::Put32(b, v);
    for (const plat::PaletteEntry& e : palette) {
        b.push_back(e.blue);
        b.push_back(e.green);
        b.push_back(e.red);
        b.push_back(0);
    }
    const std::vector<uint8_t> rows = f.BottomUp();
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

} // namespace

bool AddSprites(PackWriter& pack) {
    // The ground spot: a soft dark disc on the see-through index.
    Frame spot(32);
    // Largest disc first, as each smaller one overwrites the middle: index 3 at the rim (15 / 4)
    // down to 0 at the heart.
    for (int r = 15; r >= 1; --r)
        spot.Disc(16.0f, 16.0f, static_cast<float>(r), static_cast<uint8_t>(kGreys + r / 4));
    pack.Add("data\\spot3dfx.bmp", FrameBitmap(spot), true);
    for (const SequenceEntry& s : kSequences) {
        if (!std::strcmp(s.name, kBitmapSequence)) {
            // Direction and frame follow the name without a separator, "exp200.bmp" to
            // "exp203.bmp", which stays unambiguous while both are single digits.
            for (int d = 0; d <= s.directions / 2; ++d)
                for (int k = 0; k < s.framesPerDirection; ++k)
                    pack.Add("sprites\\" + std::string(s.name) + std::to_string(d) + std::to_string(k) +
                                 ".bmp",
                             FrameBitmap(MakeFrame(s, d, k)), true);
            continue;
        }
        pack.Add("media\\sprites\\" + std::string(s.name) + ".sqc", SequenceFile(s), true);
    }
    return true;
}

bool WriteDepthShapeWidths(const fs::path& out) {
    fs::create_directories(out / "sprites");
    FILE* f = std::fopen((out / "sprites" / (std::string(kShapeWidthSequence) + ".zmw")).c_str(), "w");
    if (!f) return false;
    for (int16_t w : kFireShapeWidths) std::fprintf(f, "%d\n", w);
    // Closing flushes the buffered text, so a failed write can show up here and counts as a
    // failure.
    return std::fclose(f) == 0;
}

bool VerifySprites(const fs::path& out) {
    // The game writes the loose file of a sequence built from bitmaps into its folder.
    fs::create_directories(out / "media" / "sprites");
    // The root is put back at the end. Failures are gathered in ok instead of returning early, so
    // the restoring steps run in either case.
    const std::string keepRoot = plat::Fs().Root();
    plat::Fs().SetRoot(out.string());
    OpenResourcePackAt((out / "halvoren.cln").c_str());
    bool ok = InitTextureManager() == 1;
    int32_t frames = 0;
    for (const SequenceEntry& s : kSequences) {
        Sequence sequence(s.name, s.framesPerDirection, s.directions, 10, 100.0f, 0);
        bool good =
            sequence.m_frames && sequence.m_width == SideOf(s.art) && sequence.m_height == SideOf(s.art);
        // Asks for the full circle, including directions with no stored frames of their own: 8 for
        // "inrn", although the file holds 5.
        for (int d = 0; good && d < s.directions; ++d)
            for (int k = 0; k < s.framesPerDirection; ++k) good = good && sequence.Frame(d, k) != nullptr;
        if (!good) std::fprintf(stderr, "datagen: sequence %s does not read back\n", s.name);
        ok = ok && good;
        frames += sequence.StoredFrames();
    }
    // The sum over the table; adding a sequence or changing its counts means changing this number
    // as well.
    ok = ok && frames == 414;
    if (!LoadShadowTexture() || !gSpotTexture) {
        std::fprintf(stderr, "datagen: the ground spot texture does not read back\n");
        ok = false;
    }
    // Cleared so that the global does not keep a pointer past the freeing of the texture manager
    // below.
    gSpotTexture = nullptr;
    constexpr int32_t kShapeWidths = static_cast<int32_t>(std::size(kFireShapeWidths));
    int16_t widths[kShapeWidths] = {};
    const std::string zmw = std::string("sprites\\") + kShapeWidthSequence + ".zmw";
    if (!LoadZMapSequence(zmw.c_str(), kShapeWidths, widths) ||
        !std::equal(widths, widths + kShapeWidths, kFireShapeWidths)) {
        std::fprintf(stderr, "datagen: the fire's depth-shape widths do not read back\n");
        ok = false;
    }
    // The loose file the bitmaps made holds what a written sequence file would.
    for (const SequenceEntry& s : kSequences) {
        // Skips every sequence except the one packed as bitmaps.
        if (std::strcmp(s.name, kBitmapSequence)) continue;
        const fs::path loose = out / "media" / "sprites" / (std::string(s.name) + ".sqc");
        std::vector<uint8_t> bytes;
        // A file that does not open leaves the bytes empty, which cannot equal a sequence file
        // with its 16-byte header, so it is reported as a difference.
        if (FILE* f = std::fopen(loose.c_str(), "rb")) {
            int c;
            while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
            std::fclose(f);
        }
        if (bytes != SequenceFile(s)) {
            std::fprintf(stderr, "datagen: the loose file of %s differs from its frames\n", s.name);
            ok = false;
        }
        // Removed whether or not it matched, since it is a by-product of this check and not part
        // of the output.
        fs::remove(loose);
    }
    // The soldier's prototype drawable with all seven of its animations.
    SpriteAnimator* soldier = MakeSoldierAnimator();
    // The count is tested first, so the loop looks at the sequences only when the expected number
    // is there.
    ok = ok && soldier && soldier->m_sequenceCount == kSoldierSequenceCount;
    for (int32_t i = 0; ok && i < soldier->m_sequenceCount; ++i)
        ok = soldier->m_sequences[i]->m_frames != nullptr;
    // Set-up is undone in reverse: the animator goes before the texture manager, then the pack,
    // then the root.
    delete soldier;
    FreeTextureManager();
    OpenResourcePackAt(nullptr);
    plat::Fs().SetRoot(keepRoot);
    // Also covers the checks without a message of their own, such as the frame total and the
    // soldier.
    if (!ok) std::fprintf(stderr, "datagen: the sprite sequences do not read back\n");
    return ok;
}
