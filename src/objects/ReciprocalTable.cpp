#include "objects/ReciprocalTable.h"

int32_t InitReciprocalTable() {
    return 1;
}
