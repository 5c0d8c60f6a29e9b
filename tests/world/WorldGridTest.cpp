/*
 * Checks how the world grid files objects into squares, which squares its look-ups return, how
 * vectors turn into angles, and what the view cone and render walk pick out. The fixture gives
 * each test a fresh world on a headless platform where a fatal exit throws, so a refused position
 * can be caught and its code compared. An object is linked into the global grid through its own
 * list node, so the tests unregister their local objects before these go out of scope. A square's
 * index is its x column times the squares per side, plus its z row.
 */
#include <limits>
#include <utility>

#include "WorldTestBase.h"
#include "frame/ExitCodes.h"
#include "render/WorldSize.h"
#include "tank/CameraSet.h"
#include "tank/OtherCameras.h"
#include "world/ObjectKinds.h"
#include "world/StaticObject.h"

using scenario::TestArt;

namespace {

// Searches the ground layer alone, so an object on the second layer gives -1 just as an unfiled
// one does. The division drops the row: with 32 squares a side, index 33 is column 1.
int32_t ColumnOf(const BasicObject& o) {
    for (int32_t i = 0; i < kSquareCount; ++i)
        for (ListNode* n = gWorldGrid.m_ground[i].m_next; n; n = n->m_next)
            if (n == &o) return i / kSquaresPerSide;
    return -1;
}

} // namespace

using WorldGridTest = WorldTest;

// The bounds hold for the float itself, not its whole units: -0.5 would truncate into square 0,
// yet it is fatal, while -0.0 is accepted. The world size is the first value outside, and NaN must
// be refused too.
TEST_F(WorldGridTest, RegisterChecksTheWorldBounds) {
    struct Case {
        float x;
        int32_t column; // -1: fatal
    } cases[] = {
        {131071.9f, 31},         {-0.0f, 0}, {4095.9f, 0}, {4096.0f, 1}, {kWorldSize, -1}, {-0.5f, -1},
        {__builtin_nanf(""), -1}};
    for (const Case& c : cases) {
        Thing t(kKindAITank, 0, c.x, 100.0f);
        plat::Headless()->ClearCaptures();
        if (c.column < 0) {
            try {
                Register(&t);
                ADD_FAILURE() << "x " << c.x << " was registered";
            } catch (const plat::ProcessExit& e) {
                EXPECT_EQ(e.code, kExitOutsideWorld);
            }
            // The refusal has to come before any linking, or the grid would keep a pointer to a
            // local that is about to die.
            EXPECT_EQ(t.m_prev, nullptr);
        } else {
            Register(&t);
            EXPECT_EQ(ColumnOf(t), c.column) << c.x;
            Unregister(&t);
        }
    }
    try {
        GetSurroundingSquares(100.0f, kWorldSize);
        ADD_FAILURE() << "query outside the world went through";
    } catch (const plat::ProcessExit& e) {
        EXPECT_EQ(e.code, kExitOutsideWorld);
    }
}

// The 0x400 flag picks the second layer, but three kinds stay on the ground even with it set. An
// explosion without the flag stays there too, so neither kind nor flag decides alone.
TEST_F(WorldGridTest, SecondLayerKeepsAllButMinesTorpedoesAndTeleporters) {
    struct Case {
        uint8_t kind;
        uint32_t flags;
        bool second;
    } cases[] = {{kKindGroundMine, 0x400, false},
                 {kKindMoleTorpedo, 0x400, false},
                 {kKindTeleporter, 0x400, false},
                 {kKindExplosion, 0x400, true},
                 {kKindExplosion, 0, false}};
    for (const Case& c : cases) {
        Thing t(c.kind, c.flags, 5000.0f, 5000.0f);
        Register(&t);
        // 5000 / 4096 truncates to 1 on both axes, so the object lands in column 1, row 1.
        const int32_t square = 1 * kSquaresPerSide + 1;
        EXPECT_EQ(gWorldGrid.m_second[square].m_next == &t, c.second) << int(c.kind);
        EXPECT_EQ(gWorldGrid.m_ground[square].m_next == &t, !c.second) << int(c.kind);
        Unregister(&t);
    }
    EXPECT_EQ(gWorldGrid.IsEmpty(), 1);
}

// All three positions fall in square 0, and each registration links in at the head, giving c, b,
// a.
TEST_F(WorldGridTest, LaterObjectsComeFirstAndUnlinkingNeedsNoSquare) {
    Thing a(kKindAITank, 0, 100, 100), b(kKindAITank, 0, 200, 200), c(kKindAITank, 0, 300, 300);
    Register(&a);
    Register(&b);
    Register(&c);
    EXPECT_EQ(gWorldGrid.m_ground[0].m_next, &c);
    Unregister(&b);
    EXPECT_EQ(c.m_next, &a);
    EXPECT_EQ(a.m_prev, &c);
    EXPECT_EQ(b.m_next, nullptr);
    EXPECT_EQ(b.m_prev, nullptr);
    Unregister(&c);
    EXPECT_EQ(gWorldGrid.m_ground[0].m_next, &a);
    // The square's head is itself a list node, so even the first object has a previous node to
    // patch. That is why unlinking needs no position.
    EXPECT_EQ(a.m_prev, &gWorldGrid.m_ground[0]);
    Unregister(&a);
    EXPECT_EQ(gWorldGrid.IsEmpty(), 1);
}

