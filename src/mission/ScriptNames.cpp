/*
 * Holds what script rules refer to by name: world objects in a sorted linked list, and integer and
 * location variables in growing pointer arrays. Parsing fills the tables, and rules then keep an
 * entry pointer or a variable index, so the tables must outlive the rules. Indices stay valid
 * because variables are appended and not removed singly. Sides are settled in two steps:
 * MakeScriptSide fixes what it can when a rule is made, and ResolveScriptSide reads a slot held in
 * a variable at each run.
 */
#include "mission/ScriptNames.h"

#include <cstring>

#include "frame/TextCopy.h"
#include "mission/StartSlots.h"
#include "world/BasicObject.h"
#include "world/PlayerBase.h"

ScriptNameEntry* gScriptNames = nullptr;
ScriptIntVariable** gIntVariables = nullptr;
int32_t gIntVariableCount = 0;
int32_t gIntVariableCapacity = 0;
ScriptLocVariable** gLocVariables = nullptr;
int32_t gLocVariableCount = 0;
int32_t gLocVariableCapacity = 0;

namespace {

constexpr int32_t kFirstCapacity = 16;

template <typename T> T** NewArray(int32_t capacity) {
    auto** array = static_cast<T**>(GameAlloc(static_cast<uint32_t>(capacity * sizeof(T*))));
    if (array) std::memset(array, 0, capacity * sizeof(T*));
    return array;
}

// Makes room for one more pointer, doubling the array when it is full.
template <typename T> bool Grow(T**& array, int32_t count, int32_t& capacity) {
    // Also covers a first allocation that failed in CreateScriptTables: the array is still null,
    // so it is tried again here.
    if (!array) {
        array = NewArray<T>(kFirstCapacity);
        if (!array) return false;
        capacity = kFirstCapacity;
    }
    if (count < capacity) return true;
    T** larger = NewArray<T>(capacity * 2);
    if (!larger) return false;
    // Just the pointers move, so a ScriptIntVariable or ScriptLocVariable already handed out keeps
    // its address. With 16 of 16 used, the array becomes 32 long; if that allocation fails, the
    // old array stays in use.
    std::memcpy(larger, array, count * sizeof(T*));
    GameFree(array);
    array = larger;
    capacity *= 2;
    return true;
}

template <typename T> void FreeArray(T**& array, int32_t& count, int32_t& capacity) {
    for (int32_t i = 0; i < count; ++i) delete array[i];
    GameFree(array);
    array = nullptr;
    count = 0;
    capacity = 0;
}

template <typename T> int32_t FindIn(T** array, int32_t count, const char* name) {
    if (!name) return -1;
    for (int32_t i = 0; i < count; ++i)
        if (std::strcmp(array[i]->name, name) == 0) return i;
    return -1;
}

// The side a start slot holds, when that side is within the limit and in play. The slot itself may
// be any of the table's: a network game's random start can put a human side on slot 4 or 5. Past
// the table there is no slot to read.
Player* SideOnSlot(int32_t slot, int32_t limit) {
    if (slot < 0 || slot >= kStartSlotCount) return nullptr;
    // The limit applies to the side, not to the slot: with limit 3, slot 4 holding side 2 is
    // accepted, while slot 0 holding side 4 is refused.
    const int32_t side = gStartSlotSide[slot];
    if (side < 0 || side > limit || side >= kSideCount) return nullptr;
    Player* player = gPlayerTable[side];
    return player && player->m_active ? player : nullptr;
}

} // namespace

BasicObject* ScriptNameEntry::LiveObject() const {
    // The id is read from the object itself, so an object's storage must stay readable after its
    // removal for the mismatch to be noticed.
    return object && object->m_id == objectId ? object : nullptr;
}

void ScriptNameEntry::Bind(BasicObject* bound) {
    object = bound;
    objectId = bound ? bound->m_id : 0;
}

void CreateScriptTables() {
    FreeScriptTables();
    gScriptNames = new ScriptNameEntry;
    // The head gives each insertion a predecessor, so RegisterScriptName needs no special case for
    // an empty list or a new first name.
    if (gScriptNames) CopyTextInto(gScriptNames->name, "dummy");
    gIntVariables = NewArray<ScriptIntVariable>(kFirstCapacity);
    gIntVariableCapacity = gIntVariables ? kFirstCapacity : 0;
    gLocVariables = NewArray<ScriptLocVariable>(kFirstCapacity);
    gLocVariableCapacity = gLocVariables ? kFirstCapacity : 0;
}

