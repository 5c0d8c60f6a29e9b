#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "frame/ExitCodes.h"
#include "mission/GridFile.h"
#include "mission/GridServices.h"
#include "mission/LevelSettings.h"
#include "mission/ScriptNames.h"
#include "mission/StartSlots.h"
#include "objects/Citadel.h"
#include "objects/Teleporter.h"
#include "objects/Upgrade.h"
#include "platform/process/DebugOutput.h"
#include "render/Terrain.h"
#include "render/TerrainLoad.h"
#include "render/TextureManager.h"
#include "render/WorldSize.h"
#include "sides/UnitStats.h"
#include "units/AI.h"
#include "world/ObjectKinds.h"
#include "world/StatRecords.h"
#include "world/WorldTestBase.h"

namespace {

// A grid file: the header with fixed-width offsets, a 4 x 4 terrain section, then the text sections.
std::string GridFile(const std::string& sections) {
    std::string terrain = "4 4 1\nt.bmp\n";
    terrain += std::string(16 * 2, '\0') + std::string(16, '\0') + std::string(25 * 2, '\0');
    char header[64];
    const int32_t headerBytes = 46; // the three lines with ten-digit offsets
    std::snprintf(header, sizeof header, "RORIR 1.0\nterrain %010d\nslots %010d\n", headerBytes,
                  headerBytes + static_cast<int32_t>(terrain.size()));
    return std::string(header) + terrain + sections;
}

// The name the grid file was opened by, as the messages give it.
constexpr const char* kGridPath = "grids\\test.grd";

const char* const kStartSlots = "slots 3\n10 20 0\n30 40 90\n50 60 180\n";
const char* const kOneCitadel = "num_citadels 1\n"
                                "citadel 4 2 1\n"
                                "20 30 10 15\n"
                                "# a comment between lines\n"
                                "1 1 2 2\n"
                                "claim\n"
                                "5 5 40 40\n"
                                "base 12 13 45\n"
                                "upgrades\n"
                                "14 15 0 1\n";

class GridFileTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ASSERT_EQ(InitTextureManager(), 1);
        std::snprintf(gGridFileName, sizeof gGridFileName, "%s", "test.grd");
        m_keptModel = gFallbackStatRecord.m_base[kStatModel];
        gFallbackStatRecord.m_base[kStatModel] = 0;
        for (int32_t& s : gStartSlotSide) s = -1;
        gStartSlotSide[0] = 0;
        gStartSlotSide[1] = 1;
        gStartSlotSide[4] = 4;
        for (int32_t& s : gMissionSwitches) s = 0;
        gMissionSwitches[kSwitchScript] = 1;
        // Units take their model from their side's stat tables.
        InitUnitStats();
        AddPlainPrototypesForSides(kKindWraith, 0, true);
        AddPlainPrototypesForSides(kKindAITank, kFlagUnit, true);
        ObjectBank::AddPlainPrototype(kKindGroundMine, 0, 0, false);
        ObjectBank::AddPlainPrototype(kKindSceneryProp, 7, 0, false);
        ObjectBank::AddPlainPrototype(kKindSceneryBuilding, 2, 0, false);
        ObjectBank::AddPrototype(kKindTeleporter, 0, new Teleporter(),
                                 [](const BasicObject* p) -> BasicObject* {
                                     return new Teleporter(static_cast<const Teleporter*>(p));
                                 });
        ObjectBank::AddPlainPrototype(kKindTeleporterPad, 0, 0, false);
        CreateScriptTables();
    }
    void TearDown() override {
        FreeScriptTables();
        FreeGridTables();
        FreeTerrain();
        FreeTextureManager();
        gFallbackStatRecord.m_base[kStatModel] = m_keptModel;
        gSaveFileBeingLoaded = nullptr;
        WorldTest::TearDown();
    }
    int32_t Read(const std::string& text, MissionFileResult* fatal = nullptr) {
        MissionFileResult ignored;
        FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
        const int32_t loaded = ReadSlkFile(f, kGridPath, fatal ? fatal : &ignored);
        std::fclose(f);
        return loaded;
    }
    static std::vector<BasicObject*> Objects(int32_t side) {
        std::vector<BasicObject*> all;
        Player* p = gPlayerTable[side];
        for (BasicObject* head : {&p->m_otherMovers, &p->m_units, &p->m_statics})
            for (BasicObject* o = head->m_sideNext; o; o = o->m_sideNext) all.push_back(o);
        return all;
    }
    static AI* Unit(BasicObject* o) { return dynamic_cast<AI*>(o); }
    static HumanPlayer* Human(int32_t side) { return static_cast<HumanPlayer*>(gPlayerTable[side]); }
    int32_t m_keptModel = 0;
};

