// The strategist's killer-satellite strikes: the target, the hard point struck, the warnings and
// taunts, and the next strike. Every machine must draw the same values from the shared table and
// strike the same point; only the wording shown on the target's own machine may differ.
#include <algorithm>
#include <climits>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "objects/KsatStrike.h"
#include "objects/LocalRandom.h"
#include "render/WorldSize.h"
#include "sides/AITaskFixture.h"
#include "tank/CenterMessage.h"
#include "tank/LocalPlayerScreen.h"
#include "world/ObjectBank.h"
#include "world/VisibilityGrid.h"

namespace {

constexpr int32_t kChooseTick = 1000;
constexpr int32_t kStrikeTick = 1200; // past the warning's 160 ticks
constexpr int32_t kRate = 5000;
constexpr int32_t kNoSlot = -1;
constexpr int32_t kWraithHit = -2;

const std::vector<std::string> kWarnings = {"Imperial KSAT attack at map location I 2",
                                            "Incoming KSAT attack at I 2",
                                            "We have detected an Imperial KSAT attack at I 2"};
const std::vector<std::string> kTaunts = {
    "His Imperial Majesty orders your surrender", "Surrender while you can.",
    "Give up, or face the wrath of the Imperium!", "Surrender now, we may yet let you live.",
    "Your pathetic attacks mean nothing to us!"};
const std::string kWraithWarning = "WARNING! We are targeted for KSAT strike.";

enum Shown { kQuiet, kWarning, kTaunt, kWraith };

class KsatStrikeTest : public AITaskTest {
protected:
    void SetUp() override {
        AITaskTest::SetUp();
        SetLocalScreenPort(&m_screen);
        ObjectBank::AddPrototype(kKindKsatStrike, 0, new KsatStrike(),
                                 [](const BasicObject* p) -> BasicObject* {
                                     return new KsatStrike(static_cast<const KsatStrike*>(p));
                                 });
        std::memset(gVisibilityGrid, 0, sizeof gVisibilityGrid);
    }
    void TearDown() override {
        for (int32_t s = 0; s < 4; ++s) Human(s).m_viewed = Human(s).m_wraith = nullptr;
        SetLocalScreenPort(&m_services);
        AITaskTest::TearDown();
        ObjectBank::FreeAll();
        std::memset(gVisibilityGrid, 0, sizeof gVisibilityGrid);
    }
    // The points of the strikes launched so far, x and z.
    std::vector<std::pair<float, float>> Strikes() {
        std::vector<std::pair<float, float>> found;
        Player& side = Imperium();
        for (BasicObject* list : {&side.m_otherMovers, &side.m_units, &side.m_statics})
            for (BasicObject* o = list->m_sideNext; o; o = o->m_sideNext)
                if (o->m_kind == kKindKsatStrike) found.push_back({o->m_position[0], o->m_position[2]});
        return found;
    }
    // The warnings and taunts reach the game's own message box.
    LocalPlayerScreen m_screen;
};

// What one choice and one strike came to on one machine.
struct Outcome {
    int32_t target = -1, chooseDraws = 0, strikeDraws = 0, struck = kNoSlot, nextStrike = 0, phase = 0;
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* out) {
    *out << "target " << o.target << ", draws " << o.chooseDraws << " + " << o.strikeDraws << ", slot "
         << o.struck << ", next " << o.nextStrike << ", phase " << o.phase;
}

TEST_F(KsatStrikeTest, EveryMachineStrikesAlikeAndOnlyTheTargetReadsTheWarning) {
    struct Case {
        const char* what;
        int32_t attackType;
        bool cameraNear;          // side 0 looks at its own visible tower
        std::vector<float> draws; // shared table values from the choice on
        int32_t towerAge, buildingAge;
        int32_t repeat, sweep;
        Outcome expected;
        Shown shownAtChoice, shownAtStrike; // on side 0's machine
    };
    constexpr int32_t kAgain = kStrikeTick + kRate, kSwept = kStrikeTick + 64, kNever = INT_MAX;
    constexpr bool kNear = true, kFar = false;
    // clang-format off
    const Case cases[] = {
        // Side 0 watching its own tower: chosen without a draw or a warning, taunted at the strike.
        {"camera near", 0, kNear, {}, 200, 200, 0, 0, {0, 0, 0, 0, kNever, 1}, kQuiet, kTaunt},
        // The k-th enemy citadel, k = trunc(2 r) + 1: its owner's machine alone reads the warning.
        {"drawn, warned", 0, kFar, {0.4f}, 200, 200, 1, 0, {0, 1, 0, 0, kAgain, 1}, kWarning, kQuiet},
        {"drawn, elsewhere", 0, kFar, {0.6f}, 200, 200, 1, 0, {1, 1, 0, 0, kAgain, 1}, kQuiet, kQuiet},
        {"buildings first", 1, kNear, {}, 200, 200, 0, 0, {0, 0, 0, 1, kNever, 1}, kQuiet, kTaunt},
        {"buildings first, tower ripe", 1, kNear, {}, 200, 100, 0, 0, {0, 0, 0, 0, kNever, 1}, kQuiet,
         kTaunt},
        {"either, building", 2, kNear, {0.7f}, 200, 200, 0, 0, {0, 0, 1, 1, kNever, 1}, kQuiet, kTaunt},
        {"either, tower", 2, kNear, {0.3f}, 200, 200, 0, 0, {0, 0, 1, 0, kNever, 1}, kQuiet, kTaunt},
        {"rule 7 held to either", 7, kNear, {0.7f}, 200, 200, 0, 0, {0, 0, 1, 1, kNever, 1}, kQuiet,
         kTaunt},
        {"rule -3 held to tower first", -3, kNear, {0.7f}, 200, 200, 0, 0, {0, 0, 0, 0, kNever, 1},
         kQuiet, kTaunt},
        // A tower ripens after more than 160 ticks, a building at 160; nothing ripe: the task waits.
        {"nothing ripe", 0, kNear, {}, 160, 159, 1, 1, {0, 0, 0, kNoSlot, 0, 1}, kQuiet, kQuiet},
        {"building ripe at 160", 0, kNear, {}, 160, 160, 0, 0, {0, 0, 0, 1, kNever, 1}, kQuiet, kTaunt},
        {"sweep", 0, kNear, {}, 200, 200, 1, 1, {0, 0, 0, 0, kSwept, 1}, kQuiet, kTaunt},
        // No enemy citadel: the first living Wraith is struck once and the task moves on.
        {"no enemy", 0, kFar, {}, 200, 200, 1, 0, {-1, 0, 0, kWraithHit, kAgain, 2}, kQuiet, kWraith},
    };
    // clang-format on
    Citadel* mine = MakeCitadel(0, 20000.0f, 20000.0f, {{0}, {1}, kEmptySlot});
    MakeCitadel(1, 60000.0f, 60000.0f, {{0}, {2}});
    MakeCitadel(kSideImperium, 100000.0f, 60000.0f, {{0}});
    CommanderAI& ai = Start();
    Imperium().m_upgradeCounts[kUpgradeKsatDish] = 1;
    Piece camera(kKindWraith, 0, 100);
    camera.m_position[0] = 20300.0f;
    camera.m_position[2] = 19800.0f;
    Piece wraith(kKindWraith, 0, 100);
    wraith.m_position[0] = 33000.0f;
    wraith.m_position[2] = 44000.0f;
    Human(0).m_active = 1;
    Human(0).m_wraith = &wraith;
    gImperiumSettings.m_ksatAttackRate = kRate;

    const auto shown = [](Shown what) {
        const std::string text = gCenterMessage.text;
        const auto in = [&](const std::vector<std::string>& texts) {
            return std::find(texts.begin(), texts.end(), text) != texts.end();
        };
        switch (what) {
        case kQuiet:
            return text.empty();
        case kWarning:
            return in(kWarnings);
        case kTaunt:
            return in(kTaunts);
        case kWraith:
            return text == kWraithWarning;
        }
        return false;
    };
    for (const Case& c : cases) {
        Outcome outcomes[2];
        // The target's machine, and a machine of a side that takes no part, seeded apart.
        for (int32_t machine = 0; machine < 2; ++machine) {
            gLocalPlayer = gPlayerTable[machine == 0 ? 0 : 3];
            SeedLocalRandom(machine == 0 ? 1u : 977u);
            Classify();
            if (c.expected.target < 0) ai.m_enemyCount = 0; // no enemy citadel
            gImperiumSettings.m_ksatAttackType = c.attackType;
            gImperiumSettings.m_ksatRepeat = c.repeat;
            gImperiumSettings.m_ksatSweepPlatform = c.sweep;
            Human(0).m_viewed = c.cameraNear ? &camera : nullptr;
            const float* tower = mine->m_slotPositions[0];
            gVisibilityGrid[(static_cast<int32_t>(tower[2]) >> kSquareShift) * kSquaresPerSide +
                            (static_cast<int32_t>(tower[0]) >> kSquareShift)] = c.cameraNear ? 1 : 0;
            for (Citadel* citadel : m_citadels) {
                citadel->m_slots[0]->m_beginTick = kStrikeTick - c.towerAge;
                if (citadel->m_slots[1]) citadel->m_slots[1]->m_beginTick = kStrikeTick - c.buildingAge;
            }
            ai.m_nextKsatTick = 0;
            ai.m_tasks[kTaskKsatAttack].m_phase = 0;
            gRandomIndex = 300;
            for (size_t i = 0; i < c.draws.size(); ++i) gRandomTable[300 + i] = c.draws[i];
            ClearCenterMessage();
            const auto before = Strikes();
            Outcome& o = outcomes[machine];

            gCurrentTick = kChooseTick;
            Step(kTaskKsatAttack, &CommanderAI::KsatChooseTarget);
            o.chooseDraws = gRandomIndex - 300;
            const Citadel* target = ai.m_tasks[kTaskKsatAttack].m_citadel;
            o.target = target ? target->m_index : -1;
            EXPECT_TRUE(shown(machine == 0 ? c.shownAtChoice : kQuiet))
                << c.what << ": " << gCenterMessage.text;
            ClearCenterMessage();

            gCurrentTick = kStrikeTick;
            const int32_t strikeFrom = gRandomIndex;
            Step(kTaskKsatAttack, &CommanderAI::KsatStrikeTarget);
            o.strikeDraws = gRandomIndex - strikeFrom;
            EXPECT_TRUE(shown(machine == 0 ? c.shownAtStrike : kQuiet))
                << c.what << ": " << gCenterMessage.text;
            const auto after = Strikes();
            EXPECT_LE(after.size(), before.size() + 1) << c.what << ": one strike a step at most";
            const auto struckAt = [&](float x, float z) {
                const auto point = std::make_pair(x, z);
                return std::count(after.begin(), after.end(), point) >
                       std::count(before.begin(), before.end(), point);
            };
            if (struckAt(wraith.m_position[0], wraith.m_position[2])) o.struck = kWraithHit;
            for (int32_t s = 0; s < kCitadelSlots && target; ++s)
                if (struckAt(target->m_slotPositions[s][0], target->m_slotPositions[s][2])) o.struck = s;
            o.nextStrike = ai.m_nextKsatTick;
            o.phase = ai.m_tasks[kTaskKsatAttack].m_phase;
        }
        EXPECT_EQ(outcomes[0], c.expected) << c.what;
        EXPECT_EQ(outcomes[1], outcomes[0]) << c.what << ": the machines part";
    }
}

// A lost dish ends the task at its next step; a target that stops being an enemy's citadel ends it
// and sets the next strike by the level's rule.
TEST_F(KsatStrikeTest, LosingTheDishOrTheTargetEndsTheTask) {
    Citadel* target = MakeCitadel(1, 60000.0f, 60000.0f, {{0}});
    CommanderAI& ai = Start();
    Classify();
    gImperiumSettings.m_ksatRepeat = 0;
    gImperiumSettings.m_ksatSweepPlatform = 1;
    ai.m_tasks[kTaskKsatAttack].m_citadel = target;
    ai.m_tasks[kTaskKsatAttack].m_phase = 1;
    Step(kTaskKsatAttack, &CommanderAI::KsatStrikeTarget);
    EXPECT_FALSE(ai.IsTaskActive(kTaskKsatAttack)) << "no dish";
    Imperium().m_upgradeCounts[kUpgradeKsatDish] = 1;
    target->m_owner = nullptr;
    Classify();
    ai.m_tasks[kTaskKsatAttack].m_citadel = target;
    ai.m_tasks[kTaskKsatAttack].m_phase = 1;
    ai.m_nextKsatTick = 0;
    Step(kTaskKsatAttack, &CommanderAI::KsatStrikeTarget);
    EXPECT_EQ(ai.m_tasks[kTaskKsatAttack].m_phase, 2);
    EXPECT_EQ(ai.m_nextKsatTick, INT_MAX) << "no sweep without a target, and no repeat";
    EXPECT_TRUE(Strikes().empty());
}

} // namespace
