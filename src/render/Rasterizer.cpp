/*
 * Keeps the span state, row buffers and colour tables that the software drawing passes share, and
 * sets them up for one target before a polygon list is drawn. RasterizePolygonList fills gSpan
 * from the target, copies in the current tables, changes the rounding and hands each record to
 * DrawPolygonRecord in list order. Tables given to SetRasterTables stay in force for later calls;
 * until then the defaults are used.
 */
#include "render/Rasterizer.h"

#include <array>
#include <cfenv>

#include "frame/Display.h"
#include "frame/Palettes.h"
#include "render/SpanState.h"

SpanState gSpan;
uint8_t gColourRowBuffer[kRowEntries];
uint16_t gDepthRowBuffer[kRowEntries];
uint8_t gMaskRowBuffer[kRowEntries];
const std::array<uint8_t, kRowEntries> gAllPassMask = [] {
    std::array<uint8_t, kRowEntries> mask{};
    mask.fill(0xFF);
    return mask;
}();
uint8_t gSecondLayerRowBuffer[kRowEntries];

namespace {

RasterTables gTables;
bool gTablesChosen = false;

// Refilled on each call, so a change of the palette module's fog table shows at the next list. The
// reference is to one static object.
const RasterTables& DefaultTables() {
    static RasterTables tables;
    tables.transparency = gTransparentColorTable;
    tables.translucency = nullptr;
    tables.fogRows = gFogTable ? gFogDepthLookup : nullptr;
    return tables;
}

// Restores the caller's rounding however the call ends.
class DownwardRounding {
public:
    DownwardRounding() : m_previous(std::fegetround()) { std::fesetround(FE_DOWNWARD); }
    ~DownwardRounding() { std::fesetround(m_previous); }
    DownwardRounding(const DownwardRounding&) = delete;
    DownwardRounding& operator=(const DownwardRounding&) = delete;

private:
    int m_previous;
};

} // namespace

void SetRasterTables(const RasterTables& tables) {
    gTables = tables;
    gTablesChosen = true;
    gSpan.tables = tables;
}

const RasterTables& CurrentRasterTables() {
    return gTablesChosen ? gTables : DefaultTables();
}

void RasterizePolygonList(const RasterTarget& target, PolygonRecord* list) {
    if (!list || !target.frame || target.width <= 0 || target.height <= 0) return;
    int32_t width = target.width < kRasterMaxWidth ? target.width : kRasterMaxWidth;
    if (target.pitch < width) width = target.pitch; // a row never runs into the next
    if (width <= 0) return;
    gSpan.frameBase = target.frame;
    gSpan.framePitch = target.pitch;
    gSpan.width = width;
    gSpan.height = target.height;
    // Depth rows shorter than the drawn width count as no depth buffer: 512 entries under 640
    // pixels leave depthBase null.
    const bool depthUsable = target.depth && target.depthEntries >= width;
    gSpan.depthBase = depthUsable ? target.depth : nullptr;
    gSpan.depthEntries = depthUsable ? target.depthEntries : 0;
    gSpan.depthScale = 1.0f / (gViewScale > 0.0f ? gViewScale : 1.0f);
    gSpan.tables = CurrentRasterTables();
    // Must outlive the loop: FloorToInt64's SSE2 conversion is a floor only in this mode.
    const DownwardRounding rounding;
    for (const PolygonRecord* p = list; p; p = p->next) DrawPolygonRecord(*p);
}
