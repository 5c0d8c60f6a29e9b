#pragma once
#include <cstdint>

// 1 when the customize screen has redrawn itself this pass (the window then copies nothing).
int32_t RefreshCustomizeScreen();
