/*
 * Builds a whole Smacker file in memory and returns its bytes. It works in two passes: the first
 * turns every frame into a list of block types and collects the different values, the second
 * writes one tree of those values and codes each frame with it. The tree therefore has to be
 * finished before any frame is coded, and the frames before the header, which holds their sizes.
 * The recursive tree writers emit the bits and note each leaf's code in the same walk, so what is
 * written and what is used later agree.
 */
#include "SmackerWriter.h"

#include <algorithm>
#include <map>
#include <set>

#include "PackWriter.h"

namespace {

// A block type keeps its kind in bits 0 and 1, its run index in bits 2 to 7 and, for a fill, the
// colour from bit 8 up.
constexpr uint32_t kBlockFill = 3;
constexpr uint32_t kBlockSkip = 2;
constexpr uint8_t kAudio16Bits = 0x20;
constexpr uint8_t kAudioPresent = 0x40;
constexpr uint8_t kFramePalette = 1;
constexpr uint8_t kFrameAudioTrack0 = 2;
// The run lengths a block type can carry, by their index.
constexpr int kRunsBelow59 = 59;
// These take indices 59 to 63, the last that fit the six bits; indices 0 to 58 stand for runs of 1
// to 59.
constexpr int kLongRuns[] = {128, 256, 512, 1024, 2048};

// Bits in the order the reader takes them: the lowest bit of each byte first.
struct BitWriter {
    std::vector<uint8_t> bytes;
    size_t count = 0;
    void Bit(uint32_t b) {
        if (count % 8 == 0) bytes.push_back(0);
        if (b) bytes.back() |= static_cast<uint8_t>(1u << (count % 8));
        ++count;
    }
    void Bits(uint32_t v, int n) {
        for (int i = 0; i < n; ++i) Bit(v >> i & 1);
    }
    // A code goes out from its highest bit, the branch taken at the root, unlike a plain number,
    // which goes out lowest bit first.
    void Code(uint32_t path, int length) {
        for (int i = length - 1; i >= 0; --i) Bit(path >> i & 1);
    }
    // Padding adds bytes without moving the bit count, so it has to be the last step on a writer.
    void PadTo4() {
        while (bytes.size() % 4) bytes.push_back(0);
    }
};

struct Code {
    uint32_t path = 0;
    int length = 0;
};

// A balanced tree over sorted values: a node is a 1 and its two halves, a leaf a 0 and its byte.
void WriteByteTree(BitWriter& w, const std::vector<uint32_t>& values, size_t lo, size_t hi, Code at,
                   std::map<uint32_t, Code>& codes) {
    // The range must hold at least one value. A tree of a single value is just a leaf, and its
    // code has length 0.
    if (hi - lo == 1) {
        w.Bit(0);
        w.Bits(values[lo], 8);
        codes[values[lo]] = at;
        return;
    }
    w.Bit(1);
    // Three values split as one and two, which gives them the codes 0, 10 and 11.
    const size_t mid = (lo + hi) / 2;
    WriteByteTree(w, values, lo, mid, Code{at.path << 1, at.length + 1}, codes);
    WriteByteTree(w, values, mid, hi, Code{at.path << 1 | 1, at.length + 1}, codes);
}

// The low and high codes must be filled in before the big tree is written, as its leaves are
// spelled with them; that walk then fills in codes, which the frames use.
struct TypeTree {
    std::map<uint32_t, Code> low, high, codes;
};

// The block types' tree: its leaves name their value through the low- and high-byte trees.
void WriteBigTree(BitWriter& w, TypeTree& t, const std::vector<uint32_t>& values, size_t lo, size_t hi,
                  Code at) {
    if (hi - lo == 1) {
        w.Bit(0);
        const uint32_t v = values[lo];
        // A byte tree of one leaf costs no bits.
        if (t.low.size() > 1) w.Code(t.low[v & 0xFF].path, t.low[v & 0xFF].length);
        if (t.high.size() > 1) w.Code(t.high[v >> 8].path, t.high[v >> 8].length);
        t.codes[v] = at;
        return;
    }
    w.Bit(1);
    const size_t mid = (lo + hi) / 2;
    WriteBigTree(w, t, values, lo, mid, Code{at.path << 1, at.length + 1});
    WriteBigTree(w, t, values, mid, hi, Code{at.path << 1 | 1, at.length + 1});
}

// Splits a run of blocks into the lengths a block type can carry; each is (index, length).
std::vector<std::pair<uint32_t, int>> Runs(int blocks) {
    std::vector<std::pair<uint32_t, int>> out;
    while (blocks > 0) {
        int index = -1, length = 0;
        // The longest run that fits is taken first: 200 blocks become 128 (index 59), 59 (index
        // 58) and 13 (index 12).
        for (int i = 4; i >= 0; --i)
            if (kLongRuns[i] <= blocks) {
                index = kRunsBelow59 + i;
                length = kLongRuns[i];
                break;
            }
        if (index < 0) {
            length = std::min(blocks, kRunsBelow59);
            index = length - 1;
        }
        out.emplace_back(static_cast<uint32_t>(index), length);
        blocks -= length;
    }
    return out;
}

// The block types of one frame, in order.
std::vector<uint32_t> FrameTypes(const std::vector<uint8_t>& blocks, const std::vector<uint8_t>* before) {
    std::vector<uint32_t> types;
    for (size_t i = 0; i < blocks.size();) {
        // The first frame has nothing before it, so all its blocks are fills. For later frames
        // both lists must have the same number of blocks.
        const bool skip = before && (*before)[i] == blocks[i];
        size_t j = i + 1;
        // A skip run goes on over any colours as long as the blocks are unchanged; a fill run ends
        // at another colour or at an unchanged block. With 5 5 5 5 before and 5 5 7 7 now, the
        // result is a skip of two (1 << 2 | 2 = 6) and a fill of two in colour 7 (7 << 8 | 1 << 2
        // | 3 = 1799).
        while (j < blocks.size() && (before && (*before)[j] == blocks[j]) == skip &&
               (skip || blocks[j] == blocks[i]))
            ++j;
        for (const auto& [index, length] : Runs(static_cast<int>(j - i))) {
            (void)length;
            types.push_back(skip ? index << 2 | kBlockSkip
                                 : uint32_t(blocks[i]) << 8 | index << 2 | kBlockFill);
        }
        i = j;
    }
    return types;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    PackWriter::Put32(out, v);
}

} // namespace

