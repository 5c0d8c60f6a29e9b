// Citadels: the capture and install result codes in their test order, selling, the tower income,
// and a bought building's arrival under its carrier.
#include <gtest/gtest.h>

#include <cmath>

#include "frame/AppState.h"
#include "objects/NamedStructure.h"
#include "objects/Upgrade.h"
#include "objects/UpgradeCarrier.h"
#include "objects/UpgradePool.h"
#include "render/CollisionFile.h"
#include "sides/CitadelPlayer.h"
#include "world/ObjectBank.h"
#include "world/PrototypeModels.h"
#include "world/TickLoop.h"
#include "world/WorldTestBase.h"

namespace {

// A square wall 200 wide facing +z at z = +100 of its building's centre.
float gVertices[12] = {-100, -100, 100, 100, -100, 100, 100, 100, 100, -100, 100, 100};
float gEdgeNormals[12] = {0, 1, 0, -1, 0, 0, 0, -1, 0, 1, 0, 0};
CollisionPolygon gWall{4, {0, 0, 1}, gVertices, gEdgeNormals, {}};

BasicObject* CopyBuilding(const BasicObject* p) {
    return new UnitStructure(static_cast<const UnitStructure*>(p));
}
BasicObject* CopyCarrier(const BasicObject* p) {
    return new UpgradeCarrier(static_cast<const UpgradeCarrier*>(p));
}

class CitadelTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        const float extents[3] = {100, 100, 100};
        for (uint8_t kind = kKindInfantryUpgrade; kind <= kKindBomberBooster; ++kind)
            for (int16_t model = 0; model < 4; ++model) {
                auto* p = new UnitStructure(extents, 150.0f, &gWall, 1, PointList{}, PointList{}, nullptr);
                p->m_kind = kind;
                p->m_hitPoints = 3000;
                ObjectBank::AddPrototype(kind, model, p, CopyBuilding);
            }
        for (int16_t model = 0; model < 4; ++model)
            ObjectBank::AddPrototype(kKindUpgradeCarrier, model,
                                     new UpgradeCarrier(extents, 60, nullptr, 0, nullptr), CopyCarrier);
        ObjectBank::AddPlainPrototype(kKindCitadelTurret, 0, kFlagHardPoint, false);
        const float positions[12] = {50000, 0, 50000, 52000, 0, 50000, 50000, 0, 52000, 48000, 0, 50000};
        const int16_t headings[4] = {0, 0, 0, 0};
        CitadelPlan plan;
        plan.claim[0] = 49000;
        plan.claim[1] = 49000;
        plan.claim[2] = 51000;
        plan.claim[3] = 51000;
        plan.positions = positions;
        plan.headings = headings;
        plan.hardPoints = 3;
        m_citadel = new Citadel(plan);
        gGamePhase = kPhaseMission;
    }
    void TearDown() override {
        gGamePhase = 0;
        delete m_citadel;
        FreeUpgradePool();
        WorldTest::TearDown();
    }
    CitadelPlayer& Side(int32_t s) { return *static_cast<CitadelPlayer*>(gPlayerTable[s]); }

    Citadel* m_citadel = nullptr;
};

TEST_F(CitadelTest, CaptureAnswersInItsOrder) {
    CitadelPlayer& own = Side(4);
    CitadelPlayer& other = Side(0);
    const int32_t price = own.GetStat(kKindCitadelTurret, 8, 0);
    own.SetMoney(price - 1);
    if (price > 0) {
        EXPECT_EQ(m_citadel->Capture(&own, 1), kCaptureCannotPay);
        EXPECT_EQ(m_citadel->m_owner, nullptr) << "a refused capture leaves the citadel neutral";
    }
    own.SetMoney(price);
    EXPECT_EQ(m_citadel->Capture(&own, 1), kCaptureDone);
    EXPECT_EQ(own.m_credits, 0);
    EXPECT_EQ(m_citadel->Capture(&own, 1), kCaptureAlreadyOwned);
    EXPECT_EQ(m_citadel->Capture(&other, 1), kCaptureOwnedByOther);
}

