#pragma once
#include <cstdint>

#include "frame/GameHeap.h"
#include "mission/ScriptNames.h"

class HumanPlayer;

// The rule objects a mission script is made of. A condition answers a test; an action does
// something when run. Rules keep what the parser resolved: side operands, entries of the name
// list, variable indexes.

class ScriptCondition {
public:
    GAME_HEAP_OPERATORS
    virtual ~ScriptCondition() = default;
    // Non-zero for true.
    virtual int32_t Test() = 0;
};

class ScriptAction {
public:
    GAME_HEAP_OPERATORS
    virtual ~ScriptAction() = default;
    // The result is always 1 and nobody reads it.
    virtual int32_t Execute() = 0;

    // The following rule of the script, or the following action of a list.
    ScriptAction* next = nullptr;
};

// A point written in the script or held by a location variable (-1 for none), refreshed from the
// variable at the start of each run.
struct ScriptPoint {
    int32_t locIndex = -1;
    float point[3] = {0.0f, 0.0f, 0.0f};

    void Refresh() { CopyLocVariable(locIndex, point); }
};

// Value kinds of the script's whole-number operands.
enum ScriptValueKind : int32_t {
    kValueLevelSetting = 0,
    kValueMoneyBySlot = 1,
    kValueMoneyByVariable = 2,
    kValueLodeByNumber = 3,
    kValueLodeByVariable = 4,
    kValueVariable = 7,
    kValueGameTime = 8,
    kValueHealthBySlot = 9,
    kValueHealthByVariable = 10,
    kValueRandom = 11,
    kValueSpeedBySlot = 12,
    kValueSpeedByVariable = 13,
    kValueWeaponBySlot = 14,
    kValueWeaponByVariable = 15,
    kValueShieldBySlot = 16,
    kValueShieldByVariable = 17,
    kValueConstant = 18,
    kValueSoundLength = 19,
};

// A value operand and, for the kinds that name a side, the side it resolves to.
struct ScriptValue {
    int32_t kind = kValueConstant;
    int32_t parameter = 0;
    ScriptSide side;

    ScriptValue() = default;
    // Builds the side reference as the rule is made.
    ScriptValue(int32_t valueKind, int32_t valueParameter);
};

// The human side (0 to 3) a resolved side is, or null.
HumanPlayer* HumanSideOf(Player* side);
// The human side a resolved side is, with a Wraith that has hit points left; else null.
HumanPlayer* LivingHumanSide(Player* side);
