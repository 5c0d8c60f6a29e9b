#include <cmath>
#include <string>
#include <vector>

#include "ScriptTestBase.h"
#include "frontend/Shell.h"
#include "mission/LevelSettings.h"
#include "mission/ScriptServices.h"
#include "mission/ScriptValues.h"
#include "objects/PowerUp.h"
#include "objects/TeleportExplosion.h"
#include "render/WorldSize.h"
#include "sides/ImperiumSettings.h"
#include "tank/HudMessages.h"
#include "world/MissionLink.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"

namespace {

// A placed object that records how it went instead of exploding.
class Target : public BasicObject {
public:
    Target(uint8_t kind, float x, float y, float z) {
        m_kind = kind;
        m_flags = kFlagMoves | kFlagUnit;
        m_position[0] = x;
        m_position[1] = y;
        m_position[2] = z;
        m_hitPoints = 100;
        m_radius = 50.0f;
    }
    void Die(BasicObject*) override { ++m_deaths; }
    int32_t m_deaths = 0;
};

// What the rules asked of the subsystems that are not all there.
class Recorder : public ScriptServices {
public:
    void EndMission(HumanPlayer& side, int32_t win, const char* text, int32_t delay, int32_t) override {
        m_ends.push_back(std::to_string(side.m_side) + " " + std::to_string(win) + " " +
                         std::to_string(delay) + " " + text);
    }
    void PostHudMessage(const char* text, int32_t kind) override {
        m_said.push_back("hud " + std::to_string(kind) + " " + text);
    }
    void ShowBillboard(int32_t seconds, const char* text) override {
        m_said.push_back("board " + std::to_string(seconds) + " " + text);
    }
    void PlaySound(int32_t row) override { m_said.push_back("sound " + std::to_string(row)); }
    int32_t FindGate(const char* name) override { return std::string(name) == "gate1" ? 0 : -1; }
    int32_t* GateUpFlag(int32_t) override { return &m_gateUp; }
    void RaiseGate(int32_t) override { m_said.push_back("raise"); }
    void LowerGate(int32_t) override { m_said.push_back("lower"); }
    int32_t SetNavPoint(float x, float z, int32_t slot) override {
        m_said.push_back("nav " + std::to_string(static_cast<int>(x)) + " " +
                         std::to_string(static_cast<int>(z)) + " " + std::to_string(slot));
        return slot >= 0 && slot < 5 ? slot : 2;
    }
    void ClearNavPoint(int32_t slot) override { m_said.push_back("clear " + std::to_string(slot)); }
    void RemoveNearestNavPoint(float, float) override { m_said.push_back("remove nearest"); }
    int32_t CitadelCount() override { return static_cast<int32_t>(m_owners.size()); }
    Player* CitadelOwner(int32_t i) override { return m_owners[i]; }
    int32_t CitadelTurretState(int32_t i) override { return m_turrets[i]; }
    int32_t* CitadelLode(int32_t i) override { return &m_lodes[i]; }
    int32_t OwnedCitadelCount(Player& side) override {
        int32_t n = 0;
        for (Player* owner : m_owners) n += owner == &side;
        return n;
    }
    int32_t OwnedCitadel(Player& side, int32_t k) override {
        for (size_t i = 0; i < m_owners.size(); ++i)
            if (m_owners[i] == &side && k-- == 0) return static_cast<int32_t>(i);
        return -1;
    }
    void CaptureCitadel(int32_t i, Player& side) override { m_owners[i] = &side; }
    void PrepareBuildingPrototype(uint8_t kind) override { m_prototypes.push_back(kind); }

