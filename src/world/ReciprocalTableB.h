#pragma once

// The reciprocals 1/(k+1) for k = 0 to 1022 (read as entry n - 1 for 1/n), filled once at program start.
constexpr int kReciprocalTableBSize = 1023;
extern float gReciprocalTableB[kReciprocalTableBSize];

void InitReciprocalTableB();
