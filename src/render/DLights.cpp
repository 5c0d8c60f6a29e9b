#include "render/DLights.h"

int32_t InitDLights() {
    return 1;
}
void FreeDLights() {}
