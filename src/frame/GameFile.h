#pragma once
#include <cstdio>
#include <string>

// Opens a file named the game's way ("fonts\\settings.cfg"): backslashes become folder
// separators and each component is matched without regard to case when the exact name is absent.
// Binary streams only; text-mode callers go through the platform's file layer.
FILE* OpenGameFile(const char* gamePath, const char* mode);

// The host path a game path resolves to (the game's own spelling for components that do not exist).
std::string ResolveGamePath(const char* gamePath);

// A name read from a file or from another machine (a level, grid, script, map text, sky, tile or
// model bitmap name) is a bare file name of the folder it is looked up in: not empty, not ".", no
// drive, no '\\' or '/', no "..", no control character. Such a name becomes a path only through
// BareNamePath, so none can reach outside the game's folders.
bool IsBareFileName(const char* name);

// folder + name + suffix ("grids\\" + "sahara.lfl"); empty when the name is not bare, so that the
// reader that opens it refuses it as a file that is not there.
std::string BareNamePath(const char* folder, const char* name, const char* suffix = "");