TEST_F(GridFileTest, ReadsEverySectionOfALevel) {
    const std::string objects = "objects 7\n"
                                "33 4 20 20 0 90 boss NULL NULL 0 0\n"
                                "33 4 21 20 0 0 first x boss 0 0 0\n"
                                "33 4 22 20 0 0 second x boss 0 0 0\n"
                                "183 4 23 20 1.5 0 rock NULL NULL 0 0 0\n"
                                "121 0 24 20 0 0 NULL NULL NULL 0 0 0\n"
                                "33 8 25 20 0 0 native NULL NULL 0 0 0\n"
                                "9 4 26 20 0 0 NULL NULL NULL 0 0 0\n";
    const std::string paths = "movement_paths 2\n"
                              "movement_paths patrol 2 1\n"
                              "1 2 0\n3 4 0.5\n"
                              "GATE_north 1 0\n"
                              "5 6 0\n";
    ASSERT_EQ(Read(GridFile(std::string(kStartSlots) + kOneCitadel + objects + paths)), 1);
    EXPECT_EQ(gTerrainCols, 4);

    EXPECT_FLOAT_EQ(gImperiumStart[0], 10 * kCellSize);
    EXPECT_FLOAT_EQ(gImperiumStart[2], 20 * kCellSize);
    EXPECT_FLOAT_EQ(gStartSlotPositions[1][0], 50 * kCellSize);
    EXPECT_EQ(gStartSlotHeadings[0], 512); // 90 degrees
    EXPECT_EQ(gStartSlotHeadings[1], 1024);
    ASSERT_NE(Human(0)->m_wraith, nullptr);
    EXPECT_EQ(Human(0)->m_vehicle, Human(0)->m_wraith);
    EXPECT_EQ(Human(0)->m_viewed, Human(0)->m_wraith);
    EXPECT_FLOAT_EQ(Human(1)->m_wraith->m_position[2], 60 * kCellSize);
    EXPECT_EQ(Human(1)->m_wraith->m_yaw, 1024);
    EXPECT_EQ(Human(2)->m_wraith, nullptr); // the file has two human slots

    ASSERT_EQ(gCitadelCount, 1);
    const CitadelLayout& c = gCitadelLayouts[0];
    EXPECT_EQ(c.lode, 5000); // three numbers on the citadel line
    ASSERT_EQ(c.areaCount, 2);
    EXPECT_FLOAT_EQ(c.areas[0].minX, 10 * kCellSize); // corners given in either order
    EXPECT_FLOAT_EQ(c.areas[0].maxZ, 30 * kCellSize);
    EXPECT_FLOAT_EQ(c.claim.maxX, 40 * kCellSize);
    EXPECT_EQ(c.hardPoints, 1);
    EXPECT_FLOAT_EQ(c.positions[0], 12 * kCellSize);
    EXPECT_FLOAT_EQ(c.positions[3], 14 * kCellSize);
    EXPECT_EQ(c.headings[0], 256);
    EXPECT_EQ(gCitadelTable[0]->m_owner, gPlayerTable[4]); // the slot's side takes it at once
    // The sides find the citadels by number (a saved side names its own so), until the level goes.
    EXPECT_EQ(CitadelCount(), 1);
    EXPECT_EQ(CitadelByNumber(0), gCitadelTable[0]);
    for (int32_t number : {-1, 1}) EXPECT_EQ(CitadelByNumber(number), nullptr) << number;

    const std::vector<BasicObject*> imperium = Objects(4);
    ASSERT_EQ(imperium.size(), 4u); // three tanks and the mine, laid on the Imperium's slot
    std::vector<BasicObject*> tanks;
    for (BasicObject* o : imperium)
        if (o->m_kind == kKindAITank) tanks.push_back(o);
    ASSERT_EQ(tanks.size(), 3u);
    // Objects are linked in front of their list: the boss was placed first, so it is last.
    BasicObject* boss = tanks[2];
    EXPECT_EQ(boss->m_yaw, 512);
    // The leader links become group links both ways.
    EXPECT_EQ(Unit(tanks[1])->m_groupLeader, boss);
    EXPECT_EQ(Unit(tanks[0])->m_groupLeader, boss);
    EXPECT_EQ(Unit(boss)->m_groupFollower, tanks[0]); // the later follower
    // Named objects are entered in the script's name list; the skipped native is not.
    ASSERT_NE(FindScriptName("boss"), nullptr);
    EXPECT_EQ(FindScriptName("boss")->object, boss);
    EXPECT_EQ(FindScriptName("native"), nullptr);
    // The prop belongs to the last human side in the level whatever its slot, with model index 7;
    // it keeps the height of the file. The scenery building of slot 0 goes to side 0.
    std::vector<BasicObject*> last = Objects(3);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0]->m_kind, 176);
    EXPECT_FLOAT_EQ(last[0]->m_position[1], 1.5f * kCellSize);
    ASSERT_EQ(Objects(0).size(), 1u);
    EXPECT_EQ(Objects(0)[0]->m_kind, 119);
    EXPECT_TRUE(Objects(5).empty()); // slot 8 is the natives', who are not in the level
    EXPECT_TRUE(Objects(1).empty());

    ASSERT_EQ(gMovementPathCount, 1);
    EXPECT_STREQ(gMovementPaths[0]->name, "patrol");
    EXPECT_EQ(gMovementPaths[0]->type, 1);
    EXPECT_FLOAT_EQ(gMovementPaths[0]->points[4], 0.5f * kCellSize);
    ASSERT_EQ(gGateCount, 1);
    EXPECT_STREQ(gGates[0]->m_name, "GATE_north");
}

