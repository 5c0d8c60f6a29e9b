/*
 * Decides at compile time whether callers get a view or null.
 */
#include "frontend/ModelView.h"

ModelView* CreateModelView(int32_t width, int32_t height) {
#if PYXEN_BUILD
    (void)width;
    (void)height;
    return nullptr;
#else
    return new ModelView(width, height);
#endif
}
