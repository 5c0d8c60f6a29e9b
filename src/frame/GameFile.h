#pragma once
#include <cstdio>
#include <string>

// Opens a file named the game's way ("fonts\\settings.cfg"): backslashes become folder
// separators and each component is matched without regard to case when the exact name is absent.
// Binary streams only; text-mode callers go through the platform's file layer.
FILE* OpenGameFile(const char* gamePath, const char* mode);

// The host path a game path resolves to (the game's own spelling for components that do not exist).
std::string ResolveGamePath(const char* gamePath);
