#include "WorldTestBase.h"
#include "objects/Explosion.h"
#include "objects/WreckDebris.h"
#include "render/FragmentRecord.h"
#include "world/ObjectKinds.h"
#include "world/StaticObject.h"

using namespace scenario;

namespace {

// A mover of any kind, with an optional velocity, placed by hand.
class Probe : public Projectile {
public:
    Probe(uint8_t kind, uint32_t flags, float radius) {
        m_kind = kind;
        m_flags |= flags;
        m_radius = radius;
        m_halfExtents[0] = m_halfExtents[1] = m_halfExtents[2] = 10.0f;
    }
    int32_t m_hits = 0;
    void TakeHit(BasicObject*, float, float, float, const float*) override { ++m_hits; }
};

void Put(BasicObject& o, int32_t side, float x, float y, float z) {
    const float at[3] = {x, y, z};
    o.Place((1 << 6) | side, at, 0, 0, 0);
}

int32_t ChainLength(const Mover& m) {
    int32_t n = 0;
    for (PoolItem* c = m.m_contacts; c; c = c->m_next) ++n;
    return n;
}

} // namespace

using MoverTest = WorldTest;

TEST_F(MoverTest, ProjectileFallsFromItsFirstStep) {
    Probe p(kKindMortarShell, 0, 10.0f);
    const float at[3] = {5000.0f, 1000.0f, 5000.0f};
    p.LaunchWithVelocity(1 << 6, at, 0, 0, 0, 0.0f, 0.0f, 50.0f, 0, 0, 0);
    p.Move();
    EXPECT_EQ(p.m_velocity[1], -4.0f);
    EXPECT_EQ(p.m_position[1], 996.0f);
    EXPECT_EQ(p.m_position[2], 5050.0f);
    p.Move();
    EXPECT_EQ(p.m_position[1], 988.0f);
    Unregister(&p);

    Probe level(kKindMortarShell, 0, 10.0f);
    level.Launch(1 << 6, at, 512, 0, 0, 30.0f); // heading 512 looks along +x
    EXPECT_NEAR(level.m_velocity[0], 30.0f, 1e-4);
    EXPECT_NEAR(level.m_velocity[2], 0.0f, 1e-4);
    Unregister(&level);
}

TEST_F(MoverTest, ProjectileLeavingTheWorldIsRemovedQuietly) {
    struct Case {
        float x, y, vx, vy;
        bool removed;
    } cases[] = {{5000, 29990, 0, 20, true}, {5000, 29900, 0, 20, false}, {30, 1000, -20, 0, true}};
    for (const Case& c : cases) {
        Probe p(kKindMortarShell, 0, 10.0f);
        const float at[3] = {c.x, c.y, 5000.0f};
        p.LaunchWithVelocity(1 << 6, at, 0, 0, 0, c.vx, c.vy, 0.0f, 0, 0, 0);
        p.Move();
        EXPECT_EQ(p.m_hitPoints == 0, c.removed) << c.y;
        if (!c.removed) Unregister(&p);
    }
    EXPECT_EQ(gWorldGrid.IsEmpty(), 1);
}

