#pragma once
#include <cstdio>
#include <string>

// Opens a file named the game's way ("fonts\\settings.cfg"): backslashes become folder
// separators and each component is matched without regard to case when the exact name is absent.
// Binary streams only; text-mode callers go through the platform's file layer.
FILE* OpenGameFile(const char* gamePath, const char* mode);

// The host path a game path resolves to (the game's own spelling for components that do not exist).
std::string ResolveGamePath(const char* gamePath);

// A name read from a file or from another machine (a level, tile or model bitmap name) is a bare file
// name of the folder it is looked up in: not empty, not ".", no drive, no '\\' or '/', no "..", no
// control character. Such a name becomes a path only through BareNamePath (or SubFolderNamePath
// below), so none can reach outside the game's folders.
bool IsBareFileName(const char* name);

// folder + name + suffix ("grids\\" + "sahara.lfl"); empty when the name is not bare, so that the
// reader that opens it refuses it as a file that is not there.
std::string BareNamePath(const char* folder, const char* name, const char* suffix = "");

// A name a level file gives for one of its files (grid, script, map text, palette, sky) may name a
// folder below the one it is looked up in ("deserts\\dune.grd"): each part between the separators
// ('\\' or '/') is a bare file name, so the name can neither start at the root nor climb out.
bool IsSubFolderFileName(const char* name);

// As BareNamePath, for a name that may name a folder below: empty when the name is not such a name.
std::string SubFolderNamePath(const char* folder, const char* name, const char* suffix = "");