// In the middle of the world the nine squares run column by column with z rising. On an edge the
// object's own column or row comes first, and in a corner its own square does. Spare entries point
// at the shared empty square instead of null, so a caller can walk all nine. An exact border
// belongs to the higher square: z = 7 * 4096 is row 7.
TEST_F(WorldGridTest, NeighbourListsRunInTheFixedOrder) {
    auto square = [](int32_t ix, int32_t iz) { return &gWorldGrid.m_ground[ix * kSquaresPerSide + iz]; };
    ListNode* e = &gWorldGrid.m_emptySquare;
    struct Case {
        float x, z;
        ListNode* expected[9];
    } cases[] = {
        {100, 100, {square(0, 0), square(1, 0), square(0, 1), square(1, 1), e, e, e, e, e}},
        {131000, 131000, {square(31, 31), square(30, 31), square(31, 30), square(30, 30), e, e, e, e, e}},
        {100,
         5 * kSquareUnits + 1,
         {square(0, 4), square(0, 5), square(0, 6), square(1, 4), square(1, 5), square(1, 6), e, e, e}},
        {5 * kSquareUnits + 1,
         131000,
         {square(4, 31), square(5, 31), square(6, 31), square(4, 30), square(5, 30), square(6, 30), e, e, e}},
        {5 * kSquareUnits + 1,
         7 * kSquareUnits,
         {square(4, 6), square(4, 7), square(4, 8), square(5, 6), square(5, 7), square(5, 8), square(6, 6),
          square(6, 7), square(6, 8)}},
    };
    for (const Case& c : cases) {
        ListNode** list = GetSurroundingSquares(c.x, c.z);
        for (int i = 0; i < 9; ++i) EXPECT_EQ(list[i], c.expected[i]) << c.x << "," << c.z << " entry " << i;
    }
}

// A full turn is 2048, with 0 along +b and 512 along +a. Fractions are dropped: (1, 1000) is about
// 0.3 of a step and gives 0.
TEST_F(WorldGridTest, AngleFromVectorMeasuresFromPlusB) {
    struct Case {
        float a, b;
        int32_t angle;
    } cases[] = {{0, 5, 0},   {5, 0, 512},    {0, -5, 1024}, {-5, 0, 1536},
                 {5, 5, 256}, {-5, -5, 1280}, {1, 1000, 0}};
    for (const Case& c : cases) EXPECT_EQ(AngleFromVector(c.a, c.b), c.angle) << c.a << "," << c.b;
}

// The table's index is the quotient times 1024 plus 1024, truncated whole: a quotient below zero that
// is not whole reads one entry lower than its truncated quotient would, in each of the four branches.
// Whole or positive quotients read the same either way.
TEST_F(WorldGridTest, AngleFromVectorTruncatesTheWholeIndex) {
    // For (-4, 13) the quotient times 1024 is about -315.08; adding 1024 gives 708.92, so entry
    // 708 is read. Truncating before the addition would read 709.
    struct Case {
        float a, b;
        int32_t angle;
    } cases[] = {
        // |a| < |b| with b > 0 and with b < 0; |a| >= |b| with a > 0 and with a < 0.
        {-4, 13, 1950},
        {-27, 40, 1854},
        {1, -21, 1008},
        {12, -31, 903},
        {27, -37, 818},
        {-40, 2, 1553},
        // Whole or positive quotients.
        {-1, 2, 1897},
        {1, -2, 873},
        {5, 3, 336},
        {3, -5, 848},
        {-3, -5, 1200},
        // Near the float range's end the quotient is still found (times 1024 first, it would overflow).
        {3e38f, 3.1e38f, 250},
        {-3e38f, 3.1e38f, 1797},
        {3.1e38f, -3e38f, 763},
        {3e38f, -1, 512}};
    for (const Case& c : cases) EXPECT_EQ(AngleFromVector(c.a, c.b), c.angle) << c.a << "," << c.b;
    // Components with no quotient read inside the table.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // Infinity over infinity is NaN, as is anything divided by or into NaN. No particular angle is
    // promised here, only one within 0 to 2047.
    for (const auto& [a, b] : {std::pair{inf, inf}, {-inf, inf}, {nan, 1.0f}, {1.0f, nan}, {nan, nan}}) {
        const int32_t angle = AngleFromVector(a, b);
        EXPECT_TRUE(angle >= 0 && angle < 2048) << a << "," << b << ": " << angle;
    }
}

