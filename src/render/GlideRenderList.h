#pragma once
#include <cstdint>

#include "render/PolygonRecord.h"

// Draws a projected polygon list through the card in list order: each polygon's texture made
// resident, its flags turned into render state, its corners into card vertices.
void GlideDrawSpriteList(PolygonRecord* list);
// The visible points of one point record, in its palette colour.
void GlideDrawPointRecord(const PolygonRecord* record);
// The camera-facing sprites of the frame, kept far to near and drawn after the shadows.
extern PolygonRecord* gPendingSprites;
void AddPendingGlideSprite(PolygonRecord* polygon);
