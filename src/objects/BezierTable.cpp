#include "objects/BezierTable.h"

// Stand-in: built with the spline shots.
void InitBezierTable() {}
