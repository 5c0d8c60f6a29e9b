// Built into both programs' test runs (tests/audio_pyxen includes this file): every named row plays
// the same sample in each, whatever its number there.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "audio/SoundList.h"

namespace {

// Holds the address of a row constant, not its number, so the number is read when the test runs
// and the table doesn't depend on the order in which files initialise their globals. The label is
// there only to name the constant in a failure message.
struct NamedRow {
    const int32_t* row;
    const char* sample;
    const char* label;
};

// One table serves both builds, with no conditional part: the constants may hold different numbers
// in each, but the sample behind each one must agree. Names are compared with their case, so
// "KSAT" and "ksat" would not match. A constant left out of this table is not checked by the first
// test.
const NamedRow kNamedRows[] = {
    {&kSoundBoom1, "boom1", "kSoundBoom1"},
    {&kSoundBoom2, "boom2", "kSoundBoom2"},
    {&kSoundBounce, "bounce1", "kSoundBounce"},
    {&kSoundSizzle, "sizzle", "kSoundSizzle"},
    {&kSoundAircraftDown, "airdie", "kSoundAircraftDown"},
    {&kSoundAavBy, "aav_by", "kSoundAavBy"},
    {&kSoundKillerSat, "KSAT", "kSoundKillerSat"},
    {&kSoundTankEngine, "tank", "kSoundTankEngine"},
    {&kSoundMissionStart, "kt001", "kSoundMissionStart"},
    {&kSoundLaserFire, "SupTank1", "kSoundLaserFire"},
    {&kSoundTankGun, "Etank1", "kSoundTankGun"},
    {&kSoundMissile3, "missile3", "kSoundMissile3"},
    {&kSoundSpline, "spline", "kSoundSpline"},
    {&kSoundTeleport, "teleport", "kSoundTeleport"},
    {&kSoundBomb, "bomb2", "kSoundBomb"},
    {&kSoundMissile2, "missile2", "kSoundMissile2"},
    {&kSoundHeavyGun, "Tfire4lo", "kSoundHeavyGun"},
    {&kSoundBurning, "FireAmb7", "kSoundBurning"},
    {&kSoundWarn75, "kt050", "kSoundWarn75"},
    {&kSoundWarn50, "kt053", "kSoundWarn50"},
    {&kSoundWarn25, "kt052", "kSoundWarn25"},
    {&kSoundOutOfAmmo, "kt051", "kSoundOutOfAmmo"},
    {&kSoundBomberEngine, "bomber1", "kSoundBomberEngine"},
    {&kSoundMoleMine, "molemine", "kSoundMoleMine"},
    {&kSoundMineThrow, "shrapgr", "kSoundMineThrow"},
    {&kSoundLightGun, "laser5", "kSoundLightGun"},
    {&kSoundBomberArrivalA, "kt505", "kSoundBomberArrivalA"},
    {&kSoundBomberArrivalB, "kt509", "kSoundBomberArrivalB"},
    {&kSoundBombsAway, "kt510", "kSoundBombsAway"},
    {&kSoundBomberShotAt, "ZQ514", "kSoundBomberShotAt"},
    {&kSoundBomberLost, "ZQ522", "kSoundBomberLost"},
    {&kSoundSoldierPlaced, "kt214", "kSoundSoldierPlaced"},
    {&kSoundSoldierEngaging, "kt203", "kSoundSoldierEngaging"},
    {&kSoundSoldierCryFirst, "ahhh", "kSoundSoldierCryFirst"},
    {&kSoundSoldierHitFirst, "ZQ223", "kSoundSoldierHitFirst"},
    {&kSoundAavArrival, "kt408", "kSoundAavArrival"},
    {&kSoundLossReport, "ZQ423", "kSoundLossReport"},
    {&kSoundSpeechCitadel, "ZQ029", "kSoundSpeechCitadel"},
    {&kSoundSpeechKillerSat, "ZQ032", "kSoundSpeechKillerSat"},
    {&kSoundSpeechPower, "KT_159", "kSoundSpeechPower"},
    {&kSoundAccept, "OK", "kSoundAccept"},
    {&kSoundRefuse, "NoWay", "kSoundRefuse"},
    {&kSoundBeep, "beep", "kSoundBeep"},
    {&kSoundKeyClick, "bleep2", "kSoundKeyClick"},
    {&kSoundSwoosh, "swoosh", "kSoundSwoosh"},
    {&kSoundPause, "pause", "kSoundPause"},
    {&kSoundCitadelStart, "citstart", "kSoundCitadelStart"},
    {&kSoundCitadelTurn, "citturn", "kSoundCitadelTurn"},
    {&kSoundDeathOdd, "TDEATH1", "kSoundDeathOdd"},
    {&kSoundDeathEven, "TDEATH2", "kSoundDeathEven"},
    {&kSoundGates, "GATES", "kSoundGates"},
    {&kSoundSplash, "SPLASH", "kSoundSplash"},
    {&kSoundClose, "close1", "kSoundClose"},
    {&kSoundLock, "kt098", "kSoundLock"},
    {&kSoundMapOpen, "kt128", "kSoundMapOpen"},
    {&kSoundSucceeded, "misssucc", "kSoundSucceeded"},
    {&kSoundFailed, "missfail", "kSoundFailed"},
    {&kSoundHeavyHit, "heavyhit", "kSoundHeavyHit"},
    {&kSoundNotAvailable, "notavail", "kSoundNotAvailable"},
    {&kSoundTab, "nready1", "kSoundTab"},
    {&kSoundRollover, "rollover", "kSoundRollover"},
    {&kSoundClick, "blip5", "kSoundClick"},
    {&kSoundShellCancel, "shellcanc", "kSoundShellCancel"},
    {&kSoundListScroll, "bnce3", "kSoundListScroll"},
    {&kSoundPanel, "panel", "kSoundPanel"},
};

#if PYXEN_BUILD
// Rows 0 to 268, the last being "TMC43".
constexpr int32_t kExpectedRows = 269;
#else
// Rows 0 to 275, seven more than the other list, which takes the last name from "TMC43" to
// "TMC50".
constexpr int32_t kExpectedRows = 276;
#endif

// Where the two lists part: the earlier one moves the interface rows up behind row 75 and stops
// before the last seven training rows.
struct FixedRow {
    // Used as an index into gSoundList without a range check of its own; the length assertions
    // that run before the lookup stand in for one.
    int32_t row;
    const char* sample;
};
// The entries pin both edges of each moved block. The eleven interface rows 143 to 153 of the
// longer list sit at 76 to 86 in the shorter one, which pushes the rows between them up by eleven:
// "ZQ420" goes from 76 to 87 and "notavail" from 142 to 153. From "TM01" at 154 on, the numbers
// meet again. A row moved in either list needs its entry here changed under the matching branch.
const FixedRow kFixedRows[] = {
    {0, "boom1"},      {75, "kt408"},   {kExpectedRows - 1, kExpectedRows == 269 ? "TMC43" : "TMC50"},
#if PYXEN_BUILD
    {76, "nready1"},   {86, "scroll4"}, {87, "ZQ420"},
    {153, "notavail"}, {154, "TM01"},
#else
    {76, "ZQ420"},    {142, "notavail"}, {143, "nready1"},
    {153, "scroll4"}, {154, "TM01"},
#endif
};

} // namespace

