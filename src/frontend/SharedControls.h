#pragma once

// The controls that every menu screen shares (the gear, the launch and cancel buttons, the panels).
void BuildSharedControls();
void DestroySharedControls();
