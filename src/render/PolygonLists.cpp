/*
 * Defines the two global polygon list heads, both starting empty.
 */
#include "render/PolygonRecord.h"

PolygonRecord* gObjectPolygonList = nullptr;
PolygonRecord* gFramePolygonList = nullptr;
