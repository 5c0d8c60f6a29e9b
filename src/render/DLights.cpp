#include "render/DLights.h"

namespace {
int32_t gRequests = 0;
} // namespace

// Stand-in: built with the dynamic lights. InitDLights, FreeDLights and AddDLight: no buffer is made
// yet and glows are off; the requests are only counted.
int32_t InitDLights() {
    return 1;
}
void FreeDLights() {}
int32_t AddDLight(const float*, float, float) {
    ++gRequests;
    return 0;
}

int32_t DLightRequests() {
    return gRequests;
}
