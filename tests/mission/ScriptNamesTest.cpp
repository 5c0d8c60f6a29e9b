/*
 * Checks the tables that scripts look things up in: the sorted list of object names, the growing
 * arrays of int and location variables, and the side operands that turn a start slot or a variable
 * into a player. SetUp makes the tables and puts side n on start slot n, so a test changes only
 * the slots it is about. Registering and declaring fill the tables, the find functions read them
 * back, and an operand is made first and resolved later.
 */
#include <string>
#include <vector>

#include "mission/ScriptNames.h"
#include "mission/StartSlots.h"
#include "world/WorldTestBase.h"

namespace {

class ScriptNamesTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        CreateScriptTables();
        for (int32_t s = 0; s < kStartSlotCount; ++s) gStartSlotSide[s] = s;
    }
    void TearDown() override {
        FreeScriptTables();
        // -1 marks a slot as free, so no side stays behind for the next test.
        for (int32_t& side : gStartSlotSide) side = -1;
        WorldTest::TearDown();
    }
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        // The list head is a placeholder named dummy, so the walk starts after it and a list
        // without names gives an empty vector.
        for (ScriptNameEntry* e = gScriptNames->next; e; e = e->next) names.push_back(e->name);
        return names;
    }
};

TEST_F(ScriptNamesTest, NamesStayInByteOrderAndTheFirstRegistrationWins) {
    Thing first(33, 0, 0, 0), second(33, 0, 0, 0);
    first.m_id = 0x41;
    second.m_id = 0x81;
    RegisterScriptName("tower", &first);
    RegisterScriptName("Bravo", nullptr);
    RegisterScriptName("alpha", nullptr);
    RegisterScriptName("tower", &second);
    RegisterScriptName("NULL", &second);
    RegisterScriptName("zulu", nullptr);
    // Upper case sorts first because bytes are compared: B is 0x42 and a is 0x61. The second tower
    // and NULL add no entry.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Bravo", "alpha", "tower", "zulu"}));
    EXPECT_STREQ(gScriptNames->name, "dummy");
    ScriptNameEntry* tower = FindScriptName("tower");
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->object, &first);
    EXPECT_EQ(tower->objectId, 0x41);
    EXPECT_EQ(FindScriptName("dummy"), nullptr);
    EXPECT_EQ(FindScriptName("NULL"), nullptr);
    EXPECT_EQ(FindScriptName("alpha")->objectId, 0);
}

TEST_F(ScriptNamesTest, ALongNameIsCutAndABindingEndsWhenTheIdChanges) {
    const std::string longName(40, 'q');
    RegisterScriptName(longName.c_str(), nullptr);
    // 40 characters are cut to 31, which with the terminator makes 32.
    EXPECT_EQ(Names().at(0), std::string(31, 'q'));

    Thing thing(33, 0, 0, 0);
    thing.m_id = 0x102;
    RegisterScriptName("depot", &thing);
    ScriptNameEntry* depot = FindScriptName("depot");
    EXPECT_EQ(depot->LiveObject(), &thing);
    thing.m_id = 0; // removed
    EXPECT_EQ(depot->LiveObject(), nullptr);
    thing.m_id = 0x142; // reused under a new id
    EXPECT_EQ(depot->LiveObject(), nullptr);
}

TEST_F(ScriptNamesTest, VariablesKeepTheirIndexesWhenTheArrayDoubles) {
    // Seventeen is one more than 16, so the array has to grow on the way; the capacity ends at 32
    // and the entries keep their index and value.
    for (int32_t i = 0; i < 17; ++i)
        EXPECT_EQ(DeclareIntVariable(("v" + std::to_string(i)).c_str(), i * 10), i);
    EXPECT_EQ(gIntVariableCapacity, 32);
    EXPECT_EQ(gIntVariableCount, 17);
    for (int32_t i = 0; i < 17; ++i) EXPECT_EQ(gIntVariables[i]->value, i * 10);
    DeclareIntVariable("v3", 99);
    EXPECT_EQ(FindIntVariable("v3"), 3);
    EXPECT_EQ(FindIntVariable("v99"), -1);

    const float here[3] = {1.0f, 2.0f, 3.0f};
    // Location variables are numbered apart from int variables, so this one gets 0 after seventeen
    // of the others.
    EXPECT_EQ(DeclareLocVariable("gate", here), 0);
    EXPECT_EQ(FindLocVariable("gate"), 0);
    // The sevens show whether a copy took place: for index -1, or 5 when only index 0 exists, the
    // destination stays untouched.
    float point[3] = {7.0f, 7.0f, 7.0f};
    CopyLocVariable(-1, point);
    EXPECT_EQ(point[0], 7.0f);
    CopyLocVariable(5, point);
    EXPECT_EQ(point[0], 7.0f);
    CopyLocVariable(0, point);
    EXPECT_EQ(point[0], 1.0f);
    EXPECT_EQ(point[2], 3.0f);
}

