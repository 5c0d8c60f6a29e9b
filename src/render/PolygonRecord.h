#pragma once
#include <cstdint>

// A corner of a 3D polygon: view-space x, y, depth before projection; screen x, y and 1/z after.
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
    kPolyPointKind = 0x1000,
};

// The frame's object polygons (models, flames, particles); empty at every frame start.
extern PolygonRecord* gObjectPolygonList;
