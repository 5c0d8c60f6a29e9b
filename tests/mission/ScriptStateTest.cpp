/*
 * Checks how script state goes to a file and comes back, from the bare settings block to a whole
 * state with variables and names. The fixture puts one unit in a player's object list, so that a
 * script name has a live object to point at. The tests change globals, write them to a temporary
 * file, then read that file over a freshly parsed script or over deliberately different values. A
 * load must either restore the saved values or return 0 and leave the checked values as they were.
 */
#include <cstdio>
#include <vector>

#include "ScriptTestBase.h"
#include "frame/LittleEndian.h"
#include "mission/ScriptState.h"
#include "mission/ScriptValues.h"
#include "world/ObjectKinds.h"

namespace {

class ScriptStateTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        m_unit.m_id = gPlayerTable[4]->NewObjectId();
        gPlayerTable[4]->AddObject(&m_unit);
    }
    // The unit is a member of the fixture, so it leaves the object list before the base class
    // takes the world down.
    void TearDown() override {
        m_unit.UnlinkFromList();
        ScriptTest::TearDown();
    }
    // The level rebuilt: the same script read again, with the grid file's name bound.
    void Rebuild() {
        // Parsing restarts the script engine, so values set before a rebuild are gone and n is 0
        // again. The rule text names depot and gone without binding them to an object; only tower
        // gets one below.
        ASSERT_EQ(ParseRules("IF ( IS_ALIVE depot ) THEN ( CHANGE_VBL n ADD 1 ) ELSE ( DESTROY_UNIT gone )"),
                  1);
        RegisterScriptName("tower", &m_unit);
    }
    static std::vector<uint8_t> Bytes(std::FILE* file) {
        std::vector<uint8_t> bytes;
        std::rewind(file);
        // Held as an int so that a 0xFF byte is not taken for EOF.
        int c;
        while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
        return bytes;
    }
    static std::FILE* FileOf(const std::vector<uint8_t>& bytes) {
        std::FILE* file = std::tmpfile();
        // An empty vector's data pointer may be null, so nothing is written and the file stays
        // empty; the truncation test starts with that case.
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::rewind(file);
        return file;
    }
    std::vector<uint8_t> Saved() {
        std::FILE* file = std::tmpfile();
        EXPECT_EQ(WriteScriptState(file), 1);
        std::vector<uint8_t> bytes = Bytes(file);
        std::fclose(file);
        return bytes;
    }

    Thing m_unit{kKindAITank, kFlagMoves | kFlagUnit, 5000.0f, 5000.0f};
};

TEST_F(ScriptStateTest, TheRuleStateIs160BytesInItsOrder) {
    gUseDefaultVictory = 7;
    // Each integer setting gets its own value, so a misplaced word shows which setting it came
    // from. The lookup gives null for an index that holds no integer.
    for (int32_t i = 0; i < kLflSettingCount; ++i)
        if (int32_t* setting = LflIntSetting(i)) *setting = 100 + i;
    *LflFloatSetting(4) = 2.5f;
    std::FILE* file = std::tmpfile();
    ASSERT_EQ(SaveScriptSettings(file), 1);
    const std::vector<uint8_t> bytes = Bytes(file);
    std::fclose(file);
    ASSERT_EQ(bytes.size(), 160u);
    auto at = [&](int32_t position) { return Le32(&bytes[4 * position]); };
    EXPECT_EQ(at(0), 7u);
    EXPECT_EQ(at(1), 100u);
    EXPECT_EQ(LeFloat(&bytes[4 * 5]), 2.5f);
    // The value less 100 is the setting's index: word 31 holds 127, so setting 27 is stored there.
    EXPECT_EQ(at(28), 128u);
    EXPECT_EQ(at(29), 130u);
    EXPECT_EQ(at(30), 129u);
    EXPECT_EQ(at(31), 127u);
    EXPECT_EQ(at(39), 138u);
}

