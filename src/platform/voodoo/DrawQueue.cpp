/*
 * Records drawing calls along with the rows they may touch, then replays them one band at a time.
 * Add files each call's number under the bands its rows meet, and DrawBand walks one such list,
 * clipping to the band's rows. Triangles, lines and points refer to the latest state, so UseState
 * must come before them. DrawBand changes nothing in the queue itself, while Reset empties it for
 * new calls.
 */
#include "platform/voodoo/DrawQueue.h"

#include "platform/voodoo/PixelOps.h"
#include "platform/voodoo/Rasterizer.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

// Rows lo..hi (pixel coordinates, unordered) widened by a row either side, within 0..height; the whole
// height where a coordinate is not a number the rasteriser can use (it then draws nothing anyway).
int16_t RowOf(double y, int height) {
    // Clamped while still a double, so a huge coordinate cannot overflow the narrowing cast.
    return static_cast<int16_t>(std::clamp(std::floor(y), -1.0, double(height)));
}

} // namespace

void DrawQueue::UseState(const RasterState& st, const PixelLoops& loops, uint32_t texBegin, uint32_t texEnd) {
    m_states.push_back(st);
    m_loops.push_back(loops);
    m_height = st.height;
    if (texBegin < texEnd) {
        // An empty range is replaced, not merged, or its 0 would drag the start down. Later ranges
        // widen a single span: 0..100 and 500..600 become 0..600, so ReadsTexels may also answer
        // true for the gap between.
        if (m_texBegin >= m_texEnd) {
            m_texBegin = texBegin;
            m_texEnd = texEnd;
        } else {
            m_texBegin = std::min(m_texBegin, texBegin);
            m_texEnd = std::max(m_texEnd, texEnd);
        }
    }
}

void DrawQueue::SetBands(int count, int rows) {
    // At least one band and one row per band, which keeps the divisions in Add defined.
    m_bands.assign(static_cast<size_t>(std::max(count, 1)), {});
    m_bandRows = std::max(rows, 1);
}

void DrawQueue::Add(Kind kind, uint32_t index, Rows rows, const VVertex* v, int count) {
    // Calls and rows grow together, so this number indexes both lists.
    const auto number = static_cast<uint32_t>(m_calls.size());
    Call& c = m_calls.emplace_back();
    c.kind = kind;
    c.index = index;
    for (int i = 0; i < count; ++i) c.v[i] = v[i];
    m_rows.push_back(rows);
    // Band b holds rows [b * m_bandRows, (b + 1) * m_bandRows): the bands that meet [lo, hi).
    if (rows.hi <= 0 || rows.hi <= rows.lo) return;
    const int first = std::max<int>(rows.lo, 0) / m_bandRows;
    // hi is exclusive: with 32-row bands, rows 30..50 reach bands 0 and 1, but 30..32 only band 0.
    // A call below the last band gets first > last and is filed nowhere.
    const int last = std::min((rows.hi - 1) / m_bandRows, BandCount() - 1);
    for (int b = first; b <= last; ++b) m_bands[size_t(b)].push_back(number);
}

void DrawQueue::AddTriangle(const VVertex& a, const VVertex& b, const VVertex& c) {
    const VVertex v[3] = {a, b, c};
    Rows rows{0, static_cast<int16_t>(m_height)};
    if (std::isfinite(a.y) && std::isfinite(b.y) && std::isfinite(c.y)) {
        // With the margins, y from 10.2 to 20.7 gives lo 9 and hi 22.
        rows.lo = RowOf(double(std::min({a.y, b.y, c.y})) - 1.0, m_height);
        rows.hi = RowOf(double(std::max({a.y, b.y, c.y})) + 2.0, m_height);
    }
    Add(Kind::Triangle, uint32_t(m_states.size() - 1), rows, v, 3);
}

void DrawQueue::AddLine(const VVertex& a, const VVertex& b) {
    const VVertex v[2] = {a, b};
    Rows rows{0, static_cast<int16_t>(m_height)};
    if (std::isfinite(a.y) && std::isfinite(b.y)) {
        rows.lo = RowOf(double(std::min(a.y, b.y)) - 1.0, m_height);
        rows.hi = RowOf(double(std::max(a.y, b.y)) + 2.0, m_height);
    }
    Add(Kind::Line, uint32_t(m_states.size() - 1), rows, v, 2);
}

void DrawQueue::AddPoint(const VVertex& v) {
    Rows rows{0, static_cast<int16_t>(m_height)};
    if (std::isfinite(v.y)) {
        rows.lo = RowOf(double(v.y) - 1.0, m_height);
        rows.hi = RowOf(double(v.y) + 2.0, m_height);
    }
    Add(Kind::Point, uint32_t(m_states.size() - 1), rows, &v, 1);
}

void DrawQueue::AddClear(uint16_t* color, uint16_t colour565, uint16_t* depth, uint16_t depthValue,
                         int stride, int width, int rows) {
    // The buffer pointers are kept until the clear is drawn, so the buffers must live that long.
    // The index refers to m_clears, so a clear needs no state.
    m_clears.push_back({color, depth, stride, width, colour565, depthValue});
    Add(Kind::Clear, uint32_t(m_clears.size() - 1), {0, static_cast<int16_t>(rows)}, nullptr, 0);
}

void DrawQueue::DrawBand(int band) const {
    const int rowLo = band * m_bandRows, rowHi = rowLo + m_bandRows;
    for (const uint32_t i : m_bands[size_t(band)]) {
        const Call& c = m_calls[i];
        switch (c.kind) {
        case Kind::Triangle:
            RasterTriangle(m_states[c.index], m_loops[c.index].triangle, c.v[0], c.v[1], c.v[2], rowLo,
                           rowHi);
            break;
        case Kind::Line:
            RasterLine(m_states[c.index], m_loops[c.index].span, c.v[0], c.v[1], rowLo, rowHi);
            break;
        case Kind::Point:
            RasterPoint(m_states[c.index], m_loops[c.index].span, c.v[0], rowLo, rowHi);
            break;
        case Kind::Clear: {
            const ClearCall& k = m_clears[c.index];
            // The clear's own row count ends the fill: 50 rows with 32-row bands leave 32..50 for
            // band 1.
            const int lo = std::max(rowLo, 0), hi = std::min<int>(rowHi, m_rows[i].hi);
            pixel::FillRows(k.color, k.stride, k.width, lo, hi, k.colour565);
            if (k.depth) pixel::FillRows(k.depth, k.stride, k.width, lo, hi, k.depthValue);
            break;
        }
        }
    }
}

void DrawQueue::Reset() {
    m_states.clear();
    m_loops.clear();
    m_calls.clear();
    m_rows.clear();
    m_clears.clear();
    // Only the lists inside are emptied, so the band layout from SetBands carries over.
    for (auto& b : m_bands) b.clear();
    m_texBegin = m_texEnd = 0;
}

} // namespace plat
