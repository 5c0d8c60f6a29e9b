#pragma once
#include <array>
#include <cstdint>

#include "render/PolygonRecord.h"
#include "render/Rasterizer.h"

// The software rasterizer's working state, shared by its stages: the polygon set-up and edge walk,
// the span generators, the depth generators and the span passes. One call of RasterizePolygonList
// at a time.

// The polygon's flag masks the stages test.
enum : uint32_t {
    kRasterFlagBits = 0x1FFFFFFF, // the bits the rasterizer reads
    kNeedsGradients = 0x047F,
    kNeedsDepthGradient = 0x041C,
    kMakesDepths = 0x0418,
    kDepthsToRowBuffer = 0x0130,
    kColoursToRowBuffer = 0x0B50,
    kRunsPasses = 0x0F50,
    kUsesMaskBuffer = 0x0110,
    kHasSecondLayer = 0x0060,
    kPointRecord = 0x3000,
    kNeedsDepthBuffer = 0x0018, // test or write against the caller's depth buffer
};

// Attribute slots of an edge and of the gradients.
enum : int32_t { kAttrU, kAttrV, kAttrDepth, kAttrU2, kAttrV2, kAttrColour, kAttrCount };

constexpr int32_t kMaxEdges = 25; // a polygon the clipper made has at most 25 corners
constexpr int32_t kRowEntries = kRasterMaxWidth + 4;
constexpr int32_t kRunLength = 16;
constexpr float kTexelRange = 30000.0f; // texture steps beyond this many texels skip the polygon

// One non-horizontal polygon edge.
struct EdgeRecord {
    int32_t lastLine;
    int32_t x; // the first column covered on the current line
    uint32_t xFraction;
    int32_t slope;
    uint32_t slopeFraction;
    float value[kAttrCount]; // at (x, current line)
    float step[kAttrCount];  // per line
    float xPrestep, yPrestep;
    int32_t topVertex;
    bool leavesTop; // the edge runs from its top vertex onward in vertex order
};

using SpanStage = void (*)();

struct SpanState {
    // The target.
    uint8_t* frameBase;
    int32_t framePitch, width, height;
    uint16_t* depthBase;
    int32_t depthEntries;
    float depthScale; // the points' depth scale
    RasterTables tables;
    // The polygon.
    uint32_t flags;
    const PolygonRecord* polygon;
    int32_t vertexCount;
    float vx[kMaxEdges], vy[kMaxEdges]; // its corners, checked and held near the frame
    const uint8_t* texels;
    int32_t texPitch, texHeight;
    uint8_t solidColour;
    const uint8_t* texels2;
    int32_t tex2Pitch, tex2Height;
    const uint8_t* shadeTable;
    const uint8_t* remapTable;
    float ddx[kAttrCount], ddy[kAttrCount];
    int64_t uStep, vStep, u2Step, v2Step; // 16.16 per pixel
    uint32_t colourStep, depthStep;       // 16.16 per pixel
    float runStep[3];                     // perspective: u x w, v x w, w over 16 pixels
    float startDepth, endDepth;           // perspective: 16.16 depths of the span's first and last pixel
    EdgeRecord edges[kMaxEdges];
    int32_t edgeCount;
    EdgeRecord* left;
    EdgeRecord* right;
    int32_t line, firstLine, lastLine;
    int32_t leftAttrs; // the attributes the left edge carries: u, v, depth, and the layer's or the ramp's
    SpanStage generator, depthStage;
    bool testedAffine; // its lines may go through DrawTestedAffineLine
    // The line.
    uint8_t* frameRow;
    uint8_t* colourRow; // the frame row or the colour row buffer
    uint16_t* depthRow; // the depth buffer's row, or null without one
    uint16_t* zRow;     // the depth buffer's row or the depth row buffer
    const uint8_t* mask;
    // The span: columns [x0, x1) after the cut; skip columns were cut from its left, cutRight from
    // its right.
    int32_t x0, x1, skip, cutRight;
};

extern SpanState gSpan;
// The row buffers, indexed by column.
extern uint8_t gColourRowBuffer[kRowEntries];
extern uint16_t gDepthRowBuffer[kRowEntries];
extern uint8_t gMaskRowBuffer[kRowEntries];
extern const std::array<uint8_t, kRowEntries> gAllPassMask; // every column drawn
extern uint8_t gSecondLayerRowBuffer[kRowEntries];

// One record of the list: a polygon scan-converted, or a point record plotted.
void DrawPolygonRecord(const PolygonRecord& p);
// Generators (the colour row over [x0, x1)).
void SetUpSpanSolid();
void FillSpanSolid();
void SetUpSpanColourRamp();
void FillSpanColourRamp();
bool SetUpSpanAffine(); // false: the texture steps are out of range
void FillSpanAffine();
void SetUpSpanPerspective();
void FillSpanPerspective();
// Depth stages (the z row over [x0, x1)).
void SetUpDepthSpanLinear();
void FillDepthSpanLinear();
void FillDepthSpanPerspective();
// Pass preparation, the second layer and the passes, then the line is done.
void PrepareSpanPasses();
// The flags of a polygon whose only passes are the depth test and the see-through test (models and
// sprites, 0x119).
constexpr uint32_t kTestedWriteFlags = kPolyDepthTest | kPolyTransparent;
// A line of such a polygon, textured without perspective, with its depths made linearly, in one walk:
// the same pixels as the generator, the depth stage and the passes one after the other. False, with
// nothing drawn, where its texels leave the texture or its depths carry a drift: the stages draw it.
bool DrawTestedAffineLine();
// The point records.
void PlotPointRecord();

// Samples count texels along 16.16 positions u, v (advanced by du, dv per pixel, and left past the
// last pixel on return). A run whose ends lie inside the texture is stepped like the original's
// pointer walk; one that leaves it is held to the texture's edges texel by texel.
void SampleTexels(uint8_t* out, int32_t count, const uint8_t* texels, int32_t pitch, int32_t height,
                  int64_t& u, int64_t& v, int64_t du, int64_t dv);
// Pixel k of count gets the whole part of start + k x step in the swapped 16.16 form (whole part
// low, fraction high, the fraction one step ahead), with its drift of a 1/65536 per carry.
void StepSwappedColours(uint8_t* out, int32_t count, uint32_t start, uint32_t step);
void StepSwappedDepths(uint16_t* out, int32_t count, uint32_t start, uint32_t step);
