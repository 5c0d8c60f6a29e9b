#pragma once
// A frame's drawing calls held in the order they were made, with the state each was made in, so that
// several threads can draw them at once: each thread draws every call's part inside its own band of
// rows, in the calls' order, and so writes each pixel exactly as one thread drawing them all would.

#include "platform/voodoo/RasterState.h"
#include "platform/voodoo/VoodooTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

class DrawQueue {
public:
    // The state the calls that follow are drawn with. texBegin..texEnd are the texture memory bytes
    // they may read (an empty range when they read none); the tables they point at must stay as they
    // are until Reset.
    void UseState(const RasterState& st, const PixelLoops& loops, uint32_t texBegin, uint32_t texEnd);
    void AddTriangle(const VVertex& a, const VVertex& b, const VVertex& c);
    void AddLine(const VVertex& a, const VVertex& b);
    void AddPoint(const VVertex& v);
    // Rows [0, rows) of the colour buffer filled, and of the depth buffer when depth is not null.
    void AddClear(uint16_t* color, uint16_t colour565, uint16_t* depth, uint16_t depthValue, int stride,
                  int width, int rows);

    // Splits the screen into count bands of rows rows each from the top: each call is filed under
    // the bands it may reach as it is added, so that a band's thread reads only its own calls. Only
    // while the queue is empty.
    void SetBands(int count, int rows);
    int BandCount() const { return static_cast<int>(m_bands.size()); }

    bool Empty() const { return m_calls.empty(); }
    size_t Size() const { return m_calls.size(); }
    // True when a queued call may read texture memory bytes in [begin, end), or the palette and NCC
    // tables.
    bool ReadsTexels(uint32_t begin, uint32_t end) const { return begin < m_texEnd && m_texBegin < end; }
    bool ReadsTables() const { return m_texEnd > m_texBegin; }

    // Draws the part of every call inside band number band, in order.
    void DrawBand(int band) const;
    void Reset();

private:
    enum class Kind : uint8_t { Triangle, Line, Point, Clear };
    struct Call {
        Kind kind;
        uint32_t index; // of the state, or of the clear
        VVertex v[3];
    };
    struct Rows {
        int16_t lo, hi; // a range holding every row the call can touch
    };
    struct ClearCall {
        uint16_t* color;
        uint16_t* depth;
        int stride, width;
        uint16_t colour565, depthValue;
    };
    void Add(Kind kind, uint32_t index, Rows rows, const VVertex* v, int count);

    std::vector<RasterState> m_states;
    std::vector<PixelLoops> m_loops;
    std::vector<Call> m_calls;
    std::vector<Rows> m_rows;
    std::vector<ClearCall> m_clears;
    std::vector<std::vector<uint32_t>> m_bands{1}; // the calls of each band, in order
    int m_bandRows = 1 << 15;
    int m_height = 0;
    uint32_t m_texBegin = 0, m_texEnd = 0;
};

} // namespace plat
