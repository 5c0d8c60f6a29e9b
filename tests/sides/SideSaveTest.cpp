// A side's record in a saved game: what is written, what a fresh side reads back, and what a cut
// or damaged record is refused for.
#include <algorithm>
#include <climits>
#include <functional>
#include <set>

#include "sides/SaveFixture.h"

namespace {

// One object put on a side before the save, with what the loaded side must make of it.
struct Placed {
    uint8_t kind;
    uint32_t extraFlags;
    int32_t subtype;
    bool kept; // whether the save keeps it
};

struct RoundTrip {
    const char* name;
    int32_t side;
    // Placed in this order, so the side's lists end up holding them in reverse.
    std::vector<Placed> objects;
    std::vector<int32_t> citadels; // owned, in chain order
};

// The cases differ in which parts of the record are filled. The citadel chain 2, 0, 3 neither
// rises nor falls, so a load that sorted or reversed it would be noticed.
const RoundTrip kRoundTrips[] = {
    {"natives with every list",
     5,
     {{64, 0, 0, true},
      {33, 0x20000, 0, false}, // leaving through a teleporter
      {39, 0, 0, true},
      {119, 0, 2, true},
      {9, 0, 0, true}, // a ground mine, kept though no structure
      {96, 0x20000, 0, false},
      {176, 0, 5, true},
      {160, 0, 0, true},
      {2, 0, 0, false},  // a shot
      {16, 0, 0, false}, // a power-up
      {65, 0, 0, false}, // an explosion
      {69, 0, 0, false}, // a teleport in flight
      {42, 0, 0, true},
      {11, 0, 0, true}},
     {}},
    {"imperium without citadels", 4, {{38, 0, 0, true}, {128, 0, 0, true}}, {}},
    {"human side with citadels", 0, {{34, 0, 0, true}, {136, 0, 0, true}}, {2, 0, 3}},
    {"empty side", 1, {}, {}},
};

// Fills a side, saves it, loads the record into a fresh side and compares snapshots. The expected
// object lists come from the case table and not from a snapshot of the saved side, so an object
// wrongly kept or dropped is caught.
TEST_F(SideSaveTest, FreshSideReadsBackEveryField) {
    for (const RoundTrip& c : kRoundTrips) {
        SCOPED_TRACE(c.name);
        SaveServices services;
        Player& side = *gPlayerTable[c.side];
        side.SetActive();
        SideSnapshot expected;
        for (const Placed& p : c.objects) {
            SavedPiece* piece = Place(c.side, p.kind, p.extraFlags, p.subtype);
            if (!p.kept) continue;
            // The id and hit points are given out by Place, so they are taken from the live
            // object. Below, kFlagUnit is tested ahead of kFlagMoves because a unit can carry both
            // flags and belongs only in the unit list.
            const SideSnapshot::Object o{p.kind, piece->m_id, piece->m_hitPoints, p.subtype};
            (piece->m_flags & kFlagUnit    ? expected.units
             : piece->m_flags & kFlagMoves ? expected.movers
                                           : expected.statics)
                .push_back(o);
        }
        // The lists are kept newest first; the save keeps that order.
        for (auto* list : {&expected.units, &expected.statics, &expected.movers})
            std::reverse(list->begin(), list->end());
        // It leaves the counter beyond the highest id in use, so a load that worked the counter
        // out from the objects would come out too low.
        side.NewObjectId(); // a serial handed out to an object that has since gone
        side.m_stats.Reset();
        side.m_stats.m_succeeded = 1;
        side.m_stats.m_creditsEarned = 4321 + c.side;
        for (int32_t g = 0; g < kStatGroupCount; ++g) {
            // Kills rise and losses fall from group to group, so counters read back in the wrong
            // order do not match.
            side.m_stats.m_kills[g] = g + c.side;
            side.m_stats.m_losses[g] = 20 - g;
        }
        for (int32_t col = 0; col < kSideCount; ++col) gAlliances[c.side][col] = (col + c.side) % 2;
        // Only these sides have credits and owned citadels; for the natives the cast gives null
        // and the block is skipped.
        if (auto* citadelSide = dynamic_cast<CitadelPlayer*>(&side)) {
            citadelSide->m_credits = 777 + c.side;
            // Taken last first, so the list (newest first) runs as the case gives it.
            for (auto n = c.citadels.rbegin(); n != c.citadels.rend(); ++n)
                citadelSide->AddOwnedCitadel(&services.m_citadels[*n]);
        }
        const SideSnapshot before = Snap(side);
        expected.serial = before.serial;
        expected.succeeded = 1;
        expected.aborted = 1; // not saved: the per-mission reset before the load gives it
        expected.creditsEarned = before.creditsEarned;
        expected.counters = before.counters;
        expected.alliances = before.alliances;
        expected.credits = before.credits;
        expected.citadels = c.citadels;
        services.Mark();
        Save(side);
        // Wiping after the save means that whatever CitadelsRead finds later came out of the
        // record.
        services.WipeMarkers();

        Player& fresh = Fresh(c.side);
        fresh.SetActive();
        ASSERT_EQ(Load(fresh), 1);
        EXPECT_EQ(m_failed, 0);
        EXPECT_EQ(Snap(fresh), expected);
        // Citadel records are read last number first, the order they were written in: each citadel
        // gets its own back.
        std::vector<int32_t> read = c.citadels;
        // The snapshot already compared the chain order. Here it only matters which citadels were
        // read, so 2, 0, 3 is compared as 0, 2, 3.
        std::sort(read.begin(), read.end());
        EXPECT_EQ(services.CitadelsRead(), read);
        // An id is the serial shifted above the side number, so the first new id must use exactly
        // the saved counter.
        const int32_t next = fresh.NewObjectId();
        EXPECT_EQ(next, (before.serial << kIdSideBits) | c.side) << "ids go on with the saved series";
        fresh.ClearMission();
        for (Citadel& citadel : services.m_citadels) citadel.m_owner = nullptr;
    }
}

// Reads the head of the record value by value: credits, citadel count, then at once the serial
// counter. An array written for zero citadels would sit between the last two and upset the third
// read.
TEST_F(SideSaveTest, SideWithoutCitadelsWritesNoNumberArray) {
    Player& side = *gPlayerTable[kSideImperium];
    static_cast<CitadelPlayer&>(side).m_credits = 5;
    Save(side);
    std::rewind(m_file);
    SaveStream in;
    in.m_file = m_file;
    int32_t credits = 0, n = -1, serial = 0;
    in.ReadInt(credits).ReadInt(n).ReadInt(serial);
    EXPECT_EQ(in.m_failed, 0) << "the side's serial counter follows the count at once";
    EXPECT_EQ(credits, 5);
    EXPECT_EQ(n, 0);
    // Serials start at 1, so this is the counter of a side that has not given out an id.
    EXPECT_EQ(serial, 1);
}

// Every cut of a record is refused, and the side is left with its scalars as they were and only
// whole objects in its lists.
TEST_F(SideSaveTest, CutRecordIsRefusedAtEveryLength) {
    SaveServices services;
    // Side 0 has credits and a citadel in front of the common part of the record, side 5 has only
    // the common part.
    for (int32_t side : {0, 5}) {
        SCOPED_TRACE(side);
        gPlayerTable[side]->SetActive();
        // A unit, a structure and a mover, so that cuts fall inside each of the three lists.
        Place(side, 64);
        Place(side, 119, 0, 3);
        Place(side, 42);
        if (side == 0) {
            Human(0).AddOwnedCitadel(&services.m_citadels[1]);
            Human(0).m_credits = 99;
        }
        // Differs from a fresh side's 0, so counters applied from a cut record would show.
        gPlayerTable[side]->m_stats.m_kills[2] = 7;
        Save(*gPlayerTable[side]);
        // Stops one byte short of the full length, since the whole record would load.
        for (long bytes = 0; bytes < m_length; ++bytes) {
            Player& fresh = Fresh(side);
            fresh.SetActive();
            const SideSnapshot before = Snap(fresh);
            ASSERT_EQ(Load(fresh, bytes), 0) << bytes;
            EXPECT_EQ(m_failed, 1);
            SideSnapshot after = Snap(fresh);
            EXPECT_EQ(after.counters, before.counters) << bytes;
            EXPECT_EQ(after.alliances, before.alliances) << bytes;
            EXPECT_EQ(after.credits, before.credits) << bytes;
            // Objects read whole before the cut may stay, so the lists are not compared with the
            // earlier snapshot; their ids must still carry this side's number.
            for (const auto& o : after.units) EXPECT_EQ(o.id & kIdSideMask, side);
            // The citadels are shared by all attempts, and an owner left by one load would be met
            // by the next.
            services.m_citadels[1].m_owner = nullptr;
        }
    }
}

// A record written by hand, to damage one value at a time.
struct RawObject {
    int32_t kind;
    // The serial above the low six bits and the side number in them: (2 << 6) | 5 is 133, serial 2
    // of side 5.
    int32_t id;
};
struct RawSide {
    // The next serial to give out. Each id in the record must have a lower one, which holds for
    // the serials 1 to 4 below.
    int32_t serial = 10;
    int32_t unitCount = INT_MIN; // INT_MIN: the number of units given
    std::vector<RawObject> units{{64, (1 << 6) | 5}, {33, (2 << 6) | 5}};
    std::vector<RawObject> statics{{96, (3 << 6) | 5}};
    std::vector<RawObject> movers{{42, (4 << 6) | 5}};
};

// Writes the values in the order and with the types the load expects: the serial counter, three
// lists each led by its count, the statistics, and one alliance value per side. It has to change
// together with the record's layout.
void WriteRaw(SaveStream& out, const RawSide& r) {
    out.WriteInt(r.serial);
    out.WriteInt(r.unitCount != INT_MIN ? r.unitCount : static_cast<int32_t>(r.units.size()));
    for (const RawObject& o : r.units) out.WriteChar(static_cast<char>(o.kind)).WriteLong(o.id).WriteInt(1);
    out.WriteInt(static_cast<int32_t>(r.statics.size()));
    for (const RawObject& o : r.statics) out.WriteChar(static_cast<char>(o.kind)).WriteLong(o.id).WriteInt(1);
    out.WriteInt(static_cast<int32_t>(r.movers.size()));
    for (const RawObject& o : r.movers) out.WriteChar(static_cast<char>(o.kind)).WriteLong(o.id).WriteInt(1);
    // The first counter is 3 and the other 17 are 0.
    const int32_t counters[18] = {3};
    out.WriteInt(1).WriteLong(50);
    out.WriteLongArray(counters, 18);
    // The tests expect 0 in the alliance row after a refused load, so a row of ones that got
    // through would show.
    for (int32_t c = 0; c < kSideCount; ++c) out.WriteInt(1);
}

struct Damage {
    const char* name;
    // Edits an intact RawSide in place, so each case holds just one wrong value.
    std::function<void(RawSide&)> change;
};

TEST_F(SideSaveTest, DamagedObjectRecordsAreRefused) {
    // Each case breaks one rule: counts neither negative nor huge, kinds that can be made and
    // belong in their list, ids that are unique, carry this side's number and have a serial from 1
    // to below the counter. Serial 10 fails because the counter itself is 10.
    const Damage kDamages[] = {
        {"serial counter 0", [](RawSide& r) { r.serial = 0; }},
        {"unit count of a million", [](RawSide& r) { r.unitCount = 1000000; }},
        {"negative unit count", [](RawSide& r) { r.unitCount = -1; }},
        {"kind 0", [](RawSide& r) { r.units[0].kind = 0; }},
        {"kind the bank cannot make", [](RawSide& r) { r.units[0].kind = 250; }},
        {"a unit whose model files are missing", [](RawSide& r) { r.units[0].kind = kKindConvoyTruck; }},
        {"a shot among the units", [](RawSide& r) { r.units[0].kind = 2; }},
        {"a unit among the statics", [](RawSide& r) { r.statics[0].kind = 64; }},
        {"a structure among the movers", [](RawSide& r) { r.movers[0].kind = 96; }},
        {"id of another side", [](RawSide& r) { r.units[1].id = (2 << 6) | 4; }},
        {"id of no side", [](RawSide& r) { r.units[1].id = (2 << 6) | 40; }},
        {"id past the serial counter", [](RawSide& r) { r.movers[0].id = (10 << 6) | 5; }},
        {"serial 0", [](RawSide& r) { r.movers[0].id = 5; }},
        {"same id twice", [](RawSide& r) { r.statics[0].id = r.units[0].id; }},
    };
    SaveServices services;
    Player& natives = *gPlayerTable[kSideNatives];
    {
        // The undamaged record has to load first; otherwise a mistake in WriteRaw would make all
        // the refusals below pass for the wrong reason.
        RawSide intact;
        SaveStream out;
        out.m_file = m_file;
        WriteRaw(out, intact);
        m_length = std::ftell(m_file);
        ASSERT_EQ(Load(natives), 1) << "the undamaged record reads";
        EXPECT_EQ(ListOf(natives.m_units).size(), 2u);
        EXPECT_EQ(natives.m_nextSerial, 10);
    }
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.name);
        RawSide raw;
        d.change(raw);
        std::rewind(m_file);
        SaveStream out;
        out.m_file = m_file;
        WriteRaw(out, raw);
        // Rewinding does not shorten the file, so the end of the new record is noted here and not
        // taken from the file's size.
        m_length = std::ftell(m_file);
        Player& fresh = Fresh(kSideNatives);
        // The record carries 3 in the first counter, so 42 survives only if the refused load
        // leaves the statistics alone.
        fresh.m_stats.m_kills[0] = 42;
        EXPECT_EQ(Load(fresh), 0);
        EXPECT_EQ(m_failed, 1);
        EXPECT_EQ(fresh.m_stats.m_kills[0], 42) << "the statistics stay as they were";
        EXPECT_EQ(gAlliances[kSideNatives][0], 0) << "and so does the alliance row";
        // One set serves all three lists, because an id must be unique across the side and not
        // just within its list. Objects read before the damaged value may still be there.
        std::set<int32_t> ids;
        for (const BasicObject* head : {&fresh.m_units, &fresh.m_statics, &fresh.m_otherMovers})
            for (BasicObject* o = head->m_sideNext; o; o = o->m_sideNext) {
                EXPECT_EQ(o->m_id & kIdSideMask, kSideNatives);
                EXPECT_TRUE(ids.insert(o->m_id).second);
            }
    }
}

