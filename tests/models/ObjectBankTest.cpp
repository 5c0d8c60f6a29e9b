#include <cstdlib>
#include <filesystem>

#include "EndedProcess.h"
#include "ModelFilesTest.h"
#include "frame/AppState.h"
#include "frame/Bitmaps.h"
#include "frame/ExitCodes.h"
#include "frame/ResourcePack.h"
#include "platform/process/Process.h"
#include "render/CollisionSphere.h"
#include "render/ModelArt.h"
#include "render/ModelBitmapCache.h"
#include "sides/NativePlayer.h"
#include "units/AI.h"
#include "world/Mover.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"

namespace {

class ObjectBankTest : public ModelFilesTest {
protected:
    void SetUp() override {
        ModelFilesTest::SetUp();
        ResetModelBitmapCache();
        plat::SetTerminateThrows(true);
    }
    void TearDown() override {
        gGamePhase = 0;
        ObjectBank::FreeAll();
        FreeModelBitmapCache();
        FreeAllBitmaps();
        OpenResourcePackAt(nullptr);
        plat::SetTerminateThrows(false);
        ModelFilesTest::TearDown();
    }
    // The generated sample models, when datagen has written them.
    bool UseFixtures() {
        const char* folder = std::getenv("HALVOREN_FIXTURES");
        if (!folder || !std::filesystem::exists(std::filesystem::path(folder) / "models2")) return false;
        plat::Fs().SetRoot(folder);
        OpenResourcePackAt((std::filesystem::path(folder) / "halvoren.cln").c_str());
        return true;
    }
    static int32_t ExitCodeOf(void (*call)()) {
        try {
            call();
        } catch (const plat::ProcessExit& e) {
            return e.code;
        }
        return -1;
    }
};

} // namespace

TEST_F(ObjectBankTest, InstancesComeBackLastInFirstOutAndOneIsMadeWhenTheListIsEmpty) {
    ObjectBank::AddPrototype(kKindUpgradeCarrier, 0, new Mover(), CopyMover);
    ObjectBank::MakeInstances(kKindUpgradeCarrier, 0, 1);
    BasicObject* prototype = ObjectBank::FindPrototype(kKindUpgradeCarrier, 0);
    BasicObject* only = static_cast<BasicObject*>(prototype->m_next);
    EXPECT_EQ(ObjectBank::Take(kKindUpgradeCarrier, 0), only);
    EXPECT_EQ(prototype->m_next, nullptr);
    EXPECT_EQ(only->m_next, nullptr);
    EXPECT_EQ(only->m_prev, nullptr);

    BasicObject* a = only;
    BasicObject* b = ObjectBank::Take(kKindUpgradeCarrier, 0);
    BasicObject* c = ObjectBank::Take(kKindUpgradeCarrier, 0);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(b, a);
    for (BasicObject* o : {a, b, c}) { // given back as the world's removal does: at the front
        o->m_prev = prototype;
        o->m_next = prototype->m_next;
        if (prototype->m_next) prototype->m_next->m_prev = o;
        prototype->m_next = o;
    }
    EXPECT_EQ(ObjectBank::Take(kKindUpgradeCarrier, 0), c);
    EXPECT_EQ(ObjectBank::Take(kKindUpgradeCarrier, 0), b);
    EXPECT_EQ(ObjectBank::Take(kKindUpgradeCarrier, 0), a);
    for (BasicObject* o : {a, b, c}) delete o;
}