std::vector<uint8_t> WriteSmacker(const SmackerVideo& video) {
    const size_t frameCount = video.frames.size();
    std::vector<std::vector<uint32_t>> types(frameCount);
    std::set<uint32_t> used;
    for (size_t f = 0; f < frameCount; ++f) {
        types[f] = FrameTypes(video.frames[f], f ? &video.frames[f - 1] : nullptr);
        used.insert(types[f].begin(), types[f].end());
    }
    // The set hands the values over sorted and without duplicates, as the tree writers expect.
    const std::vector<uint32_t> values(used.begin(), used.end());
    std::set<uint32_t> lows, highs;
    for (uint32_t v : values) lows.insert(v & 0xFF), highs.insert(v >> 8);

    // The trees: no mono-block map, no mono colours, no full blocks; the block types.
    BitWriter trees;
    TypeTree tree;
    // One 0 bit for each of the three trees left out; the 1 after them announces the block types'
    // tree.
    trees.Bits(0, 3);
    trees.Bit(1);
    const std::vector<uint32_t> lowValues(lows.begin(), lows.end()), highValues(highs.begin(), highs.end());
    trees.Bit(1);
    WriteByteTree(trees, lowValues, 0, lowValues.size(), Code{}, tree.low);
    trees.Bit(0);
    trees.Bit(1);
    WriteByteTree(trees, highValues, 0, highValues.size(), Code{}, tree.high);
    trees.Bit(0);
    // Escape values no leaf has (every type's low bits are a fill or a skip).
    trees.Bits(0, 16);
    // The escapes 0, 1 and 4 end in the bits 00, 01 and 00, while a skip ends in 10 and a fill in
    // 11.
    trees.Bits(1, 16);
    trees.Bits(4, 16);
    WriteBigTree(trees, tree, values, 0, values.size(), Code{});
    trees.Bit(0);
    trees.PadTo4();

    std::vector<std::vector<uint8_t>> data(frameCount);
    for (size_t f = 0; f < frameCount; ++f) {
        std::vector<uint8_t>& d = data[f];
        if (f == 0) {
            // The first byte holds the place of the chunk's length in units of four bytes: 1 + 3 *
            // 256 = 769 bytes are padded to 772, so it becomes 193. The colour channels drop from
            // 8 bits to 6, so 255 becomes 63.
            std::vector<uint8_t> palette = {0};
            for (const plat::PaletteEntry& e : video.palette) {
                palette.push_back(e.red >> 2);
                palette.push_back(e.green >> 2);
                palette.push_back(e.blue >> 2);
            }
            while (palette.size() % 4) palette.push_back(0);
            palette[0] = static_cast<uint8_t>(palette.size() / 4);
            d.insert(d.end(), palette.begin(), palette.end());
        }
        if (video.audioRate) {
            const std::vector<int16_t>& samples = video.audio[f];
            // The length counts its own four bytes: 100 samples give 204. With a rate set, audio
            // needs an entry for every frame.
            Put32(d, static_cast<uint32_t>(4 + samples.size() * 2));
            for (int16_t s : samples)
                d.push_back(static_cast<uint8_t>(s)), d.push_back(static_cast<uint8_t>(s >> 8));
        }
        BitWriter bits;
        for (uint32_t t : types[f]) bits.Code(tree.codes[t].path, tree.codes[t].length);
        bits.PadTo4();
        // When the whole video uses a single block type its code has no bits, so four zero bytes
        // stand in for the frame's picture data.
        if (bits.bytes.empty()) bits.bytes.resize(4);
        d.insert(d.end(), bits.bytes.begin(), bits.bytes.end());
        while (d.size() % 4) d.push_back(0);
    }

    std::vector<uint8_t> out = {'S', 'M', 'K', '2'};
    Put32(out, static_cast<uint32_t>(video.width));
    Put32(out, static_cast<uint32_t>(video.height));
    Put32(out, static_cast<uint32_t>(frameCount));
    Put32(out, video.frameMs); // milliseconds a frame
    Put32(out, 0);             // no ring frame, no interlacing
    size_t largestAudio = 0;
    for (const auto& a : video.audio) largestAudio = std::max(largestAudio, a.size() * 2);
    for (int track = 0; track < 7; ++track) Put32(out, track == 0 ? static_cast<uint32_t>(largestAudio) : 0);
    Put32(out, static_cast<uint32_t>(trees.bytes.size()));
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    // A binary tree with n leaves has 2n - 1 nodes, at four bytes each: 3 values give 20. The
    // three zeros before are the sizes of the trees left out.
    Put32(out, static_cast<uint32_t>(4 * (2 * values.size() - 1)));
    // The rate shares its word with the flags in the top byte, so it must fit in 24 bits: 22050
    // becomes 0x60005622.
    for (int track = 0; track < 7; ++track)
        Put32(out, track == 0 && video.audioRate
                       ? video.audioRate | uint32_t(kAudioPresent | kAudio16Bits) << 24
                       : 0);
    Put32(out, 0);
    // Each frame's data is padded to a multiple of four, which leaves the low bits of its size
    // free; bit 0 marks the first frame.
    for (size_t f = 0; f < frameCount; ++f)
        Put32(out, static_cast<uint32_t>(data[f].size()) | (f == 0 ? 1 : 0));
    // The flags name the chunks that come ahead of a frame's picture data: with sound 3 for the
    // first frame and 2 for the others, without it 1 and 0.
    for (size_t f = 0; f < frameCount; ++f)
        out.push_back(
            static_cast<uint8_t>((f == 0 ? kFramePalette : 0) | (video.audioRate ? kFrameAudioTrack0 : 0)));
    out.insert(out.end(), trees.bytes.begin(), trees.bytes.end());
    for (const auto& d : data) out.insert(out.end(), d.begin(), d.end());
    return out;
}
