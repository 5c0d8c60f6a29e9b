#include "render/DLights.h"

// Stand-in: built with the dynamic lights. InitDLights, FreeDLights and AddDLight: no buffer is made
// yet, and glows are off.
int32_t InitDLights() {
    return 1;
}
void FreeDLights() {}
int32_t AddDLight(const float*, float, float) {
    return 0;
}
