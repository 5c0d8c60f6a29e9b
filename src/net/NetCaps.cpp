#include "net/NetCaps.h"

// Stand-in: built with the DirectPlay session layer.
int32_t NetGetCaps(int32_t) {
    return 0;
}
