#include "objects/ReciprocalTable.h"

// Stand-in: built with the scenery and props, whose module keeps this table for the software rasterizer.
int32_t InitReciprocalTable() {
    return 1;
}
