/*
 * Defines the pointer to the view in use, null at start.
 */
#include "render/ViewPose.h"

const ViewPose* gCurrentView = nullptr;
