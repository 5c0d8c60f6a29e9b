#pragma once
#include <cstdint>

// The force-feedback stick's kit library, loaded at run time.
struct IForcePosition {
    int32_t x, y;
    int32_t rest[6];
};

// The kit's exports the start-up uses, bound by LoadIForceKit.
struct IForceKit {
    int32_t (*GetStickPosition)(IForcePosition* position); // 1 when it filled the record
    void (*CloseStick)();
};
extern IForceKit gIForceKit;
extern int32_t gIForceBound; // 1 while the kit drives a stick

int32_t LoadIForceKit();     // 1 when the library and every export are there, else 0
int32_t DetectIForceStick(); // 1 when a stick answered on port 1 to 4
void FreeIForceKit();
