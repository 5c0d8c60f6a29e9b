// The warning that one of the local player's citadels is under attack, in the two forms its callers
// use: a hit on a hard point (no warning while the player's vehicle is near, the last-speech tick
// kept) and the strategist's hand-over (no distance test, the map cell held on the map).
#include <gtest/gtest.h>

#include "WorldTestBase.h"
#include "audio/SoundList.h"
#include "audio/SoundManager.h"
#include "world/AttackWarning.h"
#include "world/HumanSideState.h"

namespace {

constexpr int32_t kNow = 10000;
constexpr int32_t kCitadel = 3;
constexpr int32_t kOtherCitadel = 1;
constexpr int32_t kSayAttack = 87;

class AttackWarningTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        gCurrentTick = kNow;
        m_enabled = gSoundManager.m_enabled;
        gSoundManager.m_enabled = 1; // speech starts without a device: its rows are only recorded
    }
    void TearDown() override {
        gSoundManager.StopSpeech();
        gSoundManager.m_enabled = m_enabled;
        WorldTest::TearDown();
    }
    int32_t m_enabled = 0;
};

TEST_F(AttackWarningTest, EachFormKeepsItsCallersRules) {
    const float tower[3] = {20000.0f, 0.0f, 70000.0f};    // map cells 1 across and 5 down: rows 47 and 34
    const float offMap[3] = {-50000.0f, 0.0f, 200000.0f}; // cells -3 and 15: rows 51 and 44
    const float hit[3] = {20000.0f, 0.0f, 70000.0f};
    const AttackWarningForm hardPoint{hit, false, true};
    const AttackWarningForm handOver{nullptr, true, false};
    struct Case {
        const char* name;
        AttackWarningForm form;
        const float* tower;
        float vehicleDistance; // from the hit along x; 0: no vehicle
        int32_t warnedAgo;
        int32_t lastCitadel;
        int32_t ownerSide; // the local side is side 0, but for a case of the Imperium's own
        bool speechOn;
        bool spoken;
        int32_t letter, number;
    };
    const Case cases[] = {
        {"hard point, vehicle far", hardPoint, tower, 10001.0f, 1000, kCitadel, 0, true, true, 47, 34},
        {"hard point, vehicle near", hardPoint, tower, 10000.0f, 1000, kCitadel, 0, true, false, 0, 0},
        {"hard point, no vehicle", hardPoint, tower, 0.0f, 1000, kCitadel, 0, true, true, 47, 34},
        {"hard point, off the map", hardPoint, offMap, 0.0f, 1000, kCitadel, 0, true, true, 51, 44},
        {"hard point, no tower point", hardPoint, nullptr, 0.0f, 1000, kCitadel, 0, true, true, 0, 0},
        {"hand-over, vehicle near", handOver, tower, 10.0f, 1000, kCitadel, 0, true, true, 47, 34},
        {"hand-over, off the map", handOver, offMap, 0.0f, 1000, kCitadel, 0, true, true, 48, 38},
        {"same citadel 320 ago", handOver, tower, 0.0f, 320, kCitadel, 0, true, false, 0, 0},
        {"same citadel 321 ago", hardPoint, tower, 0.0f, 321, kCitadel, 0, true, true, 47, 34},
        {"other citadel 160 ago", hardPoint, tower, 0.0f, 160, kOtherCitadel, 0, true, false, 0, 0},
        {"other citadel 161 ago", handOver, tower, 0.0f, 161, kOtherCitadel, 0, true, true, 47, 34},
        {"another side's citadel", hardPoint, tower, 0.0f, 1000, kCitadel, 1, true, false, 0, 0},
        {"no human side here", handOver, tower, 0.0f, 1000, kCitadel, kSideImperium, true, false, 0, 0},
        {"speech refused", handOver, tower, 0.0f, 1000, kCitadel, 0, false, false, 0, 0},
    };
    HumanSideState* local = gPlayerTable[0]->Human();
    ASSERT_NE(local, nullptr);
    Thing vehicle(kKindWraith, 0, 0.0f, 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vehicle.m_position[0] = hit[0] + c.vehicleDistance;
        vehicle.m_position[2] = hit[2];
        local->m_vehicle = c.vehicleDistance > 0.0f ? &vehicle : nullptr;
        local->m_attackWarnTick = kNow - c.warnedAgo;
        local->m_attackWarnCitadel = c.lastCitadel;
        local->m_lastSpeechTick = 0;
        local->m_lastSpeech = 0;
        gSoundManager.StopSpeech();
        gSoundManager.m_enabled = c.speechOn ? 1 : 0;
        gLocalPlayer = gPlayerTable[c.ownerSide == kSideImperium ? kSideImperium : 0];

        EXPECT_EQ(WarnOfAttack(gPlayerTable[c.ownerSide], kCitadel, c.tower, c.form), c.spoken ? 1 : 0);
        EXPECT_EQ(local->m_attackWarnTick, c.spoken ? kNow : kNow - c.warnedAgo);
        EXPECT_EQ(local->m_attackWarnCitadel, c.spoken ? kCitadel : c.lastCitadel);
        EXPECT_EQ(local->m_lastSpeech, c.spoken ? kSayAttack : 0);
        EXPECT_EQ(local->m_lastSpeechTick, c.spoken && c.form.recordSpeechTick ? kNow : 0);
        if (c.spoken) {
            EXPECT_EQ(gSoundManager.m_speech[0], kSayAttack);
            EXPECT_EQ(gSoundManager.m_speech[2], c.letter);
            EXPECT_EQ(gSoundManager.m_speech[3], c.number);
        } else if (c.speechOn) {
            EXPECT_EQ(gSoundManager.m_speech[0], kNoSound);
        }
    }
    gSoundManager.m_enabled = 1;
    gLocalPlayer = gPlayerTable[0];
    local->m_vehicle = nullptr;
}

} // namespace
