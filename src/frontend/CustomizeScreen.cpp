#include "frontend/CustomizeScreen.h"

// No customize screen is shown yet, so it never redraws itself.
int32_t RefreshCustomizeScreen() {
    return 0;
}
