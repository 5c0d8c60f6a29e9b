// The CD music player on the headless backend's scripted disc: the play order, the plays the
// device is asked for, the notifications of a play's end, and the watcher that waits for a disc.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "audio/CdAudio.h"
#include "audio/SystemVolumes.h"
#include "platform/Platform.h"
#include "platform/audio/Mixer.h"
#include "platform/cdaudio/CdDrive.h"
#include "platform/cdaudio/FolderCdDrive.h"
#include "platform/cdaudio/headless/HeadlessCdDrive.h"
#include "platform/clock/headless/VirtualClock.h"
#include "platform/headless/HeadlessHarness.h"
#include "platform/process/CrtRandom.h"
#include "platform/window/Window.h"

namespace {

using plat::HeadlessCdDrive;

struct CdAudioTest : ::testing::Test {
    plat::HeadlessHarness* h = nullptr;
    plat::CdDrive* drive = nullptr;

    void SetUp() override {
        plat::StartPlatform(plat::PlatformConfig{plat::Backend::Headless, 1000, true, ""});
        h = plat::Headless();
        h->m_idleStepMs = 0; // the clock moves only as the test says
        drive = plat::CdAudioDrive();
        plat::GameWindow().SetWindowProc(
            [](plat::WindowId, uint32_t message, uintptr_t w, intptr_t l) -> intptr_t {
                if (message == plat::MM_MCINOTIFY && gCdAudio) gCdAudio->OnNotify(w, l);
                return 0;
            });
    }
    void TearDown() override {
        CdAudioShutdown();
        plat::StopPlatform();
    }
    // Lets the window procedure see what the drive posted.
    void Deliver() {
        plat::Msg m;
        while (plat::GameWindow().Peek(m, true)) plat::GameWindow().Dispatch(m);
    }
    void Pass(uint32_t ms) {
        h->m_clock.Advance(ms);
        Deliver();
    }
    // The track the device plays now, read from its position; 0 when it is not playing.
    uint32_t Playing() {
        uint32_t mode = 0, position = 0;
        drive->Mode(&mode);
        if (mode != plat::kCdModePlaying) return 0;
        drive->Position(&position);
        return position & 0xFF;
    }
};

// Track 1 data, tracks 2 to 9 audio of 30 s.
plat::CdDisc DataThenEightTracks() {
    return HeadlessCdDrive::ScriptedDisc({{false, 300},
                                          {true, 30},
                                          {true, 30},
                                          {true, 30},
                                          {true, 30},
                                          {true, 30},
                                          {true, 30},
                                          {true, 30},
                                          {true, 30}});
}

TEST_F(CdAudioTest, ScanFindsTheAudioTracksLongerThanSixSecondsInDiscOrder) {
    drive->Insert(DataThenEightTracks());
    ASSERT_EQ(CdAudioInit(0), 1);
    EXPECT_EQ(gCdAudio->m_playableCount, 8);
    std::vector<uint8_t> order(gCdAudio->m_order.begin(), gCdAudio->m_order.end());
    EXPECT_EQ(order, (std::vector<uint8_t>{2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(Playing(), 2u);
    EXPECT_EQ(gCdAudio->PlayTrack(2), 0u);
    EXPECT_EQ(Playing(), 4u);
    EXPECT_EQ(gCdAudio->m_state, kCdPlaying);

    struct Case {
        uint32_t seconds;
        int32_t playable;
    } lengths[] = {{6, 0}, {7, 1}, {0, 0}, {600, 1}};
    for (const Case& c : lengths) {
        CdAudioShutdown();
        drive->Insert(HeadlessCdDrive::ScriptedDisc({{true, c.seconds}}));
        CdAudioInit(0);
        EXPECT_EQ(gCdAudio->m_playableCount, c.playable) << c.seconds << " s";
    }
}

TEST_F(CdAudioTest, AnIndexOutsideTheOrderPlaysTheCurrentEntry) {
    drive->Insert(HeadlessCdDrive::ScriptedDisc({{true, 20}, {true, 20}, {true, 20}}));
    CdAudioInit(1);
    EXPECT_EQ(Playing(), 2u);
    gCdAudio->PlayTrack(5);
    EXPECT_EQ(gCdAudio->GetIndex(), 1);
    EXPECT_EQ(Playing(), 2u);
    gCdAudio->PlayTrack(-1);
    EXPECT_EQ(Playing(), 2u);
}

TEST_F(CdAudioTest, TheEndOfAPlayMovesOnRepeatsOrLoopsByTheFlags) {
    drive->Insert(HeadlessCdDrive::ScriptedDisc({{true, 10}, {true, 20}, {true, 30}}));
    CdAudioInit(0);
    // Both flags clear: the same entry again.
    Pass(10000);
    EXPECT_EQ(gCdAudio->GetIndex(), 0);
    EXPECT_EQ(Playing(), 1u);
    EXPECT_EQ(drive->PlaysStarted(), 2u);

    gCdAudio->m_continuous = 1;
    Pass(10000);
    EXPECT_EQ(Playing(), 2u);
    Pass(20000);
    EXPECT_EQ(Playing(), 3u);
    // The last entry plays to the end of the disc, and then entry 0 comes round.
    Pass(29999);
    EXPECT_EQ(Playing(), 3u);
    Pass(1);
    EXPECT_EQ(gCdAudio->GetIndex(), 0);
    EXPECT_EQ(Playing(), 1u);
}

TEST_F(CdAudioTest, AStopIsAnAbortedPlayAndAnotherDevicesNoticeIsIgnored) {
    drive->Insert(HeadlessCdDrive::ScriptedDisc({{true, 10}, {true, 10}}));
    CdAudioInit(0);
    EXPECT_EQ(gCdAudio->OnNotify(plat::kCdNotifySuccessful, 77), 0);
    EXPECT_EQ(gCdAudio->m_state, kCdPlaying);
    EXPECT_EQ(gCdAudio->Stop(), 0u);
    EXPECT_EQ(gCdAudio->m_state, kCdStopped);
    h->ClearCaptures();
    Deliver();
    const bool aborted = std::any_of(h->m_seen.begin(), h->m_seen.end(), [](const plat::SeenMessage& s) {
        return s.msg.message == plat::MM_MCINOTIFY && s.msg.wParam == plat::kCdNotifyAborted;
    });
    EXPECT_TRUE(aborted);
    EXPECT_EQ(gCdAudio->m_state, kCdStopped);
    // Nothing more plays once stopped: the stopped play's end never comes.
    Pass(20000);
    EXPECT_EQ(Playing(), 0u);
    EXPECT_EQ(drive->PlaysStarted(), 1u);
}

TEST_F(CdAudioTest, ADataTrackRefusedByTheDeviceIsRecorded) {
    drive->Insert(HeadlessCdDrive::ScriptedDisc({{false, 100}, {true, 10}}));
    CdAudioInit(0);
    // The order names the data track by mistake: the device refuses it.
    gCdAudio->m_order[0] = 1;
    EXPECT_EQ(gCdAudio->PlayTrack(0), plat::kCdErrHardware);
    EXPECT_STREQ(gCdAudio->m_errorText, "Error 262: Cannot play DATA tracks.");
}

TEST_F(CdAudioTest, TheShuffledOrderHoldsEveryPlayableTrackOnce) {
    drive->Insert(DataThenEightTracks());
    CdAudioInit(0);
    for (uint32_t seed : {1u, 2u, 99u, 12345u}) {
        plat::CrtSrand(seed);
        gCdAudio->MakeShuffledOrder();
        std::vector<uint8_t> order(gCdAudio->m_order.begin(), gCdAudio->m_order.end());
        std::sort(order.begin(), order.end());
        EXPECT_EQ(order, (std::vector<uint8_t>{2, 3, 4, 5, 6, 7, 8, 9})) << seed;
        EXPECT_EQ(gCdAudio->GetIndex(), 0);
    }
}

TEST_F(CdAudioTest, WithoutADiscNothingPlaysAndAPlayAfterTheScanStartsANewOrder) {
    EXPECT_EQ(CdAudioInit(0), 0);
    ASSERT_TRUE(gCdAudio);
    EXPECT_EQ(gCdAudio->m_state, kCdNotReady);
    EXPECT_EQ(gCdAudio->PlayTrack(0), 0u);
    EXPECT_EQ(drive->PlaysStarted(), 0u);
    // A disc comes; the next play scans it and plays entry 0 of an order made for it.
    drive->Insert(HeadlessCdDrive::ScriptedDisc({{false, 100}, {true, 10}, {true, 10}}));
    EXPECT_EQ(gCdAudio->PlayTrack(-1), 0u);
    EXPECT_EQ(gCdAudio->GetIndex(), 0);
    EXPECT_EQ(Playing(), 2u);
}

TEST_F(CdAudioTest, NoDriveLeavesThePlayerClosedAndSilent) {
    plat::SetCdAudioDrive(nullptr);
    EXPECT_EQ(CdAudioInit(0), 0);
    EXPECT_EQ(gCdAudio->m_open, 0);
    EXPECT_EQ(gCdAudio->PlayTrack(0), 0u);
    EXPECT_EQ(gCdAudio->Stop(), 0u);
    plat::SetCdAudioDrive(drive);
}

TEST_F(CdAudioTest, TheWatcherStartsPlayWhenADiscIsInserted) {
    CdAudioInit(0);
    StartCdShuffleThread();
    Pass(600);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Playing(), 0u);
    drive->Insert(HeadlessCdDrive::ScriptedDisc({{true, 10}, {true, 10}}));
    // Within half a second of the game's clock the watcher has looked again.
    bool played = false;
    for (int i = 0; i < 2000 && !played; ++i) {
        if (i % 10 == 0) Pass(50);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        played = Playing() != 0;
    }
    EXPECT_TRUE(played);
    StopCdShuffleThread();
    EXPECT_EQ(gCdAudio->GetIndex(), 0);
}

TEST_F(CdAudioTest, TheVolumesAreTheMixersMusicAndEffectsLevelsAndComeBackAtTheEnd) {
    plat::Mixer* mixer = plat::AudioDevice();
    ASSERT_TRUE(mixer);
    mixer->SetGroupLevel(plat::MixGroup::Music, 40000);
    mixer->SetGroupLevel(plat::MixGroup::Effects, 50000);
    EXPECT_EQ(InitCdAndWaveVolumes(), 1);
    SetAuxVolume(1000);
    SetWaveVolume(70000);
    EXPECT_EQ(GetAuxVolume(), 1000);
    EXPECT_EQ(GetWaveVolume(), 65535);
    RestoreCdAndWaveVolumes();
    EXPECT_EQ(mixer->GroupLevel(plat::MixGroup::Music), 40000);
    EXPECT_EQ(mixer->GroupLevel(plat::MixGroup::Effects), 50000);
}

} // namespace

// The window's drive reads the sample CD folder as the game CD and plays its tracks.
TEST(FolderCdDriveTest, TheSampleFolderIsADataTrackAndFiveAudioTracks) {
    const char* fixtures = std::getenv("HALVOREN_FIXTURES");
    const std::string folder = std::string(fixtures ? fixtures : "") + "/cd";
    plat::CdDisc disc;
    if (!fixtures || !plat::ReadCdFolder(folder, "Halvoren", &disc)) GTEST_SKIP() << "no generated fixtures";
    ASSERT_EQ(disc.tracks.size(), 6u);
    EXPECT_FALSE(disc.tracks[0].audio);
    for (size_t t = 1; t < 6; ++t) {
        EXPECT_TRUE(disc.tracks[t].audio);
        EXPECT_NEAR(disc.tracks[t].lengthMs, 7500, 50);
    }
    // Not a disc: an empty folder, or a track file that is not audio.
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "cdtest_empty";
    std::filesystem::create_directories(empty);
    EXPECT_FALSE(plat::ReadCdFolder(empty.string(), "Halvoren", &disc));
    {
        std::FILE* f = std::fopen((empty / "track03.ogg").c_str(), "wb");
        std::fputs("not audio", f);
        std::fclose(f);
    }
    EXPECT_FALSE(plat::ReadCdFolder(empty.string(), "Halvoren", &disc));
    std::filesystem::remove_all(empty);
}

TEST(FolderCdDriveTest, APlayIsHeardOnTheMusicLineAndEndsWithItsTrack) {
    const char* fixtures = std::getenv("HALVOREN_FIXTURES");
    plat::CdDisc disc;
    if (!fixtures || !plat::ReadCdFolder(std::string(fixtures) + "/cd", "Halvoren", &disc))
        GTEST_SKIP() << "no generated fixtures";
    plat::StartPlatform(plat::PlatformConfig{plat::Backend::Headless, 0, true, ""});
    plat::Mixer mixer(8000);
    plat::SetAudioDevice(&mixer);
    {
        plat::FolderCdDrive drive;
        drive.Insert(disc);
        uint32_t id = 0;
        ASSERT_EQ(drive.Open(&id), 0u);
        EXPECT_EQ(drive.Play(1, 2), plat::kCdErrHardware);
        ASSERT_EQ(drive.Play(2, 3), 0u);
        // The worker decodes ahead of the mixer: some of the track is heard within a moment.
        std::vector<int16_t> out(2 * 800);
        bool heard = false;
        for (int i = 0; i < 200 && !heard; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            mixer.Mix(out.data(), 800);
            heard = std::any_of(out.begin(), out.end(), [](int16_t v) { return v > 1000 || v < -1000; });
        }
        EXPECT_TRUE(heard);
        // Silence on the music line silences it.
        mixer.SetGroupLevel(plat::MixGroup::Music, 0);
        mixer.Mix(out.data(), 800);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t v) { return v == 0; }));
        // The clock passes the track's end: the drive stops and says so.
        plat::Headless()->m_clock.Advance(7600);
        uint32_t mode = 0;
        for (int i = 0; i < 500; ++i) {
            drive.Mode(&mode);
            if (mode == plat::kCdModeStopped) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(mode, plat::kCdModeStopped);
        plat::Msg m;
        bool ended = false;
        while (plat::GameWindow().Peek(m, true))
            ended = ended || (m.message == plat::MM_MCINOTIFY && m.wParam == plat::kCdNotifySuccessful);
        EXPECT_TRUE(ended);
        drive.Eject();
    }
    plat::SetAudioDevice(nullptr);
    plat::StopPlatform();
}
