#pragma once

// The cubic Bezier weights for t = 0, 1/8, 2/8 ...
void InitBezierTable();
