#include "render/PolygonRecord.h"

PolygonRecord* gObjectPolygonList = nullptr;
