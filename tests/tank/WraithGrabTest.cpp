// The Wraith's citadel grab during play: what the player is told for each answer of the capture, and
// that a refused grab changes neither the citadel nor the credits.
#include <gtest/gtest.h>

#include <string>

#include "frame/AppState.h"
#include "objects/Citadel.h"
#include "objects/Upgrade.h"
#include "sides/HumanPlayer.h"
#include "tank/HudMessages.h"
#include "tank/Wraith.h"
#include "world/TickLoop.h"
#include "world/WorldTestBase.h"

namespace {

// Used for both x and z, so the Wraith stands at (20000, 20000), the middle of the second
// citadel's claim.
constexpr float kAt = 20000.0f;

class WraithGrabTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        m_side = static_cast<HumanPlayer*>(gPlayerTable[0]);
        gLocalPlayer = m_side;
        const float extents[3] = {100.0f, 50.0f, 150.0f};
        m_wraith = new Wraith(extents, 160.0f, nullptr, 0, nullptr, 0, 0, nullptr, nullptr, nullptr);
        m_side->m_wraith = m_side->m_vehicle = m_wraith;
        const float at[3] = {kAt, 0.0f, kAt};
        m_wraith->Place(m_side->NewObjectId(), at, 0, 0, 0);
        m_messages.Reset();
        gHudMessages = &m_messages;
        m_savedPhase = gGamePhase;
        gGamePhase = kPhaseMission;
        // The first citadel lies elsewhere, the second's square holds the Wraith.
        const float far[4] = {1000.0f, 1000.0f, 5000.0f, 5000.0f};
        // Two low bounds, then two high ones: 16000 to 24000 on both axes, with the Wraith 4000
        // inside each edge.
        const float here[4] = {kAt - 4000.0f, kAt - 4000.0f, kAt + 4000.0f, kAt + 4000.0f};
        std::copy(far, far + 4, m_citadels[0].m_claim);
        std::copy(here, here + 4, m_citadels[1].m_claim);
        m_table[0] = &m_citadels[0];
        m_table[1] = &m_citadels[1];
        // The mission is handed pointers to this fixture's own members, so TearDown has to
        // withdraw them before the fixture is destroyed.
        SetMissionCitadels(m_table, 2);
    }
    // The globals set in SetUp outlive the fixture; each is cleared or restored here so that the
    // next test doesn't meet a dangling pointer or a changed phase.
    void TearDown() override {
        SetMissionCitadels(nullptr, 0);
        gHudMessages = nullptr;
        gGamePhase = m_savedPhase;
        WorldTest::TearDown();
    }
    // The grab's answers are read as the newest text of kind 1.
    std::string LastMessage() const { return m_messages.Newest(1); }

    HumanPlayer* m_side = nullptr;
    Wraith* m_wraith = nullptr;
    HudMessages m_messages{};
    Citadel m_citadels[2];
    Citadel* m_table[2] = {};
    Upgrade m_tower; // a bare record standing in slot 0
    int32_t m_savedPhase = 0;
};

TEST_F(WraithGrabTest, RefusedGrabsTellWhyAndChangeNothing) {
    Player* other = gPlayerTable[4];
    struct Case {
        const char* what;
        Player* owner;
        bool tower;
        bool inSquare;
        const char* text;
    };
    const Case cases[] = {
        {"outside every square", nullptr, false, false, "WRAITH NOT IN CALL-IN SQUARE"},
        {"own citadel with its tower", m_side, true, true, "YOU OWN THIS CITADEL"},
        {"another side's citadel", other, true, true,
         "YOU FIRST MUST \aDESTROY\n ALL BUILDINGS ON CITADEL PLATFORM"},
        {"another side's citadel without its tower", other, false, true,
         "YOU FIRST MUST \aDESTROY\n ALL BUILDINGS ON CITADEL PLATFORM"},
    };
    for (const Case& c : cases) {
        Citadel& target = m_citadels[1];
        target.m_owner = c.owner;
        target.m_slots[0] = c.tower ? &m_tower : nullptr;
        // Ample credits keep the price from being the reason for a refusal, and give the exact
        // balance checked below.
        m_side->SetMoney(1000000);
        // Without this, a grab that said nothing could pass on the text left by the case before.
        m_messages.Reset();
        // Outside means x = 30000, past the claim's edge at 24000; z stays at 20000, so one axis
        // alone puts the Wraith out.
        m_wraith->m_position[0] = c.inSquare ? kAt : kAt + 10000.0f;
        m_wraith->GrabCitadel();
        EXPECT_EQ(LastMessage(), c.text) << c.what;
        EXPECT_EQ(target.m_owner, c.owner) << c.what;
        EXPECT_EQ(target.m_slots[0], c.tower ? &m_tower : nullptr) << c.what;
        EXPECT_EQ(m_side->m_credits, 1000000) << c.what;
        target.m_slots[0] = nullptr;
        target.m_owner = nullptr;
    }
}

TEST_F(WraithGrabTest, AGrabThatCannotPayNamesThePriceAndTheCredits) {
    // One short of the tower's price (in debt when the tower costs nothing at these levels).
    const int32_t price = m_side->GetStat(kKindCitadelTurret, 8, 0);
    // A price of 0 gives credits of -1, so even a free tower can't be paid for and the text ends
    // "YOU HAVE $-1!".
    m_side->SetMoney(price - 1);
    m_wraith->GrabCitadel();
    // The fixed text takes 36 characters and two ints at most 11 each, so 59 bytes with the
    // terminator fit.
    char expected[80];
    std::snprintf(expected, sizeof expected, "GRAB FAILED: YOU NEED $%d  YOU HAVE $%d!", price, price - 1);
    EXPECT_EQ(LastMessage(), expected);
    EXPECT_EQ(m_citadels[1].m_owner, nullptr) << "stays neutral";
    EXPECT_EQ(m_side->m_credits, price - 1);
}

} // namespace
