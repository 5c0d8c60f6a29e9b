#pragma once
#include <cstdint>

// The start of a network mission: the machines agree on when tick 0 was, and how long to wait
// before play begins. Each returns 1, or 0 when the machines could not agree.
extern uint32_t gStartDelay;
int32_t HostClockSync();
int32_t ClientClockSync();
