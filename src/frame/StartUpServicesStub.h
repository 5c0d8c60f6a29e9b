#pragma once
#include <cstdint>

// Frame services the start-up calls that come with their own parts of the frame.
#include "frame/Display.h"
#include "frame/NumberTable.h"
#include "frame/Palettes.h"
#include "frame/ResourcePack.h"
#include "frame/ScreenFont.h"
#include "frame/Settings.h"

void CreateKeyNavList();
void DestroyKeyNavList();
void StartHiddenScreen();
