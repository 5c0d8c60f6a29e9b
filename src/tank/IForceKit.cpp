#include "tank/IForceKit.h"

IForceKit gIForceKit = {nullptr, nullptr};
int32_t gIForceBound = 0;

// The kit is looked for only beside the program, never along a search path; this build has none.
int32_t LoadIForceKit() {
    return 0;
}
int32_t DetectIForceStick() {
    return 0;
}
void FreeIForceKit() {
    gIForceKit = {nullptr, nullptr};
}
