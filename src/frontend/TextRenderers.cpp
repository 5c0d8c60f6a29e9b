#include "frontend/TextRenderers.h"

#include "frame/AppWindow.h"

void FreeTextRenderers() {
    // A mission draws no front-end text: the window's text surfaces go until the front end is back.
    if (!gAppWindow) return;
    for (int32_t slot = 0; slot < kDrawingSurfaceSlots; ++slot) gAppWindow->FreeDrawingSurface(slot);
}
