#include "net/NetCaps.h"

int32_t NetGetCaps(int32_t) {
    return 0;
}
