/*
 * Declares the nodes of a condition tree, which ScriptParser::ParseCondition builds and an
 * IfAction owns through its root. And, Or and Not hold further conditions, and the other classes
 * are leaves that keep the operands of a single test. Test returns nonzero when the condition
 * holds, so nodes combine without knowing each other's type.
 */
#pragma once
#include <cstdint>

#include "mission/ScriptRules.h"

// The tests of IF actions. Conditions change nothing, except that a RANDOM_INT operand draws from
// the shared random table.

class AndCondition : public ScriptCondition {
public:
    // Takes ownership: both operands must come from new and must not be null, since Test calls
    // them unchecked and the destructor deletes them.
    AndCondition(ScriptCondition* left, ScriptCondition* right) : m_left(left), m_right(right) {}
    ~AndCondition() override;
    int32_t Test() override;
    ScriptCondition* m_left;
    ScriptCondition* m_right;
};

class OrCondition : public ScriptCondition {
public:
    OrCondition(ScriptCondition* left, ScriptCondition* right) : m_left(left), m_right(right) {}
    ~OrCondition() override;
    int32_t Test() override;
    ScriptCondition* m_left;
    ScriptCondition* m_right;
};

class NotCondition : public ScriptCondition {
public:
    // Owns its operand on the same terms as AndCondition.
    explicit NotCondition(ScriptCondition* operand) : m_operand(operand) {}
    ~NotCondition() override;
    int32_t Test() override;
    ScriptCondition* m_operand;
};

class CloseCondition : public ScriptCondition {
public:
    CloseCondition(const char* first, const char* second, float radius);
    int32_t Test() override;
    // May be null when the name has no entry. The entry belongs to the name table and is not freed
    // here.
    ScriptNameEntry* m_first;
    ScriptNameEntry* m_second;
    // Compare it only with a squared distance; the constructor squares the radius once so that
    // Test needs no root.
    float m_radiusSquared;
};

class CloseHtankCondition : public ScriptCondition {
public:
    CloseHtankCondition(int32_t slot, int32_t variable, const char* name, float radius);
    int32_t Test() override;
    ScriptSide m_side;
    ScriptNameEntry* m_entry;
    float m_radiusSquared;
};

class ClosePtCondition : public ScriptCondition {
public:
    ClosePtCondition(const char* name, const ScriptPoint& point, float radius);
    int32_t Test() override;
    ScriptNameEntry* m_entry;
    // A private copy that Test refreshes in place, which is why Test is not const.
    ScriptPoint m_point;
    float m_radiusSquared;
};

class ClosePtHtankCondition : public ScriptCondition {
public:
    ClosePtHtankCondition(int32_t slot, int32_t variable, const ScriptPoint& point, float radius);
    int32_t Test() override;
    ScriptSide m_side;
    ScriptPoint m_point;
    float m_radiusSquared;
};

// CITADEL_OWNED's citadel choices besides a number or a variable.
constexpr int32_t kCitadelAny = -24;
// Both values lie below -1, which stands for a variable, and citadel numbers start at 0, so the
// meanings can't collide.
constexpr int32_t kCitadelAll = -23;

class CitadelOwnedCondition : public ScriptCondition {
public:
    CitadelOwnedCondition(int32_t mode, int32_t citadel, int32_t citadelVariable, int32_t slot,
                          int32_t variable);
    int32_t Test() override;
    // A citadel number from 0 up, -1 to take the number from m_citadelVariable, or one of the two
    // constants above.
    int32_t m_citadel;
    int32_t m_citadelVariable;
    int32_t m_mode; // 0 owned, 1 with a turret on the base slot, 2 with that turret built
    ScriptSide m_side;

private:
    int32_t Counts(int32_t citadel, Player* side) const;
};

// The parser's word list follows this order and returns plain positions, so a new query has to be
// added at the same place in both.
enum PlayerQuery : int32_t { kQueryInOverheadMap = 0, kQueryInCitadel = 1, kQueryInPowerTriangle = 2 };

class PlayerPropsCondition : public ScriptCondition {
public:
    PlayerPropsCondition(int32_t slot, int32_t variable, int32_t query);
    int32_t Test() override;
    ScriptSide m_side;
    int32_t m_query;
};

// IS_ALIVE, LIVED_AND_DIED, DIED_WELL and DIED_VIOLENT: what became of a named object.
enum NamedFate : int32_t { kFateAlive, kFateLivedAndDied, kFateDiedWell, kFateDiedViolent };

class NamedFateCondition : public ScriptCondition {
public:
    NamedFateCondition(int32_t fate, const char* name);
    int32_t Test() override;
    // A NamedFate value. The parser loops from the first fate to the last and uses it as an array
    // index, so the values must stay consecutive from 0.
    int32_t m_fate;
    ScriptNameEntry* m_entry;
};

class PlayerHasUnitsCondition : public ScriptCondition {
public:
    PlayerHasUnitsCondition(int32_t slot, int32_t variable);
    int32_t Test() override;
    ScriptSide m_side;
};

class OnlyISurviveCondition : public ScriptCondition {
public:
    OnlyISurviveCondition(int32_t slot, int32_t variable);
    int32_t Test() override;
    ScriptSide m_side;
};

class GateUpCondition : public ScriptCondition {
public:
    explicit GateUpCondition(const char* name);
    int32_t Test() override;
    // Set once by the constructor; negative when the gate was not found.
    int32_t m_gateIndex;
};

// The numbers are the positions of the parser's comparison words, so reordering one list alone
// would swap the meaning of scripts.
enum ScriptComparison : int32_t {
    kCompareEqual = 0,
    kCompareLess = 1,
    kCompareGreater = 2,
    kCompareLessOrEqual = 3,
    kCompareGreaterOrEqual = 4,
};

class VblTestCondition : public ScriptCondition {
public:
    VblTestCondition(const ScriptValue& left, const ScriptValue& right, int32_t comparison)
        : m_left(left), m_right(right), m_comparison(comparison) {}
    int32_t Test() override;
    // Read as a variable or other named value, while m_right may also be a constant.
    ScriptValue m_left;
    ScriptValue m_right;
    int32_t m_comparison;
};
