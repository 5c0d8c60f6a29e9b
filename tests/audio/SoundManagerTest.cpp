#include "SoundTestBase.h"

#include <algorithm>

#include "audio/SoundEntry.h"
#include "audio/SoundList.h"
#include "platform/audio/headless/HeadlessAudio.h"
#include "render/ViewPose.h"
#include "tank/OtherCameras.h"

namespace {

constexpr int32_t kBoom1 = 0;      // 2 channels, range 50000
constexpr int32_t kTank = 9;       // 1 channel, heard everywhere
constexpr int32_t kRollover = 144; // front-end row with 3 channels

class SoundManagerTest : public SoundTestBase {
protected:
    void SetUp() override {
        StartSound(plat::Backend::Headless);
        if (!m_started) return;
        m_audio = plat::HeadlessSound();
        ASSERT_NE(m_audio, nullptr);
        gSoundManager.LoadGroup(kSoundGroupGame);
        m_audio->m_mixer.TakeEvents();
    }
    std::vector<Played> Heard() { return Starts(m_audio->m_mixer.TakeEvents()); }
    plat::HeadlessAudio* m_audio = nullptr;
};

} // namespace

// Callers play rows by number: a few rows pinned at the table's ends and group boundaries.
TEST(SoundListTest, RowsKeepTheirNumbers) {
    const struct {
        int32_t row;
        const char* name;
        uint32_t channels;
        float range;
        uint32_t group;
    } rows[] = {
        {0, "boom1", 2, 50000.0f, kSoundGroupGame},     {24, "bomber1", 5, 55000.0f, kSoundGroupGame},
        {56, "ahhh", 2, 20000.0f, kSoundGroupGame},     {144, "rollover", 3, 0.0f, kSoundGroupFrontEnd},
        {153, "scroll4", 1, 0.0f, kSoundGroupFrontEnd}, {275, "TMC50", 1, 0.0f, kSoundGroupTraining},
    };
    for (const auto& r : rows) {
        const SoundListEntry& e = gSoundList[r.row];
        EXPECT_STREQ(e.name, r.name) << r.row;
        EXPECT_EQ(e.channels, r.channels) << r.row;
        EXPECT_EQ(e.range, r.range) << r.row;
        EXPECT_EQ(e.group, r.group) << r.row;
    }
}

TEST_F(SoundManagerTest, GroupsLoadAndFreeTheirRowsOnly) {
    size_t channels = 0;
    for (int32_t row = 0; row < kSoundRows; ++row) {
        EXPECT_EQ(gSoundManager.Entry(row) != nullptr, gSoundList[row].group == kSoundGroupGame) << row;
        if (gSoundList[row].group == kSoundGroupGame) channels += gSoundList[row].channels;
    }
    EXPECT_EQ(m_audio->m_mixer.BufferCount(), channels);
    gSoundManager.LoadGroup(kSoundGroupFrontEnd);
    ASSERT_NE(gSoundManager.Entry(kRollover), nullptr);
    EXPECT_EQ(gSoundManager.Entry(kRollover)->m_channelCount, 3);
    gSoundManager.FreeGroup(kSoundGroupFrontEnd);
    EXPECT_EQ(gSoundManager.Entry(kRollover), nullptr);
    EXPECT_NE(gSoundManager.Entry(kTank), nullptr);
    EXPECT_EQ(m_audio->m_mixer.BufferCount(), channels);
    // The sample's own length: 8-bit mono at 11025 Hz.
    EXPECT_FLOAT_EQ(GetSoundLength(kTank),
                    static_cast<float>(gSoundManager.Entry(kTank)->m_dataBytes) / 11025.0f);
    EXPECT_EQ(GetSoundLength(kRollover), 0.0f);
}

