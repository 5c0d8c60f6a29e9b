// The searches a moving object makes for what it runs into (FindCollider, FindColliderAround) and
// the sphere test behind them (CollidesWithMoving).
#include <memory>
#include <vector>

#include "WorldTestBase.h"
#include "objects/WreckDebris.h"
#include "tank/Wraith.h"
#include "world/CollisionTests.h"
#include "world/ContactRecord.h"
#include "world/ObjectKinds.h"
#include "world/StaticObject.h"

using namespace scenario;

namespace {

// A moving object of any kind; it has no velocity, so only Interpolate moves its drawn pose.
class Body : public Mover {
public:
    Body(uint8_t kind, uint32_t flags, float radius) {
        m_kind = kind;
        m_flags |= flags;
        m_radius = radius;
    }
};

// A building: its pose goes straight into its collision spheres.
class Block : public StaticObject {
public:
    explicit Block(float radius) {
        m_kind = kKindSceneryBuilding;
        m_radius = radius;
    }
};

// Collision spheres of the object's own, freed with it.
void GiveSpheres(BasicObject& o, std::initializer_list<CollisionSphere> spheres) {
    const auto n = static_cast<int16_t>(spheres.size());
    o.m_spheres = static_cast<CollisionSphere*>(GameAlloc(n * sizeof(CollisionSphere)));
    int16_t i = 0;
    for (const CollisionSphere& s : spheres) o.m_spheres[i++] = s;
    o.m_worldSpheres = static_cast<float*>(GameAlloc(3 * n * sizeof(float)));
    o.m_sphereCount = n;
    if (auto* m = dynamic_cast<Mover*>(&o))
        m->m_drawnSpheres = static_cast<float*>(GameAlloc(3 * n * sizeof(float)));
}

void Put(BasicObject& o, int32_t side, float x, float y, float z) {
    const float at[3] = {x, y, z};
    o.Place((1 << 6) | side, at, 0, 0, 0);
}

// One tick of movement: the simulated pose moves on, the drawn pose stays until the next frame.
void MoveTo(Mover& m, float x, float z) {
    Unregister(&m);
    m.m_position[0] = x;
    m.m_position[2] = z;
    m.UpdateOrientation();
    m.UpdateCollisionShape();
    Register(&m);
}

// Undoes the network-game settings a test made.
struct NetworkGame {
    NetworkGame() { gNetworkGame = 1; }
    ~NetworkGame() { gNetworkGame = 0; }
};

} // namespace

using CollisionSearchTest = WorldTest;

