/*
 * Keeps what the player has uncovered of the overhead map, along with the citadel and navigation
 * points marked on it. The shown picture starts from what has been explored, and RevealExploredMap
 * copies discs into it from the full picture, which stays unchanged; a byte of 0 in the shown
 * picture counts as unexplored. Citadel points need ResetCitadelPoints for their number before
 * PlaceCitadelPoints can give them pixels. Saving and loading carry the explored area and the
 * revealed flags, and both do nothing while gFogOfWar is off.
 */
#include "tank/ExploredMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frame/DebugPrint.h"
#include "frame/SaveStream.h"
#include "objects/Citadel.h"
#include "render/GlideOverlays.h"
#include "sides/HumanPlayer.h"
#include "tank/GameMode.h"
#include "tank/NavPoints.h"

MapWindowRect gMapWindow = {26, 33, 360, 367};
std::vector<CitadelPoint> gCitadelPoints;
int32_t gFogOfWar = 1;

namespace {

constexpr float kEmptyNavPoint = -1.0f;

// The shown map and the whole map it is revealed from, when both are there and of one size.
bool ExploringMaps() {
    // Both pictures must match in size because the copying code uses one offset, row times width
    // plus column, for the two of them.
    const OverlayMapTexture& shown = gGohScreenTexture;
    const OverlayMapTexture& full = gOHMMapDataTexture;
    return gFogOfWar && shown.texBits && full.texBits && shown.width == full.width &&
           shown.height == full.height && shown.width > 0 && shown.height > 0;
}

bool InsideWorld(float x, float z) {
    return x >= 0.0f && x <= kMapSpan && z >= 0.0f && z <= kMapSpan;
}

} // namespace

int32_t MapPixelToMapPoint(int32_t x, int32_t y, float* u, float* v) {
    // Inverse of MapPointToPixel up to rounding; u and v stay unwritten on 0. With the default
    // window, x 193 is 167 of 334 pixels across, so u is 65536. The extra 1 taken from y makes the
    // row just above the bottom edge, 366, give v 0.
    const MapWindowRect& w = gMapWindow;
    if (x < w.left || x > w.right || y < w.top || y > w.bottom || w.right <= w.left || w.bottom <= w.top)
        return 0;
    *u = static_cast<float>((x - w.left) * 131072) / static_cast<float>(w.right - w.left);
    *v = static_cast<float>((w.bottom - y - 1) * 131072) / static_cast<float>(w.bottom - w.top);
    return 1;
}

int32_t WorldToMapPixel(float x, float z, int32_t* px, int32_t* py) {
    // World x grows to the left on the map, while a map point's u grows to the right. With the
    // default window, x 32768 is 83 pixels in from the right edge and gives 277, where
    // MapPointToPixel gives 109 for the same u. The shift by 17 divides by 131072.
    if (!InsideWorld(x, z)) return 0;
    const MapWindowRect& w = gMapWindow;
    *px = w.right - (static_cast<int32_t>(static_cast<float>(w.right - w.left) * x) >> 17);
    *py = w.bottom - (static_cast<int32_t>(static_cast<float>(w.bottom - w.top) * z) >> 17) - 1;
    return 1;
}

int32_t MapPointToPixel(float u, float v, int32_t* px, int32_t* py) {
    if (!InsideWorld(u, v)) return 0;
    const MapWindowRect& w = gMapWindow;
    *px = w.left + (static_cast<int32_t>(static_cast<float>(w.right - w.left) * u) >> 17);
    *py = w.bottom - (static_cast<int32_t>(static_cast<float>(w.bottom - w.top) * v) >> 17) - 1;
    return 1;
}

