#pragma once
// The parser's inside, shared by its three files (structure and operands, conditions, actions).
#include <cstdint>
#include <memory>

#include "mission/ScriptActions.h"
#include "mission/ScriptReader.h"

// A side operand as the parser hands it over: a start slot 0-5 or an integer variable.
// The earlier build's name for a name that is too long, where the keyword gives no other.
constexpr const char* kNameCheck =
    "In variable declaration, name \"%s\" needs to be less than 32 characters.";

struct SlotOperand {
    int32_t slot = -1;
    int32_t variable = -1;
};

struct CitadelOperand {
    int32_t number = -1;
    int32_t variable = -1;
};

class ScriptParser {
public:
    explicit ScriptParser(ScriptReader& reader) : m_reader(reader) {}

    // The whole file; the rules' list, first rule owning nothing (the caller links them).
    ScriptActionList ParseFile();

    // Structure.
    ScriptActionList ParseActionList();
    std::unique_ptr<ScriptAction> ParseAction();
    std::unique_ptr<ScriptCondition> ParseCondition();

private:
    // Conditions and IF/FOR bodies nest; a script deeper than this is refused rather than let run
    // the stack out.
    static constexpr int32_t kDeepestNesting = 200;
    struct DepthGuard {
        explicit DepthGuard(ScriptParser& parser) : m_parser(parser) {
            if (++m_parser.m_depth > kDeepestNesting)
                m_parser.m_reader.Fail("Script nests too deep at \"%s\"\n");
        }
        ~DepthGuard() { --m_parser.m_depth; }
        ScriptParser& m_parser;
    };

    // The action keywords, each with the reader of its operands (ScriptActionParser.cpp). A reader
    // starts on its keyword and ends on the action's last operand, which ParseAction steps past; one
    // whose last operand may be left out has looked at the token after the action to know, and ends
    // past the action.
    enum ActionEnd : uint8_t { kOnLastOperand, kPastAction };
    using ActionReader = std::unique_ptr<ScriptAction> (ScriptParser::*)();
    struct ActionRow {
        const char* keyword;
        ActionReader read;
        ActionEnd end;
    };
    static const ActionRow kActionRows[];
    static const ActionRow* FindAction(const char* word);
    friend bool IsActionKeyword(const char* word);

    std::unique_ptr<ScriptAction> ParseIf();
    std::unique_ptr<ScriptAction> ParseFor();
    std::unique_ptr<ScriptAction> ParseCreateUnit();
    std::unique_ptr<ScriptAction> ParseCreateFallingPu();
    std::unique_ptr<ScriptAction> ParseCreateFixedPu();
    std::unique_ptr<ScriptAction> ParseDestroyUnit();
    std::unique_ptr<ScriptAction> ParseRemoveUnit();
    std::unique_ptr<ScriptAction> ParseGetLocation();
    std::unique_ptr<ScriptAction> ParseRefreshWeapons();
    std::unique_ptr<ScriptAction> ParsePlayMessage();
    std::unique_ptr<ScriptAction> ParseShowBillboard();
    std::unique_ptr<ScriptAction> ParsePlaySound();
    std::unique_ptr<ScriptAction> ParseChangeVbl();
    std::unique_ptr<ScriptAction> ParseChangeLocVbl();
    std::unique_ptr<ScriptAction> ParseSetMovementPath();
    std::unique_ptr<ScriptAction> ParseSetTeleporter();
    std::unique_ptr<ScriptAction> ParseSetTportOwner();
    std::unique_ptr<ScriptAction> ParseSetGate();
    std::unique_ptr<ScriptAction> ParseImpGrabCitadel();
    std::unique_ptr<ScriptAction> ParseSetNavPoint();
    std::unique_ptr<ScriptAction> ParseUpdateNp();
    std::unique_ptr<ScriptAction> ParseSetUseDefaultVictory();
    std::unique_ptr<ScriptAction> ParseCountObjects();
    std::unique_ptr<ScriptAction> ParseCurrentWeapon();
    template <int32_t kMode> std::unique_ptr<ScriptAction> ParseGoto();
    std::unique_ptr<ScriptAction> ParseEndMission();
    std::unique_ptr<ScriptAction> ParseKillerSat();

    // Operands: each starts at the current token and leaves its own last token current.
    void Expect(const char* word, const char* text = nullptr);
    void Name(char (&name)[32], const char* check = kNameCheck);
    void RegisteredName(char (&name)[32], const char* check = kNameCheck);
    // `check`: the earlier build's own words for the fault (ScriptReader::Fail).
    int32_t Integer(const char* text = nullptr, const char* check = nullptr);
    int32_t Count(const char* text = nullptr, const char* check = nullptr);
    float Float();
    SlotOperand Slot();
    // A slot that may be left out: a token that is none stays current, one that is is stepped past.
    SlotOperand OptionalSlot();
    CitadelOperand Citadel();
    ScriptPoint Location();
    ScriptPoint Literal(const char* keyword, bool mirrored);
    ScriptValue Value();
    ScriptValue NamedValue();
    ScriptValue ChangeableValue();
    int32_t IntVariable();
    int32_t LocVariable();
    int32_t SoundRow();
    void Message(char* text, size_t size, const char* check = nullptr);
    uint8_t ObjectKind();
    int32_t PowerUpType();
    int32_t ChangeType();
    int32_t Comparison();
    int32_t PlayerQuery();

    ScriptReader& m_reader;
    int32_t m_depth = 0;
};

bool IsActionKeyword(const char* word);