// A path's value is the level's own: one of a type no unit follows is kept with it, and the level
// plays on.
TEST_F(GridFileTest, APathKeepsTheValueItsLineGives) {
    ASSERT_EQ(Read(GridFile(std::string(kStartSlots) + "num_citadels 0\nobjects 0\nmovement_paths 2\n"
                                                       "high 1 4\n1 1 0\nlow 1 -1\n2 2 0\n")),
              1);
    ASSERT_EQ(gMovementPathCount, 2);
    EXPECT_EQ(gMovementPaths[0]->type, 4);
    EXPECT_EQ(gMovementPaths[1]->type, -1);
}

TEST_F(GridFileTest, AGateIsAPathWithoutAScriptAndTeleportersArePlaced) {
    gMissionSwitches[kSwitchScript] = 0;
    const std::string rest = "num_citadels 0\nobjects 1\n9 4 26 20 0 0 NULL NULL NULL 0 0 0\n"
                             "movement_paths 1\ngate1 1 0\n5 6 0\n"
                             "teleporters 1\nport 90 10 10 0 20 20 0\n";
    ASSERT_EQ(Read(GridFile(std::string(kStartSlots) + rest)), 1);
    EXPECT_EQ(gGateCount, 0);
    ASSERT_EQ(gMovementPathCount, 1);
    // The mine of the Imperium is laid; the teleporter and its pad belong to the last side in play.
    EXPECT_EQ(Objects(4).size(), 1u);
    const std::vector<BasicObject*> owner = Objects(5);
    ASSERT_EQ(owner.size(), 2u);
    EXPECT_FLOAT_EQ(owner[0]->m_position[0], 10 * kCellSize);
    // The trigger floats 350 above the ground, whatever height the line gives.
    for (BasicObject* o : owner)
        if (o->m_kind == kKindTeleporter) {
            EXPECT_FLOAT_EQ(o->m_position[1], Teleporter::kHover);
        }
}