TEST(SoundRows, EveryNamedRowPlaysItsSample) {
    for (const NamedRow& named : kNamedRows) {
        // Both range checks are assertions because the lookup below would read outside the list on
        // a bad number. They end the whole test at the first such constant, while a wrong name is
        // only noted and the loop goes on.
        ASSERT_GE(*named.row, 0) << named.label;
        ASSERT_LT(*named.row, kSoundRows) << named.label;
        EXPECT_STREQ(gSoundList[*named.row].name, named.sample) << named.label;
    }
}

TEST(SoundRows, ListHasItsOwnLengthAndOrder) {
    // The length comes first: a list of another size would make the last fixed row, kExpectedRows
    // - 1, the wrong row or one past the end.
    ASSERT_EQ(kSoundRows, kExpectedRows);
    ASSERT_LE(kSoundRows, kSoundRowsMost);
    for (const FixedRow& fixed : kFixedRows)
        EXPECT_STREQ(gSoundList[fixed.row].name, fixed.sample) << fixed.row;
    // A script names a sound by its sample, so no two rows may share one.
    std::set<std::string> seen;
    for (int32_t row = 0; row < kSoundRows; ++row) {
        // A null name has to stop the test here, since building a std::string from a null pointer
        // is undefined.
        ASSERT_NE(gSoundList[row].name, nullptr) << row;
        // The second part of insert's result is false when the name is already in the set, so the
        // failure shows up at the later of two equal rows. Names that differ only in case count as
        // different.
        EXPECT_TRUE(seen.insert(gSoundList[row].name).second) << gSoundList[row].name;
    }
    // "TMC44" would follow the shorter list's last sample, so it tells the two lists apart by
    // content and not just by length.
    EXPECT_EQ(seen.count("TMC44"), kExpectedRows == 269 ? 0u : 1u);
}