void RevealExploredMap(float x, float z, float radius) {
    if (!gFogOfWar) return;
    // Without the map pictures there is no ground to copy, but the disc still finds the citadels,
    // measured on the map window as the pictures would be.
    const bool maps = ExploringMaps();
    const MapWindowRect& w = gMapWindow;
    const int32_t width = maps ? gGohScreenTexture.width : w.right - w.left;
    const int32_t height = maps ? gGohScreenTexture.height : w.bottom - w.top;
    if (width <= 0 || height <= 0) return;
    // From here on all lengths are in picture pixels: s is pixels per world unit, and the centre
    // is mirrored in x and flipped in z, as in WorldToMapPixel.
    const float s = static_cast<float>(width) / kMapSpan;
    const float cx = static_cast<float>(width) - s * x;
    const float cy = static_cast<float>(height) - s * z;
    const float r = s * radius;
    const int32_t i0 = std::max(0, static_cast<int32_t>(cy - r));
    const int32_t i1 = std::min(height, static_cast<int32_t>(cy + r) + 1);
    // A disc wholly above or below the picture ends here, before the citadel test.
    if (i0 > height - 1 || i1 < 0) return;
    const float r2 = r * r;
    for (int32_t i = i0; maps && i < i1; ++i) {
        const float d = std::fabs(cy - static_cast<float>(i));
        // Half the disc's width on this row follows from Pythagoras: with r 5 and a row 3 pixels
        // from the centre, left is 16 and h is 4, so the copy runs from cx - 4 up to cx + 4.
        // Negative means the row misses the disc.
        const float left = r2 - d * d;
        if (left < 0.0f) continue;
        const float h = std::sqrt(left);
        const int32_t j0 = std::max(0, static_cast<int32_t>(cx - h));
        const int32_t j1 = std::min(width, static_cast<int32_t>(cx + h));
        // Keeps the length given to memcpy above zero; a negative one would become huge as size_t.
        if (j0 > width - 1 || j1 < 0 || j1 <= j0) continue;
        const size_t row = static_cast<size_t>(i) * width;
        std::memcpy(gGohScreenTexture.texBits + row + j0, gOHMMapDataTexture.texBits + row + j0,
                    static_cast<size_t>(j1 - j0));
    }
    // A point's x is a window pixel, so it needs scaling to compare with cx: a 334-pixel window
    // over a 668-pixel picture gives 2. Without the maps the factor is 1.
    const float sx = static_cast<float>(width) / static_cast<float>(std::max(1, w.right - w.left));
    const float sy = static_cast<float>(width) / static_cast<float>(std::max(1, w.bottom - w.top));
    for (CitadelPoint& point : gCitadelPoints) {
        if (point.revealed) continue;
        const float dx = static_cast<float>(point.x - w.left) * sx - cx;
        const float dy = static_cast<float>(point.y - w.top) * sy - cy;
        if (dx * dx + dy * dy < r2) point.revealed = 1;
    }
}

int32_t IsExploredAt(float x, float z) {
    // With the fog off, without usable maps, or outside the world, everything counts as explored.
    if (!ExploringMaps() || !InsideWorld(x, z)) return 1;
    const int32_t width = gGohScreenTexture.width, height = gGohScreenTexture.height;
    const float s = static_cast<float>(width) / kMapSpan;
    // The clamp is needed at the edge: x 0 gives column width, one past the last.
    const int32_t j = std::clamp(static_cast<int32_t>(static_cast<float>(width) - s * x), 0, width - 1);
    const int32_t i = std::clamp(static_cast<int32_t>(static_cast<float>(height) - s * z), 0, height - 1);
    return gGohScreenTexture.texBits[static_cast<size_t>(i) * width + j] != 0 ? 1 : 0;
}

void ResetCitadelPoints(int32_t count) {
    // Discards old pixels and revealed flags alike. A negative count gives an empty list.
    gCitadelPoints.assign(static_cast<size_t>(std::max(0, count)), CitadelPoint{0, 0, 0});
}

void PlaceCitadelPoints() {
    const HumanPlayer* local = LocalHumanSide();
    const int32_t count = std::min(CitadelCount(), static_cast<int32_t>(gCitadelPoints.size()));
    for (int32_t i = 0; i < count; ++i) {
        const Citadel* citadel = CitadelByNumber(i);
        CitadelPoint& point = gCitadelPoints[static_cast<size_t>(i)];
        if (!citadel) continue;
        const float* tower = citadel->m_slotPositions[0];
        // The pixel is written before the revealed flag is tested, so calling this again after
        // gMapWindow changes moves revealed points too. It must also be set before the reveal
        // below, which marks this point only if the disc reaches its pixel.
        if (!WorldToMapPixel(tower[0], tower[2], &point.x, &point.y) || point.revealed) continue;
        if (!gFogOfWar)
            point.revealed = 1;
        else if (local && citadel->m_owner == reinterpret_cast<const Player*>(local))
            RevealExploredMap(citadel->m_centre[0], citadel->m_centre[2], kRevealRadius);
    }
}

bool NavPointEmpty(int32_t index) {
    // The index is not checked here, so callers must pass 0 to kNavPointCount - 1. A slot is empty
    // only when both values are -1.
    return gNavPoints[index][0] == kEmptyNavPoint && gNavPoints[index][1] == kEmptyNavPoint;
}

int32_t SetNavPoint(float u, float v, int32_t index) {
    // An index out of range asks for the first empty slot, and -1 comes back when all are taken. A
    // valid index overwrites whatever its slot holds.
    if (index < 0 || index >= kNavPointCount) {
        index = -1;
        for (int32_t k = 0; k < kNavPointCount && index < 0; ++k)
            if (NavPointEmpty(k)) index = k;
        if (index < 0) return -1;
    }
    gNavPoints[index][0] = u;
    gNavPoints[index][1] = v;
    return index;
}