// Row -1 and unloaded rows do nothing; the volume argument 1.0 means the master volume, any other
// value stands; distance fades a positional row to half and then to silence, which only force starts.
TEST_F(SoundManagerTest, PlayFadesByDistanceAndTakesTheMasterVolumeForOne) {
    gSoundManager.m_lastChannel = 7;
    gSoundManager.Play(kNoSound, 0, 1.0f, 0, 0, 0);
    gSoundManager.Play(kRollover, 0, 1.0f, 0, 0, 0);
    EXPECT_EQ(gSoundManager.m_lastChannel, 7);
    EXPECT_TRUE(Heard().empty());

    const float rangeSq = 50000.0f * 50000.0f;
    gSoundManager.SetMasterVolume(0.5f);
    gSoundManager.Play(kTank, 0, 1.0f, 0, 0, 0);
    gSoundManager.Play(kTank, 0, 0.75f, 0, 0, 0);
    gSoundManager.Play(kBoom1, 0, 0.75f, 0, 0, 0);
    gSoundManager.Play(kBoom1, rangeSq * 0.25f, 0.5f, 0, 0, 0); // a = 0.75
    gSoundManager.Play(kBoom1, rangeSq * 0.5f, 0.8f, 0, 0, 0);  // a = 0.5: silent, not started
    gSoundManager.Play(kBoom1, rangeSq * 0.5f, 0.8f, 0, 0, 1);  // forced: started silent
    gSoundManager.SetMasterVolume(7.0f);
    EXPECT_EQ(gSoundManager.m_masterVolume, 1.0f);
    gSoundManager.SetMasterVolume(-1.0f);
    EXPECT_EQ(gSoundManager.m_masterVolume, 0.0f);

    const auto heard = Heard();
    struct Expect {
        const char* name;
        int32_t volume;
    };
    const Expect expected[] = {
        {"tank", -5000}, {"tank", -2500}, {"boom1", -2500}, {"boom1", -6250}, {"boom1", -10000}};
    ASSERT_EQ(heard.size(), std::size(expected));
    for (size_t i = 0; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i].name, expected[i].name) << i;
        EXPECT_EQ(heard[i].volume, expected[i].volume) << i;
        EXPECT_EQ(heard[i].pan, plat::kPanCentre) << i;
        EXPECT_FALSE(heard[i].loop);
    }
}

TEST_F(SoundManagerTest, FrequencyFactorScalesTheSamplesOwnRate) {
    gSoundManager.Play(kTank, 0, 1.0f, 0.0f, 0, 0);
    gSoundManager.Play(kBoom1, 0, 1.0f, 2.5f, 0, 0);
    const auto heard = Heard();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].frequency, 11025);
    EXPECT_EQ(heard[1].frequency, 27562);
    EXPECT_EQ(gSoundManager.Entry(kBoom1)->m_baseFrequency, 11025u);
}

// With both channels busy, the one that has played further is cut off and restarted.
TEST_F(SoundManagerTest, ABusyRowRestartsTheChannelFurthestOn) {
    gSoundManager.Play(kBoom1, 0, 1.0f, 0, 0, 0);
    EXPECT_EQ(gSoundManager.m_lastChannel, 0);
    m_audio->Advance(20);
    gSoundManager.Play(kBoom1, 0, 1.0f, 0, 0, 0);
    EXPECT_EQ(gSoundManager.m_lastChannel, 1);
    m_audio->Advance(10);
    gSoundManager.Play(kBoom1, 0, 1.0f, 0, 0, 0);
    EXPECT_EQ(gSoundManager.m_lastChannel, 0);
    EXPECT_EQ(gSoundManager.IsPlaying(kBoom1, 0), 1);
    EXPECT_EQ(gSoundManager.IsPlaying(kBoom1, 1), 1);
    // Equal cursors: the later channel.
    gSoundManager.Stop(kBoom1, 0);
    gSoundManager.Stop(kBoom1, 1);
    gSoundManager.Play(kBoom1, 0, 1.0f, 0, 0, 0);
    gSoundManager.Play(kBoom1, 0, 1.0f, 0, 0, 0);
    gSoundManager.Play(kBoom1, 0, 1.0f, 0, 0, 0);
    EXPECT_EQ(gSoundManager.m_lastChannel, 1);
}

// A looping sound goes on its channel until stopped; the caller drives its volume and pitch there.
TEST_F(SoundManagerTest, LoopingChannelIsDrivenByItsNumber) {
    gSoundManager.Play(kTank, 0, 1.0f, 0, kSoundPlayLoop, 1);
    const int32_t channel = gSoundManager.m_lastChannel;
    m_audio->Advance(2000);
    EXPECT_EQ(gSoundManager.IsPlaying(kTank, channel), 1);
    gSoundManager.SetVolume(kTank, 0.25f, channel);
    gSoundManager.SetPitch(kTank, 2.0f, channel);
    plat::SoundBuffer* b = gSoundManager.Entry(kTank)->m_channels[channel];
    EXPECT_EQ(b->Volume(), -7500);
    EXPECT_EQ(b->Frequency(), 22050u);
    gSoundManager.Stop(kTank, channel);
    EXPECT_EQ(gSoundManager.IsPlaying(kTank, channel), 0);
    EXPECT_EQ(b->Position(), 0u);
    gSoundManager.Play(kTank, 0, 1.0f, 0, kSoundPlayLoop, 1);
    gSoundManager.StopAll();
    EXPECT_EQ(gSoundManager.IsPlaying(kTank, channel), 0);
}