TEST_F(GridFileTest, OneSlotPutsTheHumanAtTheImperiumsStart) {
    for (const char* slots : {"slots 1\n", "slots 0\n"}) {
        Human(0)->m_wraith = nullptr;
        const std::string text =
            GridFile(std::string(slots) + "30 40 270\nnum_citadels 0\nobjects 0\nmovement_paths 0\n");
        ASSERT_EQ(Read(text), 1) << slots;
        EXPECT_FLOAT_EQ(gStartSlotPositions[0][0], 30 * kCellSize);
        EXPECT_EQ(gStartSlotHeadings[0], 0);
        ASSERT_NE(Human(0)->m_wraith, nullptr);
        EXPECT_EQ(Human(0)->m_wraith->m_yaw, 0);
        MissionFileResult fatal;
        FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
        EXPECT_EQ(CountSlkSlotsIn(f, kGridPath, &fatal), 1);
        std::fclose(f);
    }
}

TEST_F(GridFileTest, SlotCountsAboveFiveAndBadStartLocationsEndTheGame) {
    MissionFileResult fatal;
    std::string text = GridFile("slots 6\n1 1 0\n");
    FILE* f = fmemopen(text.data(), text.size(), "rb");
    EXPECT_EQ(CountSlkSlotsIn(f, kGridPath, &fatal), 0);
    std::fclose(f);
    EXPECT_TRUE(fatal.fatal);
    EXPECT_EQ(Read(text, &fatal), 0);
    EXPECT_TRUE(fatal.fatal);
    text = GridFile("slots 5\n1 1 0\n2 2 0\n");
    f = fmemopen(text.data(), text.size(), "rb");
    EXPECT_EQ(CountSlkSlotsIn(f, kGridPath, &fatal), 4);
    std::fclose(f);
    for (const char* start :
         {"slots 2\n1 1\n", "slots 2\n1 1 0\n300 1 0\n", "slots 2\n1 1 0\nnan 1 0\n", "slots 2\n1 1 0\n"}) {
        EXPECT_EQ(Read(GridFile(start), &fatal), 0) << start;
        EXPECT_TRUE(fatal.fatal) << start;
        EXPECT_EQ(fatal.exitCode, kExitBadMissionFile);
    }
}

TEST_F(GridFileTest, BadSectionsAreRefused) {
    const std::string good = "num_citadels 0\nobjects 0\nmovement_paths 0\n";
    ASSERT_EQ(Read(GridFile(std::string(kStartSlots) + good)), 1);
    const char* const bad[] = {
        "num_citadels -1\n",
        "num_citadels 99999999\n",
        "num_citadels 1\ncitadel -1 0 4\nclaim\n1 1 2 2\nbase 1 1 0\nupgrades\n",        // four hard points
        "num_citadels 1\ncitadel -1 0 0\nbase 1 1 0\nupgrades\n",                        // no claim line
        "num_citadels 1\ncitadel -1 0 0\nclaim\n1 1 2 300\nbase 1 1 0\nupgrades\n",      // outside the world
        "num_citadels 1\ncitadel -1 0 0\nclaim\n1 1 2 2\nbase 999 1 0\nupgrades\n",      // base outside
        "num_citadels 1\ncitadel -1 0 1\nclaim\n1 1 2 2\nbase 1 1 0\nupgrades\n1 1 0\n", // short hard point
        "num_citadels 1\ncitadel -1 0 0\nclaim\n1 1 2 2\nbase 1 1 0\n",                  // ends early
        "num_citadels 0\nobjects 1\n33 4 20 20 0 0 a b c 0\n",                           // ten fields
        "num_citadels 0\nobjects 2\n33 4 20 20 0 0 a b c 0 0\n",                         // fewer lines
        "num_citadels 0\nobjects 0\nmovement_paths 1\np 0 0\n",                          // no points
        "num_citadels 0\nobjects 0\nmovement_paths 1\np 2 0\n1 1 0\n",                   // a point short
        "num_citadels 0\nobjects 0\nmovement_paths 1\np 1 0\n-1 1 0\n",                  // outside
        "num_citadels 0\nobjects 0\n",                                                   // no paths section
    };
    for (const char* sections : bad) {
        MissionFileResult fatal;
        EXPECT_EQ(Read(GridFile(std::string(kStartSlots) + sections), &fatal), 0) << sections;
        EXPECT_FALSE(fatal.fatal) << sections;
    }
    // A header that does not read, and a terrain offset past the end.
    EXPECT_EQ(Read("RORIR x\n"), 0);
    EXPECT_EQ(Read("RORIR 1\nterrain 9999\nslots 10\n"), 0);
}

