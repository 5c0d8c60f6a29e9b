// The weapons soldiers, tanks, AAVs and bombers carry besides their own gun: at mission start every
// side fills them from its own tables at its level of the unit that carries them, a plain and a
// boosted record each, and the unit mounts the one that matches its boosted flag.
#include "sides/BankFixture.h"
#include "sides/SideFixture.h"
#include "sides/UnitStats.h"
#include "world/ObjectKinds.h"

namespace {

struct Armed {
    int32_t ammo, damage;
};

// The side's level entries of the carriers.
constexpr int32_t kSoldierLevel = 0, kTankLevel = 1, kAavLevel = 2, kBomberLevel = 5;

struct Weapon {
    const char* name;
    int32_t levelEntry;
    int32_t entry; // the plain record; the boosted one follows it
    uint8_t shotKind;
};

constexpr Weapon kSoldierMissile{"soldier missile", kSoldierLevel, 11, kKindTomahawkMissile};
constexpr Weapon kTankMissile{"tank missile", kTankLevel, 5, kKindTomahawkMissile};
constexpr Weapon kTorpedo{"AAV torpedo", kAavLevel, 20, kKindMoleTorpedo};
constexpr Weapon kAavLaser{"AAV laser", kAavLevel, 22, kKindLaserShot};
constexpr Weapon kBomberLaser{"bomber laser", kBomberLevel, 18, kKindLaserShot};

class CarriedWeaponsTest : public SideTest {
protected:
    void SetUp() override {
        SideTest::SetUp();
        InitUnitStats();
        bank_fixture::FilePlainPrototypes();
    }
    // Every level of the side at 0 but the one given.
    void SetLevel(int32_t side, int32_t entry, int32_t level) {
        Player* p = gPlayerTable[side];
        p->ResetLevels();
        if (auto* human = dynamic_cast<HumanPlayer*>(p)) human->SetLevel(entry, level);
        if (auto* imperium = dynamic_cast<ImperiumPlayer*>(p)) imperium->SetLevel(entry, level);
        if (auto* natives = dynamic_cast<NativePlayer*>(p)) natives->SetLevel(entry, level);
    }
};

// Stored figures: damage is ten times the tables' given number. Only the missiles count their
// rounds; every other carried weapon never runs out (-1).
TEST_F(CarriedWeaponsTest, EachSideArmsItsUnitsFromItsOwnTablesAtTheCarriersLevel) {
    constexpr int32_t kHuman = 2, kImperium = 4, kNatives = 5;
    struct Case {
        int32_t side;
        Weapon weapon;
        int32_t level;
        Armed plain, boosted;
        int32_t model;
    } cases[] = {
        // Human soldiers: one missile boosted at the first level only.
        {kHuman, kSoldierMissile, 0, {0, 250}, {1, 300}, 0},
        {kHuman, kSoldierMissile, 3, {0, 250}, {0, 450}, 0},
        {kHuman, kTankMissile, 0, {0, 0}, {1, 800}, 0},
        {kHuman, kTankMissile, 4, {0, 0}, {0, 1000}, 0},
        // Human AAVs: a torpedo only when boosted; the laser from CONDOR, or boosted from HAWK.
        {kHuman, kTorpedo, 0, {-1, 0}, {-1, 200}, 0},
        {kHuman, kTorpedo, 3, {-1, 0}, {-1, 500}, 0},
        {kHuman, kAavLaser, 1, {-1, 0}, {-1, 0}, 1},
        {kHuman, kAavLaser, 2, {-1, 0}, {-1, 100}, 1},
        {kHuman, kAavLaser, 3, {-1, 100}, {-1, 150}, 1},
        {kHuman, kBomberLaser, 0, {-1, 0}, {-1, 100}, 0},
        {kHuman, kBomberLaser, 4, {-1, 0}, {-1, 300}, 0},
        // The Imperium: a boosted soldier has its missile at every level.
        {kImperium, kSoldierMissile, 0, {0, 300}, {1, 350}, 0},
        {kImperium, kSoldierMissile, 4, {0, 300}, {1, 550}, 0},
        {kImperium, kTankMissile, 0, {0, 600}, {1, 650}, 0},
        {kImperium, kTankMissile, 3, {0, 600}, {0, 800}, 0},
        {kImperium, kTorpedo, 4, {-1, 0}, {-1, 600}, 0},
        {kImperium, kAavLaser, 1, {-1, 0}, {-1, 80}, 1},
        {kImperium, kAavLaser, 2, {-1, 80}, {-1, 120}, 1},
        {kImperium, kAavLaser, 4, {-1, 160}, {-1, 200}, 1},
        {kImperium, kBomberLaser, 3, {-1, 0}, {-1, 250}, 0},
        // The natives: Berets and Silencers carry one missile, the lower levels none.
        {kNatives, kSoldierMissile, 2, {0, 250}, {0, 250}, 0},
        {kNatives, kSoldierMissile, 3, {1, 300}, {1, 300}, 0},
        {kNatives, kSoldierMissile, 4, {1, 350}, {1, 350}, 0},
        {kNatives, kTankMissile, 0, {0, 800}, {0, 800}, 0},
        {kNatives, kTankMissile, 3, {1, 800}, {1, 800}, 0},
        {kNatives, kTorpedo, 2, {-1, 400}, {-1, 400}, 0},
        {kNatives, kAavLaser, 1, {-1, 0}, {-1, 0}, 0},
        {kNatives, kAavLaser, 2, {-1, 120}, {-1, 120}, 0},
        {kNatives, kAavLaser, 4, {-1, 160}, {-1, 160}, 0},
        {kNatives, kBomberLaser, 2, {-1, 100}, {-1, 150}, 0},
        {kNatives, kBomberLaser, 4, {-1, 200}, {-1, 250}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "side " << c.side << ", " << c.weapon.name << ", level " << c.level);
        SetLevel(c.side, c.weapon.levelEntry, c.level);
        Player* side = gPlayerTable[c.side];
        side->PrepareUnits();
        for (int32_t boosted = 0; boosted <= 1; ++boosted) {
            const WeaponSpec* spec = side->m_weaponSpecs[c.weapon.entry - 1 + boosted];
            ASSERT_NE(spec, nullptr);
            const Armed& want = boosted ? c.boosted : c.plain;
            EXPECT_EQ(spec->m_shotKind, c.weapon.shotKind) << "boosted " << boosted;
            EXPECT_EQ(spec->m_ammo, want.ammo) << "boosted " << boosted;
            EXPECT_EQ(spec->m_damage, want.damage) << "boosted " << boosted;
            EXPECT_EQ(spec->m_shotModel, c.model) << "boosted " << boosted;
        }
        side->ClearMission();
    }
}

} // namespace