    std::vector<std::string> m_ends, m_said;
    std::vector<int32_t> m_prototypes;
    int32_t m_gateUp = 1;
    std::vector<Player*> m_owners;
    std::vector<int32_t> m_turrets;
    std::vector<int32_t> m_lodes;
};

class ScriptRunTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        SetScriptServices(&m_recorder);
        for (int32_t i = 0; i < 4; ++i) {
            m_wraiths.emplace_back(new Target(1, 2000.0f + 1000.0f * i, 500.0f, 2000.0f));
            m_wraiths.back()->m_id = gPlayerTable[i]->NewObjectId();
            Human(i)->m_wraith = m_wraiths.back();
            Human(i)->m_present = 1;
        }
    }
    void TearDown() override {
        for (int32_t i = 0; i < 4; ++i) Human(i)->m_wraith = nullptr;
        for (Target* t : m_wraiths) delete t;
        // Those still in a side's list go with the world.
        for (Target* t : m_placed)
            if (!t->m_sidePrev) delete t;
        SetScriptServices(nullptr);
        gCurrentTick = 0;
        ScriptTest::TearDown();
    }
    static HumanPlayer* Human(int32_t side) { return static_cast<HumanPlayer*>(gPlayerTable[side]); }

    // A target of a side, placed in its list and bound to a name after each parse.
    Target* Place(Player* side, float x, float z) {
        auto* t = new Target(33, x, 0.0f, z);
        t->m_id = side->NewObjectId();
        side->AddObject(t);
        m_placed.push_back(t);
        return t;
    }
    void Bind(const char* name, BasicObject* object) {
        if (ScriptNameEntry* entry = FindScriptName(name)) entry->Bind(object);
    }
    // Parses the rules, binds the names given and collects the run order.
    void Load(const std::string& rules, const std::vector<std::pair<const char*, BasicObject*>>& names = {}) {
        ASSERT_EQ(ParseRules(rules, Declarations()), 1) << rules;
        for (const auto& [name, object] : names) Bind(name, object);
        ScriptEngineCollectRules();
    }
    // Parses and runs the rules once; the names given are bound between the two.
    void Run(const std::string& rules, const std::vector<std::pair<const char*, BasicObject*>>& names = {}) {
        ASSERT_EQ(ParseRules(rules, Declarations()), 1) << rules;
        for (const auto& [name, object] : names) Bind(name, object);
        ScriptEngineCollectRules();
        for (ScriptAction* rule = gScriptRules; rule; rule = rule->next) rule->Execute();
    }
    static std::string Declarations() {
        return "VDECL VINT hit 0\nVDECL VINT n 0\nVDECL VINT slot 2\nVDECL VINT zero 0\nVDECL VINT kill 0\n"
               "VDECL VINT np -1\n"
               "VDECL VLOC here VEC(-4, 4, 1)\n";
    }
    int32_t Var(const char* name) { return gIntVariables[FindIntVariable(name)]->value; }
    void SetVar(const char* name, int32_t value) { gIntVariables[FindIntVariable(name)]->value = value; }
    // The condition's value on the world as it stands.
    int32_t Holds(const std::string& condition,
                  const std::vector<std::pair<const char*, BasicObject*>>& names = {}) {
        Run("IF ( " + condition + " ) THEN ( CHANGE_VBL hit SET 1 ) ELSE ( CHANGE_VBL hit SET 2 )", names);
        return Var("hit") == 1 ? 1 : Var("hit") == 2 ? 0 : -1;
    }

    Recorder m_recorder;
    std::vector<Target*> m_wraiths;
    std::vector<Target*> m_placed;
};

