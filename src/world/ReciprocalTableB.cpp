#include "world/ReciprocalTableB.h"

void InitReciprocalTableB() {}