TEST_F(WorldGridTest, ViewConeLooksAheadAndDropsSquaresOffTheWorld) {
    GetSquaresInViewCone(65536.0f + 100, 65536.0f + 100, 0); // square (16, 16), looking along +z
    ASSERT_GT(gVisibleSquareCount, 0);
    EXPECT_LT(gVisibleSquareCount, 81);
    bool ahead = false, behind = false;
    for (int32_t i = 0; i < gVisibleSquareCount; ++i) {
        ahead |= gVisibleSquares[i].ix == 16 && gVisibleSquares[i].iz == 20;
        // Row 15, right behind the viewer's row 16, is tolerated; only rows further back count as
        // behind.
        behind |= gVisibleSquares[i].iz < 15;
    }
    EXPECT_TRUE(ahead);
    EXPECT_FALSE(behind);
    // The next call overwrites the global list and its count, so this one is kept for comparison.
    const int32_t middle = gVisibleSquareCount;

    // Angle 1024 is half a turn, towards -z. Squares off the world are left out, not clamped to
    // the edge, hence the smaller count.
    GetSquaresInViewCone(100.0f, 100.0f, 1024); // corner, looking off the world
    EXPECT_LT(gVisibleSquareCount, middle);
    for (int32_t i = 0; i < gVisibleSquareCount; ++i) {
        EXPECT_GE(gVisibleSquares[i].ix, 0);
        EXPECT_GE(gVisibleSquares[i].iz, 0);
    }
}

TEST_F(WorldGridTest, DeleteAllObjectsEmptiesBothLayers) {
    // These two must come from the heap, because the grid deletes what it holds; neither pointer
    // may be used after that.
    auto* ground = new Thing(kKindAITank, 0, 9000, 9000);
    auto* second = new Thing(kKindExplosion, kFlagSecondLayer, 9000, 9000);
    Register(ground);
    Register(second);
    EXPECT_EQ(gWorldGrid.IsEmpty(), 0);
    gWorldGrid.DeleteAllObjects();
    EXPECT_EQ(gWorldGrid.IsEmpty(), 1);
}

TEST_F(WorldGridTest, FlightAcrossASquareBorderRefilesTheObject) {
    class Dart : public Projectile {
    public:
        Dart() { m_radius = 10.0f; }
    } dart;
    // The launch files the dart itself. It starts 6 units short of the border at 4096, so a
    // velocity of 20 along x crosses it in one move.
    const float at[3] = {4090.0f, 1000.0f, 100.0f};
    dart.LaunchWithVelocity(1 << 6, at, 0, 0, 0, 20.0f, 4.0f, 0.0f, 0, 0, 0);
    EXPECT_EQ(gWorldGrid.m_ground[0].m_next, &dart);
    dart.Move();
    EXPECT_EQ(gWorldGrid.m_ground[0].m_next, nullptr);
    EXPECT_EQ(gWorldGrid.m_ground[32].m_next, &dart); // column 1, row 0
    Unregister(&dart);
}

TEST_F(WorldGridTest, RenderWalkDrawsWhatTheCameraSeesButNotItsOwnObject) {
    class Seen : public StaticObject {
    public:
        Seen() : StaticObject(nullptr, 50.0f, nullptr, 0, new TestArt()) {}
        int32_t Draws() const { return static_cast<TestArt*>(m_art)->m_draws; }
    } ahead, hidden, behind, carrier;
    const float p1[3] = {65536.0f, 0.0f, 65536.0f + 8000.0f}, p2[3] = {65536.0f, 0.0f, 65536.0f - 9000.0f};
    ahead.Place(1 << 6, p1, 0, 0, 0);
    // Shares its position with the object ahead, so only the hidden flag can account for its not
    // being drawn.
    hidden.Place(2 << 6, p1, 0, 0, 0);
    hidden.m_flags |= kFlagHidden;
    behind.Place(3 << 6, p2, 0, 0, 0);
    const float p0[3] = {65536.0f, 0.0f, 65536.0f};
    carrier.Place(4 << 6, p0, 0, 0, 0);
    ObjectEyeView camera;
    // The carrier stands exactly at the eye, and naming it as the camera's object is what keeps it
    // out of the picture.
    camera.SetObject(&carrier);
    camera.m_eye[0] = 65536.0f;
    camera.m_eye[2] = 65536.0f;
    gCurrentCamera = &camera;
    RenderWorld();
    // The camera is a local, so the global pointer is cleared before it dies.
    gCurrentCamera = nullptr;
    EXPECT_EQ(ahead.Draws(), 1);
    EXPECT_EQ(hidden.Draws(), 0);
    EXPECT_EQ(behind.Draws(), 0);
    EXPECT_EQ(carrier.Draws(), 0);
    for (BasicObject* o : {static_cast<BasicObject*>(&ahead), static_cast<BasicObject*>(&hidden),
                           static_cast<BasicObject*>(&behind), static_cast<BasicObject*>(&carrier)})
        Unregister(o);
}