// Each message starts when the one before has less than 0.15 s left, in queue order, and then the
// queue goes idle; a second start while one runs changes nothing.
TEST_F(SoundManagerTest, SpeechQueuePlaysItsRowsInOrderWithTheOverlap) {
    const int32_t rows[] = {87, 93, 90, 91, 95};
    ASSERT_EQ(gSoundManager.StartSpeech(rows[0], rows[1], rows[2], rows[3], rows[4]), 1);
    EXPECT_EQ(gSoundManager.StartSpeech(10), 0);
    std::vector<Played> heard = Heard();
    for (int tick = 0; tick < 200 && gSoundManager.SpeechRunning(); ++tick) {
        m_audio->Advance(10);
        gSoundManager.UpdateSpeech();
        for (const Played& p : Heard()) heard.push_back(p);
    }
    EXPECT_FALSE(gSoundManager.SpeechRunning());
    ASSERT_EQ(heard.size(), std::size(rows));
    const double rate = plat::HeadlessAudio::kRate;
    for (size_t i = 0; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i].name, gSoundList[rows[i]].name) << i;
        EXPECT_EQ(heard[i].volume, plat::kVolumeFull);
        if (i == 0) continue;
        // Started within one tick of the moment its predecessor had 0.15 s left (a message shorter
        // than that hands over at the next tick).
        const double start = heard[i - 1].frame / rate;
        const double due = std::max(start, start + GetSoundLength(rows[i - 1]) - kSpeechOverlapSeconds);
        EXPECT_GE(heard[i].frame / rate, due - 0.011) << i;
        EXPECT_LE(heard[i].frame / rate, due + 0.011) << i;
    }
    EXPECT_EQ(gSoundManager.StartSpeech(10), 1);
    gSoundManager.StopSpeech();
    EXPECT_FALSE(gSoundManager.SpeechRunning());
    EXPECT_EQ(gSoundManager.IsPlaying(10, gSoundManager.m_speechChannel), 0);
}

TEST_F(SoundManagerTest, DistanceIsHorizontalFromTheCamera) {
    FreeView camera;
    SetVector3(camera.m_eye, 100.0f, 5000.0f, 200.0f);
    gCurrentView = &camera;
    const float point[3] = {103.0f, 0.0f, 196.0f};
    EXPECT_EQ(SoundDistanceSq(point), 25.0f);
    gCurrentView = nullptr;
}

// Without a sound device the manager stays disabled: nothing loads, sounds or queues.
TEST_F(SoundManagerTest, WithoutADeviceEveryOperationDoesNothing) {
    SoundShutdown();
    plat::Mixer* device = plat::AudioDevice();
    plat::SetAudioDevice(nullptr);
    SoundInit();
    plat::SetAudioDevice(device);
    gSoundManager.LoadGroup(kSoundGroupGame);
    EXPECT_EQ(gSoundManager.m_enabled, 0);
    EXPECT_EQ(gSoundManager.Entry(kTank), nullptr);
    gSoundManager.Play(kTank, 0, 1.0f, 0, 0, 1);
    EXPECT_EQ(gSoundManager.StartSpeech(kTank), 0);
    EXPECT_EQ(gSoundManager.IsPlaying(kTank, 0), 0);
    EXPECT_EQ(GetSoundLength(kTank), 0.0f);
    gSoundManager.UpdateSpeech();
    gSoundManager.StopAll();
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(m_audio->m_mixer.BufferCount(), 0u);
}

// A row whose file is missing stays unloaded and silent, and the others still load.
TEST_F(SoundManagerTest, MissingFilesLeaveTheirRowsSilent) {
    SoundShutdown();
    OpenResourcePackAt(nullptr);
    SoundInit();
    gSoundManager.LoadGroup(kSoundGroupFrontEnd);
    EXPECT_EQ(gSoundManager.Entry(kRollover), nullptr);
    gSoundManager.Play(kRollover, 0, 1.0f, 0, 0, 1);
    EXPECT_TRUE(Heard().empty());
}

// The platform stopping under loaded rows takes their buffers along: the rows fall silent, and the
// next start of sound frees them without touching the old device.
TEST_F(SoundManagerTest, ADeviceClosedUnderLoadedRowsLeavesThemSilent) {
    ASSERT_NE(gSoundManager.Entry(kTank), nullptr);
    plat::StopPlatform();
    EXPECT_EQ(gSoundManager.Entry(kTank), nullptr);
    gSoundManager.Play(kTank, 0, 1.0f, 0, 0, 1);
    gSoundManager.StopAll();
    EXPECT_EQ(gSoundManager.StartSpeech(kTank), 1);
    gSoundManager.UpdateSpeech();
    EXPECT_FALSE(gSoundManager.SpeechRunning());
    plat::PlatformConfig config;
    config.terminateThrows = true;
    ASSERT_TRUE(plat::StartPlatform(config));
    m_audio = plat::HeadlessSound();
    SoundInit();
    gSoundManager.LoadGroup(kSoundGroupGame);
    gSoundManager.Play(kTank, 0, 1.0f, 0, 0, 0);
    ASSERT_EQ(Heard().size(), 1u);
}
