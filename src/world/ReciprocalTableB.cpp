#include "world/ReciprocalTableB.h"

// Stand-in: built with the geometry and aiming helpers.
void InitReciprocalTableB() {}