void ClearNavPoint(int32_t index) {
    if (index < 0 || index >= kNavPointCount) return;
    gNavPoints[index][0] = gNavPoints[index][1] = kEmptyNavPoint;
}

int32_t RemoveNearestNavPoint(float u, float v) {
    int32_t nearest = -1;
    // Starting at the squared reach rules out points that far away or farther. On a tie the lower
    // slot wins.
    float best = kNavPointReachSquared;
    for (int32_t k = 0; k < kNavPointCount; ++k) {
        if (NavPointEmpty(k)) continue;
        const float du = u - gNavPoints[k][0], dv = v - gNavPoints[k][1];
        const float d = du * du + dv * dv;
        if (d < best) best = d, nearest = k;
    }
    if (nearest < 0) return 0;
    ClearNavPoint(nearest);
    return 1;
}

int32_t ToggleNavPoint(float u, float v) {
    // Returns 0 only when no point is in reach and no slot is free.
    if (RemoveNearestNavPoint(u, v)) return 1;
    return SetNavPoint(u, v, -1) >= 0 ? 1 : 0;
}

// Written only while the fog of war is on: the explored map at the level picture's size, then each
// citadel point. Without the maps nothing was explored that could be shown: the bytes are 0.
void SaveOverheadMap(SaveStream& stream) {
    if (!gFogOfWar) return;
    const int32_t w0 = std::max(0, gOverheadMapSourceWidth), h0 = std::max(0, gOverheadMapSourceHeight);
    std::vector<char> bytes(static_cast<size_t>(w0) * h0);
    if (ExploringMaps()) {
        const int32_t width = gGohScreenTexture.width, height = gGohScreenTexture.height;
        for (int32_t i = 0; i < h0; ++i) {
            // Picks the nearest lower row and column by integer division: shrinking 8 rows to 4
            // takes rows 0, 2, 4 and 6. LoadOverheadMap repeats this in the other direction.
            const uint8_t* row = gGohScreenTexture.texBits + static_cast<size_t>(i * height / h0) * width;
            for (int32_t j = 0; j < w0; ++j)
                bytes[static_cast<size_t>(i) * w0 + j] = static_cast<char>(row[j * width / w0]);
        }
    }
    stream.WriteCharArray(bytes.data(), static_cast<int32_t>(bytes.size()));
    for (const CitadelPoint& point : gCitadelPoints) {
        stream.WriteUInt(static_cast<uint32_t>(point.x)).WriteUInt(static_cast<uint32_t>(point.y));
        stream.WriteInt(point.revealed);
    }
}

// The record holds no sizes: it is read at this level's picture size and citadel count. One made for
// another level falls out of step with its tags, or gives a revealed flag that is neither 0 nor 1, and
// is refused with the map untouched.
int32_t LoadOverheadMap(SaveStream& stream) {
    if (!gFogOfWar) return 1;
    const int32_t w0 = std::max(0, gOverheadMapSourceWidth), h0 = std::max(0, gOverheadMapSourceHeight);
    std::vector<char> bytes(static_cast<size_t>(w0) * h0);
    stream.ReadCharArray(bytes.data(), static_cast<int32_t>(bytes.size()));
    // The flags wait in a list of their own until the whole record has been read, so a refused one
    // changes no citadel point. The x and y below are read only to keep the stream in step.
    std::vector<int32_t> revealed(gCitadelPoints.size());
    for (int32_t& flag : revealed) {
        uint32_t x = 0, y = 0;
        stream.ReadUInt(x).ReadUInt(y).ReadInt(flag);
        if (flag != 0 && flag != 1) stream.m_failed = 1;
    }
    if (stream.m_failed) {
        DebugPrint("Saved explored map does not fit this level\n");
        return 0;
    }
    // The saved bytes serve only as a mask: where one is not 0, the pixel comes from this level's
    // full picture, and elsewhere it is blanked. The size test keeps the loops from reading an
    // empty buffer. From 4 saved columns to 8 shown, columns 2 and 3 both follow byte 1.
    if (ExploringMaps() && w0 > 0 && h0 > 0) {
        const int32_t width = gGohScreenTexture.width, height = gGohScreenTexture.height;
        for (int32_t i = 0; i < height; ++i) {
            const char* from = bytes.data() + static_cast<size_t>(i * h0 / height) * w0;
            const size_t row = static_cast<size_t>(i) * width;
            for (int32_t j = 0; j < width; ++j)
                gGohScreenTexture.texBits[row + j] =
                    from[j * w0 / width] != 0 ? gOHMMapDataTexture.texBits[row + j] : 0;
        }
    }
    // The points' pixels follow the layout in use, not the one the save was made with.
    for (size_t k = 0; k < revealed.size(); ++k) gCitadelPoints[k].revealed = revealed[k];
    return 1;
}
