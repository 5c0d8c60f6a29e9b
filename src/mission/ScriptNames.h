#pragma once
#include <cstdint>

#include "frame/GameHeap.h"

class BasicObject;
class Player;

// The tables a level's script shares before any rule exists: the names under which the script and
// the grid file refer to world objects, the script's integer and location variables, and the way a
// rule names a side.

constexpr int32_t kScriptNameSize = 32;
constexpr uint8_t kScriptNameTeleportedOut = 0x1;

// One per distinct object name. The binding holds while the object still carries the id it had when
// bound: a removed object's id is cleared and may come back under another, so the pointer alone
// proves nothing.
struct ScriptNameEntry {
    GAME_HEAP_OPERATORS

    char name[kScriptNameSize] = {};
    BasicObject* object = nullptr;
    int32_t objectId = 0;
    ScriptNameEntry* next = nullptr;
    uint8_t flags = 0;

    // The bound object while the binding holds, else null.
    BasicObject* LiveObject() const;
    void Bind(BasicObject* bound);
};

struct ScriptIntVariable {
    GAME_HEAP_OPERATORS

    char name[kScriptNameSize] = {};
    int32_t value = 0;
};

struct ScriptLocVariable {
    GAME_HEAP_OPERATORS

    char name[kScriptNameSize] = {};
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// The head entry ("dummy", never bound, never searched); null while no tables exist.
extern ScriptNameEntry* gScriptNames;
extern ScriptIntVariable** gIntVariables;
extern int32_t gIntVariableCount;
extern int32_t gIntVariableCapacity;
extern ScriptLocVariable** gLocVariables;
extern int32_t gLocVariableCount;
extern int32_t gLocVariableCapacity;

// Created at mission start and freed at mission end (again safe).
void CreateScriptTables();
void FreeScriptTables();

// Appends a variable; the first of two equal names is the one found. Returns its index, or -1 when
// memory ran out.
int32_t DeclareIntVariable(const char* name, int32_t value);
int32_t DeclareLocVariable(const char* name, const float* point);
int32_t FindIntVariable(const char* name);
int32_t FindLocVariable(const char* name);
// The variable at an index, or null outside the table.
ScriptIntVariable* IntVariableAt(int32_t index);
ScriptLocVariable* LocVariableAt(int32_t index);
// Copies location variable `index` into point; -1 (or an index outside the table) leaves it as it is.
void CopyLocVariable(int32_t index, float* point);

// Adds a name with its object (null for a name a rule only mentions). "NULL" is ignored and the first
// registration of a name wins. The list stays in ascending byte order of the names.
void RegisterScriptName(const char* name, BasicObject* object);
ScriptNameEntry* FindScriptName(const char* name);

// Side limits of the rule classes: any side, or the human sides only.
constexpr int32_t kScriptSideAny = 5;
constexpr int32_t kScriptSideHuman = 3;

// A rule's side as stored when the rule is made: a side fixed for good, a variable that holds a start
// slot, or neither (no side for good).
struct ScriptSide {
    Player* side = nullptr;
    int32_t variable = -1;
};

// slot 0-5 with variable -1; slot -1 with an integer variable's index; both -1 for the local side.
ScriptSide MakeScriptSide(int32_t slot, int32_t variable, int32_t limit);
// The side to use on this run, or null.
Player* ResolveScriptSide(const ScriptSide& operand, int32_t limit);
