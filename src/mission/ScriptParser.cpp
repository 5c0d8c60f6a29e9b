/*
 * Turns script text into a linked list of rules by recursive descent over the reader's current
 * token. Routines that parse a whole action leave the reader on the token after it, whereas most
 * operand routines stay on their last token and let the caller advance; OptionalSlot moves on by
 * itself when it takes a token. Variables and names go into the shared script tables as they are
 * met, so a variable must be declared before a rule uses it. A fault is thrown as ScriptParseError
 * and ends the parse at ParseScriptText.
 */
#include "mission/ScriptParser.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "audio/SoundList.h"
#include "frame/TextCopy.h"
#include "mission/GridFile.h"
#include "mission/ScriptParserImpl.h"
#include "mission/ScriptValues.h"
#include "render/WorldSize.h"

namespace {

// Script figures are terrain cells; a world is 256 cells across, so nothing sensible lies beyond a
// million. Larger numbers (and infinities, NaN) are refused before they reach an integer conversion.
constexpr double kLargestFigure = 1.0e6;
constexpr bool kChecksCitadelNumbers = PYXEN_BUILD;

// atoi's reading (leading digits, optional sign), held in the int range.
int32_t ToInt(const char* text) {
    // Reading stops at the first character that is not a digit, so "12abc" gives 12 and a lone "-"
    // gives 0.
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

} // namespace

int32_t ParseScriptText(const char* text, size_t size, int32_t networkGame, ScriptAction** rules,
                        const char* scriptName, std::string* refusal) {
    if (rules) *rules = nullptr;
    if (refusal) refusal->clear();
    ScriptReader reader(text, size, networkGame, scriptName);
    ScriptParser parser(reader);
    ScriptActionList list;
    try {
        list = parser.ParseFile();
    } catch (const ScriptParseError& error) {
        // The unwinding has already freed the rules built so far, and the caller's list stays
        // null. Variables and names entered before the fault remain in the script tables until
        // those are freed.
        if (refusal) *refusal = error.reason;
        return 0;
    }
    ScriptAction* first = nullptr;
    // Linking from the back keeps file order without a tail pointer: for A, B, C, first C gets
    // null, then B points at C, then A at B. Ownership passes from the unique_ptr to the list.
    for (size_t i = list.size(); i-- > 0;) {
        ScriptAction* action = list[i].release();
        action->next = first;
        first = action;
    }
    if (rules) {
        *rules = first;
    } else {
        // Without a place to put the rules, the call serves as a check of the text, and the list
        // is freed here.
        while (first) {
            ScriptAction* next = first->next;
            delete first;
            first = next;
        }
    }
    return 1;
}

ScriptActionList ScriptParser::ParseFile() {
    m_reader.Next();
    if (!m_reader.Is("START_SCRIPT_FILE"))
        m_reader.FailFile("Script does not start with START_SCRIPT_FILE: \"%s\"\n",
                          "Script file \"%s\" does not start with token START_SCRIPT_FILE\n");
    m_reader.Next();
    while (m_reader.Is("VDECL")) {
        m_reader.Next();
        char name[kScriptNameSize];
        if (m_reader.Is("VINT")) {
            m_reader.Next();
            Name(name);
            m_reader.Next();
            DeclareIntVariable(name,
                               Integer("In int variable declaration, expected int constant, found \"%s\"\n",
                                       "In int variable declaration, expected int constant, found \"%s\"."));
        } else if (m_reader.Is("VLOC")) {
            m_reader.Next();
            Name(name);
            m_reader.Next();
            // A word other than LOC goes to the VEC reading, whose Expect then refuses it unless
            // it is VEC.
            const ScriptPoint point = m_reader.Is("LOC") ? Literal("LOC", true) : Literal("VEC", false);
            DeclareLocVariable(name, point.point);
        } else {
            m_reader.Fail("Token after 'VDECL' is \"%s\".  Should be 'VINT' or 'VLOC'.\n");
        }
        m_reader.Next();
    }
    // The list ends at the first word that is not an action keyword, so a misspelt keyword, or a
    // VDECL after the first rule, is reported as a missing END_SCRIPT_FILE.
    ScriptActionList rules = ParseActionList();
    // Whatever follows END_SCRIPT_FILE is not read.
    if (!m_reader.Is("END_SCRIPT_FILE"))
        m_reader.FailFile(
            "Expecting token END_SCRIPT_FILE: found token \"%s\"\n",
            "Expecting token END_SCRIPT_FILE: found token \"%s\" on line \"%s\" in file \"%s\"\n");
    return rules;
}

ScriptActionList ScriptParser::ParseActionList() {
    // A loop where the list's definition recurses: the same list, and no depth to run out of.
    ScriptActionList list;
    while (IsActionKeyword(m_reader.Token())) list.push_back(ParseAction());
    return list;
}

// Reads IF ( condition ) THEN ( actions ), with an optional ELSE ( actions ). The parentheses tie
// an ELSE to its own IF when conditions are nested.
std::unique_ptr<ScriptAction> ScriptParser::ParseIf() {
    m_reader.Next();
    // The earlier build's text says ')' where the '(' is missing; it is kept word for word.
    Expect("(", "Token after 'IF' is \"%s\".  Should be ')'.\n");
    m_reader.Next();
    std::unique_ptr<ScriptCondition> condition = ParseCondition();
    Expect(")", "In conditional action, expected ')' at end of IF clause, found \"%s\".\n");
    m_reader.Next();
    Expect("THEN", "In conditional action, expected 'THEN', found \"%s\".\n");
    m_reader.Next();
    Expect("(", "In conditional action, expected '(' at start of 'THEN' clause, found \"%s\".\n");
    m_reader.Next();
    ScriptActionList thenActions = ParseActionList();
    // Tested before the closing parenthesis, so an unknown word at the start of the clause is
    // reported as a clause with no actions.
    if (thenActions.empty()) m_reader.Fail("'Then' clause of condition with no actions (at \"%s\")\n");
    Expect(")", "In conditional action, expected ')' at end of 'THEN' clause, found \"%s\".\n");
    m_reader.Next();
    ScriptActionList elseActions;
    if (m_reader.Is("ELSE")) {
        m_reader.Next();
        Expect("(", "In conditional action, expected '(' at start of 'ELSE' clause, found \"%s\".\n");
        m_reader.Next();
        elseActions = ParseActionList();
        if (elseActions.empty()) m_reader.Fail("'Else' clause of condition with no actions (at \"%s\")\n");
        Expect(")", "In conditional action, expected ')' at end of 'ELSE' clause, found \"%s\".\n");
        m_reader.Next();
    }
    return std::make_unique<IfAction>(std::move(condition), std::move(thenActions), std::move(elseActions));
}

// Reads FOR variable EQUAL 1 TO 3 DO ( actions ). Both bounds are constants; a range that runs
// backwards is accepted here and makes no passes at run time.
std::unique_ptr<ScriptAction> ScriptParser::ParseFor() {
    m_reader.Next();
    const int32_t variable = FindIntVariable(m_reader.Token());
    if (variable < 0) m_reader.Fail("Token after 'FOR' is \"%s\".  Should be a declared int variable.\n");
    m_reader.Next();
    Expect("EQUAL", "In for loop expected 'EQUAL', found \"%s\".\n");
    m_reader.Next();
    const int32_t from = Integer("In for loop expected int constant, found \"%s\".\n");
    m_reader.Next();
    Expect("TO", "In for loop expected 'TO', found \"%s\".\n");
    m_reader.Next();
    const int32_t to = Integer("In for loop expected int constant, found \"%s\".\n");
    m_reader.Next();
    Expect("DO", "In for loop expected 'DO', found \"%s\".\n");
    m_reader.Next();
    Expect("(", "In for loop expected '(', found \"%s\".\n");
    m_reader.Next();
    ScriptActionList actions = ParseActionList();
    if (actions.empty()) m_reader.Fail("'do' clause of for loop with no actions (at \"%s\")\n");
    Expect(")", "In for loop action, expected ')' at end of 'do' clause, found \"%s\".\n");
    m_reader.Next();
    return std::make_unique<ForAction>(variable, from, to, std::move(actions));
}

// Checks the current token without moving past it, so callers advance themselves. The text is a
// format with one place for the token found.
void ScriptParser::Expect(const char* word, const char* text) {
    if (!m_reader.Is(word)) m_reader.Fail(text ? text : "Unexpected token \"%s\"\n");
}

void ScriptParser::Name(char (&name)[32], const char* check) {
    // 31 characters fit beside the terminator. A longer name is refused rather than cut, since two
    // long names could otherwise become the same one.
    if (std::strlen(m_reader.Token()) >= kScriptNameSize)
        m_reader.Fail("Name \"%s\" needs to be less than 32 characters.\n", check);
    CopyTextInto(name, m_reader.Token());
}

void ScriptParser::RegisteredName(char (&name)[32], const char* check) {
    Name(name, check);
    // Makes sure an entry exists when the rule looks the name up. If the name is already
    // registered, its entry and bound object stay as they are.
    RegisterScriptName(name, nullptr);
}

int32_t ScriptParser::Integer(const char* text, const char* check) {
    // Just the first character is checked; ToInt takes the leading digits and holds values beyond
    // the int range at its ends.
    if (!m_reader.StartsWithDigitOrMinus())
        m_reader.Fail(text ? text : "Expected int constant, found \"%s\"\n", check);
    return ToInt(m_reader.Token());
}

int32_t ScriptParser::Count(const char* text, const char* check) {
    // A minus sign is refused, but 0 passes.
    if (!m_reader.StartsWithDigit())
        m_reader.Fail(text ? text : "Expected positive int constant, found \"%s\"\n", check);
    return ToInt(m_reader.Token());
}

float ScriptParser::Float() {
    if (!m_reader.StartsWithDigitOrMinus()) m_reader.Fail("expected float, found \"%s\"\n");
    const double value = std::strtod(m_reader.Token(), nullptr);
    // The limit itself is allowed: 1000000 passes and 1000001 is refused.
    if (!std::isfinite(value) || std::fabs(value) > kLargestFigure)
        m_reader.Fail("Number \"%s\" is out of range.\n");
    return static_cast<float>(value);
}

SlotOperand ScriptParser::Slot() {
    SlotOperand operand;
    // A declared variable wins over a number, even if its name starts with a digit. Its value is
    // not checked here, because the slot it holds is read at run time; a written slot must be 0 to
    // 5.
    operand.variable = FindIntVariable(m_reader.Token());
    if (operand.variable < 0 && m_reader.StartsWithDigit()) {
        const int32_t value = ToInt(m_reader.Token());
        if (value >= 0 && value <= 5) operand.slot = value;
    }
    if (operand.slot < 0 && operand.variable < 0)
        m_reader.Fail("Expected integer or int constant for slot number, found \"%s\".\n");
    return operand;
}

// When the token is neither a variable nor a slot it is left for the caller, and both fields stay
// negative, which MakeScriptSide takes as the local side.
SlotOperand ScriptParser::OptionalSlot() {
    SlotOperand operand;
    operand.variable = FindIntVariable(m_reader.Token());
    // The number is read as a long and cut to an int, not held in the int range as Slot() holds it.
    if (operand.variable < 0 && m_reader.StartsWithDigit()) {
        // Where long has 64 bits, 4294967298 is cut to 2 and taken as slot 2, while Slot() holds
        // it at 2147483647 and refuses it.
        const int32_t value = static_cast<int32_t>(std::strtol(m_reader.Token(), nullptr, 10));
        if (value >= 0 && value <= 5) operand.slot = value;
    }
    if (operand.slot >= 0 || operand.variable >= 0) m_reader.Next();
    return operand;
}

CitadelOperand ScriptParser::Citadel() {
    CitadelOperand operand;
    operand.variable = FindIntVariable(m_reader.Token());
    if (operand.variable < 0) {
        operand.number = Count("Expected integer or int constant for citadel index number, found \"%s\".\n",
                               "Expected integer or int constant for citadal index number, found \"%s\".");
        // The earlier build checks a written number against the level's citadels, names one outside
        // them and reads on.
        if (kChecksCitadelNumbers && (operand.number < 0 || operand.number >= gCitadelCount))
            m_reader.Warn("Int constant \"%s\" is not in the right range to be a citadel index.");
    }
    return operand;
}

ScriptPoint ScriptParser::Location() {
    if (m_reader.Is("LOC")) return Literal("LOC", true);
    if (m_reader.Is("VEC")) return Literal("VEC", false);
    ScriptPoint point;
    // A named location stores its index, not its coordinates, so changes made to the variable
    // during play can reach the rule.
    point.locIndex = LocVariable();
    return point;
}

ScriptPoint ScriptParser::Literal(const char* keyword, bool mirrored) {
    Expect(keyword, mirrored ? "In create unit action, expected keyword \"LOC\", found \"%s\".\n"
                             : "In create unit action, expected keyword \"VEC\", found \"%s\".\n");
    m_reader.Next();
    // The same words after either keyword.
    Expect("(", "In create unit action, after keyword LOC, expected '(', found \"%s\".\n");
    float figures[3];
    // After the third figure no comma is asked for, which leaves the reader on the closing
    // parenthesis.
    for (int32_t i = 0; i < 3; ++i) {
        m_reader.Next();
        figures[i] = Float();
        m_reader.Next();
        if (i < 2) Expect(",", "In location, expected ',' as separator between coords, found \"%s\".\n");
    }
    Expect(")", "In location, expected ')' at end of coords, found \"%s\".\n");
    // Written x, z, y in cells; a script's x runs opposite to the world's.
    ScriptPoint point;
    // LOC(10, 20, 3) becomes x = kWorldSize less 10 cells, y = 3 cells, z = 20 cells. VEC(10, 20,
    // 3) differs in x alone, which is minus 10 cells: an offset has no origin to mirror, so just
    // its sign turns.
    point.point[0] = mirrored ? kWorldSize - kCellSize * figures[0] : -kCellSize * figures[0];
    point.point[1] = kCellSize * figures[2];
    point.point[2] = kCellSize * figures[1];
    return point;
}

ScriptValue ScriptParser::Value() {
    // Tested before the names, so a variable whose name starts with a digit is read as a constant
    // here.
    if (m_reader.StartsWithDigitOrMinus()) return ScriptValue(kValueConstant, ToInt(m_reader.Token()));
    return NamedValue();
}

ScriptValue ScriptParser::NamedValue() {
    struct SideKeyword {
        const char* word;
        int32_t bySlot;
    };
    // Each kind listed must be followed directly by its by-variable twin in the enumeration,
    // because the lookup below adds 1 to reach it.
    static const SideKeyword kSideValues[] = {
        {"PLAYER_TANK_HEALTH", kValueHealthBySlot},
        {"PLAYER_SPEED_SETTING", kValueSpeedBySlot},
        {"PLAYER_WEPN_SETTING", kValueWeaponBySlot},
        {"PLAYER_SHIELD_SETTING", kValueShieldBySlot},
    };
    if (m_reader.Is("RANDOM_INT")) {
        m_reader.Next();
        return ScriptValue(
            kValueRandom,
            Count("Expected positive int constant to follow RANDOM_INT, giving range for random "
                  "number.  Found \"%s\".\n"));
    }
    for (const SideKeyword& keyword : kSideValues) {
        if (!m_reader.Is(keyword.word)) continue;
        m_reader.Next();
        const SlotOperand slot = Slot();
        return slot.variable >= 0 ? ScriptValue(keyword.bySlot + 1, slot.variable)
                                  : ScriptValue(keyword.bySlot, slot.slot);
    }
    if (m_reader.Is("GAME_TIME")) return ScriptValue(kValueGameTime, 0);
    if (m_reader.Is("SOUND_LENGTH")) {
        m_reader.Next();
        return ScriptValue(kValueSoundLength, SoundRow());
    }
    // Keywords are tried before declared variables, so a variable named GAME_TIME cannot be
    // reached through this path.
    return ChangeableValue();
}

ScriptValue ScriptParser::ChangeableValue() {
    if (m_reader.Is("PLAYER_MONEY")) {
        m_reader.Next();
        const SlotOperand slot = Slot();
        return slot.variable >= 0 ? ScriptValue(kValueMoneyByVariable, slot.variable)
                                  : ScriptValue(kValueMoneyBySlot, slot.slot);
    }
    if (m_reader.Is("CITADEL_LODE")) {
        m_reader.Next();
        const CitadelOperand citadel = Citadel();
        return citadel.variable >= 0 ? ScriptValue(kValueLodeByVariable, citadel.variable)
                                     : ScriptValue(kValueLodeByNumber, citadel.number);
    }
    if (m_reader.Is("LFL_SETTINGS")) {
        m_reader.Next();
        // The setting's name is turned into an index once, so an unknown name stops the parse
        // instead of failing during play.
        const int32_t index = FindLflSettingIndex(m_reader.Token());
        if (index < 0) m_reader.Fail("Expected a valid lfl setting name, found \"%s\".\n");
        return ScriptValue(kValueLevelSetting, index);
    }
    const int32_t variable = FindIntVariable(m_reader.Token());
    if (variable < 0) m_reader.Fail("Expected a value, found \"%s\".\n");
    return ScriptValue(kValueVariable, variable);
}

int32_t ScriptParser::IntVariable() {
    const int32_t variable = FindIntVariable(m_reader.Token());
    if (variable < 0) m_reader.Fail("Expected int variable, found \"%s\".\n");
    return variable;
}

int32_t ScriptParser::LocVariable() {
    const int32_t variable = FindLocVariable(m_reader.Token());
    if (variable < 0) m_reader.Fail("Expected location variable name, found \"%s\".\n");
    return variable;
}

int32_t ScriptParser::SoundRow() {
    // Rows without a name are skipped, and the first matching row is the one returned.
    for (int32_t row = 0; row < kSoundRows; ++row)
        if (gSoundList[row].name && m_reader.Is(gSoundList[row].name)) return row;
    // Fail has to leave by throwing, as no row is returned after it.
    m_reader.Fail(
        "The following token:\"%s\" - needs to be one of the strings in gSoundList in sound - it is not\n");
}

void ScriptParser::Message(char* text, size_t size, const char* check) {
    if (m_reader.Token()[0] != '{')
        m_reader.Fail("Expected '{' to indicate start of message, found \"%s\".\n", check);
    // The token holds its braces; the text is what stands between them, cut to the field.
    const char* token = m_reader.Token();
    // For "{Hello}", 7 characters long, the copy starts at H and takes 5; "{}" gives an empty
    // text.
    CopyTextInto(text, size, token + 1, std::strlen(token) - 2);
}