TEST_F(MoverTest, ProjectileHitsObjectsThenTheGround) {
    Probe target(kKindAITank, 0, 100.0f);
    Put(target, 1, 5000, 150, 5100);
    Probe shot(kKindMortarShell, 0, 20.0f);
    const float at[3] = {5000.0f, 160.0f, 4950.0f};
    shot.LaunchWithVelocity(2, at, 0, 0, 0, 0.0f, 4.0f, 60.0f, 0, 0, 0);
    shot.Move();
    EXPECT_EQ(target.m_hits, 1);
    EXPECT_EQ(shot.m_hits, 1);
    EXPECT_EQ(shot.m_contacts, nullptr);
    EXPECT_NE(shot.m_prev, nullptr); // still flying

    // Flat ground at 0: a box dipping below it is a terrain hit without spheres...
    Probe low(kKindMortarShell, 0, 20.0f);
    const float near[3] = {9000.0f, 12.0f, 9000.0f};
    low.LaunchWithVelocity(2, near, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    float normal[3];
    EXPECT_EQ(low.HitTerrain(normal), 0); // gravity has not acted yet: 12 - 10 above ground
    low.m_position[1] = 9.0f;
    low.UpdateOrientation();
    EXPECT_EQ(low.HitTerrain(normal), 1);
    EXPECT_EQ(normal[1], 1.0f);
    // ...but with spheres only their corners count.
    CollisionSphere high{{2, 2, 2}, {0, 8, 0}, 3};
    low.m_spheres = &high;
    low.m_sphereCount = 1;
    EXPECT_EQ(low.HitTerrain(normal), 0);
    low.m_position[1] = -7.0f;
    low.UpdateOrientation();
    EXPECT_EQ(low.HitTerrain(normal), 1);
    low.m_spheres = nullptr;
    low.m_sphereCount = 0;
    Unregister(&low);
    Unregister(&shot);
    Unregister(&target);
}

TEST_F(MoverTest, PassByRulesAndSecondLayerContacts) {
    struct Case {
        uint8_t moverKind;
        uint8_t otherKind;
        uint32_t otherFlags;
        int32_t otherSide;
        int32_t contacts;
        int32_t blocked;
    } cases[] = {
        {kKindBomb, kKindBomber, 0, 1, 0, 0},          // a bomb never meets bombers
        {kKindBomb, kKindAav, 0, 1, 0, 0},             // nor AAVs
        {kKindAITank, kKindAav, 0, 1, 1, 1},           // a tank does
        {kKindAITank, kKindExplosion, 0x400, 1, 1, 0}, // a second-layer object gives a contact but no block
        {kKindAITank, kKindGroundMine, 0, 0, 0, 0},    // the mover's own side's mine
        {kKindExplosion, kKindGroundMine, 0, 0, 1, 1}, // an explosion meets any mine
        {kKindAITank, kKindGroundMine, 0, 1, 1, 1},    // an enemy mine
        {kKindAITank, kKindTeleporter, 0, 1, 0, 0},    // teleporters only meet the tank of a player
        {kKindWraith, kKindTeleporter, 0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        Probe probe(c.moverKind, 0, 50.0f);
        Explosion blast;
        blast.m_kind = kKindExplosion;
        blast.m_radius = 50.0f;
        Mover& mover = c.moverKind == kKindExplosion ? static_cast<Mover&>(blast) : probe;
        Put(mover, 0, 5000, 100, 5000);
        Probe other(c.otherKind, c.otherFlags, 50.0f);
        Put(other, c.otherSide, 5000, 100, 5080);
        // The mover stepped toward the other object.
        const float previous[3] = {5000.0f, 100.0f, 4950.0f};
        Unregister(&mover);
        Unregister(&other);
        other.m_flags &= ~kFlagSecondLayer;
        Register(&other); // ground layer, where the search looks
        other.m_flags |= c.otherFlags;
        const int32_t blocked = mover.CollideWithNeighbours(previous);
        EXPECT_EQ(ChainLength(mover), c.contacts) << int(c.moverKind) << " vs " << int(c.otherKind);
        EXPECT_EQ(blocked, c.blocked) << int(c.moverKind) << " vs " << int(c.otherKind);
        mover.ReleaseContacts();
        Unregister(&other);
    }
    gAlliances[1][0] = 1; // the mine's side (row) counts the tank's side (column) a friend
    Probe tank(kKindAITank, 0, 50.0f), mine(kKindGroundMine, 0, 50.0f);
    Put(tank, 0, 5000, 100, 5000);
    Put(mine, 1, 5000, 100, 5080);
    Unregister(&tank);
    const float previous[3] = {5000.0f, 100.0f, 4950.0f};
    EXPECT_EQ(tank.CollideWithNeighbours(previous), 0);
    EXPECT_EQ(tank.m_contacts, nullptr);
    Unregister(&mine);
}

TEST_F(MoverTest, DrawnPoseSnapsOrGlides) {
    gNetworkGame = 1;
    Probe m(kKindAITank, 0, 50.0f);
    Put(m, 0, 5000, 100, 5000);
    gFrameTick = 100;
    m.Draw(); // first draw: m_lastDrawTick was 0, so it jumps
    EXPECT_EQ(m.m_drawnPosition[0], 5000.0f);

    struct Case {
        int32_t sinceLastDraw;
        float expectedX;
    } cases[] = {{11, 6000.0f}, {10, 5500.0f}};
    for (const Case& c : cases) {
        m.m_drawnPosition[0] = 5000.0f;
        m.m_position[0] = 6000.0f;
        m.m_lastDrawTick = 200;
        gFrameTick = 200 + c.sinceLastDraw;
        gAllowedTick = gFrameTick;
        gTickAdvanceSmoothed = 2.0f; // k = 2: half the way
        m.Interpolate();
        EXPECT_FLOAT_EQ(m.m_drawnPosition[0], c.expectedX) << c.sinceLastDraw;
    }
    // The angle difference is taken the short way round: 1024 forward, 1025 back by 1023.
    struct Turn {
        int16_t simulated;
        int16_t drawn;
    } turns[] = {{1024, 0}, {1025, 50}};
    for (const Turn& t : turns) {
        m.m_yaw = t.simulated;
        m.m_drawnYaw = 0;
        m.m_lastDrawTick = gFrameTick;
        gTickAdvanceSmoothed = 1.0f + 1.0f; // k = 2
        m.Interpolate();
        EXPECT_EQ(m.m_drawnYaw, t.simulated == 1024 ? 512 : (0 - 511) & 0x7ff) << t.simulated;
    }
    gNetworkGame = 0;
    Unregister(&m);

    // In a network game a shot is drawn ahead of the simulation by the display's lead.
    gNetworkGame = 1;
    Probe shot(kKindMortarShell, 0, 10.0f);
    const float at[3] = {5000.0f, 500.0f, 5000.0f};
    shot.LaunchWithVelocity(2, at, 0, 0, 0, 0, 0, 25.0f, 0, 0, 0);
    gFrameTick = 52;
    gAllowedTick = 50;
    gTickLagSmoothed = 0.4f;
    shot.Draw();
    EXPECT_EQ(shot.m_drawnPosition[2], 5050.0f);
    gNetworkGame = 0;
    Unregister(&shot);
}

TEST_F(MoverTest, FlungPieceAtTheCentreFliesStraightUp) {
    // Wreck pieces need a prototype in the bank and their fragment in the registry: a mesh whose
    // pieces have radius 25.
    auto* proto = new WreckDebris(int16_t{0});
    ObjectBank::AddPrototype(kKindWreckPiece, 0, proto, [](const BasicObject* p) -> BasicObject* {
        return new WreckDebris(static_cast<const WreckDebris*>(p));
    });
    ASSERT_EQ(RegisterWreckModel(FragmentNode(25.0f / 0.8f), 0), 0);
    Probe owner(kKindAITank, 0, 100.0f);
    Put(owner, 0, 5000, 100, 5000);
    FragmentRecord records[2] = {{0, {0, 0, 0}, 0, 0, 0, 0.0f, 1}, {0, {50, 0, 0}, 0, 0, 0, 0.0f, 0}};
    gCurrentTick = 4;
    const int32_t index = gRandomIndex;
    const float k = 20.0f + static_cast<int32_t>(20.0f * gRandomTable[index]);
    owner.SpawnFragments(2, records, 0.0f, 0.0f, 0.0f);
    // Fling, life and the piece's own spins for the first; life and spins for the second.
    EXPECT_EQ(gRandomIndex, index + 5);
    auto* first = static_cast<WreckDebris*>(gPlayerTable[0]->m_otherMovers.m_sideNext->m_sideNext);
    auto* second = static_cast<WreckDebris*>(gPlayerTable[0]->m_otherMovers.m_sideNext);
    ASSERT_NE(first, nullptr);
    const float s = SqrtFloat(400.0f / 25.0f);
    EXPECT_FLOAT_EQ(first->m_velocity[0], 0.0f);
    EXPECT_FLOAT_EQ(first->m_velocity[1], s * k);
    EXPECT_EQ(first->m_wreckFlags, 7);         // tick 4 + 0: no 0x10
    EXPECT_EQ(second->m_wreckFlags, 6 | 0x10); // tick 4 + 1
    EXPECT_EQ(second->m_velocity[1], 0.0f);
    EXPECT_EQ(first->m_sourceId, owner.m_id);
    EXPECT_FLOAT_EQ(second->m_position[0], 5050.0f);
    Unregister(&owner);
}

TEST_F(MoverTest, StaticSpheresFollowThePoseOnlyWhenPlacedAgain) {
    CollisionSphere sphere{{10, 10, 10}, {0, 0, 100}, 20};
    class Post : public StaticObject {
    public:
        Post(CollisionSphere* s) : StaticObject(nullptr, 120.0f, s, 1, new TestArt()) {}
        explicit Post(const Post* p) : StaticObject(p) {}
    } proto(&sphere);
    proto.m_flags |= kFlagMoves; // cleared by the copy's constructor
    Post post(&proto);
    EXPECT_EQ(post.m_flags & kFlagMoves, 0u);
    const float at[3] = {8000.0f, 0.0f, 8000.0f};
    post.Place(1 << 6, at, 512, 0, 0); // facing +x: the sphere sits 100 units along x
    EXPECT_FLOAT_EQ(post.m_worldSpheres[0], 8100.0f);
    EXPECT_FLOAT_EQ(post.m_art->m_modelMatrix.m[0][3], 8000.0f);
    post.m_yaw = 0; // a changed pose alone moves nothing
    EXPECT_FLOAT_EQ(post.m_worldSpheres[0], 8100.0f);
    post.UpdateOrientation();
    post.UpdateCollisionShape();
    EXPECT_FLOAT_EQ(post.m_worldSpheres[2], 8100.0f);
    Unregister(&post);
    proto.m_spheres = nullptr; // the test owns the sphere
}

TEST_F(MoverTest, MoverSpheresCanBeComputedOnce) {
    CollisionSphere sphere{{10, 10, 10}, {0, 0, 100}, 20};
    Probe m(kKindAITank, kFlagKeepWorldSpheres, 120.0f);
    m.m_spheres = &sphere;
    m.m_sphereCount = 1;
    float centres[3] = {0, 0, 0};
    m.m_worldSpheres = centres;
    Put(m, 0, 8000, 0, 8000);
    EXPECT_FLOAT_EQ(centres[2], 8100.0f);
    EXPECT_NE(m.m_flags & kFlagWorldSpheresDone, 0u);
    m.m_position[2] = 9000.0f;
    m.UpdateOrientation();
    m.UpdateCollisionShape();
    EXPECT_FLOAT_EQ(centres[2], 8100.0f); // kept
    Unregister(&m);
    m.m_worldSpheres = nullptr;
    m.m_spheres = nullptr;
    m.m_sphereCount = 0;
}