// Instances given back and made go to the front of the free list alike, so the next call-in gets
// the last one; every machine must hand out the same instance.
TEST_F(ObjectBankTest, ReturnedAndMadeInstancesAreTakenLastFirst) {
    ObjectBank::AddPrototype(kKindUpgradeCarrier, 0, new Mover(), CopyMover);
    BasicObject* prototype = ObjectBank::FindPrototype(kKindUpgradeCarrier, 0);
    BasicObject* a = ObjectBank::Take(kKindUpgradeCarrier, 0);
    BasicObject* b = ObjectBank::Take(kKindUpgradeCarrier, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->m_id = 0x41;
    b->m_id = 0x82;
    ObjectBank::Return(a);
    ObjectBank::Return(b);
    EXPECT_EQ(a->m_id, 0);
    EXPECT_EQ(b->m_id, 0);
    EXPECT_EQ(b->m_prev, prototype);
    EXPECT_EQ(a->m_prev, b);
    ObjectBank::MakeInstances(kKindUpgradeCarrier, 0, 1);
    auto* made = static_cast<BasicObject*>(prototype->m_next);
    ASSERT_NE(made, a);
    ASSERT_NE(made, b);
    EXPECT_EQ(ObjectBank::Take(kKindUpgradeCarrier, 0), made);
    EXPECT_EQ(ObjectBank::Take(kKindUpgradeCarrier, 0), b);
    EXPECT_EQ(ObjectBank::Take(kKindUpgradeCarrier, 0), a);
    EXPECT_EQ(prototype->m_next, nullptr);

    // The one made is given back like any other: in front of those given back before it.
    ObjectBank::Return(a);
    ObjectBank::Return(made);
    EXPECT_EQ(ObjectBank::Take(kKindUpgradeCarrier, 0), made);
    EXPECT_EQ(ObjectBank::Take(kKindUpgradeCarrier, 0), a);

    // Nothing, or an object the bank did not make, leaves the list as it is.
    Mover loose;
    ObjectBank::Return(nullptr);
    ObjectBank::Return(&loose);
    EXPECT_EQ(prototype->m_next, nullptr);
    EXPECT_EQ(loose.m_prev, nullptr);
    for (BasicObject* o : {a, b, made}) delete o;
}

TEST_F(ObjectBankTest, SingleKindsIgnoreTheIndexAndBadIndicesGiveNone) {
    Mover* explosion = new Mover();
    ObjectBank::AddPrototype(kKindExplosion, 0, explosion, CopyMover);
    EXPECT_EQ(ObjectBank::FindPrototype(kKindExplosion, 7), explosion);
    BasicObject* first = ObjectBank::Take(kKindExplosion, 0);
    BasicObject* second = ObjectBank::Take(kKindExplosion, 7);
    EXPECT_EQ(first->m_prototype, explosion);
    EXPECT_EQ(second->m_prototype, explosion);
    delete first;
    delete second;

    EXPECT_EQ(ObjectBank::MakePrototype(kKindAITank, -1), nullptr);
    EXPECT_EQ(ObjectBank::FindPrototype(kKindAITank, 11), nullptr); // eleven tanks: 0 to 10
    EXPECT_EQ(ObjectBank::MakePrototype(kKindUnitBuildingGroup, 0), nullptr);
    ObjectBank::MakeInstances(kKindUnitBuildingGroup, 0, 3); // not a kind of the bank: nothing
    // The effects build their art from their sprite sequences, and without the sprite files the game
    // ends as a sequence does; the beams build theirs round a picture, and without it the game ends too.
    EXPECT_EQ(ExitCodeOf([] {
                  ProcessEndScope ending;
                  ObjectBank::Take(kKindSplineShot, 0);
              }),
              kExitNoBeamTexture);
    EXPECT_EQ(ExitCodeOf([] {
                  ProcessEndScope ending; // the sequences made before the exit stay, as in the program
                  ObjectBank::Take(kKindDebrisChunk, 0);
              }),
              kExitSequenceFrameMissing);
}

TEST_F(ObjectBankTest, NoPrototypeIsMadeDuringPlay) {
    ObjectBank::AddPrototype(kKindUpgradeCarrier, 0, new Mover(), CopyMover);
    gGamePhase = kPhaseMission;
    EXPECT_EQ(ObjectBank::MakePrototype(kKindAITank, -1), nullptr);
    EXPECT_EQ(ExitCodeOf([] { ObjectBank::MakePrototype(kKindUpgradeCarrier, 0); }), kExitPrototypeInPlay);
    // Taking one while the list is empty costs one instance, not a prototype.
    BasicObject* o = ObjectBank::Take(kKindUpgradeCarrier, 0);
    EXPECT_NE(o, nullptr);
    delete o;
}

// Whether a kind can be made at all is asked before the rule that nothing is made during play: a
// kind the bank cannot make is refused with a debug text, and the game goes on.
TEST_F(ObjectBankTest, AKindTheBankCannotMakeIsRefusedBeforeThePlayRule) {
    gGamePhase = kPhaseMission;
    struct Case {
        uint8_t kind;
        int16_t model;
        const char* text;
    };
    const Case cases[] = {
        {kKindUnitBuildingGroup, 0, "cannot make kind 254"}, // not a kind of the bank
        {kKindAITank, 11, "no model index 11 for kind 33"},  // eleven tanks: 0 to 10
    };
    for (const Case& c : cases) {
        Reports().clear();
        BasicObject* made = reinterpret_cast<BasicObject*>(1);
        try {
            made = ObjectBank::MakePrototype(c.kind, c.model);
        } catch (const plat::ProcessExit& e) {
            ADD_FAILURE() << "kind " << int(c.kind) << " ended the game with " << e.code;
        }
        EXPECT_EQ(made, nullptr) << int(c.kind);
        EXPECT_TRUE(Reported(c.text)) << int(c.kind);
        EXPECT_EQ(ObjectBank::Take(c.kind, c.model), nullptr) << int(c.kind);
    }
}

TEST_F(ObjectBankTest, AMissingModelFileEndsTheGameUnlessTheKindCameFromAFile) {
    EXPECT_EQ(ExitCodeOf([] { ObjectBank::MakePrototype(kKindBomb, 0); }), kExitMissingModelFile);
    EXPECT_TRUE(Reported("models2\\wbo1mdl.sdf"));
    // What a saved game names is tried: the kind is refused, the slot stays empty for the next try.
    Reports().clear();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ExitCodeOf([] { EXPECT_EQ(ObjectBank::TryMakePrototype(kKindBomb, 0), nullptr); }), -1);
        EXPECT_EQ(ObjectBank::FindPrototype(kKindBomb, 0), nullptr);
    }
    EXPECT_TRUE(Reported("models2\\wbo1mdl.sdf"));
}