void FreeScriptTables() {
    while (gScriptNames) {
        ScriptNameEntry* next = gScriptNames->next;
        delete gScriptNames;
        gScriptNames = next;
    }
    FreeArray(gIntVariables, gIntVariableCount, gIntVariableCapacity);
    FreeArray(gLocVariables, gLocVariableCount, gLocVariableCapacity);
}

int32_t DeclareIntVariable(const char* name, int32_t value) {
    if (!Grow(gIntVariables, gIntVariableCount, gIntVariableCapacity)) return -1;
    auto* variable = new ScriptIntVariable;
    if (!variable) return -1;
    CopyTextInto(variable->name, name);
    variable->value = value;
    gIntVariables[gIntVariableCount] = variable;
    return gIntVariableCount++;
}

int32_t DeclareLocVariable(const char* name, const float* point) {
    if (!Grow(gLocVariables, gLocVariableCount, gLocVariableCapacity)) return -1;
    auto* variable = new ScriptLocVariable;
    if (!variable) return -1;
    CopyTextInto(variable->name, name);
    // Without a point the variable keeps its initial 0, 0, 0.
    if (point) {
        variable->x = point[0];
        variable->y = point[1];
        variable->z = point[2];
    }
    gLocVariables[gLocVariableCount] = variable;
    return gLocVariableCount++;
}

int32_t FindIntVariable(const char* name) {
    return FindIn(gIntVariables, gIntVariableCount, name);
}
int32_t FindLocVariable(const char* name) {
    return FindIn(gLocVariables, gLocVariableCount, name);
}

ScriptIntVariable* IntVariableAt(int32_t index) {
    return index >= 0 && index < gIntVariableCount ? gIntVariables[index] : nullptr;
}

ScriptLocVariable* LocVariableAt(int32_t index) {
    return index >= 0 && index < gLocVariableCount ? gLocVariables[index] : nullptr;
}

void CopyLocVariable(int32_t index, float* point) {
    const ScriptLocVariable* variable = LocVariableAt(index);
    if (!variable || !point) return;
    point[0] = variable->x;
    point[1] = variable->y;
    point[2] = variable->z;
}

void RegisterScriptName(const char* name, BasicObject* object) {
    if (!name || !gScriptNames || std::strcmp(name, "NULL") == 0) return;
    // A repeated name is dropped along with its object, so an object must be registered before a
    // rule mentions its name, or the entry stays unbound until Bind is called on it.
    if (FindScriptName(name)) return;
    auto* entry = new ScriptNameEntry;
    if (!entry) return;
    CopyTextInto(entry->name, name);
    entry->Bind(object);
    // Stops before the first name that is not smaller: adding B to A, C halts at A, and B goes
    // between them.
    ScriptNameEntry* at = gScriptNames;
    while (at->next && std::strcmp(entry->name, at->next->name) > 0) at = at->next;
    entry->next = at->next;
    at->next = entry;
}

ScriptNameEntry* FindScriptName(const char* name) {
    if (!name || !gScriptNames) return nullptr;
    for (ScriptNameEntry* entry = gScriptNames->next; entry; entry = entry->next)
        if (std::strcmp(entry->name, name) == 0) return entry;
    return nullptr;
}

ScriptSide MakeScriptSide(int32_t slot, int32_t variable, int32_t limit) {
    ScriptSide operand;
    // A fixed slot takes precedence over a variable. If it yields no side now, both fields keep
    // their defaults and the operand resolves to null on later runs too, even if the slot is
    // filled afterwards.
    if (slot >= 0) {
        operand.side = SideOnSlot(slot, limit);
    } else if (variable >= 0) {
        operand.variable = variable;
    } else {
        operand.side = gLocalPlayer;
    }
    return operand;
}

Player* ResolveScriptSide(const ScriptSide& operand, int32_t limit) {
    // A side fixed at creation is returned without asking again whether it is in play.
    if (operand.side) return operand.side;
    // A slot held in a variable is read at each run, and there the slot, like its side, stays within
    // the rule's limit.
    const ScriptIntVariable* variable = IntVariableAt(operand.variable);
    // Here the slot number is held to the limit as well: with limit 3, a variable holding 4 gives
    // null even if slot 4 holds side 2. Negative values are turned away by SideOnSlot.
    return variable && variable->value <= limit ? SideOnSlot(variable->value, limit) : nullptr;
}
