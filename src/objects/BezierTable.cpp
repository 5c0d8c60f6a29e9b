#include "objects/BezierTable.h"

void InitBezierTable() {}
