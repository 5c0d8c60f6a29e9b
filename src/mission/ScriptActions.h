/*
 * Declares the steps a mission script can carry out, each as a ScriptAction whose constructor
 * takes the operands and whose Execute performs the step later. Operands are kept by value: a
 * ScriptSide for a side, a ScriptPoint for a place, a ScriptValue for a number, and a name as
 * copied text, as a name entry or as an index. IfAction and ForAction own lists of further
 * actions, so a script body forms a tree that is freed from its outermost action down.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "mission/ScriptConditions.h"
#include "mission/ScriptRules.h"

// The script's actions: units, objects and places (ScriptUnitActions.cpp), and flow, variables,
// messages, views and the mission's end (ScriptFlowActions.cpp).

using ScriptActionList = std::vector<std::unique_ptr<ScriptAction>>;

// Message texts of PLAY_MESSAGE and SHOW_BILLBOARD hold 255 characters, END_MISSION's 511; a longer
// text is cut.
constexpr int32_t kScriptMessageSize = 256;
// Each size counts the closing zero byte, so 512 bytes leave room for 511 characters.
constexpr int32_t kScriptEndTextSize = 512;

// ---- units, objects and places ----

class CreateUnitAction : public ScriptAction {
public:
    CreateUnitAction(int32_t slot, int32_t variable, const ScriptPoint& point, uint8_t kind, int32_t heading,
                     const char* name, const char* leader, const char* follower);
    int32_t Execute() override;
    ScriptSide m_side;
    ScriptPoint m_point;
    uint8_t m_kind;
    // Holds only -32768 to 32767, while the constructor takes an int32_t heading; a caller must
    // stay in that range for the value to be kept unchanged.
    int16_t m_heading;
    // The name arrays start out filled with zeros, so one that is never written reads as an empty
    // string and not as garbage.
    char m_name[kScriptNameSize] = {};
    char m_leaderName[kScriptNameSize] = {};
    char m_followerName[kScriptNameSize] = {};
};

constexpr int32_t kPowerUpRandom = -1;

class CreatePuAction : public ScriptAction {
public:
    // The falling form: a drop between two radii round the side's Wraith.
    CreatePuAction(int32_t slot, int32_t variable, const char* name, float minRadius, float maxRadius,
                   int32_t type, const ScriptValue& amount);
    // The fixed form: made at a point.
    CreatePuAction(int32_t slot, int32_t variable, const char* name, const ScriptPoint& point, int32_t type,
                   const ScriptValue& amount);
    int32_t Execute() override;
    ScriptSide m_side;
    int32_t m_fixed;
    ScriptPoint m_point;
    // Only the falling form's constructor takes radii; the zeros here give both fields a defined
    // value in the fixed form too.
    float m_minRadius = 0.0f;
    float m_maxRadius = 0.0f;
    int32_t m_type;
    ScriptValue m_amount;
    char m_name[kScriptNameSize] = {};
};

class DestroyUnitAction : public ScriptAction {
public:
    explicit DestroyUnitAction(const char* name);
    int32_t Execute() override;
    char m_name[kScriptNameSize] = {};
};

class RemoveUnitAction : public ScriptAction {
public:
    explicit RemoveUnitAction(const char* name);
    int32_t Execute() override;
    char m_name[kScriptNameSize] = {};
};

class GetLocationHtankAction : public ScriptAction {
public:
    GetLocationHtankAction(int32_t slot, int32_t variable, int32_t locIndex, float distance);
    int32_t Execute() override;
    ScriptSide m_side;
    int32_t m_locIndex;
    float m_distance;
};

class GetLocationAction : public ScriptAction {
public:
    GetLocationAction(const char* name, int32_t locIndex, float distance);
    int32_t Execute() override;
    // Points at the shared entry and holds no text of its own. The class declares no destructor,
    // so the entry is not freed with the action and has to outlive it.
    ScriptNameEntry* m_entry;
    int32_t m_locIndex;
    float m_distance;
};

class SetMovementPathAction : public ScriptAction {
public:
    SetMovementPathAction(const char* name, void* path);
    int32_t Execute() override;
    char m_name[kScriptNameSize] = {};
    // Untyped, and no destructor here frees it: the path must stay valid for as long as the action
    // may run.
    void* m_path;
};

class SetTeleporterAction : public ScriptAction {
public:
    SetTeleporterAction(const char* name, int32_t active);
    int32_t Execute() override;
    char m_name[kScriptNameSize] = {};
    int32_t m_active;
};

class SetTportOwnerAction : public ScriptAction {
public:
    SetTportOwnerAction(const char* name, int32_t slot, int32_t variable);
    int32_t Execute() override;
    char m_name[kScriptNameSize] = {};
    ScriptSide m_side;
};

class SetGateAction : public ScriptAction {
public:
    SetGateAction(const char* name, const ScriptValue& state);
    int32_t Execute() override;
    // The constructor is given a gate name but only this index is kept, so the name can't be
    // looked up again later from the action itself. GateUpCondition works the same way.
    int32_t m_gateIndex;
    ScriptValue m_state;
};

class ImpGrabCitadelAction : public ScriptAction {
public:
    // Stores the number and the variable as given, without reading either, so the choice between
    // them is left to the time of running.
    ImpGrabCitadelAction(int32_t citadel, int32_t variable)
        : m_citadel(citadel), m_citadelVariable(variable) {}
    int32_t Execute() override;
    int32_t m_citadel;
    int32_t m_citadelVariable;
};

class KillerSatAction : public ScriptAction {
public:
    KillerSatAction(int32_t slot, int32_t variable, const ScriptPoint& point);
    int32_t Execute() override;
    ScriptPoint m_point;
    ScriptSide m_side;
};

class RefreshWeaponsAction : public ScriptAction {
public:
    RefreshWeaponsAction(int32_t slot, int32_t variable);
    int32_t Execute() override;
    ScriptSide m_side;
};

// ---- flow, variables, messages, views and the mission's end ----

class IfAction : public ScriptAction {
public:
    // Takes over the condition and both lists. They hold unique_ptrs, which can't be copied, so a
    // caller has to move them in and must not use them afterwards; for the same reason the action
    // itself can't be copied.
    IfAction(std::unique_ptr<ScriptCondition> condition, ScriptActionList thenActions,
             ScriptActionList elseActions);
    int32_t Execute() override;
    // Freed together with the action, as are m_then and m_else. An IF nested in a branch frees its
    // own condition and branches in turn.
    std::unique_ptr<ScriptCondition> m_condition;
    ScriptActionList m_then;
    ScriptActionList m_else;
};

// Most passes one run of a loop makes, whatever its range or its body does to its variable: the same
// bound on every machine, so a range up to the largest int or a body that keeps stepping its variable
// back cannot hold up the game.
constexpr int32_t kForPassLimit = 1000000;

// The bounds are plain integers and not ScriptValues, so they are fixed when the action is built.
// One list serves all the passes, so an action inside a loop must still work after its first
// Execute and must not use up its operands.
class ForAction : public ScriptAction {
public:
    ForAction(int32_t variable, int32_t from, int32_t to, ScriptActionList actions);
    int32_t Execute() override;
    int32_t m_variable;
    int32_t m_from;
    int32_t m_to;
    ScriptActionList m_actions;
};

// Unscoped and based on int32_t, so a value goes into the m_change of ChangeVblAction or
// ChangeLocVblAction without a cast. Keep the numbers in step with whatever fills those fields.
enum ScriptChange : int32_t {
    kChangeAdd = 0,
    kChangeSub = 1,
    kChangeMul = 2,
    kChangeDiv = 3,
    kChangeSet = 4
};

class ChangeVblAction : public ScriptAction {
public:
    ChangeVblAction(const ScriptValue& target, const ScriptValue& value, int32_t change)
        : m_target(target), m_value(value), m_change(change) {}
    int32_t Execute() override;
    ScriptValue m_target;
    ScriptValue m_value;
    int32_t m_change;
};

class ChangeLocVblAction : public ScriptAction {
public:
    // Copies the point, so a later change to the caller's ScriptPoint does not reach this action.
    ChangeLocVblAction(int32_t target, const ScriptPoint& source, int32_t change)
        : m_target(target), m_source(source), m_change(change) {}
    int32_t Execute() override;
    int32_t m_target;
    ScriptPoint m_source;
    int32_t m_change;
};

class CountObjectsAction : public ScriptAction {
public:
    CountObjectsAction(int32_t slot, int32_t variable, uint8_t kind, int32_t target);
    int32_t Execute() override;
    // Separate from the constructor's variable argument, which goes with slot to describe the
    // side.
    int32_t m_target;
    ScriptSide m_side;
    uint8_t m_kind;
};

class CurrentWeaponAction : public ScriptAction {
public:
    CurrentWeaponAction(int32_t slot, int32_t variable, int32_t right, int32_t target);
    int32_t Execute() override;
    int32_t m_target;
    ScriptSide m_side;
    // One byte, while the constructor takes an int32_t: 0 and 1 fit, but a plain conversion would
    // turn 256 into 0.
    uint8_t m_right;
};

class PlayMessageAction : public ScriptAction {
public:
    PlayMessageAction(int32_t slot, int32_t variable, const char* text);
    int32_t Execute() override;
    // The action's own copy, so the caller's buffer may be reused once the constructor returns.
    // The array lies inside the object, so each message action takes its full 256 bytes however
    // short the text is.
    char m_text[kScriptMessageSize] = {};
    ScriptSide m_side;
};

class ShowBillboardAction : public ScriptAction {
public:
    ShowBillboardAction(int32_t slot, int32_t variable, const char* text, int32_t seconds);
    int32_t Execute() override;
    char m_text[kScriptMessageSize] = {};
    ScriptSide m_side;
    int32_t m_seconds;
};

class PlaySoundAction : public ScriptAction {
public:
    PlaySoundAction(int32_t slot, int32_t variable, int32_t row);
    int32_t Execute() override;
    int32_t m_row;
    ScriptSide m_side;
};

class SetNavPointAction : public ScriptAction {
public:
    SetNavPointAction(const ScriptPoint& point, int32_t on) : m_point(point), m_on(on) {}
    int32_t Execute() override;
    ScriptPoint m_point;
    int32_t m_on;
};

class UpdateNpAction : public ScriptAction {
public:
    UpdateNpAction(const char* name, int32_t target);
    int32_t Execute() override;
    int32_t m_target;
    ScriptNameEntry* m_entry;
};

// The base type is int32_t so that a mode can be stored in GotoAction's m_mode without a cast.
enum GotoMode : int32_t { kGotoOverhead = 0, kGotoCitadel = 1, kGotoPowerTriangle = 2 };

class GotoAction : public ScriptAction {
public:
    GotoAction(int32_t mode, int32_t slot, int32_t variable);
    int32_t Execute() override;
    int32_t m_mode;
    ScriptSide m_side;
};

class EndMissionAction : public ScriptAction {
public:
    EndMissionAction(int32_t slot, int32_t variable, int32_t win, int32_t delay, const char* text);
    int32_t Execute() override;
    ScriptSide m_side;
    int32_t m_win;
    int32_t m_delay;
    char m_text[kScriptEndTextSize] = {};
};

class SetUseDefaultVictoryAction : public ScriptAction {
public:
    explicit SetUseDefaultVictoryAction(int32_t value) : m_value(value) {}
    int32_t Execute() override;
    int32_t m_value;
};

// The engine's own last rule: a win when no other side has forces left, a loss for a human side out
// of lives.
class DefaultVictoryAction : public ScriptAction {
public:
    // Has no operands and no side field, unlike EndMissionAction, so Execute has to work out from
    // the sides' state at that moment whom the result concerns.
    int32_t Execute() override;
};
