// The earlier build writes a side's record with the same values and no tags.
#include "sides/SaveFixture.h"

namespace {

TEST_F(SideSaveTest, EarlierBuildWritesTheRecordBareAndReadsItBack) {
    SaveServices services;
    HumanPlayer& side = Human(0);
    side.SetActive();
    Place(0, 64);
    side.m_credits = 9;
    side.AddOwnedCitadel(&services.m_citadels[1]);
    side.m_stats.m_losses[3] = 6;
    const SideSnapshot before = Snap(side);
    Save(side);
    // The human part: the name, revivals, four free call-in counts, nine power-up weights and
    // amounts, their total, two distances, two intervals, the next power-up tick, 14 call-in
    // counters (no Wraith here). Then credits, citadel count, its number and its record; the
    // serial counter and the unit count; the unit's kind, id and hit points; the static and mover
    // counts; the outcome, earned credits and 18 counters; the alliance row.
    const long human = 32 + 4 + 4 * 4 + 9 * 8 + 4 + 8 + 8 + 4 + 14 * 4;
    // The citadel's own record, as the citadel writes it.
    std::FILE* records = std::tmpfile();
    ASSERT_NE(records, nullptr);
    SaveStream stream;
    stream.m_file = records;
    services.m_citadels[1].Save(stream);
    const long record = std::ftell(records);
    std::fclose(records);
    EXPECT_EQ(m_length, human + 4 + 4 + 4 + record + 4 + 4 + (1 + 4 + 4) + 4 + 4 + (4 + 4 + 18 * 4) + 6 * 4);
    std::fseek(m_file, human, SEEK_SET);
    uint8_t head[4] = {};
    ASSERT_EQ(std::fread(head, 1, 4, m_file), 4u);
    EXPECT_EQ(head[0], 9) << "the credits follow the human part, untagged";

    HumanPlayer& fresh = static_cast<HumanPlayer&>(Fresh(0));
    fresh.SetActive();
    ASSERT_EQ(Load(fresh), 1);
    SideSnapshot after = Snap(fresh);
    after.aborted = before.aborted;
    EXPECT_EQ(after, before);

    for (long bytes : {0L, 20L, m_length - 1}) {
        Player& cut = Fresh(0);
        EXPECT_EQ(Load(cut, bytes), 0) << bytes;
        EXPECT_EQ(m_failed, 1);
        services.m_citadels[1].m_owner = nullptr;
    }
}

} // namespace