TEST_F(SideSaveTest, DamagedCitadelRecordsAreRefused) {
    struct CitadelDamage {
        const char* name;
        std::vector<int32_t> numbers;
        // Kept apart from the numbers so that the two can disagree: the first case claims 101 but
        // supplies five.
        int32_t count; // written as the count
    };
    const CitadelDamage kDamages[] = {
        {"more citadels than the mission has", {0, 1, 2, 3, 0}, 101},
        {"negative count", {}, -1},
        {"number of no citadel", {999}, 1},
        {"negative number", {-1}, 1},
        {"the same citadel twice", {2, 2}, 2},
    };
    SaveServices services;
    for (const CitadelDamage& d : kDamages) {
        SCOPED_TRACE(d.name);
        std::rewind(m_file);
        SaveStream out;
        out.m_file = m_file;
        // A side with citadels puts its credits and the citadel count in front of the part
        // WriteRaw writes.
        out.WriteInt(500).WriteInt(d.count);
        // No array is written for an empty list, just as in a real save.
        if (!d.numbers.empty()) out.WriteIntArray(d.numbers.data(), static_cast<int32_t>(d.numbers.size()));
        Citadel blank;
        for (size_t i = 0; i < d.numbers.size(); ++i) blank.Save(out);
        WriteRaw(out, RawSide{});
        m_length = std::ftell(m_file);
        auto& fresh = static_cast<CitadelPlayer&>(Fresh(0));
        // The record offers 500 credits; the balance is noted beforehand to show that a refused
        // load does not apply them.
        const int32_t credits = fresh.m_credits;
        EXPECT_EQ(Load(fresh), 0);
        EXPECT_EQ(m_failed, 1);
        EXPECT_EQ(fresh.m_credits, credits);
        // Covers numbers that were good on their own too: the first 2 of the doubled pair must not
        // leave its citadel owned.
        for (const Citadel& citadel : services.m_citadels) EXPECT_EQ(citadel.m_owner, nullptr);
    }
}

TEST_F(SideSaveTest, FloatWhereAnIntWasWrittenIsRefused) {
    SaveStream out;
    out.m_file = m_file;
    // The natives' record begins with the serial counter, an int. A float in that place must fail
    // and not be converted to 3.
    out.WriteFloat(3.0f);
    m_length = std::ftell(m_file);
    EXPECT_EQ(Load(*gPlayerTable[kSideNatives]), 0);
    EXPECT_EQ(m_failed, 1);
    EXPECT_EQ(gPlayerTable[kSideNatives]->m_nextSerial, 1);
}

} // namespace
