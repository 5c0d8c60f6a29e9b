#pragma once

#include "render/Glide2D.h"

// The frame's 2D polygon list: screen polygons that effects queue during a frame, drawn after the 3D
// polygons and then emptied. The records belong to whoever queued them; the list only links them.
extern Polygon2D* gPolyList2DHead;
extern Polygon2D* gPolyList2DTail;

// Both return the record. ResetPolyList2D (render/FrameRender.h) empties the list.
Polygon2D* AppendPolyList2D(Polygon2D* record);
Polygon2D* PrependPolyList2D(Polygon2D* record);
