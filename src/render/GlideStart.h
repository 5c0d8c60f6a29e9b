#pragma once
#include <cstdint>

// The 3D card's start and end for the whole program.
int32_t InitGlide();     // 1, or 0 when no 3D board answers
int32_t ShutdownGlide(); // 1
