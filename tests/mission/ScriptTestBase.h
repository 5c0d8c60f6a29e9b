/*
 * Brings the script engine up on top of the base test's world and takes it down before that world
 * goes. Parsing leaves its result in the global rule list, which the lookup helpers walk or cast,
 * so they describe the latest parse only.
 */
#pragma once
// A small world with the script engine up, and helpers to parse a script's text.
#include <string>
#include <vector>

#include "mission/LevelSettings.h"
#include "mission/ScriptActions.h"
#include "mission/ScriptEngine.h"
#include "mission/ScriptParser.h"
#include "mission/StartSlots.h"
#include "platform/headless/HeadlessHarness.h"
#include "world/WorldTestBase.h"

class ScriptTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ResetLflSettings();
        // Each start slot maps to the side of the same number; teardown sets them all back to -1.
        for (int32_t s = 0; s < kStartSlotCount; ++s) gStartSlotSide[s] = s;
        ScriptEngineInit();
        // Comes last, so texts captured during setup do not count in a test's debug texts.
        plat::Headless()->ClearCaptures();
    }
    void TearDown() override {
        ScriptEngineShutdown();
        for (int32_t& side : gStartSlotSide) side = -1;
        ResetLflSettings();
        WorldTest::TearDown();
    }

    // Parses the text exactly as long as it is (a heap copy, so a read past its end is seen).
    int32_t Parse(const std::string& text, int32_t networkGame = 0) {
        // A restart before each parse keeps declarations from piling up; rule pointers taken
        // earlier must not be used afterwards.
        ScriptEngineShutdown();
        ScriptEngineInit();
        // The copy has no terminating null, so the parser must stop by the size passed.
        std::vector<char> copy(text.begin(), text.end());
        return ParseScriptText(copy.data(), copy.size(), networkGame, &gScriptRules);
    }
    // A script of declarations and rules.
    int32_t ParseRules(const std::string& rules, const std::string& declarations = DefaultDeclarations()) {
        // The rules follow the declarations directly, so a caller's declarations must end with a
        // newline.
        return Parse("START_SCRIPT_FILE\n" + declarations + rules + "\nEND_SCRIPT_FILE\n");
    }
    static std::string DefaultDeclarations() {
        return "VDECL VINT n 0\nVDECL VINT slot 1\nVDECL VLOC here LOC(10, 20, 0)\n";
    }
    std::vector<ScriptAction*> Rules() const {
        std::vector<ScriptAction*> rules;
        for (ScriptAction* rule = gScriptRules; rule; rule = rule->next) rules.push_back(rule);
        return rules;
    }
    // Null when there are no rules or the first is of another type.
    template <typename T> T* FirstRule() const { return dynamic_cast<T*>(gScriptRules); }
    template <typename T> T* FirstCondition() const {
        auto* rule = dynamic_cast<IfAction*>(gScriptRules);
        return rule ? dynamic_cast<T*>(rule->m_condition.get()) : nullptr;
    }
    static const std::vector<std::string>& DebugTexts() { return plat::Headless()->m_debugTexts; }
    static bool DebugTextsHave(const std::string& piece) {
        for (const std::string& text : DebugTexts())
            if (text.find(piece) != std::string::npos) return true;
        return false;
    }
};
