// The same target over the earlier build: its own level keys, script texts and untagged saves.
#include "save_game.cpp"
