/*
 * Carries out script rules when the engine runs them: conditions and loops run nested action
 * lists, while others change variables, show messages, set nav points or end the mission.
 * Variables are kept as indices and looked up at run time, so a rule sees what earlier rules in
 * the same pass wrote. A variable or side that cannot be found makes a rule do nothing or store 0.
 * Messages, sounds and mission ends go through GetScriptServices.
 */
#include "frame/TextCopy.h"
#include "mission/ScriptActions.h"
#include "mission/ScriptEngine.h"
#include "mission/ScriptServices.h"
#include "mission/ScriptValues.h"
#include "render/WorldSize.h"
#include "sides/HumanPlayer.h"
#include "world/TickLoop.h"

namespace {

// The built-in rule waits about ten seconds, and a side's end comes as long after.
constexpr int32_t kDefaultVictoryStart = 312;
constexpr int32_t kDefaultEndDelay = 312;

void RunList(const ScriptActionList& actions) {
    for (const std::unique_ptr<ScriptAction>& action : actions)
        if (action) action->Execute();
}

// 32-bit arithmetic that wraps, as the game's own does.
int32_t Wrap(int64_t value) {
    // Keeps the low 32 bits, so 2147483648 becomes -2147483648 instead of stopping at the limit.
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

} // namespace

IfAction::IfAction(std::unique_ptr<ScriptCondition> condition, ScriptActionList thenActions,
                   ScriptActionList elseActions)
    : m_condition(std::move(condition)), m_then(std::move(thenActions)), m_else(std::move(elseActions)) {}

int32_t IfAction::Execute() {
    RunList(m_condition && m_condition->Test() ? m_then : m_else);
    return 1;
}

ForAction::ForAction(int32_t variable, int32_t from, int32_t to, ScriptActionList actions)
    : m_variable(variable), m_from(from), m_to(to), m_actions(std::move(actions)) {}

// From 1 to 3, a body that leaves the variable alone runs at 1, 2 and 3, and the variable ends at
// 4. From 3 to 1 the body does not run, yet the variable has already been set to 3.
int32_t ForAction::Execute() {
    ScriptIntVariable* variable = IntVariableAt(m_variable);
    if (!variable) return 1;
    variable->value = m_from;
    if (m_to < m_from) return 1;
    // The body may move the variable, even back to repeat a pass; the fixed bound ends a loop whose
    // body keeps pulling it back or whose range is too long to run in one go.
    for (int32_t pass = 0; pass < kForPassLimit; ++pass) {
        RunList(m_actions);
        // Compared in 64 bits before wrapping: with a bound of 2147483647 the following value is
        // 2147483648 and ends the loop, while the wrapped value would be negative and keep it
        // going.
        const int64_t following = static_cast<int64_t>(variable->value) + 1;
        variable->value = Wrap(following);
        if (following > m_to) break;
    }
    return 1;
}

int32_t ChangeVblAction::Execute() {
    int32_t* target = GetScriptValueAddress(m_target);
    if (!target) return 1;
    const int32_t v = GetScriptValueOrConstant(m_value);
    // Widened so that nothing overflows before Wrap: a product reaches 2^62 at most, and
    // -2147483648 divided by -1 gives 2147483648, which wraps back to -2147483648.
    const int64_t t = *target;
    switch (m_change) {
    case kChangeAdd:
        *target = Wrap(t + v);
        break;
    case kChangeSub:
        *target = Wrap(t - v);
        break;
    case kChangeMul:
        *target = Wrap(t * v);
        break;
    case kChangeDiv:
        // Division by zero leaves the target as it was; other quotients are cut toward zero, so -7
        // / 2 gives -3.
        if (v != 0) *target = Wrap(t / v);
        break;
    case kChangeSet:
        *target = v;
        break;
    default:
        break;
    }
    ClampScriptValue(m_target);
    return 1;
}

int32_t ChangeLocVblAction::Execute() {
    ScriptLocVariable* target = LocVariableAt(m_target);
    if (!target) return 1;
    // Refresh has to come before the coordinates are read, because the parser stores just an index
    // for a source given by variable. Changes other than add, subtract and set leave the target
    // alone.
    m_source.Refresh();
    float* to[3] = {&target->x, &target->y, &target->z};
    for (int32_t i = 0; i < 3; ++i) {
        const float from = m_source.point[i];
        if (m_change == kChangeAdd)
            *to[i] += from;
        else if (m_change == kChangeSub)
            *to[i] -= from;
        else if (m_change == kChangeSet)
            *to[i] = from;
    }
    return 1;
}

CountObjectsAction::CountObjectsAction(int32_t slot, int32_t variable, uint8_t kind, int32_t target)
    : m_target(target), m_side(MakeScriptSide(slot, variable, kScriptSideAny)), m_kind(kind) {}

int32_t CountObjectsAction::Execute() {
    ScriptIntVariable* target = IntVariableAt(m_target);
    if (!target) return 1;
    Player* side = ResolveScriptSide(m_side, kScriptSideAny);
    target->value = side ? side->CountObjects(m_kind) : 0;
    return 1;
}

CurrentWeaponAction::CurrentWeaponAction(int32_t slot, int32_t variable, int32_t right, int32_t target)
    : m_target(target), m_side(MakeScriptSide(slot, variable, kScriptSideHuman)),
      m_right(static_cast<uint8_t>(right)) {}

int32_t CurrentWeaponAction::Execute() {
    ScriptIntVariable* target = IntVariableAt(m_target);
    if (!target) return 1;
    HumanPlayer* side = HumanSideOf(ResolveScriptSide(m_side, kScriptSideHuman));
    target->value = side && side->m_wraith ? GetScriptServices().CurrentWeapon(*side, m_right) : 0;
    return 1;
}

PlayMessageAction::PlayMessageAction(int32_t slot, int32_t variable, const char* text)
    : m_side(MakeScriptSide(slot, variable, kScriptSideAny)) {
    CopyTextInto(m_text, text);
}

int32_t PlayMessageAction::Execute() {
    Player* side = ResolveScriptSide(m_side, kScriptSideAny);
    if (side && side == gLocalPlayer && LivingHumanSide(side)) GetScriptServices().PostHudMessage(m_text, 1);
    return 1;
}

ShowBillboardAction::ShowBillboardAction(int32_t slot, int32_t variable, const char* text, int32_t seconds)
    : m_side(MakeScriptSide(slot, variable, kScriptSideAny)), m_seconds(seconds) {
    CopyTextInto(m_text, text);
}

int32_t ShowBillboardAction::Execute() {
    Player* side = ResolveScriptSide(m_side, kScriptSideAny);
    // Unlike PlayMessageAction, this does not ask for a living side, so a billboard can still
    // appear for a local side that LivingHumanSide turns down.
    if (side && side == gLocalPlayer) GetScriptServices().ShowBillboard(m_seconds, m_text);
    return 1;
}

PlaySoundAction::PlaySoundAction(int32_t slot, int32_t variable, int32_t row)
    : m_row(row), m_side(MakeScriptSide(slot, variable, kScriptSideAny)) {}

int32_t PlaySoundAction::Execute() {
    Player* side = ResolveScriptSide(m_side, kScriptSideAny);
    if (side && side == gLocalPlayer && LivingHumanSide(side)) GetScriptServices().PlaySound(m_row);
    return 1;
}

int32_t SetNavPointAction::Execute() {
    m_point.Refresh();
    // The parser stores a LOC's x as kWorldSize less the written distance, so subtracting again
    // restores it: a LOC written with x 10 gives 10 cells here.
    const float x = kWorldSize - m_point.point[0], z = m_point.point[2];
    ScriptServices& services = GetScriptServices();
    // Removal comes first whether the point is switched on or off, so switching on replaces the
    // nearest point before the new one is set.
    services.RemoveNearestNavPoint(x, z);
    if (m_on) services.SetNavPoint(x, z, -1);
    return 1;
}

// The name is looked up once, here, so it must be registered before the action is made; otherwise
// m_entry stays null and the object counts as gone.
UpdateNpAction::UpdateNpAction(const char* name, int32_t target)
    : m_target(target), m_entry(FindScriptName(name)) {}

int32_t UpdateNpAction::Execute() {
    ScriptIntVariable* target = IntVariableAt(m_target);
    if (!target) return 1;
    ScriptServices& services = GetScriptServices();
    const BasicObject* object = m_entry ? m_entry->LiveObject() : nullptr;
    if (object) {
        // The variable carries the nav point's number from run to run: the old number goes in, and
        // the returned one is kept for the next update or for clearing.
        target->value =
            services.SetNavPoint(kWorldSize - object->m_position[0], object->m_position[2], target->value);
    } else if (target->value != -1) {
        // -1 stands for no nav point, so the point of a vanished object is cleared once and later
        // runs skip this branch.
        services.ClearNavPoint(target->value);
        target->value = -1;
    }
    return 1;
}

GotoAction::GotoAction(int32_t mode, int32_t slot, int32_t variable)
    : m_mode(mode), m_side(MakeScriptSide(slot, variable, kScriptSideHuman)) {}

// The map and citadel modes are queued as commands on the side itself; the power mode goes through
// the services, which take no side here, and so is limited to the local one.
int32_t GotoAction::Execute() {
    HumanPlayer* side = LivingHumanSide(ResolveScriptSide(m_side, kScriptSideHuman));
    if (!side || !side->m_present) return 1;
    if (m_mode == kGotoOverhead) {
        side->QueueCommand(kCommandOpenOverheadMap);
    } else if (m_mode == kGotoCitadel) {
        side->QueueCommand(kCommandFirstTower);
    } else if (m_mode == kGotoPowerTriangle && side == gLocalPlayer) {
        GetScriptServices().EnterPowerDistribution();
    }
    return 1;
}

EndMissionAction::EndMissionAction(int32_t slot, int32_t variable, int32_t win, int32_t delay,
                                   const char* text)
    : m_side(MakeScriptSide(slot, variable, kScriptSideHuman)), m_win(win), m_delay(delay) {
    CopyTextInto(m_text, text);
}

int32_t EndMissionAction::Execute() {
    HumanPlayer* side = HumanSideOf(ResolveScriptSide(m_side, kScriptSideHuman));
    if (side && side->m_active && side->m_present)
        GetScriptServices().EndMission(*side, m_win, m_text, m_delay, 0);
    return 1;
}

int32_t SetUseDefaultVictoryAction::Execute() {
    // Script rules stand before the built-in rule in the run order, so the new setting already
    // counts for DefaultVictoryAction in the same pass.
    gUseDefaultVictory = m_value;
    return 1;
}

constexpr bool kLocalDefeatOnly = PYXEN_BUILD;

// The victory half depends on gUseDefaultVictory but the defeat half does not: with default
// victory switched off, running out of lives still loses the mission.
int32_t DefaultVictoryAction::Execute() {
    if (gCurrentTick < kDefaultVictoryStart) return 1;
    ScriptServices& services = GetScriptServices();
    HumanPlayer* local = LivingHumanSide(gLocalPlayer);
    if (gUseDefaultVictory && local) {
        bool opposed = false;
        // One other active side with forces left blocks the victory. A level with no opponent
        // would be won as soon as the wait is over, which is why ScriptEngineInit clears the
        // switch for it outside network games.
        for (Player* side : gPlayerTable)
            if (side && side->m_active && side != gLocalPlayer && side->HasForcesLeft()) {
                opposed = true;
                break;
            }
        if (!opposed) {
            services.EndMission(*local, 1, "You win because everyone else is dead.", kDefaultEndDelay, 0);
            return 1;
        }
    }
    for (int32_t i = 0; i < kSideImperium; ++i) {
        HumanPlayer* side = HumanSideOf(gPlayerTable[i]);
        // The earlier build ends only the local side here; another machine's side out of lives is
        // ended by its own machine, whose quit then reaches every machine alike.
        if (kLocalDefeatOnly && side != gLocalPlayer) continue;
        // Both parts are needed: zero hit points with lives left is not a defeat, and neither is
        // m_lives at 0 while the last one still has hit points.
        if (side && side->m_present && side->m_wraith && side->m_wraith->m_hitPoints == 0 &&
            side->m_lives <= 0)
            services.EndMission(*side, 0, "You lose because you ran out of lives.", kDefaultEndDelay, 0);
    }
    return 1;
}
