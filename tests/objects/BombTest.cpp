/*
 * Checks what a bomber drops: bombs that slow, fall and burst, and flares that burn out or are put
 * out. The fixture launches a bomber for side 1 and allies that side with side 2; Release then
 * takes a bomb or flare from the bank and launches it in the bomber's name. Tests step the object
 * or hand it a touch directly, and tell that it is gone by its changed m_id. A burst shows as one
 * more explosion among the side's live objects.
 */
#include <cstring>
#include <vector>

#include "../units/AirRaid.h"
#include "../units/UnitFixture.h"
#include "objects/Explosion.h"
#include "world/TickLoop.h"
#include "world/VisibilityGrid.h"

namespace {

constexpr int32_t kSide = 1;

class BombTest : public UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        battle::FileSides();
        battle::FileBombers();
        gCurrentTick = 1000;
        // Set in both directions, so side 2 serves as the friend whose touch must do nothing.
        gAlliances[kSide][2] = gAlliances[2][kSide] = 1;
        m_bomber = battle::LaunchBomber(kSide, 30000.0f, 30000.0f, 0, 0);
    }
    // The model comes from the bomber's own stats, so the bombers must be filed before this is
    // called. The cast gives null if the bank holds another type under that kind.
    template <typename T> T* Release(uint8_t kind, float x, float y, float z, float vx = 0.0f) {
        const auto model = static_cast<int16_t>(gPlayerTable[kSide]->GetStat(kKindBomber, kStatShotModel, 0));
        auto* object = dynamic_cast<T*>(ObjectBank::Take(kind, model));
        EXPECT_NE(object, nullptr);
        const float at[3] = {x, y, z};
        object->Launch(gPlayerTable[kSide]->NewObjectId(), at, 512, 0, 0, vx, 0.0f, 0.0f, 0, 85, 11,
                       m_bomber);
        gPlayerTable[kSide]->AddObject(object);
        return object;
    }
    static std::vector<Explosion*> Blasts() {
        std::vector<Explosion*> found;
        for (BasicObject* o = gPlayerTable[kSide]->m_otherMovers.NextLiveInList(); o; o = o->NextLiveInList())
            if (o->m_kind == kKindExplosion) found.push_back(static_cast<Explosion*>(o));
        return found;
    }
    Bomber* m_bomber = nullptr;
};

// Each horizontal component loses a unit of speed a tick toward zero and ends swinging across it; the
// bomb falls a unit a tick faster.
TEST_F(BombTest, ABombSlowsAUnitATickAndFallsFaster) {
    Bomb* bomb = Release<Bomb>(kKindBomb, 40000.0f, 5000.0f, 40000.0f, 12.5f);
    // From -2 this speed goes -1, 0, 1, 0: zero is pushed up like a negative speed, so from then
    // on it is 0 after even ticks and 1 after odd ones.
    bomb->m_velocity[2] = -2.0f;
    const struct {
        int32_t ticks;
        float vx, vy, vz;
    } after[] = {{1, 11.5f, -1.0f, -1.0f},
                 {12, 0.5f, -12.0f, 0.0f},
                 {13, -0.5f, -13.0f, 1.0f},
                 {14, 0.5f, -14.0f, 0.0f}};
    int32_t done = 0;
    for (const auto& a : after) {
        // The table's ticks are totals, so done carries over from row to row and the steps made
        // are 1, 11, 1 and 1.
        for (; done < a.ticks; ++done) bomb->ApplyGravity();
        EXPECT_FLOAT_EQ(bomb->m_velocity[0], a.vx) << a.ticks;
        EXPECT_FLOAT_EQ(bomb->m_velocity[1], a.vy) << a.ticks;
        EXPECT_FLOAT_EQ(bomb->m_velocity[2], a.vz) << a.ticks;
    }
}

