#include <cstdio>
#include <cstring>

#include "WorldTestBase.h"
#include "frame/SaveStream.h"
#include "objects/Explosion.h"
#include "objects/WreckDebris.h"
#include "render/WorldSize.h"
#include "world/ObjectKinds.h"
#include "world/WorldGrid.h"

using namespace scenario;

namespace {

// A placeable object with an art, copied from a prototype the test keeps.
class Crate : public BasicObject {
public:
    Crate(uint8_t kind, uint32_t flags) : BasicObject(nullptr, 100.0f, nullptr, 0, new TestArt()) {
        m_kind = kind;
        m_flags = flags;
    }
    explicit Crate(const Crate* prototype) : BasicObject(prototype) {}
    int32_t m_deaths = 0;
    void Die(BasicObject* killer) override {
        ++m_deaths;
        CreditKill(killer);
    }
};

class BasicObjectTest : public WorldTest {
protected:
    Crate m_prototype{kKindAITank, 0};
    Crate* Make(int32_t side, float x, float z, uint8_t kind = kKindAITank, uint32_t flags = 0) {
        auto* c = new Crate(&m_prototype);
        c->m_kind = kind;
        c->m_flags = flags;
        const float at[3] = {x, 0.0f, z};
        c->Place(gPlayerTable[side]->NewObjectId(), at, 0, 0, 0);
        gPlayerTable[side]->AddObject(c);
        return c;
    }
    void TearDown() override {
        while (m_prototype.m_next) delete static_cast<BasicObject*>(m_prototype.m_next);
        WorldTest::TearDown();
    }
};

} // namespace

TEST_F(BasicObjectTest, PlaceTakesStatsFromTheSideOrDefaults) {
    Crate* tank = Make(0, 5000, 5000, kKindAITank);
    EXPECT_EQ(tank->m_hitPoints, 2000);
    EXPECT_EQ(tank->m_damageReduction, 20);
    EXPECT_EQ(tank->m_armourLevel, 1);
    Crate* other = Make(0, 5000, 9000, kKindHeavyTurret); // the side has no record for it
    EXPECT_EQ(other->m_hitPoints, 25);
    EXPECT_EQ(other->m_damageReduction, 0);
    EXPECT_EQ(other->m_art->m_colours, gPlayerTable[0]->m_artColours);
    EXPECT_EQ(tank->m_id & 0x3f, 0);
}

TEST_F(BasicObjectTest, DamageRuleByHitter) {
    Crate* victim = Make(1, 5000, 5000, kKindHeavyTurret); // 25 hit points, no reduction
    victim->m_damageReduction = 5;
    Shell shot;
    WeaponSpec spec;
    shot.m_spec = &spec;
    shot.m_id = 2;
    Explosion blast;
    blast.m_kind = kKindExplosion;
    blast.m_id = 2;
    Thing body(kKindAITank, kFlagMoves | kFlagUnit, 0, 0);
    body.m_id = 2;
    struct Case {
        BasicObject* hitter;
        int32_t damage;
        int32_t expected;
    } cases[] = {
        {&body, 0, 0},  // a unit's body is no weapon
        {&shot, 0, 1},  // a shot always does at least 1
        {&shot, 3, 1},  // at or below the reduction: 1
        {&shot, 12, 7}, // above: less the reduction
        {&blast, 0, 0}, // an explosion without damage does nothing
        {&blast, 9, 4},
    };
    for (const Case& c : cases) {
        spec.m_damage = c.damage;
        blast.m_damage = c.damage;
        EXPECT_EQ(ComputeDamage(victim, c.hitter), c.hitter == &body ? 0 : c.expected) << c.damage;
    }
    // An ally's shot still hits an ordinary object; the body of a unit never counts as a hit.
    gAlliances[2][1] = 1;
    spec.m_damage = 12;
    EXPECT_EQ(ComputeDamage(victim, &shot), 7);
    victim->m_flags |= kFlagHardPoint; // but spares an ally's hard point
    EXPECT_EQ(ComputeDamage(victim, &shot), 1);
    victim->m_flags &= ~kFlagHardPoint;
    const int32_t before = victim->m_hitPoints;
    victim->TakeHit(&body, 0, 0, 0, nullptr);
    EXPECT_EQ(victim->m_hitPoints, before);
}

