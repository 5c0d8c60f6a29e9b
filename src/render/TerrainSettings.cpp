/*
 * Sets the defaults: packs read, none written, dither on, clamped shade table.
 */
#include "render/TerrainSettings.h"

int32_t gUseTilePacks = 1;
int32_t gWriteTilePacks = 0;
int32_t gDitherOn = 1;
int32_t gRandDcOn = 0;
