/*
 * Brackets model drawing in tests with renderer pool setup and release.
 */
#pragma once

/* True only when InitRenderPools returns exactly 1. */
bool StartRenderPools();
void StopRenderPools();
