#pragma once
// The sides: the Player base and the four concrete side classes, for the many callers that reach
// them through this one header.
#include "sides/CitadelPlayer.h"
#include "sides/HumanPlayer.h"
#include "sides/ImperiumPlayer.h"
#include "sides/NativePlayer.h"
#include "world/PlayerBase.h"
