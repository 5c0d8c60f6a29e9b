#pragma once
#include <cstdint>

class ModelArt;

// The models the technology screen shows for an item's level. An item names a binary display
// model, "models\\<name>.bdm"; many of those names are a unit's or a building's own model
// ("models\\pst2t.bdm" is the second tank's), and missions load that file before the unit's text
// models. Where the pack has no such file, the screen shows the kind's model as a mission builds
// it, from the text models of its set; so no display file need stand under a unit's name, where it
// would replace the unit's model in every mission.

// 1 and the model tree (the caller's) when the display file or the kind's models were read; 0 and
// nothing when neither is there.
int32_t LoadItemModel(ModelArt** model, const char* file);

// The model stem of a kind that a display file's name stands for ("pst2" for "models\\pst2t.bdm",
// "wSr1" for "models\\wsr1.bdm"), or null when the name is no kind's.
const char* ItemModelKindStem(const char* file);