TEST_F(ObjectBankTest, PrototypesAreBuiltFromTheSampleModelsAndBuiltAgainAfterFreeAll) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    for (int round = 0; round < 2; ++round) {
        BasicObject* tank = ObjectBank::MakePrototype(kKindAITank, 0);
        ASSERT_NE(tank, nullptr);
        EXPECT_EQ(tank->m_kind, kKindAITank);
        EXPECT_EQ(tank->m_sphereCount, 3); // base, turret and gun
        auto* model = static_cast<ModelArt*>(tank->m_art);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->CountMeshes(), 3);
        EXPECT_EQ(ObjectBank::MakePrototype(kKindAITank, 0), tank);

        // Count 0 makes only the prototype.
        ObjectBank::MakeInstances(kKindWraith, 0, 0);
        BasicObject* wraith = ObjectBank::FindPrototype(kKindWraith, 0);
        ASSERT_NE(wraith, nullptr);
        EXPECT_EQ(wraith->m_next, nullptr);
        EXPECT_TRUE(wraith->m_art->m_drawFlags & kDrawBoxShadow);
        EXPECT_EQ(ObjectBank::GunPorts(kKindWraith, 0)->count, 4);

        BasicObject* hall = ObjectBank::MakePrototype(kKindInfantryUpgrade, 4);
        ASSERT_NE(hall, nullptr);
        EXPECT_GT(hall->m_radius, 0.0f);

        BasicObject* instance = ObjectBank::Take(kKindAITank, 0);
        ASSERT_NE(instance, nullptr);
        auto* copy = static_cast<ModelArt*>(instance->m_art);
        EXPECT_EQ(copy->m_mesh->m_vertices, model->m_mesh->m_vertices);
        delete instance;

        ObjectBank::FreeAll();
        EXPECT_EQ(ObjectBank::FindPrototype(kKindAITank, 0), nullptr);
        EXPECT_EQ(ObjectBank::FindPrototype(kKindWraith, 0), nullptr);
        FreeModelBitmapCache();
        ResetModelBitmapCache();
    }
}

// The soldier's prototype is built in the bank: a sprite the size of a man with a pack, three spheres
// stacked up its body.
TEST_F(ObjectBankTest, TheSoldierIsBuiltToItsSize) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    BasicObject* soldier = ObjectBank::MakePrototype(kKindSoldier, 0);
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(soldier->m_halfExtents[0], 218.75f);
    EXPECT_EQ(soldier->m_halfExtents[1], 140.0f);
    EXPECT_EQ(soldier->m_halfExtents[2], 175.0f);
    EXPECT_EQ(soldier->m_radius, 218.75f);
    ASSERT_EQ(soldier->m_sphereCount, 3);
    const float heights[3] = {-109.375f, 0.0f, 109.375f};
    for (int32_t i = 0; i < 3; ++i) {
        const CollisionSphere& sphere = soldier->m_spheres[i];
        EXPECT_EQ(sphere.m_centre[0], 0.0f) << i;
        EXPECT_EQ(sphere.m_centre[1], heights[i]) << i;
        EXPECT_EQ(sphere.m_centre[2], 0.0f) << i;
        EXPECT_EQ(sphere.m_radius, 109.375f) << i;
        for (float half : sphere.m_halfExtents) EXPECT_EQ(half, 109.375f) << i;
    }
}

// The bank's objects of the unit kinds are units: they think, their side keeps them in its unit list,
// and a script's count of the kind finds them.
TEST_F(ObjectBankTest, UnitKindsAreMadeAsUnitsThatTheirSideCounts) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    for (uint8_t kind : {kKindAITank, kKindTurret, kKindSamSite, kKindLightTurret, kKindBomber, kKindAav,
                         kKindHeavyTurret, kKindConvoyTruck}) {
        NativePlayer side(kSideNatives);
        BasicObject* unit = ObjectBank::Take(kind, 0);
        ASSERT_NE(unit, nullptr) << int(kind);
        EXPECT_NE(dynamic_cast<AI*>(unit), nullptr) << int(kind);
        EXPECT_TRUE(unit->m_flags & kFlagUnit) << int(kind);
        side.AddObject(unit);
        EXPECT_EQ(side.m_units.m_sideNext, unit) << int(kind);
        EXPECT_EQ(side.CountObjects(kind), 1) << int(kind);
        delete unit;
    }
    // Other moving kinds stay plain movers.
    BasicObject* carrier = ObjectBank::Take(kKindUpgradeCarrier, 0);
    ASSERT_NE(carrier, nullptr);
    EXPECT_FALSE(carrier->m_flags & kFlagUnit);
    delete carrier;
}
