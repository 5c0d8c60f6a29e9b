#pragma once
#include <cstdint>

#include "frame/GameHeap.h"

// A side of the game. Sides 0 to 3 are human, side 4 the Imperium, side 5 the natives.
// Only what the frame needs so far; the sides' own work fills this in.
class Player {
public:
    explicit Player(int32_t side) : m_side(side) {}
    virtual ~Player() = default;

    GAME_HEAP_OPERATORS

    int32_t m_side;
};

class HumanPlayer : public Player {
public:
    explicit HumanPlayer(int32_t side) : Player(side) {}
};

class ImperiumPlayer : public Player {
public:
    explicit ImperiumPlayer(int32_t side) : Player(side) {}
};

class NativePlayer : public Player {
public:
    explicit NativePlayer(int32_t side) : Player(side) {}
};