// Whoever meets a damaged grid file is told which file it is, whichever part of it does not read.
TEST_F(GridFileTest, ARefusalNamesTheGridFile) {
    static std::vector<std::string> said;
    plat::SetDebugOutputSink([](const char* text) { said.push_back(text); });
    const struct {
        std::string text;
        bool countSlots;
        const char* says;
    } cases[] = {
        {"RORIR x\n", false, "Bad slk file grids\\test.grd: its header lines do not read\n"},
        {"RORIR x\n", true, "Bad slk file grids\\test.grd: its header lines do not read\n"},
        {GridFile(std::string(kStartSlots) + "num_citadels -1\n"), false,
         "Bad slk file grids\\test.grd: its citadels do not read (the last line read: \"num_citadels "
         "-1\")\n"},
        {GridFile("slots 2\n1 1 0\n300 1 0\n"), false,
         "Bad slk file grids\\test.grd: line \"300 1 0\" where a start loc was expected\n"},
    };
    for (const auto& c : cases) {
        said.clear();
        MissionFileResult fatal;
        FILE* f = fmemopen(const_cast<char*>(c.text.data()), c.text.size(), "rb");
        EXPECT_EQ(c.countSlots ? CountSlkSlotsIn(f, kGridPath, &fatal) : ReadSlkFile(f, kGridPath, &fatal),
                  0);
        std::fclose(f);
        EXPECT_EQ(std::count(said.begin(), said.end(), c.says), 1) << c.says;
    }
    plat::SetDebugOutputSink(nullptr);
}

// A unit from the file stands on the ground: its collision centre is its own height above the terrain,
// whatever height the file gives.
TEST_F(GridFileTest, AUnitStandsOnTheGroundByItsOwnHeight) {
    constexpr float kTankHeight = 80.0f;
    for (Player* side : gPlayerTable) {
        BasicObject* tank = ObjectBank::FindPrototype(
            kKindAITank, static_cast<int16_t>(side->GetStat(kKindAITank, kStatModel, 0)));
        ASSERT_NE(tank, nullptr);
        tank->m_halfExtents[1] = kTankHeight;
    }
    const std::string objects = "objects 1\n"
                                "33 4 20 20 3 0 guard NULL NULL 0 0 0\n";
    ASSERT_EQ(Read(GridFile(std::string(kStartSlots) + "num_citadels 0\n" + objects + "movement_paths 0\n")),
              1);
    const std::vector<BasicObject*> placed = Objects(4);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_FLOAT_EQ(placed[0]->m_position[1], GetTerrainHeight(20 * kCellSize, 20 * kCellSize) + kTankHeight);
}

TEST_F(GridFileTest, ObjectsThatCannotStandAreLeftOut) {
    const std::string objects = "objects 6\n"
                                "33 6 20 20 0 0 a NULL NULL 0 0 0\n"   // no such slot
                                "33 4 -2 20 0 0 b NULL NULL 0 0 0\n"   // outside the world
                                "250 4 20 20 0 0 c NULL NULL 0 0 0\n"  // a kind the bank cannot make
                                "33 4 20 20 0 inf d NULL NULL 0 0 0\n" // no heading
                                "999 4 20 20 0 0 e NULL NULL 0 0 0\n"  // no kind
                                "33 4 20 20 0 0 f NULL e 0 0 0\n";     // a leader that is not there
    ASSERT_EQ(Read(GridFile(std::string(kStartSlots) + "num_citadels 0\n" + objects + "movement_paths 0\n")),
              1);
    const std::vector<BasicObject*> placed = Objects(4);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(Unit(placed[0])->m_groupLeader, nullptr);
    // An object of a side in play that could not be made keeps its name, with no object, as a
    // saved game's rebuild enters it: the two name lists must agree for the save to read.
    for (const char* name : {"b", "c"}) {
        ASSERT_NE(FindScriptName(name), nullptr) << name;
        EXPECT_EQ(FindScriptName(name)->object, nullptr) << name;
    }
    for (const char* name : {"a", "d", "e"}) EXPECT_EQ(FindScriptName(name), nullptr) << name;
}