// A hit of the shared simulation must not depend on when a machine last drew its frame: in a network
// game the drawn pose trails the simulation by a machine's own amount, so it meets objects at the
// tick's pose. The search of the owner's control step meets them where they are drawn.
TEST_F(CollisionSearchTest, TheSimulationMeetsObjectsAtTheTicksPoseTheControlStepWhereDrawn) {
    struct Timing {
        const char* what;
        int32_t network;
        int32_t sinceLastDraw; // frames since the object was last drawn; -1: never drawn
        int32_t ticksAhead;    // allowed tick minus frame tick
        float advance;         // smoothed tick advance
        bool drawn;            // whether the frame draws it at all before the search
        bool lags;             // whether its drawn pose ends short of the simulated one
    } timings[] = {
        {"single player", 0, 1, 0, 0.0f, true, false},
        {"network, first drawing snaps", 1, -1, 0, 2.0f, true, false},
        {"network, half way", 1, 1, 0, 2.0f, true, true},
        {"network, an eighth of the way", 1, 1, 4, 4.0f, true, true},
        {"network, not drawn for 11 ticks", 1, 11, 0, 8.0f, true, false},
        {"network, drawn before the tick", 1, 1, 0, 2.0f, false, true},
    };
    enum Target { kBuilding, kMover };
    for (Target target : {kBuilding, kMover}) {
        for (const Timing& t : timings) {
            NetworkGame net;
            gNetworkGame = t.network;
            // A tank with a sphere at its nose moves from far off to touch the target.
            Body tank(kKindAITank, 0, 120.0f);
            GiveSpheres(tank, {{{60, 60, 60}, {0, 0, -70}, 90}, {{60, 60, 60}, {0, 0, 70}, 90}});
            Put(tank, 0, 5000, 0, 4600);
            Block building(100.0f);
            Body rival(kKindAITank, 0, 100.0f);
            BasicObject& other = target == kBuilding ? static_cast<BasicObject&>(building) : rival;
            Put(other, 1, target == kBuilding ? 5000.0f : 5600.0f, 0, 5200);

            gFrameTick = 100;
            tank.m_lastDrawTick = t.sinceLastDraw < 0 ? 0 : gFrameTick - t.sinceLastDraw;
            rival.m_lastDrawTick = tank.m_lastDrawTick;
            gAllowedTick = gFrameTick + t.ticksAhead;
            gTickAdvanceSmoothed = t.advance;
            const float previous[3] = {5000.0f, 0.0f, 4600.0f};
            MoveTo(tank, 5000, 4990); // nose sphere at 5060, 140 from the target's centre
            if (target == kMover) MoveTo(rival, 5000, 5200);
            if (t.drawn) {
                tank.Draw();
                other.Draw();
            }
            EXPECT_EQ(tank.m_drawnPosition[2] != tank.m_position[2], t.lags) << t.what;

            // The contact lies between the nose sphere and the target, at the simulated poses.
            EXPECT_EQ(tank.CollideWithNeighbours(previous), 1) << t.what << " " << target;
            ASSERT_NE(tank.m_contacts, nullptr) << t.what;
            EXPECT_EQ(tank.m_contacts->m_other, &other) << t.what;
            EXPECT_FLOAT_EQ(tank.m_contacts->m_point[2], 5200.0f - 140.0f * 100.0f / 190.0f) << t.what;
            tank.ReleaseContacts();

            float contact[3] = {0, 0, 0};
            EXPECT_EQ(tank.FindColliderAround(previous, contact), t.lags ? nullptr : &other)
                << t.what << " " << target;
            if (!t.lags) {
                EXPECT_FLOAT_EQ(contact[2], 5200.0f - 140.0f * 100.0f / 190.0f) << t.what;
            }
            Unregister(&tank);
            Unregister(&other);
        }
    }
}

TEST_F(CollisionSearchTest, CollidesWithMovingTestsSpheresAndTheApproach) {
    // This object stands at z = 8000 with radius 100; the mover has radius 100 and comes along z.
    // A sphere of either sits 60 in front of its centre (+z in model space) with radius 30.
    struct Case {
        const char* what;
        bool thisSphere, otherSphere;
        float otherZ;
        float referenceZ;
        int32_t hits;
        float contactZ;
    } cases[] = {
        {"bounding spheres touch", false, false, 7850, 7000, 1, 7925},
        {"bounding spheres touch exactly", false, false, 7800, 7000, 1, 7900},
        {"bounding spheres apart", false, false, 7799, 7000, 0, 0},
        {"the mover came no nearer than its reference", false, false, 7850, 7900, 0, 0},
        {"equal distances do not count", false, false, 7850, 7850, 0, 0},
        {"this sphere reached", true, false, 8150, 9000, 1, 8150 - 90 * 100.0f / 130},
        {"bounding spheres touch, this sphere missed", true, false, 7850, 7000, 0, 0},
        {"the mover's sphere reached", false, true, 7850, 7000, 1, 8000 - 90 * 100.0f / 130},
        {"both spheres touch exactly", true, true, 7940, 7000, 1, 8030},
        {"both have spheres, apart", true, true, 7850, 7000, 0, 0},
    };
    for (const Case& c : cases) {
        for (bool thisMoves : {false, true}) {
            Block building(100.0f);
            Body tank(kKindAITank, 0, 100.0f);
            BasicObject& self = thisMoves ? static_cast<BasicObject&>(tank) : building;
            if (c.thisSphere) GiveSpheres(self, {{{20, 20, 20}, {0, 0, 60}, 30}});
            Put(self, 0, 8000, 0, 8000);
            Body mover(kKindAITank, 0, 100.0f);
            if (c.otherSphere) GiveSpheres(mover, {{{20, 20, 20}, {0, 0, 60}, 30}});
            Put(mover, 1, 8000, 0, c.otherZ);
            const float reference[3] = {8000.0f, 0.0f, c.referenceZ};
            float contact[3] = {0, 0, 0};
            EXPECT_EQ(self.CollidesWithMoving(&mover, contact, reference), c.hits)
                << c.what << (thisMoves ? " (mover)" : " (building)");
            if (c.hits) {
                EXPECT_FLOAT_EQ(contact[0], 8000.0f) << c.what;
                EXPECT_FLOAT_EQ(contact[2], c.contactZ) << c.what;
            }
            Unregister(&self);
            Unregister(&mover);
        }
    }
}

