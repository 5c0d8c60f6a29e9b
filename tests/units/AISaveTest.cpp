/*
 * Checks that an AI unit written to a SaveStream comes back the same in a fresh unit, and that
 * malformed records are refused without losing order records. Each test saves a unit with Saved,
 * or builds a record by hand through Bytes, and hands the result to Load. A unit that loads joins
 * its side's list, and the tests call OnLoaded on it before comparing its chain and links. Links
 * are saved while their objects are in play, so a test can change the world between saving and
 * loading to see which links survive.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "OrderChain.h"
#include "UnitFixture.h"
#include "frame/SaveStream.h"
#include "objects/Citadel.h"
#include "objects/Upgrade.h"
#include "world/MovementPath.h"

namespace {

class AISaveTest : public UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        for (int32_t i = 0; i < 2; ++i) {
            m_citadels[i].m_index = i;
            m_table[i] = &m_citadels[i];
        }
        // Two citadels make 0 and 1 the valid citadel numbers; the refusal cases below use 2 and
        // -2 as the nearest wrong ones. The mission gets a pointer into this fixture, so TearDown
        // has to take the table away before the fixture is destroyed.
        SetMissionCitadels(m_table, 2);
    }
    void TearDown() override {
        SetMissionCitadels(nullptr, 0);
        UnitTest::TearDown();
    }

    // Runs the writer on a temporary file and reads the whole file back. The stream writes from
    // the start of the file, so the position after writing is the length. The helper opens and
    // closes the file itself; the stream only borrows it.
    template <typename Write> static std::vector<uint8_t> Bytes(Write write) {
        std::FILE* file = std::tmpfile();
        SaveStream stream;
        stream.m_file = file;
        write(stream);
        std::vector<uint8_t> bytes(static_cast<size_t>(std::ftell(file)));
        std::rewind(file);
        EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
        std::fclose(file);
        return bytes;
    }
    static std::vector<uint8_t> Saved(AI* unit) {
        return Bytes([unit](SaveStream& s) { unit->Save(s); });
    }
    // A fresh unit of the side read from the bytes, in the side's list; null (and given back) when
    // refused, with the stream failed.
    TestUnit* Load(std::vector<uint8_t> bytes, int32_t side = 4) {
        const float extents[3] = {50.0f, 40.0f, 50.0f};
        auto* unit = new TestUnit(extents, 60.0f, nullptr, 0, nullptr);
        // This unit is not placed, so its kind is set by hand before the record is read.
        unit->m_kind = kKindAITank;
        // The stream reads straight out of the vector's memory, so the vector must stay alive and
        // unchanged until fclose; the by-value parameter sees to that.
        std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
        SaveStream stream;
        stream.m_file = file;
        const int32_t loaded = unit->Load(stream);
        std::fclose(file);
        // A refusal has to show in both places, the return value and the stream's failed mark; one
        // without the other fails the test.
        EXPECT_EQ(loaded == 0, stream.m_failed != 0);
        if (!loaded) {
            // A refused unit never joined a side or m_made, so it is disposed of here, given back
            // first and deleted second.
            GiveBackSavedObject(unit);
            delete unit;
            return nullptr;
        }
        gPlayerTable[side]->AddObject(unit);
        m_made.push_back(unit);
        return unit;
    }
    Citadel m_citadels[2];
    Citadel* m_table[2] = {};
};

TEST_F(AISaveTest, AUnitComesBackWithItsChainCycleAndLinks) {
    TestUnit* unit = Place(4, 3000.0f, 4000.0f);
    TestUnit* thing = Place(0, 5000.0f, 4000.0f);
    TestUnit* leader = Place(4, 6000.0f, 4000.0f);
    TestUnit* follower = Place(4, 7000.0f, 4000.0f);
    // Three plain orders in front of a patrol of four.
    FreeOrderChain(unit->m_order);
    // Each entry is code/priority, ~ marks a transient order and * a loop member. @3 means the
    // last order leads back to index 3, so three plain orders come before a cycle made of indices
    // 3 to 6.
    unit->m_order = chain::Make("9/2~ 0/0 5/1 0/0* 0/0* 0/0* 0/0* @3");
    unit->m_order->Next()->Next()->m_target = thing;
    unit->m_order->Next()->Next()->m_targetId = thing->m_id;
    unit->m_order->m_position[0] = 123.0f;
    unit->m_target = unit->m_orderTarget = unit->m_evadedObject = thing;
    unit->m_targetId = unit->m_orderTargetId = thing->m_id;
    unit->SetGroupLeader(leader);
    unit->SetGroupFollower(follower);
    unit->m_targetCitadel = &m_citadels[1];
    // Sets the step instruction to kStepToGoal, which the loaded unit is checked for below.
    unit->SetGoal(3500.0f, 4500.0f);
    unit->m_status = kUnitBoosted;
    // This value and the next have no check of their own; the comparison of the two units' bytes
    // at the end stands in for one.
    unit->m_waitUntilTick = 77;
    unit->m_ticksSinceHit = 5;
    const std::vector<uint8_t> bytes = Saved(unit);

    TestUnit* loaded = Load(bytes);
    ASSERT_NE(loaded, nullptr);
    loaded->OnLoaded();
    EXPECT_EQ(chain::Describe(loaded->m_order), "9/2~ 0/0 5/1 0/0* 0/0* 0/0* 0/0* @3");
    // Index 3 is reached from two orders, index 2 in front of the cycle and index 6 at its end.
    // Its Prev must be index 6, six steps from the first order.
    AIOrder* seventh = loaded->m_order;
    for (int32_t i = 0; i < 6; ++i) seventh = seventh->Next();
    EXPECT_EQ(seventh->Next()->Prev(), seventh); // the cycle is closed both ways
    EXPECT_EQ(loaded->m_order->Next()->Next()->m_target, thing);
    EXPECT_EQ(loaded->m_target, thing);
    EXPECT_EQ(loaded->m_orderTarget, thing);
    EXPECT_EQ(loaded->m_evadedObject, thing);
    EXPECT_EQ(loaded->m_groupLeader, leader);
    EXPECT_EQ(loaded->m_groupFollower, follower);
    EXPECT_EQ(loaded->m_targetCitadel, &m_citadels[1]);
    EXPECT_EQ(loaded->m_lastTickInstruction, kStepToGoal);
    EXPECT_EQ(loaded->m_speed, 20.0f); // the tuning block is made again
    // Everything saved comes back: the loaded unit saves the same bytes.
    EXPECT_EQ(Saved(loaded), bytes);
}

// A loaded chain closes its cycle on the first loop member: a there-and-back path, whose last
// order is a loop member without a next, comes back with that order as a one-order cycle. The
// orders' flags are saved as they are.
TEST_F(AISaveTest, PathChainsKeepTheirEnds) {
    // Two points, each as x, height, z. A there-and-back path of two points makes four orders, the
    // longest chain here.
    float points[6] = {1000, 0, 1000, 2000, 0, 1000};
    const struct {
        int32_t type;
        const char* chain;
        const char* loadedEnd; // what the loaded chain (past its first order) adds to the saved one
    } cases[] = {
        {0, "0/0 0/0 3/0", ""},
        {1, "0/0* 0/0* @0", ""},
        {2, "0/0 0/0 0/0 0/0*", " @2"},
        {3, "0/0* 0/0* 0/0* 0/0* @0", ""},
    };
    for (const auto& c : cases) {
        TestUnit* unit = Place(4, 500.0f, 500.0f);
        MovementPath path{points, 2, c.type, nullptr};
        unit->FollowPath(&path);
        unit->OrderDone(); // the record that was current is current again
        const std::vector<uint8_t> saved = Saved(unit);
        // A cycle has no null end, so the count stops the walk. Four steps cover the longest
        // chain; the cycle of two is simply gone round twice.
        int32_t seen = 0;
        for (AIOrder* o = unit->m_order; o && seen < 4; o = o->Next(), ++seen) {
            const std::vector<uint8_t> order = Bytes([o](SaveStream& s) { o->Save(s); });
            // Searching for the order's bytes anywhere in the unit's record keeps the test
            // independent of where the orders start in it.
            EXPECT_NE(std::search(saved.begin(), saved.end(), order.begin(), order.end()), saved.end())
                << c.type << ": order " << seen << " is saved as it stands";
        }
        TestUnit* loaded = Load(saved);
        ASSERT_NE(loaded, nullptr) << c.type;
        loaded->OnLoaded();
        // For type 2, the chain after one OrderDone is 0/0 0/0 0/0*. Its only loop member is index
        // 2, which has no next, so loading links it to itself and @2 is added.
        EXPECT_EQ(chain::Describe(loaded->m_order), chain::Describe(unit->m_order) + c.loadedEnd) << c.type;
        FreeOrderChain(loaded->m_order);
        loaded->m_order = nullptr;
        FreeOrderChain(unit->m_order);
        unit->m_order = nullptr;
        // The chain column describes a path just given, before any order is done, so the path is
        // followed again from an empty chain. For type 0 the closing 3/0 therefore comes from
        // FollowPath and not from orders already there.
        unit->FollowPath(&path);
        EXPECT_EQ(chain::Describe(unit->m_order), c.chain) << c.type;
    }
}

TEST_F(AISaveTest, LinksToObjectsThatAreGoneLoadAsNone) {
    TestUnit* unit = Place(4, 3000.0f, 4000.0f);
    TestUnit* thing = Place(0, 5000.0f, 4000.0f);
    TestUnit* leader = Place(4, 6000.0f, 4000.0f);
    unit->m_target = thing;
    unit->m_targetId = thing->m_id;
    // Taking the attack also copies thing into the unit's m_orderTarget, so the record names it
    // both in the order and in the unit.
    unit->SetOrderOn(0, kOrderAttack, thing);
    unit->SetGroupLeader(leader);
    const std::vector<uint8_t> bytes = Saved(unit);
    thing->m_id += 64; // recycled under a new id
    // The bytes were taken while the leader was in play, so the record still names it and loading
    // has to drop the link.
    leader->Remove();
    TestUnit* loaded = Load(bytes);
    ASSERT_NE(loaded, nullptr);
    loaded->OnLoaded();
    EXPECT_EQ(loaded->m_orderTarget, nullptr);
    EXPECT_EQ(loaded->m_orderTargetId, 0);
    EXPECT_EQ(loaded->m_order->m_target, nullptr);
    EXPECT_EQ(loaded->m_order->m_targetId, 0);
    EXPECT_EQ(loaded->m_groupLeader, nullptr);
}

// The unit's record with chosen order counts, order records and citadel number.
struct Record {
    // plain and cycle are the counts the record claims; written is how many order records really
    // follow. They disagree in the case with fewer orders than counted.
    int32_t plain, cycle, written;
    uint32_t flags;
    float step;
    // -1 stands for no citadel.
    int32_t citadel;
};

TEST_F(AISaveTest, BadRecordsAreRefusedAndLoseNothing) {
    TestUnit* model = Place(4, 3000.0f, 4000.0f);
    // Writes a unit's record field by field, so the order and width of the writes must match what
    // Load reads; if they drift apart, the cases that should load fail. Only the object part comes
    // from the model.
    auto write = [model](const Record& r) {
        return Bytes([&](SaveStream& s) {
            const float zeros[3] = {0.0f, 0.0f, 0.0f};
            s.WriteChar(0);
            model->BasicObject::Save(s);
            s.WriteFloat(r.step).WriteFloat(0.0f);
            s.WriteFloatArray(zeros, 3);
            s.WriteLong(0).WriteLong(0).WriteInt(0);
            s.WriteInt(r.plain).WriteInt(r.cycle);
            for (int32_t i = 0; i < r.written; ++i) {
                AIOrder order;
                // Orders from index plain on are the cycle. With plain 1 and cycle 3, index 0
                // stays plain and indices 1 to 3 get the loop flag.
                order.m_flags = i >= r.plain ? r.flags | kOrderLoop : r.flags;
                order.Save(s);
            }
            s.WriteInt(kStepIdle);
            s.WriteFloatArray(zeros, 3);
            s.WriteLong(0);
            s.WriteFloatArray(zeros, 3);
            s.WriteInt(r.citadel);
            s.WriteLong(0).WriteLong(0);
            s.WriteInt(0).WriteInt(0).WriteInt(0);
            s.WriteLong(0);
        });
    };
    const float nan = std::nanf("");
    const struct {
        const char* what;
        Record record;
        bool loads;
    } cases[] = {
        {"a plain order", {1, 0, 1, 0, 0.0f, -1}, true},
        {"a cycle of three", {1, 3, 4, 0, 0.0f, 1}, true},
        {"no orders (the Wraith's)", {0, 0, 0, 0, 0.0f, -1}, true},
        {"a negative count", {-1, 0, 0, 0, 0.0f, -1}, false},
        {"a negative cycle", {1, -2, 1, 0, 0.0f, -1}, false},
        {"more orders than any chain holds", {70000, 0, 0, 0, 0.0f, -1}, false},
        {"fewer orders than counted", {3, 0, 2, 0, 0.0f, -1}, false},
        {"a transient loop member", {0, 1, 1, kOrderTransient, 0.0f, -1}, false},
        {"a citadel the level does not have", {1, 0, 1, 0, 0.0f, 2}, false},
        {"a citadel number below -1", {1, 0, 1, 0, 0.0f, -2}, false},
        {"a step that is not a number", {1, 0, 1, 0, nan, -1}, false},
    };
    for (const auto& c : cases) {
        // Order records are reused, and new ones may be made during a load. Free records now, plus
        // those the unit holds, must equal the free ones before plus those made since.
        const int32_t free = FreeOrderRecords();
        const int32_t made = OrderRecordsMade();
        TestUnit* loaded = Load(write(c.record));
        EXPECT_EQ(loaded != nullptr, c.loads) << c.what;
        if (loaded) {
            loaded->OnLoaded();
            EXPECT_EQ(FreeOrderRecords() + c.record.written, free + (OrderRecordsMade() - made)) << c.what;
            loaded->Remove();
        }
        // Holds for both outcomes: a removed unit has returned its records, and a refused load
        // must have returned whatever it had already read.
        EXPECT_EQ(FreeOrderRecords(), free + (OrderRecordsMade() - made)) << c.what;
    }
    // Loop members must be exactly the cycle's: a loop member in front of plain orders is refused.
    FreeOrderChain(model->m_order);
    model->m_order = chain::Make("0/0* 3/0");
    EXPECT_EQ(Load(Saved(model)), nullptr);
}

} // namespace
