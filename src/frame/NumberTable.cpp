#include "frame/NumberTable.h"

// No table is read yet: every row is neutral.
float GetPropValue(int32_t, int32_t) {
    return 1.0f;
}
