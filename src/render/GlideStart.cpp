#include "render/GlideStart.h"

// No 3D board is brought up yet: the front end runs without it.
int32_t InitGlide() {
    return 0;
}
int32_t ShutdownGlide() {
    return 1;
}