TEST_F(BasicObjectTest, KillCreditsTheOtherSideAndReturnsTheObject) {
    Crate* victim = Make(1, 5000, 5000, kKindHeavyTurret);
    Shell shot;
    WeaponSpec spec;
    spec.m_damage = 100;
    shot.m_spec = &spec;
    shot.m_id = (7 << 6) | 2;
    victim->TakeHit(&shot, 0, 0, 0, nullptr);
    EXPECT_EQ(victim->m_deaths, 1);
    EXPECT_EQ(static_cast<ScenarioSide<HumanPlayer>*>(gPlayerTable[2])->m_bounty, 10);
    EXPECT_EQ(gPlayerTable[2]->m_stats.m_kills[kGroupTurrets], 1);
    EXPECT_EQ(gPlayerTable[1]->m_stats.m_losses[kGroupTurrets], 1);
    // Removed: id and pose cleared, out of the grid and the side list, first on the free list.
    EXPECT_EQ(victim->m_id, 0);
    EXPECT_EQ(victim->m_position[0], 0.0f);
    EXPECT_EQ(victim->m_hitPoints, 0);
    EXPECT_EQ(gPlayerTable[1]->m_statics.m_sideNext, nullptr);
    EXPECT_EQ(m_prototype.m_next, victim);
    EXPECT_EQ(gWorldGrid.IsEmpty(), 1);
    // A dead object takes no more hits; a kill by one's own side pays nothing.
    victim->TakeHit(&shot, 0, 0, 0, nullptr);
    EXPECT_EQ(victim->m_deaths, 1);
    Crate* own = Make(2, 6000, 6000, kKindHeavyTurret);
    own->TakeHit(&shot, 0, 0, 0, nullptr);
    EXPECT_EQ(static_cast<ScenarioSide<HumanPlayer>*>(gPlayerTable[2])->m_bounty, 10);
}

TEST_F(BasicObjectTest, WalkGoesOnWhenTheCurrentObjectRemovesItself) {
    Crate* a = Make(3, 5000, 5000);
    Crate* b = Make(3, 6000, 5000);
    Crate* c = Make(3, 7000, 5000); // list order: c, b, a
    BasicObject* walked[3] = {};
    int n = 0;
    for (BasicObject* o = gPlayerTable[3]->m_statics.NextLiveInList(); o; o = o->NextLiveInList()) {
        walked[n++] = o;
        if (o == b) b->Remove();
    }
    EXPECT_EQ(n, 3);
    EXPECT_EQ(walked[0], c);
    EXPECT_EQ(walked[2], a);
    EXPECT_EQ(c->m_sideNext, a);
    // The removed object still points at its old successor; deleting both, successor first (as
    // the end of a mission may), must not write through that stale link.
    EXPECT_EQ(b->m_sideNext, a);
    delete a;
    delete b;
    EXPECT_EQ(c->m_sideNext, nullptr);
}

TEST_F(BasicObjectTest, ChecksumSeesTheSignOfZero) {
    Thing a(kKindAITank, 0, 100, 100), b(kKindAITank, 0, 100, 100);
    a.m_position[1] = 0.0f;
    b.m_position[1] = -0.0f;
    EXPECT_NE(a.Checksum(), b.Checksum());
    a.m_yaw = -3;
    a.m_id = 3;
    EXPECT_EQ(static_cast<uint32_t>(a.Checksum()) - static_cast<uint32_t>(b.Checksum()),
              uint32_t(0) - 3u + 3u - 0x80000000u);
}

TEST_F(BasicObjectTest, SaveAndLoadRoundTripAndRefuseBadRecords) {
    Crate* original = Make(4, 12345.5f, 23456.25f);
    original->m_hitPoints = 77;
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    SaveStream out;
    out.m_file = f;
    original->Save(out);
    EXPECT_EQ(out.m_failed, 0);
    const long length = std::ftell(f);
    EXPECT_EQ(length, 8 + (4 + 12) + 3 * 6 + 3 * 8);

    struct Case {
        long cut;      // bytes kept, -1 all
        float x;       // position written over x, 0 keeps it
        int32_t loads; // expected result
    } cases[] = {{-1, 0.0f, 1}, {length - 2, 0.0f, 0}, {-1, kWorldSize, 0}, {-1, __builtin_inff(), 0}};
    for (const Case& c : cases) {
        std::FILE* g = std::tmpfile();
        std::rewind(f);
        std::vector<char> bytes(static_cast<size_t>(length));
        ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
        if (c.x != 0.0f) std::memcpy(bytes.data() + 12, &c.x, 4);
        std::fwrite(bytes.data(), 1, c.cut < 0 ? bytes.size() : size_t(c.cut), g);
        std::rewind(g);
        Crate copy(&m_prototype);
        SaveStream in;
        in.m_file = g;
        EXPECT_EQ(copy.Load(in), c.loads) << c.cut << " " << c.x;
        if (c.loads) {
            EXPECT_EQ(copy.m_id, original->m_id);
            EXPECT_EQ(copy.m_position[0], 12345.5f);
            EXPECT_EQ(copy.m_position[2], 23456.25f);
            EXPECT_EQ(copy.m_hitPoints, 77);
            EXPECT_EQ(copy.m_armourLevel, 1);
            EXPECT_EQ(copy.Checksum(), original->Checksum());
            EXPECT_NE(copy.m_prev, nullptr); // registered
            Unregister(&copy);
        } else {
            EXPECT_EQ(copy.m_id, 0);
            EXPECT_EQ(copy.m_prev, nullptr); // nothing half-loaded reaches the world
        }
        std::fclose(g);
    }
    std::fclose(f);
}