// Only an enemy sets a bomb off: it bursts at the contact point with the bomber's stats, the maxima
// when its bomber is boosted, and dents the ground.
TEST_F(BombTest, AnEnemyTouchSetsABombOffWithItsBombersStatsAndAFriendDoesNot) {
    UnitStatRecord* record = gPlayerTable[kSide]->GetStatRecord(kKindBomber);
    ASSERT_NE(record, nullptr);
    // Sets the boosted damage apart from the base one, so the test can tell which of the two the
    // blast took.
    record->m_boosted[kStatBlastDamage] = record->m_base[kStatBlastDamage] + 7;
    const struct {
        int32_t hitterSide;
        bool boosted, bursts;
    } cases[] = {
        {kSide, false, false}, {2, false, false}, {kSideImperium, false, true}, {kSideImperium, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hitterSide * 10 + c.boosted);
        if (c.boosted)
            m_bomber->m_status |= kUnitBoosted;
        else
            m_bomber->m_status &= static_cast<uint8_t>(~kUnitBoosted);
        Bomb* bomb = Release<Bomb>(kKindBomb, 40000.0f, 3000.0f, 40000.0f);
        const int32_t id = bomb->m_id;
        TestUnit* hitter = Place(c.hitterSide, 40000.0f, 40100.0f);
        const size_t before = Blasts().size();
        // Off the bomb's own position by 10 in x and 20 in z, so a burst at the bomb's centre
        // would fail the checks below.
        const float contact[3] = {40010.0f, 2990.0f, 40020.0f};
        bomb->TakeHit(hitter, 0.0f, 0.0f, 0.0f, contact);
        EXPECT_EQ(bomb->m_id != id, c.bursts);
        const std::vector<Explosion*> blasts = Blasts();
        ASSERT_EQ(blasts.size(), before + (c.bursts ? 1 : 0));
        if (c.bursts) {
            // The newest blast has to stand first in the list: no tick runs between the cases, so
            // the third case's blast can still be there when the fourth is checked.
            const Explosion* blast = blasts.front();
            const int32_t* stats = c.boosted ? record->m_boosted : record->m_base;
            EXPECT_EQ(blast->m_damage, stats[kStatBlastDamage]);
            EXPECT_EQ(blast->m_damageClass, stats[kStatBlastClass]);
            EXPECT_EQ(blast->m_sourceKind, kKindBomber);
            EXPECT_FLOAT_EQ(blast->m_position[0], contact[0]);
            EXPECT_FLOAT_EQ(blast->m_position[2], contact[2]);
            EXPECT_EQ(blast->m_dentRadius, 1);
            EXPECT_FLOAT_EQ(blast->m_dentDepth, 8.0f);
        } else {
            bomb->Remove();
        }
    }
}

TEST_F(BombTest, ABombBurstsOnTheGround) {
    Bomb* bomb = Release<Bomb>(kKindBomb, 40000.0f, 400.0f, 40000.0f, 6.0f);
    const int32_t id = bomb->m_id;
    for (int32_t t = 0; t < 100 && bomb->m_id == id; ++t) RunTicksUntil(gCurrentTick + 1);
    ASSERT_NE(bomb->m_id, id);
    ASSERT_EQ(Blasts().size(), 1u);
    // Slowing from 6, the bomb drifts 5+4+3+2+1 = 15, or 21 if it moves before it slows, and both
    // lie within the tolerance. Without drag it would pass the upper limit of 40060 after ten
    // ticks, having fallen only 55.
    EXPECT_NEAR(Blasts()[0]->m_position[0], 40000.0f + 6.0f * 5, 30.0f) << "slowed by its drag";
}

// A flare burns exactly 96 ticks, puffs smoke on the ticks that leave 3 divided by 4, and an enemy's
// touch puts it out without a blast; a friend's does not.
TEST_F(BombTest, AFlareBurns96TicksPuffingSmokeAndAnEnemyPutsItOut) {
    std::memset(gVisibilityGrid, 1, sizeof gVisibilityGrid);
    gCurrentTick = 1001; // launched on a tick that leaves 1
    Projectile14* flare = Release<Projectile14>(kKindFlare, 40000.0f, 8000.0f, 40000.0f, 3.0f);
    EXPECT_TRUE(flare->m_flags & kFlagDecoy);
    EXPECT_TRUE(flare->m_flags & kFlagNeverTarget);
    const int32_t id = flare->m_id;
    std::vector<int32_t> puffTicks;
    int32_t lastTick = 0;
    auto puffs = [] {
        int32_t n = 0;
        for (BasicObject* o = gPlayerTable[kSide]->m_otherMovers.NextLiveInList(); o; o = o->NextLiveInList())
            n += o->m_kind == kKindSmokePuff;
        return n;
    };
    while (flare->m_id == id && gCurrentTick < 1200) {
        const int32_t before = puffs();
        lastTick = gCurrentTick;
        // Only the flare is stepped, not the whole world, so earlier puffs do not age away and a
        // higher count means a new puff.
        flare->HandleUniverseTick();
        if (puffs() > before) puffTicks.push_back(gCurrentTick);
        ++gCurrentTick;
    }
    // Stepped from 1001 to 1097, the flare goes when its age reaches 96. The puffs fall on 1003,
    // 1007 and so on up to 1095, which makes 24, a quarter of its life.
    EXPECT_EQ(lastTick, 1001 + Projectile14::kLifeTicks) << "gone on its 96th tick";
    ASSERT_FALSE(puffTicks.empty());
    for (int32_t t : puffTicks) EXPECT_EQ(t & 3, 3) << t;
    EXPECT_EQ(static_cast<int32_t>(puffTicks.size()), Projectile14::kLifeTicks / 4);

    for (const int32_t side : {2, static_cast<int32_t>(kSideImperium)}) {
        Projectile14* f = Release<Projectile14>(kKindFlare, 40000.0f, 8000.0f, 40000.0f);
        const int32_t fid = f->m_id;
        const size_t blasts = Blasts().size();
        TestUnit* other = Place(side, 40000.0f, 41000.0f);
        f->TakeHit(other, 0.0f, 0.0f, 0.0f, f->m_position);
        EXPECT_EQ(f->m_id != fid, side == kSideImperium) << side;
        EXPECT_EQ(Blasts().size(), blasts);
    }
}

} // namespace
