#include "frontend/CustomizeScreen.h"

// Stand-in: built with the customize screen. None is shown yet, so it never redraws itself.
int32_t RefreshCustomizeScreen() {
    return 0;
}
