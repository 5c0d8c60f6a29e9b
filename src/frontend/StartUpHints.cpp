/*
 * Loads the hint texts at start-up when PYXEN_BUILD is set, otherwise does nothing.
 */
#include "frontend/Hints.h"

void LoadStartUpHints() {
#if PYXEN_BUILD
    LoadHints("media\\hints.txt");
#endif
}