TEST_F(CollisionSearchTest, FindColliderRulesAndOrder) {
    enum Call { kAround, kWithHint };
    struct Other {
        uint8_t kind;
        uint32_t flags;
        float dx, dz; // from the mover
        int32_t wreckFlags = 0;
        int32_t side = 1; // the mover is of side 0
    };
    constexpr int32_t kBystander = -1; // a hint that touches nothing
    struct Case {
        const char* what;
        uint8_t selfKind;
        uint32_t wraithFlags;
        Call call;
        int32_t hint;
        std::vector<Other> others; // registered in this order
        int32_t expected;          // index into others, -1 none
        float selfX = 5000, selfZ = 5000;
        float refDx = 0, refDz = -100; // the reference point, from the mover
    };
    const Case cases[] = {
        {"a tank ahead", kKindAITank, 0, kAround, 0, {{kKindAITank, 0, 0, 80}}, 0},
        {"touching exactly", kKindAITank, 0, kAround, 0, {{kKindAITank, 0, 0, 100}}, 0},
        {"just apart", kKindAITank, 0, kAround, 0, {{kKindAITank, 0, 0, 100.5f}}, -1},
        {"backing away", kKindAITank, 0, kAround, 0, {{kKindAITank, 0, 0, 80}}, -1, 5000, 5000, 0, 60},
        {"no nearer than the reference",
         kKindAITank,
         0,
         kAround,
         0,
         {{kKindAITank, 0, 0, 80}},
         -1,
         5000,
         5000,
         0,
         160},
        {"second layer", kKindAITank, 0, kAround, 0, {{kKindAITank, kFlagSecondLayer, 0, 80}}, -1},
        {"hidden objects are found", kKindAITank, 0, kAround, 0, {{kKindAITank, kFlagHidden, 0, 80}}, 0},
        {"nothing near", kKindAITank, 0, kAround, 0, {}, -1},
        {"around: the Wraith passes enemy soldiers",
         kKindWraith,
         0x20,
         kAround,
         0,
         {{kKindSoldier, 0, 0, 80}},
         -1},
        {"around: and sunk wreck pieces",
         kKindWraith,
         0,
         kAround,
         0,
         {{kKindWreckPiece, 0, 0, 80, 0x40}},
         -1},
        {"around: and its own side's drones",
         kKindWraith,
         0,
         kAround,
         0,
         {{kKindMineLayerDrone, 0, 0, 80, 0, 0}},
         -1},
        {"the Wraith above the ground passes soldiers",
         kKindWraith,
         0,
         kWithHint,
         kBystander,
         {{kKindSoldier, 0, 0, 80}},
         -1},
        {"the Wraith on the ground meets friendly ones",
         kKindWraith,
         0x20,
         kWithHint,
         kBystander,
         {{kKindSoldier, 0, 0, 80, 0, 0}},
         0},
        {"the Wraith drives through sunk wreck pieces",
         kKindWraith,
         0x20,
         kWithHint,
         kBystander,
         {{kKindWreckPiece, 0, 0, 80, 0x40}},
         -1},
        {"but not through others",
         kKindWraith,
         0x20,
         kWithHint,
         kBystander,
         {{kKindWreckPiece, 0, 0, 80}},
         0},
        {"a tank meets soldiers", kKindAITank, 0, kWithHint, kBystander, {{kKindSoldier, 0, 0, 80}}, 0},
        {"and marked wreck pieces",
         kKindAITank,
         0,
         kWithHint,
         kBystander,
         {{kKindWreckPiece, 0, 0, 80, 0x4000}},
         0},
        {"later in a square is met first",
         kKindAITank,
         0,
         kAround,
         0,
         {{kKindAITank, 0, 0, 80}, {kKindAITank, 0, 60, 40}},
         1},
        {"a touching hint comes first",
         kKindAITank,
         0,
         kWithHint,
         0,
         {{kKindAITank, 0, 0, 80}, {kKindAITank, 0, 60, 40}},
         0},
        {"even in the second layer",
         kKindAITank,
         0,
         kWithHint,
         0,
         {{kKindAITank, kFlagSecondLayer, 0, 80}},
         0},
        {"a hint that does not touch: the search goes on",
         kKindAITank,
         0,
         kWithHint,
         0,
         {{kKindAITank, 0, 0, 300}, {kKindAITank, 0, 0, 80}},
         1},
        {"squares in their order",
         kKindAITank,
         0,
         kAround,
         0,
         {{kKindAITank, 0, -70, 0}, {kKindAITank, 0, 0, 80}},
         0,
         4100,
         4100,
         100,
         -100},
        {"whatever the registration",
         kKindAITank,
         0,
         kAround,
         0,
         {{kKindAITank, 0, 0, 80}, {kKindAITank, 0, -70, 0}},
         1,
         4100,
         4100,
         100,
         -100},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Mover> self;
        if (c.selfKind == kKindWraith) {
            auto* wraith = new Wraith();
            wraith->m_wraithFlags = c.wraithFlags;
            self.reset(wraith);
        } else {
            self = std::make_unique<Body>(c.selfKind, 0, 50.0f);
        }
        self->m_kind = c.selfKind;
        self->m_radius = 50.0f;
        Put(*self, 0, c.selfX, 100, c.selfZ);
        // Placing the Wraith sets its flags afresh: the case's flags go on after.
        if (auto* wraith = dynamic_cast<Wraith*>(self.get())) wraith->m_wraithFlags = c.wraithFlags;
        std::vector<std::unique_ptr<Mover>> others;
        for (const Other& o : c.others) {
            std::unique_ptr<Mover> m;
            if (o.kind == kKindWreckPiece) {
                auto* piece = new WreckDebris(int16_t{0});
                piece->m_wreckFlags = o.wreckFlags;
                m.reset(piece);
            } else {
                m = std::make_unique<Body>(o.kind, 0, 50.0f);
            }
            m->m_kind = o.kind;
            m->m_radius = 50.0f;
            Put(*m, o.side, c.selfX + o.dx, 100, c.selfZ + o.dz);
            m->m_flags |= o.flags; // after filing it in the ground layer, where the search walks
            others.push_back(std::move(m));
        }
        Body bystander(kKindAITank, 0, 50.0f);
        Put(bystander, 1, c.selfX + 2000, 100, c.selfZ);

        const float reference[3] = {c.selfX + c.refDx, 100.0f, c.selfZ + c.refDz};
        float contact[3] = {0, 0, 0};
        BasicObject* found = nullptr;
        if (c.call == kAround) {
            found = self->FindColliderAround(reference, contact);
        } else {
            BasicObject* hint =
                c.hint == kBystander ? static_cast<BasicObject*>(&bystander) : others[c.hint].get();
            found = self->FindCollider(reference, contact, hint);
        }
        BasicObject* expected = c.expected < 0 ? nullptr : others[c.expected].get();
        EXPECT_EQ(found, expected) << c.what;
        if (found) {
            // Neither has spheres: the two equal bounding spheres meet half way.
            EXPECT_FLOAT_EQ(contact[0], (self->m_position[0] + found->m_position[0]) / 2) << c.what;
            EXPECT_FLOAT_EQ(contact[2], (self->m_position[2] + found->m_position[2]) / 2) << c.what;
        }
    }
}
