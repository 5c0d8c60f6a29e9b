#pragma once
#include <cstdint>

#include "render/PolygonRecord.h"

// Draws a projected polygon list through the card in list order: each polygon's texture made
// resident, its flags turned into render state, its corners into card vertices.
void GlideDrawSpriteList(PolygonRecord* list);
// The frame list cut in two, each part in its own order: the polygons that hide what lies below them
// (opaque, depth written, not faded) and can be drawn first without changing any pixel, and the rest.
// The cover's last link (coverTail) is kept so that the list can be joined again.
struct CoverSplit {
    PolygonRecord* cover = nullptr;
    PolygonRecord* rest = nullptr;
    PolygonRecord** coverTail = nullptr;
    const PolygonRecord* lastCover = nullptr;
    const PolygonRecord* lastTextured = nullptr; // the whole list's last polygon with a texture
};
CoverSplit SplitCover(PolygonRecord* list);
// Links the rest behind the cover: the list holds every polygon again, the cover first.
void JoinCover(const CoverSplit& split);
// Binds the polygon's texture again (nothing without a texture record), as the list drawer left it.
void RebindTexture(const PolygonRecord* polygon);
// The visible points of one point record, in its palette colour.
void GlideDrawPointRecord(const PolygonRecord* record);
// The camera-facing sprites of the frame, kept far to near and drawn after the shadows.
extern PolygonRecord* gPendingSprites;
void AddPendingGlideSprite(PolygonRecord* polygon);
