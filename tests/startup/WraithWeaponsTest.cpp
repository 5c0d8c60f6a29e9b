// Every weapon of the Wraith fired in turn on the sample level by the keys a player presses: the fire
// buttons, the number keys that choose a weapon and the key that steps to the next one. The helix,
// the disc and the anvil are not the side's on a start from the command line, so the sample level is
// started from the training menu's button, with the local side's set-up record and the mission
// switches' overrides set as the customize screen sets them before a mission (`Customize`). Two
// processes play it and must agree on the checksums every 128th tick; a third, with another seed for
// the local generator (which only changes what is drawn), must agree as well.
//
// The six weapons that carry no rounds at any level are given a few at the first mission frame. The
// special-weapon power-ups load a slot chosen by the shared random table, so which of them a weapon
// gets before its turn moves with every change to the sample world that moves a draw; a weapon left
// empty by that lottery would say nothing about the weapon itself.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "SampleLevelRun.h"
#include "frontend/MainMenus.h"
#include "frontend/Shell.h"
#include "mission/LevelOverrides.h"
#include "objects/PowerUp.h"
#include "objects/WeaponMount.h"
#include "platform/process/CrtRandom.h"
#include "sides/SideLevels.h"
#include "world/ObjectKinds.h"

namespace {

constexpr int32_t kFirstWeaponLevel = 16; // the set-up record's levels of the Wraith's weapons
constexpr int32_t kPowerUpTypes = 9, kSpecialWeaponPowerUp = 4, kHealthPowerUp = 1, kRoundsPerPowerUp = 4,
                  kPowerUpEvery = 6;
constexpr int32_t kSampleLevelRow = 3; // the training menu's button for the sample level
constexpr int32_t kButtonInside = 20;  // pixels into a button from its corner
constexpr uint32_t kTrainingMenuAt = 100, kRecordAt = 250, kClickAt = 300;
constexpr uint32_t kFirstTurnMs = 6000; // the power-ups have loaded a few rounds by then
constexpr uint32_t kStepMs = 1200;
constexpr uint32_t kMissionMs = 30000; // about 940 ticks: checksums at 128 to 896
constexpr uint32_t kLocalSeed = 1, kOtherLocalSeed = 20240917;
constexpr int32_t kStartRounds = 20; // more than the half second the fire key is held spends

// One weapon's turn: the keys that choose it (none: the fire key's own weapon), the fire key, and the
// kind of what it puts into the world.
struct Turn {
    std::vector<const char*> choose;
    const char* fire;
    int32_t kind;
    const char* name;
};

// The order of the slots the keys reach: the number keys (scan codes 2 to 11 for the keys 1 to 0)
// choose the secondary weapon of their slot, the right bracket steps to the next slot the Wraith holds.
const std::vector<Turn> kTurns = {
    {{}, "LSHIFT", kKindLaserShot, "laser"},
    {{}, "LCNTRL", kKindMissile, "homing missile"},
    {{"2"}, "LCNTRL", kKindCupidMissile, "cupid"},
    {{"3"}, "LCNTRL", kKindHelixMissile, "helix"},
    {{"4"}, "LCNTRL", kKindMoleTorpedo, "mole torpedo"},
    {{"5"}, "LCNTRL", kKindFlameShot, "flame"},
    {{"6"}, "LCNTRL", kKindGroundMine, "land mine"},
    {{"7"}, "LCNTRL", kKindMortarShell, "mortar"},
    {{"8"}, "LCNTRL", kKindPowerUp, "remote health"},
    {{"RBRACKET"}, "LCNTRL", kKindSplineShot, "spline"},
    {{"9"}, "LCNTRL", kKindAntimatterDisc, "disc"},
    {{"10"}, "LCNTRL", kKindHiveMissile, "hive"},
    {{"11"}, "LCNTRL", kKindTomahawkMissile, "tomahawk"},
    {{"RBRACKET"}, "LCNTRL", kKindAnvilShot, "anvil"},
    {{"5", "RBRACKET"}, "LCNTRL", kKindMineLayerDrone, "mine layer"},
};

// The key script of all turns, from the mission's first frame.
std::string Keys() {
    std::string keys;
    auto press = [&](const char* key, uint32_t down, uint32_t up) {
        keys += std::string(keys.empty() ? "" : ",") + "key-down:" + key + "@" + std::to_string(down) +
                ",key-up:" + key + "@" + std::to_string(up);
    };
    uint32_t at = kFirstTurnMs;
    for (const Turn& t : kTurns) {
        uint32_t fireAt = at;
        for (const char* key : t.choose) {
            press(key, fireAt, fireAt + 100);
            fireAt += 200;
        }
        press(t.fire, fireAt, fireAt + 500);
        at += kStepMs;
    }
    return keys;
}

// What the customize screen sets before the mission: every weapon at its highest level, and random
// power-ups on, all of them special-weapon rounds, falling on the Wraith every few ticks. Six weapons
// (the mortar, the mine layer, the disc, the hive, the tomahawk and the anvil) carry no rounds at any
// level: those power-ups load them, and `GiveRoundsToEmptyWeapons` makes sure of their first rounds.
void Customize(SetupRecord& r) {
    for (int32_t level = kFirstWeaponLevel; level < kHumanLevelCount; ++level)
        r[level] = HumanLevelRange(level).m_highest;
    for (int32_t type = 0; type < kPowerUpTypes; ++type) {
        r[kSetupPowerUps + 2 * type] = type == kSpecialWeaponPowerUp ? 1 : 0;
        r[kSetupPowerUps + 2 * type + 1] = kRoundsPerPowerUp;
    }
    r[kSetupPowerUpRadius] = r[kSetupPowerUpRadius + 1] = 0;
    r[kSetupPowerUpInterval] = r[kSetupPowerUpInterval + 1] = kPowerUpEvery;
    gSwitchOverrides[kSwitchRandomPowerUps] = 1;
}

// Every weapon the Wraith holds without a round gets a few, the same in every process at the same
// frame, so that each turn fires whatever the power-ups happened to load.
void GiveRoundsToEmptyWeapons(Wraith& wraith) {
    for (int32_t slot = 0; slot < kWraithSlotCount; ++slot) {
        WeaponMount* mount = wraith.MountAt(slot);
        if (mount && mount->m_ammo == 0) mount->m_ammo = kStartRounds;
    }
}

// The remote health drops a repair kit, a power-up of its own type; the others fall at random.
bool IsRandomPowerUp(const BasicObject* o) {
    const auto* p = dynamic_cast<const PowerUp*>(o);
    return p && p->m_type != kHealthPowerUp;
}

struct WraithWeapons : SampleLevelRun {
    std::map<int32_t, int32_t> firstSeen; // kind -> the tick it was first in the world
    std::string local;                    // a draw of the local generator at the end
    int32_t mounts = -1;                  // the Wraith's weapon slots that hold a weapon

