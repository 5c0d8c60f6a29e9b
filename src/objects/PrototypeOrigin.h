#pragma once

// Where effect prototypes are built (x, y, z); zero from start-up on.
extern float gPrototypeOrigin[3];
