// The human side's own record in front of the citadel side's: every field read back into a fresh
// side as it was saved, and a record cut short refused with the side left as it was.
#include <cstring>
#include <functional>
#include <vector>

#include "frame/LittleEndian.h"
#include "sides/SaveFixture.h"
#include "world/ObjectKinds.h"

namespace {

// The Wraith's own record is its id and hit points, like every saved piece of these tests.
void FillHumanFields(HumanPlayer& side) {
    std::strcpy(side.m_name, "Sergeant Able");
    side.m_lives = 3;
    side.m_freeSoldiers = 4;
    side.m_freeTanks = 5;
    side.m_freeAavs = 6;
    side.m_freeBombers = 7;
    int32_t total = 0;
    for (int32_t i = 0; i < kPowerUpTypeCount; ++i) {
        side.m_powerupWeights[i] = {i * 3, 10 + i};
        total += i * 3;
    }
    side.m_powerupWeightTotal = total;
    side.m_powerupRadius[0] = 500;
    side.m_powerupRadius[1] = 900;
    side.m_powerupInterval[0] = 320;
    side.m_powerupInterval[1] = 640;
    side.m_powerupNextTick = 1234;
    for (int32_t i = 0; i < 14; ++i) side.m_callInCounts[i] = 20 + i;
    side.m_credits = 4321;
}

void ExpectSameHumanFields(const HumanPlayer& a, const HumanPlayer& b) {
    EXPECT_STREQ(a.m_name, b.m_name);
    EXPECT_EQ(a.m_lives, b.m_lives);
    EXPECT_EQ(a.m_freeSoldiers, b.m_freeSoldiers);
    EXPECT_EQ(a.m_freeTanks, b.m_freeTanks);
    EXPECT_EQ(a.m_freeAavs, b.m_freeAavs);
    EXPECT_EQ(a.m_freeBombers, b.m_freeBombers);
    for (int32_t i = 0; i < kPowerUpTypeCount; ++i) {
        EXPECT_EQ(a.m_powerupWeights[i].m_weight, b.m_powerupWeights[i].m_weight) << i;
        EXPECT_EQ(a.m_powerupWeights[i].m_amount, b.m_powerupWeights[i].m_amount) << i;
    }
    EXPECT_EQ(a.m_powerupWeightTotal, b.m_powerupWeightTotal);
    EXPECT_EQ(a.m_powerupRadius[0], b.m_powerupRadius[0]);
    EXPECT_EQ(a.m_powerupRadius[1], b.m_powerupRadius[1]);
    EXPECT_EQ(a.m_powerupInterval[0], b.m_powerupInterval[0]);
    EXPECT_EQ(a.m_powerupInterval[1], b.m_powerupInterval[1]);
    EXPECT_EQ(a.m_powerupNextTick, b.m_powerupNextTick);
    for (int32_t i = 0; i < 14; ++i) EXPECT_EQ(a.m_callInCounts[i], b.m_callInCounts[i]) << i;
    EXPECT_EQ(a.m_credits, b.m_credits);
}

class HumanSaveTest : public SideSaveTest {
protected:
    void TearDown() override {
        for (int32_t i = 0; i < 4; ++i) Human(i).m_wraith = nullptr;
        SideSaveTest::TearDown();
    }
    // A side with its Wraith, two units and two citadels, every human field set.
    HumanPlayer& Saved() {
        HumanPlayer& side = Human(0);
        side.SetActive();
        m_wraith.m_id = side.NewObjectId();
        m_wraith.m_hitPoints = 321;
        side.m_wraith = &m_wraith;
        Place(0, 33);
        Place(0, 136);
        FillHumanFields(side);
        // Taken 0 then 2: the list runs newest first, 2 then 0.
        side.AddOwnedCitadel(&m_services.m_citadels[0]);
        side.AddOwnedCitadel(&m_services.m_citadels[2]);
        return side;
    }
    // The test owns the Wraiths: the side's mission end would delete its Wraith.
    HumanPlayer& FreshHuman() {
        Human(0).m_wraith = nullptr;
        auto& fresh = static_cast<HumanPlayer&>(Fresh(0));
        fresh.m_wraith = &m_loadedWraith;
        return fresh;
    }
    SaveServices m_services;
    SavedPiece m_wraith{kKindWraith, kFlagMoves | kFlagUnit};
    SavedPiece m_loadedWraith{kKindWraith, kFlagMoves | kFlagUnit};
};

TEST_F(HumanSaveTest, FreshSideReadsBackEveryField) {
    HumanPlayer& side = Saved();
    const SideSnapshot before = Snap(side);
    // A copy of the fields: the saved side is deleted when the fresh one takes its place.
    HumanPlayer expected(0);
    FillHumanFields(expected);
    Save(side);
    HumanPlayer& fresh = FreshHuman();
    ASSERT_EQ(Load(fresh), 1);
    EXPECT_EQ(m_failed, 0);
    ExpectSameHumanFields(fresh, expected);
    EXPECT_EQ(m_loadedWraith.m_id, m_wraith.m_id);
    EXPECT_EQ(m_loadedWraith.m_hitPoints, 321);
    SideSnapshot after = Snap(fresh);
    EXPECT_EQ(after.aborted, 1) << "not saved: the per-mission reset gives it";
    after.aborted = before.aborted;
    EXPECT_EQ(after, before);
}

TEST_F(HumanSaveTest, NameIsKeptAsAStringWhateverTheBytes) {
    HumanPlayer& side = Saved();
    std::memset(side.m_name, 'x', sizeof side.m_name);
    Save(side);
    HumanPlayer& fresh = FreshHuman();
    ASSERT_EQ(Load(fresh), 1);
    EXPECT_EQ(std::strlen(fresh.m_name), static_cast<size_t>(kNameLength - 1));
}

// A level's lives of 0 starts the side at -1, on its last Wraith: a mission saved then comes back.
TEST_F(HumanSaveTest, ASideOnItsLastLifeComesBack) {
    for (int32_t lives : {-1, 0}) {
        HumanPlayer& side = Saved();
        side.m_lives = lives;
        Save(side);
        HumanPlayer& fresh = FreshHuman();
        ASSERT_EQ(Load(fresh), 1) << lives;
        EXPECT_EQ(fresh.m_lives, lives);
    }
}

// The record's values in their order, each behind its type's tag, as another program would lay
// them out: the name, the Wraith's own record, lives, free call-ins, power-up pairs and settings,
// the call-in counters, then the credits, the citadel numbers and the citadels' records last first.
TEST_F(HumanSaveTest, TheRecordHoldsItsValuesInTheirOrder) {
    constexpr uint32_t kTagLong = 0xFEDCBA90, kTagInt = 0xFEDCBA92, kTagIntArray = 0xFEDCBA9A,
                       kTagUCharArray = 0xFEDCBAA0;
    std::vector<uint8_t> expected;
    auto word = [&](uint32_t value) {
        uint8_t bytes[4];
        Put32(bytes, value);
        expected.insert(expected.end(), bytes, bytes + 4);
    };
    auto value = [&](uint32_t tag, int32_t v) {
        word(tag);
        word(static_cast<uint32_t>(v));
    };
    HumanPlayer& side = Saved();
    std::memset(side.m_name, 0, sizeof side.m_name);
    std::strcpy(side.m_name, "Sergeant Able");

    word(kTagUCharArray);
    expected.insert(expected.end(), side.m_name, side.m_name + kNameLength);
    value(kTagLong, m_wraith.m_id);
    value(kTagInt, 321);
    for (int32_t v : {3, 4, 5, 6, 7}) value(kTagInt, v);
    for (int32_t i = 0; i < kPowerUpTypeCount; ++i) {
        value(kTagInt, i * 3);
        value(kTagInt, 10 + i);
    }
    for (int32_t v : {side.m_powerupWeightTotal, 500, 900, 320, 640, 1234}) value(kTagInt, v);
    word(kTagIntArray);
    for (int32_t i = 0; i < 14; ++i) word(static_cast<uint32_t>(20 + i));
    value(kTagInt, 4321);
    value(kTagInt, 2);
    word(kTagIntArray);
    word(2);
    word(0);
    // Citadel 0's own record, then citadel 2's, as the citadels write them.
    std::FILE* records = std::tmpfile();
    ASSERT_NE(records, nullptr);
    SaveStream stream;
    stream.m_file = records;
    m_services.m_citadels[0].Save(stream);
    m_services.m_citadels[2].Save(stream);
    const long recordBytes = std::ftell(records);
    std::rewind(records);
    const size_t prefix = expected.size();
    expected.resize(prefix + static_cast<size_t>(recordBytes));
    ASSERT_EQ(std::fread(expected.data() + prefix, 1, static_cast<size_t>(recordBytes), records),
              static_cast<size_t>(recordBytes));
    std::fclose(records);

    Save(side);
    ASSERT_GT(m_length, static_cast<long>(expected.size()));
    std::vector<uint8_t> written(expected.size());
    std::rewind(m_file);
    ASSERT_EQ(std::fread(written.data(), 1, written.size(), m_file), written.size());
    EXPECT_EQ(written, expected);
}

TEST_F(HumanSaveTest, CutRecordIsRefusedAtEveryLength) {
    Save(Saved());
    const long length = m_length;
    for (long bytes = 0; bytes < length; ++bytes) {
        HumanPlayer& fresh = FreshHuman();
        fresh.m_lives = 9;
        fresh.m_credits = 99;
        m_loadedWraith.m_id = 77;
        m_loadedWraith.m_hitPoints = 88;
        EXPECT_EQ(Load(fresh, bytes), 0) << bytes;
        EXPECT_EQ(fresh.m_lives, 9) << bytes;
        EXPECT_EQ(fresh.m_credits, 99) << bytes;
        // The live Wraith takes its record only once the whole side record is accepted.
        EXPECT_EQ(m_loadedWraith.m_id, 77) << bytes;
        EXPECT_EQ(m_loadedWraith.m_hitPoints, 88) << bytes;
    }
}

// Whatever a level, the set-up or play leaves in the record comes back as saved: lives, call-ins and
// power-up amounts past 65535 or below zero, power-up ranges either way round, weights of any sign.
TEST_F(HumanSaveTest, ValuesOfAnySizeOrSignComeBackAsSaved) {
    struct Case {
        const char* what;
        std::function<void(HumanPlayer&)> set;
    };
    const Case cases[] = {
        {"lives past a byte and a short", [](HumanPlayer& s) { s.m_lives = 70000; }},
        {"lives below the last", [](HumanPlayer& s) { s.m_lives = -6; }},
        {"lives an int holds", [](HumanPlayer& s) { s.m_lives = INT32_MAX; }},
        {"free call-ins past a short", [](HumanPlayer& s) { s.m_freeTanks = 1 << 20; }},
        {"negative free bombers", [](HumanPlayer& s) { s.m_freeBombers = -5; }},
        {"amount past a short", [](HumanPlayer& s) { s.m_powerupWeights[2].m_amount = 1000000; }},
        {"negative weight",
         [](HumanPlayer& s) {
             s.m_powerupWeights[2].m_weight = -6;
             s.m_powerupWeightTotal -= 12;
         }},
        {"a total apart from the weights", [](HumanPlayer& s) { s.m_powerupWeightTotal += 1; }},
        {"distances either way round", [](HumanPlayer& s) { s.m_powerupRadius[0] = -1000; }},
        {"intervals below zero", [](HumanPlayer& s) { s.m_powerupInterval[0] = -100; }},
        {"a next tick below zero", [](HumanPlayer& s) { s.m_powerupNextTick = -3; }},
        {"ready counts past a short and below zero",
         [](HumanPlayer& s) {
             s.m_callInCounts[2] = 70000;
             s.m_callInCounts[3] = -1;
             s.m_callInCounts[13] = INT32_MAX;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HumanPlayer& side = Saved();
        c.set(side);
        HumanPlayer expected(0);
        FillHumanFields(expected);
        c.set(expected);
        Save(side);
        HumanPlayer& fresh = FreshHuman();
        ASSERT_EQ(Load(fresh), 1);
        EXPECT_EQ(m_failed, 0);
        ExpectSameHumanFields(fresh, expected);
    }
}

TEST_F(HumanSaveTest, AfterLoadRelinksTheWraithFirst) {
    struct Relinking : public Piece {
        Relinking(uint8_t kind, uint32_t flags, std::vector<int32_t>& order)
            : Piece(kind, flags), m_order(order) {}
        void OnLoaded() override { m_order.push_back(m_kind); }
        std::vector<int32_t>& m_order;
    };
    std::vector<int32_t> order;
    HumanPlayer& side = Human(1);
    Relinking wraith(32, kFlagMoves | kFlagUnit, order);
    auto* unit = new Relinking(33, kFlagMoves | kFlagUnit, order);
    auto* mover = new Relinking(42, kFlagMoves, order);
    auto* building = new Relinking(136, 0, order);
    for (Piece* p : {static_cast<Piece*>(building), static_cast<Piece*>(mover), static_cast<Piece*>(unit)}) {
        p->m_id = side.NewObjectId();
        side.AddObject(p);
    }
    side.m_wraith = &wraith;
    side.AfterLoad();
    EXPECT_EQ(order, (std::vector<int32_t>{32, 33, 42, 136}));
    side.m_wraith = nullptr;
}

} // namespace
