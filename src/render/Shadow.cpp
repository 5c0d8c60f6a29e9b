#include "render/Shadow.h"

int32_t InitShadow() {
    return 1;
}
void FreeShadow() {}
