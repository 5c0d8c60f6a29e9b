#pragma once

// The 1023 float reciprocals 1/(k+1), filled once at program start.
void InitReciprocalTableB();
