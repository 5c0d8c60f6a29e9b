/*
 * Defines the one shared origin, zero-filled, that the header declares.
 */
#include "objects/PrototypeOrigin.h"

float gPrototypeOrigin[3] = {0.0f, 0.0f, 0.0f};
