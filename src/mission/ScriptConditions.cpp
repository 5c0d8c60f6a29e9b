/*
 * Evaluates conditions against the running mission. Constructors look up names and gates once and
 * keep the entry or index, while each Test resolves its side, object, point or variable afresh, so
 * one condition can be tested again and again as the mission changes. Results are 1 or 0. In the
 * tests on sides, objects and gates a missing one gives 0, so a NOT around such a test gives 1.
 * And, Or and Not call Test on the operands they own, so a whole tree is evaluated from its root.
 */
#include "mission/ScriptConditions.h"

#include "mission/ScriptServices.h"
#include "mission/ScriptValues.h"
#include "sides/HumanPlayer.h"
#include "tank/GameMode.h"
#include "world/MissionLink.h"
#include "world/ObjectKinds.h"

namespace {

// Lets distances be compared without a square root. The sign is lost: a radius of -3 acts like 3.
float Square(float radius) {
    return radius * radius;
}

float DistanceSquared(const float* a, const float* b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// The resolved side when it is in play with a Wraith that has hit points left.
HumanPlayer* ActiveLivingSide(const ScriptSide& operand) {
    Player* side = ResolveScriptSide(operand, kScriptSideHuman);
    // Checks the pointer before reading m_active; the callers take nullptr as "not close".
    return side && side->m_active ? LivingHumanSide(side) : nullptr;
}

// Empty table slots, the given side and inactive sides are passed over, and the first other side
// with forces settles the answer.
int32_t OtherSideHasForces(const Player* side) {
    for (Player* other : gPlayerTable)
        if (other && other != side && other->m_active && other->HasForcesLeft()) return 1;
    return 0;
}

} // namespace

// Frees the whole subtree, so an operand must not be shared with another condition or owned
// elsewhere.
AndCondition::~AndCondition() {
    delete m_left;
    delete m_right;
}

int32_t AndCondition::Test() {
    // The right operand is tested only when the left one holds. If it contains a RANDOM_INT,
    // swapping the operands changes how many numbers are drawn from the shared table.
    return m_left->Test() && m_right->Test() ? 1 : 0;
}

OrCondition::~OrCondition() {
    delete m_left;
    delete m_right;
}

int32_t OrCondition::Test() {
    // Here the right operand is skipped when the left one holds, the reverse of AndCondition.
    return m_left->Test() || m_right->Test() ? 1 : 0;
}

NotCondition::~NotCondition() {
    delete m_operand;
}

int32_t NotCondition::Test() {
    return m_operand->Test() ? 0 : 1;
}

// The entries are looked up only here, but the object behind an entry is asked for in each Test,
// so it may appear or vanish in between. A name with no entry leaves a null pointer, and the test
// then stays 0.
CloseCondition::CloseCondition(const char* first, const char* second, float radius)
    : m_first(FindScriptName(first)), m_second(FindScriptName(second)), m_radiusSquared(Square(radius)) {}

int32_t CloseCondition::Test() {
    const BasicObject* a = m_first ? m_first->LiveObject() : nullptr;
    const BasicObject* b = m_second ? m_second->LiveObject() : nullptr;
    // Height counts and the limit is included: with radius 5 and an offset of (3, 0, 4), 9 + 16 =
    // 25 is not above 25, so the result is 1.
    return a && b && DistanceSquared(a->m_position, b->m_position) <= m_radiusSquared ? 1 : 0;
}

CloseHtankCondition::CloseHtankCondition(int32_t slot, int32_t variable, const char* name, float radius)
    : m_side(MakeScriptSide(slot, variable, kScriptSideHuman)), m_entry(FindScriptName(name)),
      m_radiusSquared(Square(radius)) {}

int32_t CloseHtankCondition::Test() {
    // The Wraith is used below without a check of its own, so this relies on ActiveLivingSide
    // returning only sides that have one.
    const HumanPlayer* side = ActiveLivingSide(m_side);
    const BasicObject* object = m_entry ? m_entry->LiveObject() : nullptr;
    return side && object &&
                   DistanceSquared(side->m_wraith->m_position, object->m_position) <= m_radiusSquared
               ? 1
               : 0;
}

ClosePtCondition::ClosePtCondition(const char* name, const ScriptPoint& point, float radius)
    : m_entry(FindScriptName(name)), m_point(point), m_radiusSquared(Square(radius)) {}

int32_t ClosePtCondition::Test() {
    // Must run before the point is read, so that the distance is measured to its current place and
    // not to the one stored when the script was parsed.
    m_point.Refresh();
    const BasicObject* object = m_entry ? m_entry->LiveObject() : nullptr;
    return object && DistanceSquared(object->m_position, m_point.point) <= m_radiusSquared ? 1 : 0;
}

ClosePtHtankCondition::ClosePtHtankCondition(int32_t slot, int32_t variable, const ScriptPoint& point,
                                             float radius)
    : m_side(MakeScriptSide(slot, variable, kScriptSideHuman)), m_point(point),
      m_radiusSquared(Square(radius)) {}

int32_t ClosePtHtankCondition::Test() {
    m_point.Refresh();
    const HumanPlayer* side = ActiveLivingSide(m_side);
    if (!side) return 0;
    // On the ground only: height does not count.
    const float dx = side->m_wraith->m_position[0] - m_point.point[0];
    const float dz = side->m_wraith->m_position[2] - m_point.point[2];
    // With radius 5 and an offset of (3, 100, 4) this gives 25 <= 25 and holds, where
    // ClosePtCondition would compare 10025 and fail.
    return dx * dx + dz * dz <= m_radiusSquared ? 1 : 0;
}

CitadelOwnedCondition::CitadelOwnedCondition(int32_t mode, int32_t citadel, int32_t citadelVariable,
                                             int32_t slot, int32_t variable)
    : m_citadel(citadel), m_citadelVariable(citadelVariable), m_mode(mode),
      m_side(MakeScriptSide(slot, variable, kScriptSideAny)) {}

// The range check comes first because the number may come from a script variable and hold
// anything. The turret test is a minimum: mode 1 accepts states 1 and 2, mode 2 rejects state 1.
int32_t CitadelOwnedCondition::Counts(int32_t citadel, Player* side) const {
    ScriptServices& services = GetScriptServices();
    if (citadel < 0 || citadel >= services.CitadelCount() || services.CitadelOwner(citadel) != side) return 0;
    return services.CitadelTurretState(citadel) >= m_mode ? 1 : 0;
}

int32_t CitadelOwnedCondition::Test() {
    Player* side = ResolveScriptSide(m_side, kScriptSideAny);
    if (!side) return 0;
    ScriptServices& services = GetScriptServices();
    // One citadel that does not count ends the search with 0; with no citadels at all the loop
    // never runs and the result is 1.
    if (m_citadel == kCitadelAll) {
        for (int32_t i = 0; i < services.CitadelCount(); ++i)
            if (!Counts(i, side)) return 0;
        return 1;
    }
    if (m_citadel == kCitadelAny) {
        // Natives are turned away before their citadel list is asked for, so ANY never holds for
        // them, although ALL or a single citadel may.
        if (side->m_side == kSideNatives) return 0;
        const int32_t owned = services.OwnedCitadelCount(*side);
        for (int32_t i = 0; i < owned; ++i)
            if (Counts(services.OwnedCitadel(*side, i), side)) return 1;
        return 0;
    }
    // Here -1 means "read the variable", and its value is fetched in each Test. That value goes
    // straight to Counts, so a variable holding -24 is simply out of range and does not act as
    // ANY.
    if (m_citadel == -1) {
        const ScriptIntVariable* variable = IntVariableAt(m_citadelVariable);
        return variable ? Counts(variable->value, side) : 0;
    }
    return Counts(m_citadel, side);
}

PlayerPropsCondition::PlayerPropsCondition(int32_t slot, int32_t variable, int32_t query)
    : m_side(MakeScriptSide(slot, variable, kScriptSideHuman)), m_query(query) {}

int32_t PlayerPropsCondition::Test() {
    HumanPlayer* side = HumanSideOf(ResolveScriptSide(m_side, kScriptSideHuman));
    if (!side) return 0;
    switch (m_query) {
    case kQueryInOverheadMap:
        return side->m_overheadMapOpen ? 1 : 0;
    case kQueryInCitadel:
        return side->m_vehicle && side->m_vehicle->m_kind == kKindCitadelTurret ? 1 : 0;
    case kQueryInPowerTriangle:
        // The game mode is one global and not a field of a side, so it can answer for gLocalPlayer
        // only; in a network game the result is 0 for every side.
        return !gNetworkGame && side == gLocalPlayer &&
                       (gGameMode == kModePowerScreen || gGameMode == kModePowerEntering)
                   ? 1
                   : 0;
    default:
        return 0;
    }
}

NamedFateCondition::NamedFateCondition(int32_t fate, const char* name)
    : m_fate(fate), m_entry(FindScriptName(name)) {}

int32_t NamedFateCondition::Test() {
    if (!m_entry) return 0;
    const bool live = m_entry->LiveObject() != nullptr;
    // Gone: an object was bound and no longer carries the id it was bound with.
    const bool gone = m_entry->object && !live;
    const bool teleported = (m_entry->flags & kScriptNameTeleportedOut) != 0;
    // A name that was never bound, with no object and id 0, gives 0 for all four fates. For a
    // bound object that is gone, the teleport flag decides between DIED_WELL and DIED_VIOLENT, so
    // exactly one of them holds.
    switch (m_fate) {
    case kFateAlive:
        return live ? 1 : 0;
    case kFateLivedAndDied:
        return m_entry->objectId != 0 && !live ? 1 : 0;
    case kFateDiedWell:
        return gone && teleported ? 1 : 0;
    case kFateDiedViolent:
        return gone && !teleported ? 1 : 0;
    default:
        return 0;
    }
}

PlayerHasUnitsCondition::PlayerHasUnitsCondition(int32_t slot, int32_t variable)
    : m_side(MakeScriptSide(slot, variable, kScriptSideAny)) {}

int32_t PlayerHasUnitsCondition::Test() {
    Player* side = ResolveScriptSide(m_side, kScriptSideAny);
    return side && side->HasForcesLeft() ? 1 : 0;
}

OnlyISurviveCondition::OnlyISurviveCondition(int32_t slot, int32_t variable)
    : m_side(MakeScriptSide(slot, variable, kScriptSideAny)) {}

int32_t OnlyISurviveCondition::Test() {
    Player* side = ResolveScriptSide(m_side, kScriptSideAny);
    // Looks only at the other sides: a side with no forces of its own still passes when nobody
    // else has any. Join it with PlayerHasUnitsCondition where that matters.
    return side && !OtherSideHasForces(side) ? 1 : 0;
}

// A negative index means that no such gate was found, and Test then gives 0.
GateUpCondition::GateUpCondition(const char* name) : m_gateIndex(GetScriptServices().FindGate(name)) {}

int32_t GateUpCondition::Test() {
    if (m_gateIndex < 0) return 0;
    const int32_t* up = GetScriptServices().GateUpFlag(m_gateIndex);
    return up && *up ? 1 : 0;
}

int32_t VblTestCondition::Test() {
    // Both operands are read before the comparison is chosen, the left one first, so any random
    // draws happen in the same order whatever the comparison.
    const int32_t left = GetScriptValue(m_left);
    const int32_t right = GetScriptValueOrConstant(m_right);
    switch (m_comparison) {
    case kCompareEqual:
        return left == right;
    case kCompareLess:
        return left < right;
    case kCompareGreater:
        return left > right;
    case kCompareLessOrEqual:
        return left <= right;
    case kCompareGreaterOrEqual:
        return left >= right;
    default:
        return 0;
    }
}