    void Look() {
        Player* side = LocalHumanSide();
        if (mounts < 0) {
            mounts = 0;
            for (int32_t slot = 0; slot < kWraithSlotCount; ++slot)
                mounts += LocalWraith()->MountAt(slot) != nullptr;
        }
        for (BasicObject* head : {&side->m_otherMovers, &side->m_statics, &side->m_units})
            for (BasicObject* o = head->m_sideNext; o; o = o->m_sideNext)
                if (o->m_id != 0 && !firstSeen.count(o->m_kind) && !IsRandomPowerUp(o))
                    firstSeen[o->m_kind] = gCurrentTick - 1;
    }

    std::string Outcome() const {
        std::string text;
        for (const Turn& t : kTurns) {
            const auto seen = firstSeen.find(t.kind);
            text += std::to_string(seen == firstSeen.end() ? -1 : seen->second) + " ";
        }
        return text;
    }

    // From the main menu into the training menu, the three weapons into the local set-up record, and
    // the sample level's button pressed; then the keys.
    int32_t Play(uint32_t localSeed) {
        h->At(kTrainingMenuAt, [localSeed] {
            plat::CrtSrand(localSeed);
            SendShellState(kShellTrainingMenu);
        });
        h->At(kRecordAt, [] { Customize(gLocalSetupRecords[0]); });
        const MenuButtonPlace at = MenuButtonAt(kShellTrainingMenu, kSampleLevelRow);
        const int32_t x = at.x + kButtonInside, y = at.y + kButtonInside;
        h->MouseAt(kClickAt, plat::WM_MOUSEMOVE, x, y);
        h->MouseAt(kClickAt + 40, plat::WM_LBUTTONDOWN, x, y, plat::MK_LBUTTON);
        h->MouseAt(kClickAt + 80, plat::WM_LBUTTONUP, x, y);
        const std::string keys = Keys();
        SampleLevelRun::Play play;
        play.keys = keys.c_str();
        play.mostMs = kMissionMs;
        play.start = [] { GiveRoundsToEmptyWeapons(*LocalWraith()); };
        play.look = [this] { Look(); };
        const int32_t code = RunMission(play, {"-dontshowintro"});
        local = std::to_string(plat::CrtRand());
        return code;
    }
};

TEST_F(WraithWeapons, ChildRun) {
    const char* seed = std::getenv("HALVOREN_WEAPONS_CHILD_SEED");
    if (!seed) GTEST_SKIP() << "runs only as the second process";
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    Play(static_cast<uint32_t>(std::strtoul(seed, nullptr, 10)));
    std::printf("CHECKSUMS %s\nOUTCOME %s\nLOCAL %s\n", JoinChecksums(sums).c_str(), Outcome().c_str(),
                local.c_str());
}

TEST_F(WraithWeapons, EveryWeaponFiresAndThreeProcessesAgreeWhateverTheLocalSeed) {
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    EXPECT_EQ(Play(kLocalSeed), 0);
    ASSERT_EQ(sums.size(), 7u);
    EXPECT_EQ(mounts, kWraithSlotCount) << "the Wraith lacks a weapon";
    int32_t previous = -1;
    for (const Turn& t : kTurns) {
        const auto seen = firstSeen.find(t.kind);
        ASSERT_NE(seen, firstSeen.end()) << t.name << " never fired: " << Outcome();
        // Each weapon goes into the world in its own turn, after the one before it.
        EXPECT_GT(seen->second, previous) << t.name;
        previous = seen->second;
    }

    const ChildRun same =
        RunChildTest("HALVOREN_WEAPONS_CHILD_SEED=" + std::to_string(kLocalSeed), "WraithWeapons.ChildRun");
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.Line("CHECKSUMS"), JoinChecksums(sums));
    EXPECT_EQ(same.Line("OUTCOME"), Outcome());

    const ChildRun other = RunChildTest("HALVOREN_WEAPONS_CHILD_SEED=" + std::to_string(kOtherLocalSeed),
                                        "WraithWeapons.ChildRun");
    EXPECT_EQ(other.status, 0);
    EXPECT_EQ(other.Line("CHECKSUMS"), JoinChecksums(sums));
    EXPECT_EQ(other.Line("OUTCOME"), Outcome());
    EXPECT_NE(other.Line("LOCAL"), local) << "the local generator did not take the other seed";
}

} // namespace
