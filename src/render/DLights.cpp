#include "render/DLights.h"

// Stand-in: built with the dynamic lights. InitDLights and FreeDLights: no buffer is made yet.
int32_t InitDLights() {
    return 1;
}
void FreeDLights() {}
