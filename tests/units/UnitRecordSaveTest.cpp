// The tank's and the soldier's saved records: every state comes back whole, with mounts made again for
// the loading side, and a cut record is refused.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Battle.h"
#include "UnitFixture.h"
#include "frame/SaveStream.h"
#include "objects/GunMount.h"
#include "units/Turret.h"

namespace {

// Saves a unit to bytes, loads them into a fresh unit of the same kind and compares the two by
// saving again. The tests put units into particular states by writing their fields, and the fixed
// tick of 500 gives the saved fire and end ticks a present to lie before or after.
class UnitRecordSaveTest : public UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        battle::FileSides();
        gCurrentTick = 500;
        gCurrentPlayer = gPlayerTable[kSideImperium];
    }
    void TearDown() override {
        gCurrentPlayer = nullptr;
        UnitTest::TearDown();
    }
    static std::vector<uint8_t> Saved(BasicObject* unit) {
        std::FILE* file = std::tmpfile();
        SaveStream stream;
        stream.m_file = file;
        unit->Save(stream);
        // Save leaves the file position at the end of what it wrote, so that position is the
        // record's length.
        std::vector<uint8_t> bytes(static_cast<size_t>(std::ftell(file)));
        // A stream open for both has to be repositioned between writing and reading.
        std::rewind(file);
        EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
        std::fclose(file);
        return bytes;
    }
    // A fresh unit of the kind read from the bytes and relinked, or null (given back) when refused.
    static BasicObject* Loaded(uint8_t kind, std::vector<uint8_t> bytes) {
        // The bytes are taken by value because fmemopen wants a pointer it could write through. A
        // read past their end fails, which is how a cut record shows itself.
        Player* side = gPlayerTable[kSideImperium];
        // The fresh unit comes from the bank by kind and by the side's model number, so a
        // prototype for that pair must have been added first.
        BasicObject* unit = ObjectBank::Take(kind, static_cast<int16_t>(side->GetStat(kind, kStatModel, 0)));
        std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
        SaveStream stream;
        stream.m_file = file;
        const int32_t loaded = unit->Load(stream);
        std::fclose(file);
        // The return value and the stream's failure mark must tell the same story: a load fails
        // exactly when the stream does.
        EXPECT_EQ(loaded == 0, stream.m_failed != 0);
        if (!loaded) {
            // A refused unit never joined a side's list, so it is handed back here instead of
            // being removed.
            GiveBackSavedObject(unit);
            return nullptr;
        }
        // The unit joins its side before OnLoaded relinks it.
        side->AddObject(unit);
        unit->OnLoaded();
        return unit;
    }
    // Each state's unit saves, loads into a fresh object and saves the same bytes; every cut of its
    // record is refused.
    void ExpectRoundTrip(const char* name, BasicObject* unit) {
        SCOPED_TRACE(name);
        // The original stays in the world during the comparison, and the loaded unit is removed
        // again before the cuts are tried.
        const std::vector<uint8_t> bytes = Saved(unit);
        BasicObject* back = Loaded(unit->m_kind, bytes);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(Saved(back), bytes);
        EXPECT_EQ(back->Checksum(), unit->Checksum());
        back->Remove();
        // For a record of 100 bytes the cuts keep 1, 50 and 99; the last shows that even one
        // missing byte at the end is noticed.
        for (size_t cut : {size_t{1}, bytes.size() / 2, bytes.size() - 1}) {
            std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
            EXPECT_EQ(Loaded(unit->m_kind, part), nullptr) << cut;
        }
    }
};

TEST_F(UnitRecordSaveTest, ATankComesBackInEveryState) {
    // The enemy stays in the world throughout, so that saved references to it can be linked again
    // on loading.
    AITank* enemy = battle::PlaceTank(0, 30000.0f, 33000.0f);
    AITank* idle = battle::PlaceTank(kSideImperium, 30000.0f, 30000.0f);
    ExpectRoundTrip("idle", idle);

    AITank* driving = battle::PlaceTank(kSideImperium, 31000.0f, 30000.0f, 300);
    driving->SetGoal(31000.0f, 36000.0f);
    driving->AimTurret(700, -100);
    driving->AfterStep();
    ExpectRoundTrip("driving, turret turning", driving);

    AITank* attacking = battle::PlaceTank(kSideImperium, 32000.0f, 30000.0f);
    attacking->SetOrderOn(1, kOrderAttack, enemy);
    attacking->m_leadTarget = enemy;
    // The lead and the aim errors are written directly, so the record holds values other than
    // zero, with both signs among the errors.
    attacking->m_leadPosition[0] = 30010.0f;
    attacking->m_aimYawError = -12;
    attacking->m_aimPitchError = 7;
    attacking->m_mainMount->m_lastFireTick = 480;
    ExpectRoundTrip("attacking, leading its target", attacking);

    AITank* emerging = battle::PlaceTank(kSideImperium, 33000.0f, 30000.0f);
    const float out[3] = {33000.0f, 0.0f, 31000.0f};
    emerging->SetOrderAt(2, kOrderEmerge, nullptr, out, 0, 0, 0);
    emerging->m_lastTickInstruction = kStepEmerging;
    ExpectRoundTrip("rising from a lift", emerging);
}