TEST_F(ScriptRunTest, ConditionsOnASmallWorld) {
    Target* a = Place(gPlayerTable[4], 10000.0f, 10000.0f);
    Target* b = Place(gPlayerTable[4], 10300.0f, 10400.0f); // 500 units from a
    // The Wraith of side 0 stands at (2000, 500, 2000); "here" is (2048, 512, 2048).
    const std::vector<std::pair<const char*, BasicObject*>> names = {{"a", a}, {"b", b}};
    struct Case {
        const char* condition;
        int32_t expected;
    };
    const Case cases[] = {
        {"CLOSE a b 1", 1}, // 512 units: 500 is within
        {"CLOSE a b 0.9", 0},
        {"CLOSE a nobody 100", 0}, // never bound
        {"CLOSE HTANK 0 a 23", 1}, // 11,325 units away
        {"CLOSE HTANK 0 a 22", 0},
        {"CLOSE HTANK 5 a 100", 0},          // beyond the human sides
        {"CLOSE_PT a LOC(236, 19, 0) 1", 1}, // x mirrored: 131072 - 236 x 512 = 10240
        {"CLOSE_PT HTANK 0 here 0.14", 1},   // height does not count
        {"CLOSE_PT HTANK 0 here 0.1", 0},
        {"CLOSE_PT HTANK slot here 100", 1}, // slot variable 2
        {"IS_ALIVE a", 1},
        {"IS_ALIVE nobody", 0},
        {"LIVED_AND_DIED a", 0},
        {"LIVED_AND_DIED nobody", 0},
        {"PLAYER_HAS_UNITS 4", 1},
        {"PLAYER_HAS_UNITS 3", 1}, // a human side in play has forces
        {"ONLY_I_SURVIVE 4", 0},
        {"ONLY_I_SURVIVE 0", 0},
        {"ONLY_I_SURVIVE 1", 0},
        {"NOT ( IS_ALIVE a )", 0},
        {"OR ( IS_ALIVE nobody IS_ALIVE b )", 1},
        {"AND ( IS_ALIVE a IS_ALIVE nobody )", 0},
        {"VBL_TEST slot LESS_THAN_EQUAL 2", 1},
        {"VBL_TEST slot GREATER_THAN 2", 0},
        {"VBL_TEST slot GREATER_THAN_EQUAL 2", 1},
        {"VBL_TEST slot LESS_THAN 2", 0},
        {"VBL_TEST slot EQUAL n", 0},
        {"VBL_TEST PLAYER_TANK_HEALTH 0 EQUAL 100", 1},
        {"VBL_TEST PLAYER_TANK_HEALTH 4 EQUAL 0", 1},
        {"GATE_UP gate1", 1},
        {"GATE_UP gate2", 0},
        {"PLAYER_PROPS 0 IN_OVERHEAD_MAP", 0},
        {"CITADEL_OWNED 0 ALL", 1}, // a level without citadels
        {"CITADEL_OWNED 5 ANY", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Holds(c.condition, names), c.expected) << c.condition;
    // With the human sides out of play only the Imperium's units are left.
    for (int32_t i = 0; i < 4; ++i) Human(i)->m_present = 0;
    const Case alone[] = {{"PLAYER_HAS_UNITS 3", 0}, {"ONLY_I_SURVIVE 4", 1}, {"ONLY_I_SURVIVE 0", 0}};
    for (const Case& c : alone) EXPECT_EQ(Holds(c.condition, names), c.expected) << c.condition;
}

TEST_F(ScriptRunTest, ANamedObjectsFateFollowsItsBindingAcrossRuns) {
    Target* unit = Place(gPlayerTable[4], 10000.0f, 10000.0f);
    Target* other = Place(gPlayerTable[4], 12000.0f, 10000.0f);
    // hit and n sum up the four fates of u and of o: alive 1000, lived and died 100, died well 10,
    // died violent 1.
    std::string rules = "IF ( VBL_TEST kill EQUAL 1 ) THEN ( DESTROY_UNIT u REMOVE_UNIT o REMOVE_UNIT o )\n";
    for (const char* who : {"u hit", "o n"}) {
        const std::string name(who, 1), sum(who + 2);
        rules += "CHANGE_VBL " + sum + " SET 0\n";
        const char* const fates[] = {"IS_ALIVE", "LIVED_AND_DIED", "DIED_WELL", "DIED_VIOLENT"};
        const char* const weights[] = {"1000", "100", "10", "1"};
        for (int i = 0; i < 4; ++i)
            rules += std::string("IF ( ") + fates[i] + " " + name + " ) THEN ( CHANGE_VBL " + sum + " ADD " +
                     weights[i] + " )\n";
    }
    Load(rules, {{"u", unit}, {"o", other}});
    ScriptEngineRun();
    EXPECT_EQ(Var("hit"), 1000);
    EXPECT_EQ(Var("n"), 1000);
    SetVar("kill", 1);
    ScriptEngineRun();
    EXPECT_EQ(unit->m_deaths, 1);
    EXPECT_EQ(unit->m_id, 0);
    // o leaves with the teleport effect, on its 18th tick, and the mission's notice marks its names.
    EXPECT_NE(other->m_flags & kFlagLeavingWorld, 0u);
    SetTeleportHooks(nullptr, MarkTeleportedOut);
    for (int32_t t = 0; t <= TeleportExplosion::kTransferTicks; ++t, ++gCurrentTick)
        gPlayerTable[4]->HandleUniverseTick();
    SetTeleportHooks(nullptr, nullptr);
    EXPECT_EQ(other->m_id, 0);
    ScriptEngineRun();
    EXPECT_EQ(Var("hit"), 101); // destroyed
    EXPECT_EQ(Var("n"), 110);   // teleported out, once
    SetVar("kill", 0);
    ScriptEngineRun();
    EXPECT_EQ(Var("hit"), 101);
    // The object comes back under a new id: the old binding stays dead.
    unit->m_id = gPlayerTable[4]->NewObjectId();
    ScriptEngineRun();
    EXPECT_EQ(Var("hit"), 101);
}

TEST_F(ScriptRunTest, NavigationPointsFollowANamedUnit) {
    Target* unit = Place(gPlayerTable[0], 31072.0f, 500.0f);
    Load("UPDATE_NP u np", {{"u", unit}});
    ScriptEngineRun();
    ScriptEngineRun();
    EXPECT_EQ(Var("np"), 2);
    unit->Remove();
    ScriptEngineRun();
    ScriptEngineRun();
    EXPECT_EQ(Var("np"), -1);
    EXPECT_EQ(m_recorder.m_said,
              (std::vector<std::string>{"nav 100000 500 -1", "nav 100000 500 2", "clear 2"}));
    m_recorder.m_said.clear();
    Run("SET_NAV_POINT LOC(10, 20, 0) ON SET_NAV_POINT here OFF");
    EXPECT_EQ(m_recorder.m_said,
              (std::vector<std::string>{"remove nearest", "nav 5120 10240 -1", "remove nearest"}));
}

TEST_F(ScriptRunTest, CitadelConditionsAndTheImperiumsGrab) {
    m_recorder.m_owners = {gPlayerTable[0], gPlayerTable[0], nullptr};
    m_recorder.m_turrets = {2, 1, 0};
    m_recorder.m_lodes = {40, 50, 60};
    struct Case {
        const char* condition;
        int32_t expected;
    };
    const Case cases[] = {
        {"CITADEL_OWNED 0 ANY", 1},
        {"CITADEL_OWNED 0 ALL", 0},
        {"CITADEL_OWNED 0 1", 1},
        {"CITADEL_OWNED 0 2", 0},
        {"CITADEL_OWNED 0 9", 0},
        {"CITADEL_OWNED_W_TOWER 0 1", 1},
        {"CITADEL_OWNED_W_STRG_TOWER 0 1", 0}, // still building
        {"CITADEL_OWNED_W_STRG_TOWER 0 zero", 1},
        {"CITADEL_OWNED_W_STRG_TOWER 0 ANY", 1},
        {"CITADEL_OWNED 1 ANY", 0},
        {"VBL_TEST CITADEL_LODE 1 EQUAL 50", 1},
        {"VBL_TEST CITADEL_LODE 7 EQUAL 0", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(Holds(c.condition), c.expected) << c.condition;
    Run("CHANGE_VBL CITADEL_LODE zero SUB 100 IMP_GRAB_CITADEL 0 IMP_GRAB_CITADEL 2");
    EXPECT_EQ(m_recorder.m_lodes[0], 0);
    EXPECT_EQ(m_recorder.m_owners[0], gPlayerTable[0]);
    EXPECT_EQ(m_recorder.m_owners[2], gPlayerTable[4]);
}

// The Imperium with a model index for its tanks (the stat look-ups are not all there yet).
class ModelledImperium : public scenario::ScenarioSide<ImperiumPlayer> {
public:
    using ScenarioSide::ScenarioSide;
    int32_t GetStat(int32_t kind, int32_t stat, int32_t boosted) override {
        return stat == 3 ? 0 : ScenarioSide::GetStat(kind, stat, boosted);
    }
};

TEST_F(ScriptRunTest, ANamedUnitIsMadeOnceWhileItLives) {
    scenario::Populate(0, 0.0f); // the tank's prototype
    Player* imperium = new ModelledImperium(4);
    imperium->SetActive();
    for (Player** link = &gPlayerList; *link; link = &(*link)->m_next)
        if (*link == gPlayerTable[4]) {
            imperium->m_next = (*link)->m_next;
            *link = imperium;
            break;
        }
    delete gPlayerTable[4];
    gPlayerTable[4] = imperium;
    Load("CREATE_UNIT raider 4 AI_TANK LOC(100, 100, 0) YAW(90) NULL NULL\n"
         "CREATE_UNIT edge 4 AI_TANK LOC(256, 100, 0) YAW(0) NULL NULL\n"
         "COUNT_OBJECTS 4 AI_TANK n");
    ScriptEngineRun();
    ScriptEngineRun();
    EXPECT_EQ(Var("n"), 1);
    BasicObject* raider = FindScriptName("raider")->LiveObject();
    ASSERT_NE(raider, nullptr);
    EXPECT_EQ(raider->Side(), 4);
    EXPECT_EQ(raider->m_yaw, 512);
    EXPECT_EQ(raider->m_position[0], kWorldSize - 51200.0f);
    EXPECT_EQ(FindScriptName("edge")->LiveObject(), nullptr); // x = 0 is outside
    raider->Remove();
    ScriptEngineRun();
    EXPECT_EQ(Var("n"), 1);
    EXPECT_NE(FindScriptName("raider")->LiveObject(), nullptr);
}

TEST_F(ScriptRunTest, BuildingPrototypesAreMadeWhileTheScriptIsRead) {
    Load("CREATE_UNIT a 5 SLDR_GNRTR_BLDG here YAW(0) NULL NULL\n"
         "CREATE_UNIT b 5 NP_BLDG_NEEDLE here YAW(0) NULL NULL\n"
         "CREATE_UNIT c 5 AI_TANK here YAW(0) NULL NULL");
    EXPECT_EQ(m_recorder.m_prototypes, (std::vector<int32_t>{96, 120}));
}

TEST_F(ScriptRunTest, RulesRunInFileOrderWithTheDefaultVictoryLast) {
    Load("CHANGE_VBL n MUL 10 CHANGE_VBL n ADD 1\nSET_USE_DEFAULT_VICTORY 1");
    EXPECT_EQ(gRuleCount, 4);
    EXPECT_NE(dynamic_cast<DefaultVictoryAction*>(gRuleArray[3]), nullptr);
    ScriptEngineRun();
    ScriptEngineRun();
    EXPECT_EQ(Var("n"), 11);
    ASSERT_EQ(Parse("START_SCRIPT_FILE END_SCRIPT_FILE"), 1);
    ScriptEngineCollectRules();
    EXPECT_EQ(gRuleCount, 1);
}

TEST_F(ScriptRunTest, TheDefaultVictoryJudgesOnlyAfterTenSeconds) {
    Load("SET_USE_DEFAULT_VICTORY 1");
    for (int32_t i = 1; i < 4; ++i) Human(i)->m_present = 0;
    // Nobody else has forces: the local side wins at the first run from tick 312 on.
    for (gCurrentTick = 0; gCurrentTick <= 320; gCurrentTick += 32) {
        ScriptEngineRun();
        EXPECT_EQ(m_recorder.m_ends.empty(), gCurrentTick < 320) << gCurrentTick;
    }
    EXPECT_EQ(m_recorder.m_ends.at(0), "0 1 312 You win because everyone else is dead.");
    for (int32_t i = 1; i < 4; ++i) Human(i)->m_present = 1;
    // With an opponent left nobody wins; a side out of lives loses even with the rule off.
    m_recorder.m_ends.clear();
    Place(gPlayerTable[5], 5000.0f, 5000.0f);
    m_wraiths[2]->m_hitPoints = 0;
    Human(2)->m_lives = 0;
    Human(1)->m_lives = 2;
    m_wraiths[1]->m_hitPoints = 0;
    Run("SET_USE_DEFAULT_VICTORY 0");
    ScriptEngineCollectRules();
    ScriptEngineRun();
    EXPECT_EQ(m_recorder.m_ends,
              (std::vector<std::string>{"2 0 312 You lose because you ran out of lives."}));
}

// The rule starts on only for a game with an opponent: the Imperium or the natives in play, or a
// network game; a level started from the command line starts with it off.
TEST_F(ScriptRunTest, TheDefaultVictoryStartsOnOnlyForAGameWithAnOpponent) {
    struct Case {
        int32_t imperium, natives, network, commandLine, expected;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0}, {1, 0, 0, 0, 1}, {0, 1, 0, 0, 1}, {1, 1, 0, 0, 1}, {0, 0, 1, 0, 1},
        {0, 0, 0, 1, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 1, 0}, {0, 0, 1, 1, 0},
    };
    for (int32_t i = 1; i < 4; ++i) Human(i)->m_present = 0;
    for (const Case& c : cases) {
        gMissionSwitches[kSwitchImperium] = c.imperium;
        gMissionSwitches[kSwitchNatives] = c.natives;
        gNetworkGame = c.network;
        gStartedWithLevel = c.commandLine;
        m_recorder.m_ends.clear();
        Load("");
        const std::string at = std::to_string(c.imperium) + std::to_string(c.natives) +
                               std::to_string(c.network) + std::to_string(c.commandLine);
        EXPECT_EQ(gUseDefaultVictory, c.expected) << at;
        // Nobody else has forces: only a rule that is on declares the win.
        gCurrentTick = 320;
        ScriptEngineRun();
        EXPECT_EQ(m_recorder.m_ends.size(), static_cast<size_t>(c.expected)) << at;
    }
    gNetworkGame = 0;
    gStartedWithLevel = 0;
}

TEST_F(ScriptRunTest, EndMissionAndViewsNeedAPlayersSide) {
    Human(3)->m_present = 0;
    Run("END_MISSION 1 1 8 {won} END_MISSION 3 0 1 {nobody there} END_MISSION 4 0 1 {not human}");
    EXPECT_EQ(m_recorder.m_ends, (std::vector<std::string>{"1 1 250 won"}));
}

// A network game's random start may put a human side on slot 4 or 5: a rule for human sides that
// names the slot ends that side's mission.
TEST_F(ScriptRunTest, EndMissionOfSlotFourEndsTheHumanSideThere) {
    gStartSlotSide[4] = 2;
    gStartSlotSide[2] = 4;
    Run("END_MISSION 4 1 8 {won} END_MISSION 2 0 1 {not human}");
    EXPECT_EQ(m_recorder.m_ends, (std::vector<std::string>{"2 1 250 won"}));
}

// With the game's own services a script's end reaches the side: its result, its end tick and, for
// this machine's side, its text; a second end of the same side changes nothing.
TEST_F(ScriptRunTest, EndMissionEndsTheSidesMissionWithItsResultAndText) {
    SetScriptServices(nullptr);
    gEndText[0] = 0;
    gCurrentTick = 100;
    Run("END_MISSION 0 1 8 {The ridge is yours.} END_MISSION 0 0 1 {Too late.}\n"
        "END_MISSION 1 0 4 {Out of time.}");
    EXPECT_EQ(Human(0)->m_quitTick, 100 + 250);
    EXPECT_EQ(Human(0)->m_stats.m_succeeded, 1);
    EXPECT_STREQ(gEndText, "The ridge is yours.");
    // Another machine's side ends too; its text is not shown here.
    EXPECT_EQ(Human(1)->m_quitTick, 100 + 125);
    EXPECT_EQ(Human(1)->m_stats.m_succeeded, 0);
    EXPECT_EQ(Human(2)->m_quitTick, -1);
    gEndText[0] = 0;
}

// A message for this machine's side reaches the HUD's message lines.
TEST_F(ScriptRunTest, PlayMessageReachesTheHudsMessageLines) {
    SetScriptServices(nullptr);
    HudMessages lines{};
    lines.Reset();
    HudMessages* kept = gHudMessages;
    gHudMessages = &lines;
    Run("PLAY_MESSAGE 0 {You hold the ridge.} PLAY_MESSAGE 1 {Not for us.}");
    EXPECT_STREQ(lines.Newest(1), "You hold the ridge.");
    EXPECT_EQ(lines.Queued(1), 1);
    gHudMessages = kept;
}

// What became of a power-up the side made: type, amount and placing flags ("" when none was made).
std::string PowerUpMade(const BasicObject* made) {
    const auto* p = dynamic_cast<const PowerUp*>(made);
    if (!p) return "";
    return "launch " + std::to_string(p->m_type) + " " + std::to_string(p->m_amount) + " " +
           std::to_string(p->m_placeFlags);
}

// The scripted power-ups go through the side: a fixed one at its point with no draw, a falling one
// round the Wraith with two draws for its place, PU_RANDOM one draw more for its type; each binds
// its name. A side whose weights total 0 draws nothing and makes nothing, and neither does a point
// outside the world.
TEST_F(ScriptRunTest, ScriptedPowerUpsAreMadeByTheSideAndBindTheirName) {
    SetScriptServices(nullptr);
    ObjectBank::AddPrototype(kKindPowerUp, 0, new PowerUp(), CopyPowerUp);
    // Placing a power-up draws its heading and tilt, and a falling one its three spins.
    constexpr int32_t kPlacingDraws = 3, kFallingDraws = 6;
    struct Case {
        const char* action;
        int32_t weightTotal, draws;
        const char* said; // "" when nothing was made
    };
    const Case cases[] = {
        {"CREATE_FIXED_PU gift 0 LOC(10, 20, 0) PU_HEALTH 50", 1, 0, "launch 1 50 2"},
        {"CREATE_FIXED_PU gift 0 LOC(10, 20, 0) PU_RANDOM 0", 1, 1, "launch 2 700 2"},
        {"CREATE_FALLING_PU gift 0 1 2 PU_MONEY slot", 1, 2, "launch 2 2 3"},
        {"CREATE_FALLING_PU gift 0 1 2 PU_RANDOM 0", 1, 3, "launch 2 700 3"},
        {"CREATE_FIXED_PU gift 0 LOC(10, 20, 0) PU_RANDOM 0", 0, 0, ""},
        {"CREATE_FALLING_PU gift 0 1 2 PU_RANDOM 0", 0, 0, ""},
        {"CREATE_FIXED_PU gift 0 LOC(300, 20, 0) PU_HEALTH 50", 1, 0, ""},
    };
    for (const Case& c : cases) {
        for (auto& w : Human(0)->m_powerupWeights) w = {0, 0};
        Human(0)->m_powerupWeights[kPowerUpMoney] = {c.weightTotal, 700};
        Human(0)->m_powerupWeightTotal = c.weightTotal;
        Load(c.action);
        const int32_t before = gRandomIndex;
        ScriptEngineRun();
        BasicObject* made = FindScriptName("gift")->LiveObject();
        const bool falling = std::string(c.action).find("FALLING") != std::string::npos;
        const int32_t placing = !made ? 0 : falling ? kFallingDraws : kPlacingDraws;
        EXPECT_EQ(gRandomIndex - before, c.draws + placing) << c.action;
        EXPECT_EQ(PowerUpMade(made), c.said) << c.action;
        if (!made) continue;
        EXPECT_EQ(made->m_kind, kKindPowerUp) << c.action;
        EXPECT_EQ(made->Side(), 0) << c.action;
        const float* at = made->m_position;
        if (std::string(c.action).find("FIXED") != std::string::npos) {
            EXPECT_EQ(at[0], 131072.0f - 5120.0f) << c.action;
            EXPECT_EQ(at[2], 10240.0f) << c.action;
        } else {
            // Between one and two squares from the Wraith.
            const float dx = at[0] - m_wraiths[0]->m_position[0], dz = at[2] - m_wraiths[0]->m_position[2];
            const float d = std::sqrt(dx * dx + dz * dz);
            EXPECT_GE(d, 511.0f) << c.action;
            EXPECT_LE(d, 1025.0f) << c.action;
        }
        made->Remove();
    }
    // The model of a named type is loaded as the script is read; PU_RANDOM's is the side's own. This
    // world has no model files, so the loader's one note of a missing model shows what it was asked.
    plat::Headless()->m_debugTexts.clear();
    Load("CREATE_FIXED_PU gift 0 LOC(10, 20, 0) PU_TANKS 1 CREATE_FIXED_PU other 0 LOC(10, 20, 0) PU_RANDOM "
         "0");
    std::vector<std::string> missing;
    for (const std::string& text : DebugTexts())
        if (text.rfind("No power-up model", 0) == 0) missing.push_back(text);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_NE(missing[0].find("wpu4mdl"), std::string::npos) << missing[0];
}

TEST_F(ScriptRunTest, ValuesReadAndChangeWithinTheirRanges) {
    auto* money = &static_cast<CitadelPlayer*>(gPlayerTable[0])->m_credits;
    *money = 300;
    Run("CHANGE_VBL PLAYER_MONEY 0 SUB 500");
    EXPECT_EQ(*money, 0);
    *money = 300;
    Run("CHANGE_VBL PLAYER_MONEY slot ADD 5 CHANGE_VBL PLAYER_MONEY 0 DIV zero CHANGE_VBL PLAYER_MONEY 0 MUL "
        "3");
    EXPECT_EQ(static_cast<CitadelPlayer*>(gPlayerTable[2])->m_credits, 5);
    EXPECT_EQ(*money, 900);
    Run("CHANGE_VBL PLAYER_MONEY 5 SET 70 CHANGE_VBL n SET PLAYER_MONEY 5");
    EXPECT_EQ(Var("n"), 0);
    Run("CHANGE_VBL n SET 1 CHANGE_VBL n ADD PLAYER_TANK_HEALTH 1");
    EXPECT_EQ(Var("n"), 101);

    struct Setting {
        const char* name;
        int32_t set, stored;
    };
    const Setting settings[] = {
        {"IMPERIUM_KSAT_REPEAT", 7, 1},      {"IMPERIUM_EFFECTIVENESS_WEIGHT", -15, -10},
        {"2ND_IMP_ATTACK", 101, 100},        {"TANK_RATE", -3, 0},
        {"IMPERIUM_KSAT_ATTACK_TYPE", 9, 2}, {"BOMBER_BUILDING_DIST", 123456, 123456},
    };
    for (const Setting& s : settings) {
        Run(std::string("CHANGE_VBL LFL_SETTINGS ") + s.name + " SET " + std::to_string(s.set) +
            " CHANGE_VBL n SET LFL_SETTINGS " + s.name);
        EXPECT_EQ(Var("n"), s.stored) << s.name;
    }
    // A float setting reads truncated and takes back the changed whole number.
    gImperiumSettings.m_attackTankForce = 2.5f;
    Run("CHANGE_VBL n SET LFL_SETTINGS ATTACK_PLAYER_TANK_FORCE CHANGE_VBL LFL_SETTINGS "
        "ATTACK_PLAYER_TANK_FORCE ADD 0");
    EXPECT_EQ(Var("n"), 2);
    EXPECT_EQ(gImperiumSettings.m_attackTankForce, 2.0f);
    Run("CHANGE_VBL LFL_SETTINGS ATTACK_PLAYER_TANK_FORCE SUB 9");
    EXPECT_EQ(gImperiumSettings.m_attackTankForce, 0.0f);

    gCurrentTick = 31;
    Run("CHANGE_VBL n SET GAME_TIME");
    EXPECT_EQ(Var("n"), 0);
    gCurrentTick = 32;
    Run("CHANGE_VBL n SET GAME_TIME");
    EXPECT_EQ(Var("n"), 1);

    // RANDOM_INT 1 is always 0 and still takes a table entry.
    const int32_t before = gRandomIndex;
    Run("CHANGE_VBL n SET RANDOM_INT 1");
    EXPECT_EQ(Var("n"), 0);
    EXPECT_NE(gRandomIndex, before);
}

TEST_F(ScriptRunTest, AndAndOrTestNoMoreThanTheyNeed) {
    const int32_t before = gRandomIndex;
    Holds("AND ( VBL_TEST n EQUAL 1 VBL_TEST RANDOM_INT 5 LESS_THAN 9 )");
    Holds("OR ( VBL_TEST n EQUAL 0 VBL_TEST RANDOM_INT 5 LESS_THAN 9 )");
    EXPECT_EQ(gRandomIndex, before);
    Holds("AND ( VBL_TEST n EQUAL 0 VBL_TEST RANDOM_INT 5 LESS_THAN 9 )");
    EXPECT_NE(gRandomIndex, before);
}

// A loop runs at most a fixed number of passes in one run, the same on every machine: a range up to
// the largest int or a body that keeps pulling its variable back cannot hold up the game, and a body
// may still step its variable back to repeat a pass.
TEST_F(ScriptRunTest, ALoopRunsAtMostAFixedNumberOfPasses) {
    struct Case {
        const char* rule;
        int32_t hit, n;
    };
    const Case cases[] = {
        {"FOR n EQUAL 1 TO 3 DO ( CHANGE_VBL hit ADD 1 IF ( VBL_TEST hit EQUAL 2 ) THEN ( CHANGE_VBL n SUB 1 "
         ") )",
         4, 4},
        {"FOR n EQUAL 0 TO 2147483647 DO ( CHANGE_VBL hit ADD 1 )", kForPassLimit, kForPassLimit},
        {"FOR n EQUAL 2147483647 TO 2147483647 DO ( CHANGE_VBL hit ADD 1 )", 1, INT32_MIN},
        {"FOR n EQUAL 1 TO 3 DO ( CHANGE_VBL hit ADD 1 CHANGE_VBL n SET 0 )", kForPassLimit, 1},
    };
    for (const Case& c : cases) {
        Run(c.rule);
        EXPECT_EQ(Var("hit"), c.hit) << c.rule;
        EXPECT_EQ(Var("n"), c.n) << c.rule;
    }
}

TEST_F(ScriptRunTest, LoopsAndLocationVariables) {
    Run("FOR n EQUAL 5 TO 4 DO ( CHANGE_VBL hit ADD 1 )");
    EXPECT_EQ(Var("n"), 5);
    EXPECT_EQ(Var("hit"), 0);
    Run("FOR n EQUAL 1 TO 3 DO ( CHANGE_VBL hit ADD n )");
    EXPECT_EQ(Var("n"), 4);
    EXPECT_EQ(Var("hit"), 6);

    Run("CHANGE_LOC_VBL here ADD VEC(1, 0, -1)");
    // Each run parses again: the variables are new each time.
    const ScriptLocVariable* here = gLocVariables[FindLocVariable("here")];
    EXPECT_EQ(here->x, 2048.0f - kCellSize);
    EXPECT_EQ(here->y, 512.0f - kCellSize);
    EXPECT_EQ(here->z, 2048.0f);

    Run("GET_LOCATION HTANK 1 here");
    here = gLocVariables[FindLocVariable("here")];
    EXPECT_EQ(here->x, 3000.0f);
    EXPECT_EQ(here->y, 500.0f);
    EXPECT_EQ(here->z, 2000.0f);
    Run("GET_LOCATION nobody here 3");
    here = gLocVariables[FindLocVariable("here")];
    EXPECT_EQ(here->x, 0.0f);
    EXPECT_EQ(here->z, 0.0f);
}

TEST_F(ScriptRunTest, MessagesSoundsAndViewsReachOnlyTheLocalSide) {
    Run("PLAY_MESSAGE {to me} PLAY_MESSAGE 1 {to one} SHOW_BILLBOARD {board} SHOW_BILLBOARD 2 {not mine} 3 "
        "PLAY_SOUND 0 KSAT PLAY_SOUND 1 KSAT");
    EXPECT_EQ(m_recorder.m_said, (std::vector<std::string>{"hud 1 to me", "board 4 board", "sound 7"}));
    m_recorder.m_said.clear();
    m_wraiths[0]->m_hitPoints = 0;
    Run("PLAY_MESSAGE {dead} SHOW_BILLBOARD {still shown} -1 PLAY_SOUND 0 KSAT");
    EXPECT_EQ(m_recorder.m_said, (std::vector<std::string>{"board -1 still shown"}));
}

TEST_F(ScriptRunTest, GatesChangeOnlyOnADifferentValue) {
    Run("SET_GATE gate1 1");
    EXPECT_TRUE(m_recorder.m_said.empty());
    Run("SET_GATE gate1 2 SET_GATE gate1 0 SET_GATE nogate 1");
    EXPECT_EQ(m_recorder.m_said, (std::vector<std::string>{"raise", "lower"}));
    EXPECT_EQ(m_recorder.m_gateUp, 0);
}

} // namespace
