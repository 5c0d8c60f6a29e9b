#pragma once

// The front end's text renderers, released while a mission runs.
void FreeTextRenderers();