// A rule state from a file is taken as saved: a level file gives these settings any value (a weight of
// 20, a chance of 150, a force below zero) and the game plays on with it after a load as before. The
// limits of a script's change are not the file's.
TEST_F(ScriptStateTest, LoadedSettingsAreTakenAsSaved) {
    const struct {
        int32_t index, stored;
    } ints[] = {{0, 500}, {1, -7},  {2, 101}, {6, -50},  {10, 20}, {12, 11},    {16, 2},        {17, -1},
                {18, 99}, {29, -5}, {13, -1}, {24, 640}, {19, -3}, {38, -9000}, {37, INT32_MAX}};
    uint8_t bytes[kScriptSettingsBytes];
    // Starts from the current settings, so the words not overwritten below keep their present
    // values.
    StoreScriptSettings(bytes);
    // Settings 27 to 30 sit in the order 28, 30, 29, 27; the rest by index.
    auto position = [](int32_t index) {
        // Indexed by setting less 27: setting 29 takes middle[2], word 30, byte offset 120.
        // Outside this group the word is index + 1, since word 0 is not an indexed setting.
        const int32_t middle[4] = {31, 28, 30, 29};
        return index >= 27 && index <= 30 ? middle[index - 27] : index + 1;
    };
    for (const auto& c : ints) Put32(bytes + 4 * position(c.index), static_cast<uint32_t>(c.stored));
    PutFloat(bytes + 4 * position(3), -2.0f);
    PutFloat(bytes + 4 * position(4), 2.5f);
    PutFloat(bytes + 4 * position(5), 1e30f);
    std::FILE* file = FileOf(std::vector<uint8_t>(bytes, bytes + sizeof bytes));
    ASSERT_EQ(LoadScriptSettings(file), 1);
    std::fclose(file);
    for (const auto& c : ints) EXPECT_EQ(*LflIntSetting(c.index), c.stored) << c.index;
    EXPECT_EQ(*LflFloatSetting(3), -2.0f);
    EXPECT_EQ(*LflFloatSetting(4), 2.5f);
    EXPECT_EQ(*LflFloatSetting(5), 1e30f);
}

TEST_F(ScriptStateTest, VariablesAndNamesComeBackOverTheRebuiltScript) {
    Rebuild();
    gIntVariables[FindIntVariable("n")]->value = 42;
    gLocVariables[FindLocVariable("here")]->y = -3.5f;
    FindScriptName("gone")->objectId = 0x1234;                       // bound once, now gone
    FindScriptName("gone")->flags = kScriptNameTeleportedOut | 0x80; // a bit no rule reads, kept
    gUseDefaultVictory = 0;
    const std::vector<uint8_t> saved = Saved();

    // Differs from the saved 0, so the check after the load passes only if the file's value was
    // taken.
    gUseDefaultVictory = 1;
    Rebuild();
    EXPECT_EQ(FindScriptName("tower")->object, &m_unit);
    std::FILE* file = FileOf(saved);
    ASSERT_EQ(ReadScriptState(file), 1);
    std::fclose(file);
    EXPECT_EQ(gUseDefaultVictory, 0);
    EXPECT_EQ(gIntVariables[FindIntVariable("n")]->value, 42);
    EXPECT_EQ(gLocVariables[FindLocVariable("here")]->y, -3.5f);
    EXPECT_EQ(FindScriptName("tower")->LiveObject(), &m_unit);
    EXPECT_EQ(FindScriptName("gone")->object, nullptr);
    EXPECT_EQ(FindScriptName("gone")->objectId, 0x1234);
    EXPECT_EQ(FindScriptName("gone")->flags, kScriptNameTeleportedOut | 0x80);
    EXPECT_EQ(FindScriptName("depot")->object, nullptr);
    // Saving again must give the same bytes, which also covers fields not checked one by one
    // above.
    EXPECT_EQ(Saved(), saved);
}

TEST_F(ScriptStateTest, ACutOrForeignStateIsRefusedAndChangesNothing) {
    Rebuild();
    gIntVariables[FindIntVariable("n")]->value = 42;
    const std::vector<uint8_t> saved = Saved();
    // The live value now differs from the saved 42, so a load that fails halfway cannot leave its
    // mark unseen.
    gIntVariables[FindIntVariable("n")]->value = 5;
    gUseDefaultVictory = 3;
    // Tries every cut length from an empty file to one byte short of the whole.
    for (size_t n = 0; n < saved.size(); ++n) {
        std::FILE* file = FileOf(std::vector<uint8_t>(saved.begin(), saved.begin() + n));
        EXPECT_EQ(ReadScriptState(file), 0) << n;
        std::fclose(file);
        ASSERT_EQ(gIntVariables[FindIntVariable("n")]->value, 5) << n;
        ASSERT_EQ(gUseDefaultVictory, 3) << n;
        ASSERT_EQ(FindScriptName("tower")->object, &m_unit) << n;
    }
    // A save of a script with one more variable.
    ASSERT_EQ(ParseRules("GOTO_PTRI 0", DefaultDeclarations() + "VDECL VINT extra 1\n"), 1);
    // The file is whole this time, but it was saved with n, slot and here declared and no extra.
    // After the refusal extra keeps its declared 1.
    std::FILE* file = FileOf(saved);
    EXPECT_EQ(ReadScriptState(file), 0);
    std::fclose(file);
    EXPECT_EQ(gIntVariables[FindIntVariable("extra")]->value, 1);
}

} // namespace