TEST_F(GridFileTest, NamesAndLeadersTooLongForTheirFieldLeaveTheObjectOut) {
    const std::string longest(kGridNameBytes - 1, 'n');
    const std::string tooLong(kGridNameBytes, 't');
    const std::string veryLong(200, 'v');
    auto unit = [](int x, const std::string& name, const std::string& leader) {
        return "33 4 " + std::to_string(x) + " 20 0 0 " + name + " NULL " + leader + " 0 0 0\n";
    };
    const std::string objects = "objects 5\n" + unit(20, longest, "NULL") + unit(21, tooLong, "NULL") +
                                unit(22, "follower", veryLong) + unit(23, veryLong, veryLong) +
                                unit(24, "second", longest);
    ASSERT_EQ(Read(GridFile(std::string(kStartSlots) + "num_citadels 0\n" + objects + "movement_paths 0\n")),
              1);
    const std::vector<BasicObject*> placed = Objects(4);
    ASSERT_EQ(placed.size(), 2u);
    // The name of 63 characters is whole: the last object follows it.
    BasicObject* leader = placed[0]->m_position[0] < placed[1]->m_position[0] ? placed[0] : placed[1];
    BasicObject* second = placed[0] == leader ? placed[1] : placed[0];
    EXPECT_EQ(Unit(second)->m_groupLeader, leader);
    ASSERT_NE(FindScriptName("second"), nullptr);
    EXPECT_EQ(FindScriptName("follower"), nullptr);
}

TEST_F(GridFileTest, HumanSlotsCanBeRefusedTheirHoldingsAndASavedGamePlacesNothing) {
    gMissionSwitches[kSwitchNoGridHoldings] = 1;
    const std::string text = GridFile(
        std::string(kStartSlots) + "num_citadels 1\ncitadel 0 0 0 700\nclaim\n1 1 2 2\nbase 1 1 0\nupgrades\n"
                                   "objects 2\n33 0 20 20 0 0 mine NULL NULL 0 0 0\n"
                                   "33 4 20 20 0 0 theirs NULL NULL 0 0 0\n"
                                   "movement_paths 0\nteleporters 2\nport 0 1 1 0 2 2 0\n"
                                   "back 0 2 2 0 1 1 0\n");
    ASSERT_EQ(Read(text), 1);
    EXPECT_EQ(gCitadelLayouts[0].lode, 700);
    EXPECT_EQ(gCitadelTable[0]->m_owner, nullptr);
    EXPECT_TRUE(Objects(0).empty());
    EXPECT_EQ(Objects(4).size(), 1u);
    gMissionSwitches[kSwitchNoGridHoldings] = 0;
    FreeGridTables();
    EXPECT_EQ(CitadelCount(), 0);
    EXPECT_EQ(CitadelByNumber(0), nullptr);
    for (Player* side : gPlayerTable) side->ClearMission();
    CreateScriptTables();
    int dummy = 0;
    gSaveFileBeingLoaded = reinterpret_cast<SaveStream*>(&dummy);
    ASSERT_EQ(Read(text), 1);
    EXPECT_EQ(gCitadelCount, 1);
    EXPECT_EQ(gCitadelTable[0]->m_owner, nullptr);
    // Only the names are entered, with no object: the saved game brings the objects.
    ASSERT_NE(FindScriptName("theirs"), nullptr);
    EXPECT_EQ(FindScriptName("theirs")->object, nullptr);
    // Every teleporter's name, not only the first: the saved name list holds them all.
    for (const char* name : {"port", "back"}) EXPECT_NE(FindScriptName(name), nullptr) << name;
    for (int32_t side = 0; side < 6; ++side) EXPECT_TRUE(Objects(side).empty()) << side;
}

} // namespace