TEST_F(BasicObjectTest, SpheresTouchingExactlyCollideAndSpaceCountsAsTaken) {
    Thing a(kKindAITank, 0, 1000, 1000, 50), b(kKindAITank, 0, 1100, 1000, 50);
    float contact[3];
    EXPECT_EQ(a.CollidesWith(&b, contact), 1);
    EXPECT_FLOAT_EQ(contact[0], 1050.0f);
    b.m_position[0] = 1100.01f;
    EXPECT_EQ(a.CollidesWith(&b, contact), 0);

    Register(&a);
    const float exactly[3] = {1100.0f, 0.0f, 1000.0f};
    EXPECT_EQ(b.IsSpaceFree(exactly), 0);
    EXPECT_EQ(b.IsSpaceFreeExcept(exactly, &a), 1);
    const float clear[3] = {1100.5f, 0.0f, 1000.0f};
    EXPECT_EQ(b.IsSpaceFree(clear), 1);
    const float edge[3] = {90.0f, 0.0f, 1000.0f}; // closer to the edge than twice the radius
    EXPECT_EQ(b.IsSpaceFree(edge), 0);
    Unregister(&a);
}

TEST_F(BasicObjectTest, RamDamageNeedsSpeed) {
    Crate* victim = Make(1, 5000, 5000);
    WreckDebris piece(int16_t{0});
    piece.m_kind = kKindWreckPiece;
    piece.m_radius = 100.0f;
    struct Case {
        float speed;
        int32_t flags;
        int32_t damage;
    } cases[] = {{15.0f, 0, 0}, {20.0f, 0, 20}, {80.0f, 0, 50}, {80.0f, 0x8000, 0}};
    for (const Case& c : cases) {
        piece.m_velocity[0] = c.speed;
        piece.m_wreckFlags = c.flags;
        EXPECT_EQ(victim->RamDamage(&piece), c.damage) << c.speed;
    }
    // A target of no size takes the most an int holds, the same on every machine, rather than what
    // an out-of-range conversion happens to give.
    victim->m_radius = 0.0f;
    piece.m_velocity[0] = 20.0f;
    piece.m_wreckFlags = 0;
    EXPECT_EQ(victim->RamDamage(&piece), INT32_MAX);
}

// The Wraith is placed on its start slot before its saved record is read over it: the load moves
// it to the saved square and leaves it in one list once, never linked to itself.
TEST_F(BasicObjectTest, LoadOverAPlacedObjectMovesItAndLinksItOnce) {
    Crate* saved = Make(0, 70000.5f, 90000.5f);
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    SaveStream out;
    out.m_file = f;
    saved->Save(out);
    Unregister(saved);

    auto countIn = [](float x, float z, const BasicObject* o) {
        const int32_t square = (static_cast<int32_t>(x) >> kSquareShift) * kSquaresPerSide +
                               (static_cast<int32_t>(z) >> kSquareShift);
        int32_t n = 0;
        for (ListNode* node = gWorldGrid.m_ground[square].m_next; node && n < 10; node = node->m_next)
            n += node == o;
        return n;
    };
    for (const float startX : {70000.5f, 10000.5f}) { // on the saved square, and elsewhere
        Crate* placed = Make(0, startX, 90000.5f);
        std::rewind(f);
        SaveStream in;
        in.m_file = f;
        ASSERT_EQ(placed->Load(in), 1);
        EXPECT_NE(placed->m_next, placed) << startX;
        EXPECT_EQ(countIn(70000.5f, 90000.5f, placed), 1) << startX;
        if (startX != 70000.5f) {
            EXPECT_EQ(countIn(startX, 90000.5f, placed), 0);
        }
        Unregister(placed);
    }
    std::fclose(f);
}