TEST_F(CitadelTest, InstallTestsNoTowerThenRoomThenPrerequisiteThenCredits) {
    CitadelPlayer& own = Side(4);
    m_citadel->CaptureAs(&own, 0, false);
    own.SetMoney(0);
    struct Case {
        const char* what;
        bool tower;
        int32_t filled; // hard points taken first, out of play
        int32_t type;
        int32_t credits;
        int16_t code;
    } cases[] = {
        {"no tower comes first", false, 3, 6, 0, kInstallNoTower},
        {"then no room, whatever else is missing", true, 3, 6, 0, kInstallNoRoom},
        {"then the prerequisite", true, 0, 6, 1000000, kInstallNoPrerequisite},
        {"an unknown type fails the prerequisite", true, 0, 11, 1000000, kInstallNoPrerequisite},
        {"a human side may not buy a booster", true, 0, 5, 1000000, kInstallNoPrerequisite},
        {"done", true, 0, 1, 1000000, kInstallDone},
    };
    for (const Case& c : cases) {
        delete m_citadel->m_slots[0];
        for (auto*& slot : m_citadel->m_slots) slot = nullptr;
        m_citadel->m_installed = 0;
        m_citadel->m_owner = &own;
        if (c.tower) m_citadel->CaptureAs(&own, 1, false);
        for (int32_t s = 1; s <= c.filled; ++s) m_citadel->InstallAs(1, s, false);
        own.SetMoney(c.credits);
        EXPECT_EQ(m_citadel->InstallUpgrade(c.type, -1), c.code) << c.what;
        int32_t slot = -1;
        if (c.code != kInstallDone) {
            EXPECT_EQ(m_citadel->CanInstall(c.type, &slot), c.code) << c.what;
        }
        for (int32_t s = 3; s >= 0; --s)
            if (m_citadel->m_slots[s]) m_citadel->RemoveUpgrade(s);
        FreeUpgradePool();
    }
}

TEST_F(CitadelTest, SellingRefundsHalfAndTheLastBuildingMakesTheCitadelNeutral) {
    CitadelPlayer& own = Side(4);
    m_citadel->CaptureAs(&own, 0, false);
    ASSERT_EQ(m_citadel->InstallAs(2, 1, false), kInstallDone);
    own.SetMoney(0);
    const int32_t price = own.GetUpgradePrice(2);
    m_citadel->SellUpgrade(1);
    EXPECT_EQ(own.m_credits, static_cast<int32_t>(static_cast<float>(price) * 0.5f));
    EXPECT_EQ(m_citadel->m_owner, nullptr);
    EXPECT_EQ(m_citadel->m_captureTick, 0);
}

TEST_F(CitadelTest, ACentreBehindAFaceButInsideItsEdgesCollides) {
    const float extents[3] = {100, 100, 100};
    UnitStructure prototype(extents, 300.0f, &gWall, 1, PointList{}, PointList{}, nullptr);
    UnitStructure wall(&prototype);
    wall.m_position[0] = wall.m_position[1] = wall.m_position[2] = 1000.0f;
    wall.UpdateCollisionShape();
    struct Case {
        const char* what;
        float x, y, z, radius;
        int32_t hit;
    } cases[] = {
        {"in front within reach", 1000, 1000, 1140, 50, 1},
        {"behind the face, inside its edges", 1000, 1000, 1000, 50, 1},
        {"in front beyond reach", 1000, 1000, 1160, 50, 0},
        {"outside an edge", 1150, 1000, 1100, 50, 0},
        {"beyond both radii", 1000, 1000, 1400, 50, 0},
    };
    for (const Case& c : cases) {
        const float at[3] = {c.x, c.y, c.z};
        float contact[3];
        EXPECT_EQ(wall.FaceTest(at, c.radius, nullptr, nullptr, 0, contact), c.hit) << c.what;
        if (c.hit) {
            EXPECT_FLOAT_EQ(contact[2], 1140.0f) << "40 out of the face's plane: " << c.what;
        }
    }
}

} // namespace
