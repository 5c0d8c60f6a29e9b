#include "render/WaveTables.h"

// Stand-in: built with the world's wave tables. Still water: no offset.
int16_t LookupTable64A(float, float) {
    return 0;
}
// Stand-in: built with the world's wave tables. Still water: no offset.
int16_t LookupTable64B(float, float) {
    return 0;
}
