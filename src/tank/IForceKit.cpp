#include "tank/IForceKit.h"

IForceKit gIForceKit = {nullptr, nullptr};
int32_t gIForceBound = 0;

// Stand-in: built with the force-feedback stick binding. The three routines below: no kit is loaded yet
// (it will be looked for only beside the program, never along a search path).
int32_t LoadIForceKit() {
    return 0;
}
int32_t DetectIForceStick() {
    return 0;
}
void FreeIForceKit() {
    gIForceKit = {nullptr, nullptr};
}
