#pragma once
#include <cstdint>

// A corner of a 3D polygon: view-space x, y, depth before projection; screen x, y and 1/z after.
// The fourth value rides along (the ground keeps its darkening level there).
struct ScreenVertex {
    float x, y, z, w;
};

// The image a polygon samples: 8-bit texels for the software path, the card's texture record for
// the Glide path.
struct TextureImage {
    int16_t width, height;
    const void* pixels;
};

// The polygon of every 3D list; the flag word tells the drawers what to do with it.
struct PolygonRecord {
    int32_t vertexCount;
    ScreenVertex** vertices;
    uint32_t flags;
    PolygonRecord* next;
    // With flag 0x1 (u, v) pairs per corner, with 0x2 one value per corner; a flat polygon keeps its
    // palette index here instead.
    union {
        float* coords;
        uintptr_t colour;
    };
    const TextureImage* texture;
    float* coords2;
    const TextureImage* texture2;
    const uint8_t* shadeTable;
    const uint8_t* remapTable;
};

enum : uint32_t {
    kPolyTextured = 0x1,
    kPolyColourRamp = 0x2,
    kPolyPerspective = 0x4,
    kPolyDepthWrite = 0x8,
    kPolyDepthTest = 0x10,
    kPolyLayerDepth = 0x20,
    kPolyLayerLight = 0x40,
    kPolyLayerRemap = 0x80,
    kPolyTransparent = 0x100,
    kPolyShaded = 0x200,
    kPolyFar = 0x400,
    kPolyTranslucent = 0x800,
    kPolyPointKind = 0x1000,
    kPolyPointKind2 = 0x2000,
    kPolyGouraud = 0x20000000,
    kPolyLit = 0x40000000,
};

// The frame's object polygons (models, flames, particles); empty at every frame start.
extern PolygonRecord* gObjectPolygonList;
// The frame's whole list for the card: the ground first, the objects behind it.
extern PolygonRecord* gFramePolygonList;
