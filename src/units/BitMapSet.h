#pragma once

// Frees the bit maps kept round base areas.
void FreeBitMapSet();
