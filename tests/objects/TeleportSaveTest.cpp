// A teleport effect saved in flight names what it carries by id; the load finds it again among its
// side's objects, and a record that names nothing it may carry reads as carrying nothing.
#include <gtest/gtest.h>

#include <cstdio>

#include "EffectsFixture.h"
#include "frame/SaveStream.h"
#include "objects/TeleportExplosion.h"
#include "sides/AISpawnFixture.h"
#include "world/ObjectKinds.h"

using namespace effects;

namespace {

constexpr int32_t kTicksBeforeSave = 5;
constexpr int32_t kNoSuchId = (999 << 6) | 1;

class TeleportSaveTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        MakeGround(0);
        spawn_fixture::FileSpawnPrototypes();
        gCurrentTick = 300;
        m_tank = ObjectBank::Take(kKindAITank, 0);
        m_effect = static_cast<TeleportExplosion*>(ObjectBank::Take(kKindTeleportExplosion, 0));
        const float at[3] = {40000.0f, 0.0f, 40000.0f};
        m_effect->Begin(gPlayerTable[1]->NewObjectId(), at, 0, m_tank, TeleportExplosion::kIn, 0);
        gPlayerTable[1]->AddObject(m_effect);
        Tick(kTicksBeforeSave);
        m_file = std::tmpfile();
        SaveStream out;
        out.m_file = m_file;
        m_effect->Save(out);
        ASSERT_FALSE(out.m_failed);
        m_size = std::ftell(m_file);
    }
    void TearDown() override {
        std::fclose(m_file);
        EffectsTest::TearDown();
    }
    // The saved record with its mode and target id put in their places, read into a new effect.
    TeleportExplosion* Load(int32_t mode, int32_t targetId) {
        Patch(4, mode); // past the mode's tag
        Patch(m_size - 4, targetId);
        std::rewind(m_file);
        SaveStream in;
        in.m_file = m_file;
        auto* loaded = new TeleportExplosion();
        if (!loaded->Load(in)) {
            delete loaded;
            return nullptr;
        }
        loaded->OnLoaded();
        return loaded;
    }
    void Patch(long at, int32_t value) {
        uint8_t bytes[4];
        for (int32_t i = 0; i < 4; ++i)
            bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
        std::fseek(m_file, at, SEEK_SET);
        std::fwrite(bytes, 1, 4, m_file);
    }
    static void Drop(TeleportExplosion* loaded) {
        Unregister(loaded);
        delete loaded;
    }

    BasicObject* m_tank = nullptr;
    TeleportExplosion* m_effect = nullptr;
    std::FILE* m_file = nullptr;
    long m_size = 0;
};

// The arrival comes back carrying its own unit, hidden again for the rest of the transfer.
TEST_F(TeleportSaveTest, AnArrivalInFlightFindsItsUnitAgain) {
    ASSERT_NE(m_tank->m_flags & kFlagHidden, 0u);
    m_tank->m_flags &= ~kFlagHidden; // as a freshly read unit record may stand
    TeleportExplosion* loaded = Load(TeleportExplosion::kIn, m_tank->m_id);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_target, m_tank);
    EXPECT_EQ(loaded->m_targetId, m_tank->m_id);
    EXPECT_EQ(loaded->m_startTick, m_effect->m_startTick);
    EXPECT_NE(m_tank->m_flags & kFlagHidden, 0u);
    loaded->Finish();
    EXPECT_EQ(m_tank->m_flags & kFlagHidden, 0u);
    Drop(loaded);
}

// What the record names but may not carry reads as nothing carried; a departure keeps only the id
// its script's names are told of; a mode no effect has refuses the record.
TEST_F(TeleportSaveTest, ARecordNamingNothingItMayCarryCarriesNothing) {
    Target foreign(kKindAITank, 2, 30000.0f, 30000.0f);
    struct Case {
        const char* what;
        int32_t mode, targetId, keptId;
    } cases[] = {
        {"an id nobody has", TeleportExplosion::kIn, kNoSuchId, 0},
        {"another side's unit", TeleportExplosion::kIn, foreign.m_id, 0},
        {"a move of no Wraith", TeleportExplosion::kMove, m_tank->m_id, 0},
        {"a departure", TeleportExplosion::kOut, m_tank->m_id, m_tank->m_id},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TeleportExplosion* loaded = Load(c.mode, c.targetId);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->m_target, nullptr);
        EXPECT_EQ(loaded->m_targetId, c.keptId);
        Drop(loaded);
    }
    for (int32_t mode : {-1, 3, 70}) EXPECT_EQ(Load(mode, m_tank->m_id), nullptr) << mode;
}

} // namespace
