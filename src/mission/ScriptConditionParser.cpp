/*
 * Turns the condition part of a script into a tree of ScriptCondition objects by recursive
 * descent. The reader stands on one current token: Is looks at it and Next moves on. Operand
 * helpers, Comparison and PlayerQuery among them, leave the reader on their last token and the
 * caller steps past it, while ParseCondition itself returns with the reader on the first token
 * after the condition. Errors end in Fail, which must not come back, since the code after it has
 * no value to return.
 */
#include "mission/ScriptParserImpl.h"
#include "render/WorldSize.h"

std::unique_ptr<ScriptCondition> ScriptParser::ParseCondition() {
    // Lives as long as this call, so each nested condition holds a guard of its own while it is
    // parsed. Nesting uses the native stack: in NOT ( AND ( a b ) ), a is parsed three calls deep.
    DepthGuard guard(*this);
    if (m_reader.Is("AND") || m_reader.Is("OR")) {
        // Noted before Next, because after that Is would look at a different token.
        const bool isAnd = m_reader.Is("AND");
        m_reader.Next();
        Expect("(", isAnd ? "In and condition, expected '(' after keyword AND, found \"%s\".\n"
                          : "In or condition, expected '(' after keyword OR, found \"%s\".\n");
        m_reader.Next();
        // The two operands follow each other with no separator, and there are exactly two: a third
        // needs nesting, as in AND ( a AND ( b c ) ). They are parsed in separate statements
        // because the order in which function arguments are evaluated is not fixed, and the left
        // one must be read first.
        std::unique_ptr<ScriptCondition> left = ParseCondition();
        std::unique_ptr<ScriptCondition> right = ParseCondition();
        Expect(")", isAnd ? "In and condition, expected ')' at end of conditions, found \"%s\".\n"
                          : "In or condition, expected ')' at end of conditions, found \"%s\".\n");
        m_reader.Next();
        // The condition classes take raw pointers and delete them, so release hands over
        // ownership; passing get() instead would free each operand twice.
        if (isAnd) return std::make_unique<AndCondition>(left.release(), right.release());
        return std::make_unique<OrCondition>(left.release(), right.release());
    }
    if (m_reader.Is("NOT")) {
        m_reader.Next();
        Expect("(", "In not condition, expected '(' after keyword 'NOT', found \"%s\".\n");
        m_reader.Next();
        std::unique_ptr<ScriptCondition> operand = ParseCondition();
        Expect(")", "In not condition, expected ')' at end of condition, found \"%s\".\n");
        m_reader.Next();
        return std::make_unique<NotCondition>(operand.release());
    }
    // Two words, each with either HTANK and a slot or an object name as its first operand, give
    // four condition classes. Only the operands that belong to the chosen form are filled; the
    // others keep their initial values and are not passed on.
    if (m_reader.Is("CLOSE") || m_reader.Is("CLOSE_PT")) {
        const bool toPoint = m_reader.Is("CLOSE_PT");
        m_reader.Next();
        SlotOperand slot;
        char first[kScriptNameSize] = {};
        const bool htank = m_reader.Is("HTANK");
        if (htank) {
            m_reader.Next();
            slot = Slot();
        } else {
            RegisteredName(first,
                           "In close conditon, object1 name \"%s\" should be less than 32 characters.");
        }
        m_reader.Next();
        char second[kScriptNameSize] = {};
        ScriptPoint point;
        if (toPoint) {
            point = Location();
        } else {
            RegisteredName(second,
                           "In close conditon, object2 name \"%s\" should be less than 32 characters.");
        }
        m_reader.Next();
        const float radius = Float() * kCellSize; // written in cells
        // Steps past the radius before the choice of class, so that all four returns leave the
        // reader in the same place.
        m_reader.Next();
        if (toPoint && htank)
            return std::make_unique<ClosePtHtankCondition>(slot.slot, slot.variable, point, radius);
        if (toPoint) return std::make_unique<ClosePtCondition>(first, point, radius);
        if (htank) return std::make_unique<CloseHtankCondition>(slot.slot, slot.variable, second, radius);
        return std::make_unique<CloseCondition>(first, second, radius);
    }
    // The position of a word is the mode handed to CitadelOwnedCondition, which compares it with
    // the turret state, so the words must run from the weakest demand to the strictest.
    static const char* const kCitadelWords[] = {"CITADEL_OWNED", "CITADEL_OWNED_W_TOWER",
                                                "CITADEL_OWNED_W_STRG_TOWER"};
    // The earlier build knows the first two only: a strong tower is no word of its scripts.
    constexpr int32_t kCitadelModes = PYXEN_BUILD ? 2 : 3;
    // With PYXEN_BUILD set the loop stops after mode 1, so the third word matches no branch and
    // reaches the Fail at the end.
    for (int32_t mode = 0; mode < kCitadelModes; ++mode) {
        if (!m_reader.Is(kCitadelWords[mode])) continue;
        m_reader.Next();
        const SlotOperand slot = Slot();
        m_reader.Next();
        // ANY and ALL replace only the number, with a reserved negative value, and leave the
        // variable at its default.
        CitadelOperand citadel;
        if (m_reader.Is("ANY")) {
            citadel.number = kCitadelAny;
        } else if (m_reader.Is("ALL")) {
            citadel.number = kCitadelAll;
        } else {
            citadel = Citadel();
        }
        m_reader.Next();
        return std::make_unique<CitadelOwnedCondition>(mode, citadel.number, citadel.variable, slot.slot,
                                                       slot.variable);
    }
    if (m_reader.Is("PLAYER_PROPS")) {
        m_reader.Next();
        const SlotOperand slot = Slot();
        m_reader.Next();
        const int32_t query = PlayerQuery();
        m_reader.Next();
        return std::make_unique<PlayerPropsCondition>(slot.slot, slot.variable, query);
    }
    static const char* const kFateWords[] = {"IS_ALIVE", "LIVED_AND_DIED", "DIED_WELL", "DIED_VIOLENT"};
    static const char* const kFateNameChecks[] = {
        "In is alive conditon, object name \"%s\" should be less than 32 characters.",
        "In lived and died conditon, object name \"%s\" should be less than 32 characters.",
        "In died well conditon, object name \"%s\" should be less than 32 characters.",
        "In died hard conditon, object name \"%s\" should be less than 32 characters."};
    // The fate indexes both arrays and is also stored in the condition, so the words, the messages
    // and the NamedFate values must keep one order.
    for (int32_t fate = kFateAlive; fate <= kFateDiedViolent; ++fate) {
        if (!m_reader.Is(kFateWords[fate])) continue;
        m_reader.Next();
        char name[kScriptNameSize];
        RegisteredName(name, kFateNameChecks[fate]);
        m_reader.Next();
        return std::make_unique<NamedFateCondition>(fate, name);
    }
    if (m_reader.Is("PLAYER_HAS_UNITS") || m_reader.Is("ONLY_I_SURVIVE")) {
        const bool hasUnits = m_reader.Is("PLAYER_HAS_UNITS");
        m_reader.Next();
        const SlotOperand slot = Slot();
        m_reader.Next();
        if (hasUnits) return std::make_unique<PlayerHasUnitsCondition>(slot.slot, slot.variable);
        return std::make_unique<OnlyISurviveCondition>(slot.slot, slot.variable);
    }
    if (m_reader.Is("VBL_TEST")) {
        m_reader.Next();
        // Only the right operand goes through Value; the test reads it with
        // GetScriptValueOrConstant and the left one with GetScriptValue, so a constant belongs on
        // the right.
        const ScriptValue left = NamedValue();
        m_reader.Next();
        const int32_t comparison = Comparison();
        m_reader.Next();
        const ScriptValue right = Value();
        m_reader.Next();
        return std::make_unique<VblTestCondition>(left, right, comparison);
    }
    if (m_reader.Is("GATE_UP")) {
        m_reader.Next();
        char name[kScriptNameSize];
        // Uses Name and not RegisteredName: GateUpCondition looks the text up among the gates, not
        // among the script names.
        Name(name,
             "In gate up condition, in unit name clause, name \"%s\" should be less than 32 characters.");
        m_reader.Next();
        return std::make_unique<GateUpCondition>(name);
    }
    // Brackets only group. The inner condition is returned as it is, with no node of its own.
    if (m_reader.Is("(")) {
        m_reader.Next();
        std::unique_ptr<ScriptCondition> inner = ParseCondition();
        Expect(")", "Expected a close paren for a '( < condition > )', instead got \"%s\"\n");
        m_reader.Next();
        return inner;
    }
    m_reader.Fail("Expected token indicating start of Condition, found token \"%s\"\n");
}

// Returns the word's position, which must match ScriptComparison: GREATER_THAN gives 2,
// kCompareGreater. LESS_THAN is tried before LESS_THAN_EQUAL, so this relies on Is matching a
// whole token and not just its beginning.
int32_t ScriptParser::Comparison() {
    static const char* const kWords[] = {"EQUAL", "LESS_THAN", "GREATER_THAN", "LESS_THAN_EQUAL",
                                         "GREATER_THAN_EQUAL"};
    for (int32_t i = 0; i < 5; ++i)
        if (m_reader.Is(kWords[i])) return i;
    m_reader.Fail("Unknown comp type \"%s\"\n");
}

// Returns the word's position, which must match the PlayerQuery enum: IN_CITADEL gives 1,
// kQueryInCitadel.
int32_t ScriptParser::PlayerQuery() {
    static const char* const kWords[] = {"IN_OVERHEAD_MAP", "IN_CITADEL", "IN_POWER_TRI"};
    for (int32_t i = 0; i < 3; ++i)
        if (m_reader.Is(kWords[i])) return i;
    m_reader.Fail("Expected a valid player query, found \"%s\".\n");
}
