/*
 * Checks a teleporter and its pad from placement through ownership, spraying and script control to
 * saving and loading. The fixture lays flat ground, places a pad, sets up a teleporter linked to
 * it and gives both to one side, with no owner at first. Owner and active flag are the shared
 * state: together they decide whom it carries, while the owner alone sets the pad's colours. The
 * save tests compare or patch the raw record, load it into a second teleporter and check its links
 * after OnLoaded.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstring>

#include "EffectsFixture.h"
#include "SavedRecord.h"
#include "frame/SaveStream.h"
#include "mission/ScriptNames.h"
#include "mission/ScriptServices.h"
#include "objects/ParticleSpray.h"
#include "objects/TeleportExplosion.h"
#include "objects/Teleporter.h"
#include "objects/TeleporterPad.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"

using namespace effects;

namespace {

// The side whose lists hold the pad and the teleporter. It is not the owner: the tests hand
// ownership to sides 2 and 3 while both objects stay here.
constexpr int32_t kHolder = 5;
constexpr int16_t kGround = 800;

class TeleporterTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        MakeGround(0);
        // Every cell gets the same height, so the expected heights don't depend on where an object
        // is placed.
        for (int32_t i = 0; i < kTerrainSize * kTerrainSize; ++i) gTerrainCells[i].height = kGround;
        const float padExtents[3] = {300.0f, 20.0f, 300.0f};
        m_pad = new TeleporterPad(padExtents, 300.0f, nullptr, 0, new TestArt());
        m_pad->m_kind = kKindTeleporterPad;
        // Not const, because Setup writes the trigger's height back into it. The 5000 given here
        // is replaced, which the first test checks through m_source1.
        float source[3] = {30000.0f, 5000.0f, 30000.0f};
        m_pad->Place(gPlayerTable[kHolder]->NewObjectId(), source, 0, 0, 0);
        m_teleporter = new Teleporter();
        const float destination[3] = {60000.0f, 123.0f, 50000.0f};
        m_teleporter->Setup(gPlayerTable[kHolder]->NewObjectId(), source, destination, m_pad);
        m_source1 = source[1];
        gPlayerTable[kHolder]->AddObject(m_pad);
        gPlayerTable[kHolder]->AddObject(m_teleporter);
        // Starts every test unowned, with the neutral colours on the pad.
        m_teleporter->SetOwner(nullptr);
    }
    int32_t Sprays() { return static_cast<int32_t>(MadeBy<ParticleSpray>(kHolder).size()); }

    TeleporterPad* m_pad = nullptr;
    Teleporter* m_teleporter = nullptr;
    float m_source1 = 0.0f;
};

TEST_F(TeleporterTest, ThePadLiesOnTheGroundAndTheTriggerFloatsAboveIt) {
    // The pad's half height of 20 lifts its centre to 820 over ground at 800.
    EXPECT_FLOAT_EQ(m_pad->m_position[1], kGround + 20.0f);
    EXPECT_FLOAT_EQ(m_teleporter->m_position[1], kGround + Teleporter::kHover);
    EXPECT_FLOAT_EQ(m_source1, kGround + Teleporter::kHover); // written back to the caller
    EXPECT_EQ(m_teleporter->m_active, 1);
    EXPECT_EQ(m_teleporter->m_flags & (kFlagSecondLayer | kFlagNeverTarget),
              kFlagSecondLayer | kFlagNeverTarget);
    EXPECT_EQ(std::memcmp(m_pad->m_art->m_colours, kNeutralTeleporterColours, 4), 0);
}

// An inactive teleporter carries nobody. An active one carries any side while it has no owner, and
// otherwise just its owner's side: owned by side 2, it takes side 2 and refuses side 0.
TEST_F(TeleporterTest, ItCarriesTheOwnersWraithOrAnyoneWhileUnownedAndOnlyWhileActive) {
    struct Case {
        int32_t active;
        int32_t owner; // -1 none
        int32_t wraithSide;
        bool carried;
    } cases[] = {
        {1, -1, 0, true}, {1, -1, 3, true},  {1, 2, 2, true},
        {1, 2, 0, false}, {0, -1, 0, false}, {0, 2, 2, false},
    };
    for (const Case& c : cases) {
        m_teleporter->m_active = c.active;
        m_teleporter->SetOwner(c.owner < 0 ? nullptr : gPlayerTable[c.owner]);
        EXPECT_EQ(m_teleporter->Carries(c.wraithSide), c.carried)
            << c.active << " " << c.owner << " " << c.wraithSide;
        // The pad's colours follow the owner even in the inactive cases, so switching a teleporter
        // off doesn't hide whose it is.
        const uint8_t* colours =
            c.owner < 0 ? kNeutralTeleporterColours : gPlayerTable[c.owner]->m_artColours;
        EXPECT_EQ(std::memcmp(m_pad->m_art->m_colours, colours, 4), 0); // whether active or not
    }
}

TEST_F(TeleporterTest, ItSpraysOnlyWhileActiveAndSeenWithARippleOfEightyTicks) {
    Tick();
    EXPECT_EQ(Sprays(), 2);
    // The ripple moves by 2 a tick and turns at -40 and 40. Falling from 0 it reaches -40 at tick
    // 20, 40 at tick 60 and -40 again at tick 100.
    EXPECT_EQ(m_teleporter->m_ripple, -2);
    Tick(19);
    EXPECT_EQ(m_teleporter->m_ripple, -40);
    Tick(40);
    EXPECT_EQ(m_teleporter->m_ripple, 40);
    Tick(40);
    EXPECT_EQ(m_teleporter->m_ripple, -40);
    // The spin gains 20 a tick and wraps at 1024: after 100 ticks 2000 becomes 976.
    EXPECT_EQ(m_teleporter->m_spin, (100 * 20) & 0x3ff);

    // A spray lives 23 ticks, so after 30 only new ones are left.
    const int32_t ripple = m_teleporter->m_ripple;
    SetSeen(false);
    Tick(30);
    EXPECT_EQ(Sprays(), 0);
    // The ripple stands still while nobody sees the teleporter, and isn't caught up later.
    EXPECT_EQ(m_teleporter->m_ripple, ripple);
    EXPECT_TRUE(m_teleporter->Carries(0)); // unseen, it still carries
    SetSeen(true);
    ScriptServices().SetTeleporterActive(m_teleporter, 0);
    Tick(30);
    EXPECT_EQ(Sprays(), 0);
    ScriptServices().SetTeleporterActive(m_teleporter, 1);
    Tick();
    EXPECT_EQ(Sprays(), 2);
}

TEST_F(TeleporterTest, ScriptActionsTouchOnlyTeleporters) {
    Target tank(kKindAITank, 1, 40000.0f, 40000.0f);
    // Its kind alone would pass for a teleporter, so the script actions need more than the kind to
    // tell it apart. For the tank and this one the test makes no expectation beyond the calls
    // returning.
    Target fake(kKindTeleporter, 1, 40000.0f, 41000.0f); // of the kind but no teleporter
    ScriptServices services;
    services.SetTeleporterActive(&tank, 0);
    services.SetTeleporterOwner(&fake, gPlayerTable[2]);
    services.SetTeleporterOwner(m_teleporter, gPlayerTable[2]);
    EXPECT_EQ(m_teleporter->m_owner, gPlayerTable[2]);
    services.SetTeleporterActive(m_teleporter, 0);
    EXPECT_EQ(m_teleporter->m_active, 0);
}

// What a script sends out goes through the teleport effect: the object is marked leaving at once and
// goes on the effect's 18th tick, when its names learn it left.
TEST_F(TeleporterTest, AScriptedRemovalRunsThroughTheEffect) {
    ObjectBank::AddPrototype(kKindTeleportExplosion, 0, new TeleportExplosion(), CopyOf<TeleportExplosion>);
    // The second hook is the one for departures. It sets the flag on the script name that is
    // checked below.
    SetTeleportHooks(nullptr, MarkTeleportedOut);
    // The tables have to exist before a name is registered in them.
    CreateScriptTables();
    Target leaving(kKindAITank, 1, 40000.0f, 40000.0f);
    RegisterScriptName("leaving", &leaving);
    // Kept aside because the object's own id turns to 0 once it has left the world.
    const int32_t id = leaving.m_id;
    ScriptServices().TeleportOut(&leaving);
    EXPECT_NE(leaving.m_flags & kFlagLeavingWorld, 0u);

    Tick(TeleportExplosion::kTransferTicks);
    EXPECT_EQ(leaving.m_id, id) << "gone early";
    EXPECT_EQ(FindScriptName("leaving")->flags & kScriptNameTeleportedOut, 0);
    Tick();
    EXPECT_EQ(leaving.m_id, 0);
    EXPECT_NE(FindScriptName("leaving")->flags & kScriptNameTeleportedOut, 0);

    // The tables and hooks are global, so they are put back before the next test runs.
    FreeScriptTables();
    SetTeleportHooks(nullptr, nullptr);
}

// The record: 24 raw bytes (destination, active flag, pad id, owner's side index) ahead of the tagged
// base record. A teleporter read from it sprays from the start again: spin and ripple 0, falling.
TEST_F(TeleporterTest, ItsRecordIs24RawBytesThenTheBaseRecord) {
    m_teleporter->SetOwner(gPlayerTable[3]);
    // Moves the spin to 13 * 20 = 260, so that the 0 found after loading shows a reset and not an
    // untouched value.
    Tick(13);
    ASSERT_NE(m_teleporter->m_spin, 0);
    std::vector<uint8_t> record;
    for (float d : {60000.0f, 123.0f, 50000.0f}) PutRaw32(record, std::bit_cast<uint32_t>(d));
    PutRaw32(record, 1);
    PutRaw32(record, static_cast<uint32_t>(m_pad->m_id));
    PutRaw32(record, 3);
    // The base part is written field by field in its expected order, so a changed order or width
    // in Save makes the byte comparison fail.
    const std::vector<uint8_t> base = RecordOf([&](SaveStream& s) {
        s.WriteLong(m_teleporter->m_id);
        s.WriteFloatArray(m_teleporter->m_position, 3);
        s.WriteShort(m_teleporter->m_roll).WriteShort(m_teleporter->m_pitch).WriteShort(m_teleporter->m_yaw);
        s.WriteInt(m_teleporter->m_hitPoints).WriteInt(m_teleporter->m_damageReduction);
        s.WriteInt(m_teleporter->m_armourLevel);
    });
    record.insert(record.end(), base.begin(), base.end());
    EXPECT_EQ(RecordOf([&](SaveStream& s) { m_teleporter->Save(s); }), record);

    auto* loaded = new Teleporter();
    ASSERT_TRUE(LoadsWhole(record, [&](SaveStream& s) { return loaded->Load(s); }));
    loaded->OnLoaded();
    EXPECT_EQ(loaded->m_destination[0], 60000.0f);
    EXPECT_EQ(loaded->m_destination[2], 50000.0f);
    EXPECT_EQ(loaded->m_active, 1);
    EXPECT_EQ(loaded->m_pad, m_pad);
    EXPECT_EQ(loaded->m_owner, gPlayerTable[3]);
    EXPECT_EQ(loaded->m_id, m_teleporter->m_id);
    EXPECT_EQ(loaded->m_spin, 0);
    EXPECT_EQ(loaded->m_ripple, 0);
    EXPECT_EQ(loaded->m_rippleRising, 0);
    // The copy carries the same id as the live teleporter, so it is unregistered before it is
    // deleted.
    Unregister(loaded);
    delete loaded;
}

TEST_F(TeleporterTest, ASaveRelinksPadAndOwnerAndAnythingUnnamedRelinksToNone) {
    m_teleporter->SetOwner(gPlayerTable[2]);
    m_teleporter->SetActive(0);
    Tick(7);
    std::FILE* file = std::tmpfile();
    SaveStream out;
    out.m_file = file;
    m_teleporter->Save(out);
    ASSERT_FALSE(out.m_failed);

    // Zeros for both arguments load the record as it stands. Anything else overwrites both fields
    // in the file for good, so each later call has to give both values again.
    auto load = [&](int32_t padId, int32_t owner) {
        if (padId != 0 || owner != 0) {
            // Patch the raw pad id and side index of the record.
            uint8_t fields[8];
            // Both values are laid down lowest byte first, as the record holds them.
            for (int32_t i = 0; i < 4; ++i) fields[i] = static_cast<uint8_t>(padId >> (8 * i));
            for (int32_t i = 0; i < 4; ++i) fields[4 + i] = static_cast<uint8_t>(owner >> (8 * i));
            // The pad id starts at byte 16, after 12 bytes of destination and 4 of active flag.
            // The owner's side index follows at byte 20.
            std::fseek(file, 16, SEEK_SET);
            std::fwrite(fields, 1, 8, file);
        }
        std::rewind(file);
        SaveStream in;
        in.m_file = file;
        auto* copy = new Teleporter();
        EXPECT_EQ(copy->Load(in), 1);
        copy->OnLoaded();
        return copy;
    };
    Teleporter* same = load(0, 0);
    EXPECT_EQ(same->m_pad, m_pad);
    EXPECT_EQ(same->m_owner, gPlayerTable[2]);
    EXPECT_EQ(same->m_active, 0);
    EXPECT_FLOAT_EQ(same->m_destination[1], 123.0f);
    EXPECT_EQ(same->m_ripple, 0);
    EXPECT_EQ(same->m_spin, 0);
    Unregister(same);
    delete same;
    // The cases are an id nobody has, two side indexes that give no owner, and the teleporter's
    // own id, which names an object that is no pad. A bad pad id leaves the owner linked, and a
    // bad owner leaves the pad linked.
    for (auto [padId, owner] : {std::pair{0x7fffff05, 2}, std::pair{m_pad->m_id, 6},
                                std::pair{m_pad->m_id, -7}, std::pair{m_teleporter->m_id, 2}}) {
        Teleporter* loaded = load(padId, owner);
        EXPECT_EQ(loaded->m_pad, padId == m_pad->m_id ? m_pad : nullptr) << padId;
        EXPECT_EQ(loaded->m_owner, owner == 2 ? gPlayerTable[2] : nullptr) << owner;
        Unregister(loaded);
        delete loaded;
    }
    std::fclose(file);
}

} // namespace