TEST_F(UnitRecordSaveTest, ATurretComesBackWithItsHardPointAndItsGunMadeAgain) {
    Player* side = gPlayerTable[kSideImperium];
    // The gun's spec is filed before the turret is placed and stays filed, because loading makes
    // the mount again for the side.
    side->m_weaponSpecs[13 - 1] = battle::RecordSpec(side, kKindTurret, 0);
    battle::FileShot(side->m_weaponSpecs[13 - 1]);
    const auto model = static_cast<int16_t>(side->GetStat(kKindTurret, kStatModel, 0));
    const float extents[3] = {150.0f, 100.0f, 150.0f}, pivot[3] = {0.0f, 120.0f, 0.0f};
    // Both placing and loading a turret need this prototype; the function given with it makes each
    // new unit as a copy.
    ObjectBank::AddPrototype(
        kKindTurret, model, new Turret(extents, 200.0f, nullptr, 0, 0, 0, nullptr, pivot, pivot, pivot),
        [](const BasicObject* p) -> BasicObject* { return new Turret(static_cast<const Turret*>(p)); });
    AITank* enemy = battle::PlaceTank(0, 30000.0f, 33000.0f);
    auto* turret = battle::Place<Turret>(kSideImperium, kKindTurret, 30000.0f, 30000.0f);
    ASSERT_NE(turret, nullptr);
    ASSERT_NE(turret->m_mainMount, nullptr);
    turret->m_hardPointBuildingId = 0x1234;
    // The shot gives the turret a target without an attack order, so the target has to survive as
    // part of the turret's own record.
    turret->OnShotAt(enemy, 5);
    turret->AimTurret(300, -60);
    turret->Move();
    turret->m_mainMount->m_lastFireTick = 490;
    ExpectRoundTrip("on a hard point, engaged", turret);
    // Loaded a second time, since the round trip removes its own copy and these checks need a live
    // one.
    auto* back = static_cast<Turret*>(Loaded(kKindTurret, Saved(turret)));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_hardPointBuildingId, 0x1234);
    ASSERT_NE(back->m_mainMount, nullptr);
    // The mount must be a new object that carries the saved fire tick, not the original's pointer
    // brought back.
    EXPECT_NE(back->m_mainMount, turret->m_mainMount);
    EXPECT_EQ(back->m_mainMount->m_lastFireTick, 490);
    EXPECT_EQ(back->m_target, enemy);
    back->Remove();
}

TEST_F(UnitRecordSaveTest, ASoldierComesBackInEveryStateWithItsWeaponsMadeAgain) {
    Soldier* enemy = battle::PlaceSoldier(0, 30000.0f, 31000.0f);
    Soldier* waiting = battle::PlaceSoldier(kSideImperium, 30000.0f, 30000.0f);
    ExpectRoundTrip("waiting", waiting);

    Soldier* running = battle::PlaceSoldier(kSideImperium, 30500.0f, 30000.0f);
    running->SetGoal(34000.0f, 30000.0f);
    ExpectRoundTrip("running", running);

    Soldier* firing = battle::PlaceSoldier(kSideImperium, 31000.0f, 30000.0f);
    firing->SetOrderOn(1, kOrderAttack, enemy);
    firing->m_lastTickInstruction = kStepApproach;
    // Ten ticks ahead of the current 500, so the action is still under way when it is saved.
    firing->m_actionEndTick = 510;
    firing->m_aimPitch = -40;
    firing->m_fireLauncher = 1;
    firing->m_rifle->m_lastFireTick = 495;
    firing->m_launcher->m_ammo = 1;
    ExpectRoundTrip("firing its launcher", firing);

    Soldier* satcheling = battle::PlaceSoldier(kSideImperium, 31500.0f, 30000.0f);
    satcheling->BeginState1();
    // Written after BeginState1 so that these values stand, whatever the call itself sets.
    satcheling->m_satchelCount = 0;
    satcheling->m_satchelStage = 3;
    ExpectRoundTrip("crouched at its charge", satcheling);

    Soldier* sliding = battle::PlaceSoldier(kSideImperium, 32000.0f, 30000.0f);
    const float out[3] = {32500.0f, 0.0f, 30000.0f};
    sliding->SetOrderAt(2, kOrderEmerge, nullptr, out, 0, 0, 0);
    sliding->m_flags |= kFlagHidden;
    // The order's think and one emerging step are called directly, so the soldier is saved part of
    // the way through the order.
    sliding->ThinkOrder11();
    sliding->StepEmerging();
    ExpectRoundTrip("sliding in", sliding);

    // The loaded soldier's mounts are its own, with the saved timing and ammunition.
    auto* back = static_cast<Soldier*>(Loaded(kKindSoldier, Saved(firing)));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->m_rifle, nullptr);
    EXPECT_NE(back->m_rifle, firing->m_rifle);
    EXPECT_EQ(back->m_rifle->m_lastFireTick, 495);
    EXPECT_EQ(back->m_launcher->m_ammo, 1);
    // The target is the very same enemy object, found again in the world and not copied.
    EXPECT_EQ(back->m_orderTarget, enemy);
}

} // namespace
