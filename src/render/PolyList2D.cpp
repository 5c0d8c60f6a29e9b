/*
 * Links 2D polygons through their own next fields, with head and tail both null when the list is
 * empty, so adding at either end needs no walk.
 */
#include "render/PolyList2D.h"

#include "render/FrameRender.h"

Polygon2D* gPolyList2DHead = nullptr;
Polygon2D* gPolyList2DTail = nullptr;

void ResetPolyList2D() {
    gPolyList2DHead = nullptr;
    gPolyList2DTail = nullptr;
}

Polygon2D* AppendPolyList2D(Polygon2D* record) {
    record->next = nullptr;
    if (!gPolyList2DHead)
        gPolyList2DHead = record;
    else
        gPolyList2DTail->next = record;
    gPolyList2DTail = record;
    return record;
}

Polygon2D* PrependPolyList2D(Polygon2D* record) {
    record->next = gPolyList2DHead;
    gPolyList2DHead = record;
    // The first record is also the last; without this the next append would write through a null
    // tail.
    if (!gPolyList2DTail) gPolyList2DTail = record;
    return record;
}

void GlideDrawPolyList() {
    GlideDrawPolyList(gPolyList2DHead);
}