TEST_F(ScriptNamesTest, SideOperandsResolveAsTheRuleAsks) {
    gStartSlotSide[1] = 2;
    gStartSlotSide[2] = -1;
    gPlayerTable[3]->m_active = 0;
    const int32_t slotVar = DeclareIntVariable("slot", 1);
    struct Case {
        int32_t slot, variable, limit, value;
        Player* expected;
    };
    // With slot 1 on side 2, a variable holding 1 leads to player 2. With both slot and variable
    // at -1 the operand falls back to player 0. The values 6 and -1 name no slot and give null.
    const Case cases[] = {
        {1, -1, kScriptSideAny, 0, gPlayerTable[2]},
        {2, -1, kScriptSideAny, 0, nullptr},   // free slot
        {3, -1, kScriptSideAny, 0, nullptr},   // side out of play
        {4, -1, kScriptSideHuman, 0, nullptr}, // beyond the class's limit
        {4, -1, kScriptSideAny, 0, gPlayerTable[4]},
        {-1, -1, kScriptSideHuman, 0, gPlayerTable[0]},
        {-1, slotVar, kScriptSideAny, 1, gPlayerTable[2]},
        {-1, slotVar, kScriptSideAny, 0, gPlayerTable[0]},
        {-1, slotVar, kScriptSideAny, 6, nullptr},
        {-1, slotVar, kScriptSideAny, -1, nullptr},
        {-1, slotVar, kScriptSideHuman, 5, nullptr},
        {-1, 7, kScriptSideAny, 0, nullptr}, // no such variable
    };
    for (const Case& c : cases) {
        gIntVariables[slotVar]->value = c.value;
        const ScriptSide operand = MakeScriptSide(c.slot, c.variable, c.limit);
        EXPECT_EQ(ResolveScriptSide(operand, c.limit), c.expected)
            << "slot " << c.slot << " variable " << c.variable << " value " << c.value;
    }
    // A start slot is read once, when the rule is made; a variable on every run.
    const ScriptSide fixed = MakeScriptSide(2, -1, kScriptSideAny);
    // The operand above was made while slot 2 was free, so it stays null although side 1 now sits
    // there. The one made from a variable looks the slot up again and finds player 1.
    gStartSlotSide[2] = 1;
    EXPECT_EQ(ResolveScriptSide(fixed, kScriptSideAny), nullptr);
    const ScriptSide byVariable = MakeScriptSide(-1, slotVar, kScriptSideAny);
    gIntVariables[slotVar]->value = 2;
    EXPECT_EQ(ResolveScriptSide(byVariable, kScriptSideAny), gPlayerTable[1]);
}

// A network game's random start may put a human side on slot 4 or 5: a rule for human sides that
// names the slot finds the side there. A slot held in a variable stays within the rule's limit.
TEST_F(ScriptNamesTest, AHumanSideOnSlotFourOrFiveIsFoundByItsSlot) {
    gStartSlotSide[4] = 1;
    gStartSlotSide[5] = 3;
    gStartSlotSide[1] = 4;
    const int32_t slotVar = DeclareIntVariable("slot", 4);
    // For a slot written in the rule the limit applies to the side found there: slot 4 holds side
    // 1 and passes, slot 1 holds side 4 and gives null.
    EXPECT_EQ(ResolveScriptSide(MakeScriptSide(4, -1, kScriptSideHuman), kScriptSideHuman), gPlayerTable[1]);
    EXPECT_EQ(ResolveScriptSide(MakeScriptSide(5, -1, kScriptSideHuman), kScriptSideHuman), gPlayerTable[3]);
    EXPECT_EQ(ResolveScriptSide(MakeScriptSide(1, -1, kScriptSideHuman), kScriptSideHuman), nullptr);
    // For a variable the limit applies to the slot number: 4 is too high for human sides, though
    // side 1 is there.
    EXPECT_EQ(ResolveScriptSide(MakeScriptSide(-1, slotVar, kScriptSideHuman), kScriptSideHuman), nullptr);
    EXPECT_EQ(ResolveScriptSide(MakeScriptSide(-1, slotVar, kScriptSideAny), kScriptSideAny),
              gPlayerTable[1]);
    EXPECT_EQ(ResolveScriptSide(MakeScriptSide(6, -1, kScriptSideAny), kScriptSideAny), nullptr);
}

TEST_F(ScriptNamesTest, FreeingTwiceAndRegisteringWithoutTablesAreHarmless) {
    FreeScriptTables();
    FreeScriptTables();
    RegisterScriptName("late", nullptr);
    EXPECT_EQ(FindScriptName("late"), nullptr);
    EXPECT_EQ(DeclareIntVariable("first", 4), 0); // the array comes on first use
    // Making the tables starts the count at 0 again, so a variable declared before that is gone.
    CreateScriptTables();
    EXPECT_EQ(gIntVariableCount, 0);
}

} // namespace
