#pragma once

// Starts the hidden screen's thread when its gate allows it, then locks the program's own pages.
void StartHiddenScreen();
