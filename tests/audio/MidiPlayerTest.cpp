// The MIDI player through the stream port and the synthesizer, on the headless sound device: what
// the synthesizer got and when, and what came out.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "MusicFiles.h"
#include "audio/MidiPlayer.h"
#include "platform/Platform.h"
#include "platform/audio/headless/HeadlessAudio.h"
#include "platform/clock/Clock.h"
#include "platform/midi/MidiPort.h"
#include "platform/midi/MidiSynth.h"

namespace {

constexpr uint32_t kRate = plat::HeadlessAudio::kRate;
const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};

class MidiPlayerTest : public MusicFilesTest {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(plat::kDefaultMidiFont)) GTEST_SKIP() << "no General MIDI sound font";
        MusicFilesTest::SetUp();
    }
    void TearDown() override {
        MidiStop();
        MidiSetTempoPercent(100);
        MidiSetVolume(100);
        MusicFilesTest::TearDown();
    }
    uint64_t Frames() const { return plat::HeadlessSound()->m_capture.size() / 2; }
    void Advance(uint32_t ms) { plat::HeadlessSound()->Advance(ms); }
    // The root mean square of the capture's frames [from, to), as a share of full scale.
    double Rms(uint64_t from, uint64_t to) const {
        const auto& c = plat::HeadlessSound()->m_capture;
        double sum = 0;
        for (uint64_t i = from * 2; i < to * 2; ++i) sum += double(c[i]) * c[i];
        return std::sqrt(sum / double((to - from) * 2)) / 32768.0;
    }
    std::vector<plat::MidiLogEntry> Played() {
        plat::MidiPort* port = MidiStreamPort();
        return port ? port->TakeLog() : std::vector<plat::MidiLogEntry>{};
    }
    // Starts the file with the port's log on; the mixer frame it starts at. Nothing sounds before
    // the sound device is advanced, so the log misses nothing.
    uint64_t Start(const std::string& file) {
        EXPECT_EQ(MidiPlayFile(file.c_str(), 1), 1);
        MidiStreamPort()->SetLogging(true);
        return Frames();
    }
    size_t NotesOnLogged() {
        size_t ons = 0;
        for (const plat::MidiLogEntry& e : Played()) ons += (e.event & 0xFF) == 0x90;
        return ons;
    }
};

// Notes on two tracks with a tempo change between them, at 96 ticks a quarter.
Bytes TimedSong() {
    const Bytes tempo = Concat({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,        // 500,000
                                 0x83, 0x00, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90}, // 250,000 at 384
                                kEnd});
    Bytes notes;
    for (int i = 0; i < 12; ++i)
        notes.insert(notes.end(), {0x40, 0x90, uint8_t(60 + i), 80});                        // every 64 ticks
    const Bytes other = Concat({{0x81, 0x20, 0x91, 40, 70, 0x81, 0x20, 0x81, 40, 0}, kEnd}); // 160 and 320
    return MidiFile({tempo, Concat({notes, kEnd}), other});
}

// The frame, from the song's start, of a tick: 500,000 microseconds a quarter up to tick 384, then
// 250,000 (scaled by the percent).
uint64_t FrameOfTick(uint64_t tick, uint64_t percent) {
    const uint64_t before = std::min<uint64_t>(tick, 384), after = tick - before;
    const unsigned __int128 tickMicros = (before * 500000 + after * 250000) * 100 / percent;
    return uint64_t(tickMicros * kRate / (1000000ull * 96));
}

TEST_F(MidiPlayerTest, EachEventReachesTheSynthesizerAtItsTimeToTheSample) {
    for (uint64_t percent : {100, 200}) {
        SCOPED_TRACE(percent);
        MidiSetTempoPercent(int32_t(percent));
        const uint64_t start = Start(Put("timed.mid", TimedSong()));
        Advance(3500);                                    // the last note is at 3 s
        std::vector<std::pair<uint32_t, uint64_t>> notes; // (message, frame after the start)
        for (const plat::MidiLogEntry& e : Played())
            if ((e.event & plat::kMidiEventKindMask) == plat::kMidiEventShort && (e.event & 0xE0) == 0x80)
                notes.emplace_back(e.event & 0xFFFF, e.frame - start);
        ASSERT_GE(notes.size(), 14u);
        // Note i of track 1 sounds at 64 (i + 1) ticks; track 2's note at 160 and its end at 320.
        std::vector<std::pair<uint32_t, uint64_t>> expected;
        int next = 0;
        for (uint64_t tick = 64; expected.size() < 14; tick += 16) {
            if (tick % 64 == 0) expected.emplace_back(0x90 | (60 + next++) << 8, FrameOfTick(tick, percent));
            if (tick == 160) expected.emplace_back(0x91 | 40 << 8, FrameOfTick(tick, percent));
            if (tick == 320) expected.emplace_back(0x81 | 40 << 8, FrameOfTick(tick, percent));
        }
        notes.resize(14);
        EXPECT_EQ(notes, expected);
        MidiStop();
    }
}

TEST_F(MidiPlayerTest, AShortSongLoopsOnlyWhenPlayFileStartsIt) {
    const Bytes song = MidiFile({Concat({{0x00, 0x90, 60, 90, 0x30, 0x80, 60, 0}, kEnd})});
    Start(Put("short.mid", song));
    Advance(2000);
    EXPECT_GE(NotesOnLogged(), 7u); // a quarter of a second a pass
    MidiStop();

    // Set up without the start and resumed later, it plays once, as the game's song does.
    ASSERT_EQ(MidiPlayFile(Put("short.mid", song).c_str(), 0), 1);
    MidiStreamPort()->SetLogging(true);
    MidiResume();
    Advance(2000);
    EXPECT_EQ(NotesOnLogged(), 1u);
    EXPECT_EQ(MidiGetPlayState(), kMidiFinished);
    MidiStop();

    std::filesystem::create_directories(m_root / "MIDI");
    Put("MIDI/rizedeve.mid", song);
    ASSERT_EQ(PlayMidiMusic(), 1);
    MidiStreamPort()->SetLogging(true);
    Advance(2000);
    EXPECT_EQ(NotesOnLogged(), 1u);
    EXPECT_EQ(MidiGetPlayState(), kMidiFinished);
}

TEST_F(MidiPlayerTest, TheGameSongSoundsAndFallsSilentAfterAStop) {
    const char* fixtures = std::getenv("HALVOREN_FIXTURES");
    if (!fixtures || !std::filesystem::exists(std::filesystem::path(fixtures) / "MIDI" / "rizedeve.mid"))
        GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    plat::Fs().SetRoot(fixtures);
    ASSERT_EQ(MidiPlayFile(kMidiSong, 1), 1);
    const uint64_t start = Frames();
    Advance(2000);
    EXPECT_GT(Rms(start, Frames()), 0.001);

    // The song's own volumes (100, 90, 80 on channels 0, 1, 9) have played: half of each goes out.
    MidiStreamPort()->SetLogging(true);
    MidiSetVolume(50);
    std::vector<uint32_t> volumes(16, 0);
    for (const plat::MidiLogEntry& e : Played())
        if ((e.event & 0xF0) == 0xB0 && ((e.event >> 8) & 0xFF) == 7)
            volumes[e.event & 0x0F] = (e.event >> 16) & 0x7F;
    for (uint32_t channel = 0; channel < 16; ++channel)
        EXPECT_EQ(volumes[channel], channel == 0   ? 50u
                                    : channel == 1 ? 45u
                                    : channel == 9 ? 40u
                                                   : 50u)
            << channel;

    const uint32_t before = plat::NowMs();
    MidiStop();
    EXPECT_LE(plat::NowMs() - before, kMidiStopWaitMs);
    EXPECT_EQ(MidiStreamPort(), nullptr);
    const uint64_t stopped = Frames();
    Advance(2500);
    EXPECT_LT(Rms(stopped + 2 * kRate, Frames()), 0.0001);
}

TEST_F(MidiPlayerTest, WithoutASoundFontThereIsNoStreamAndNoMusic) {
    std::filesystem::create_directories(m_root / "MIDI");
    Put("MIDI/rizedeve.mid", MidiFile({Concat({{0x00, 0x90, 60, 90}, kEnd})}));
    plat::MidiPort::SetFontPath((m_root / "missing.sf2").string());
    EXPECT_EQ(PlayMidiMusic(), 0);
    EXPECT_EQ(MidiStreamPort(), nullptr);
    plat::MidiPort::SetFontPath(plat::kDefaultMidiFont);
    EXPECT_EQ(PlayMidiMusic(), 1);
}

TEST_F(MidiPlayerTest, ChangingTheFileNeedsAStartedPlayerAndPlaysTheNewSong) {
    const std::string a = Put("a.mid", MidiFile({Concat({{0x00, 0x90, 60, 90, 0x30, 0x80, 60, 0}, kEnd})}));
    const std::string b = Put("b.mid", MidiFile({Concat({{0x00, 0x90, 70, 90, 0x30, 0x80, 70, 0}, kEnd})}));
    EXPECT_EQ(MidiChangeFile(b.c_str(), 1), 0);
    ASSERT_EQ(MidiPlayFile(a.c_str(), 1), 1);
    Advance(100);
    ASSERT_EQ(MidiChangeFile(b.c_str(), 1), 1);
    MidiStreamPort()->SetLogging(true);
    Advance(600);
    std::vector<uint32_t> keys;
    for (const plat::MidiLogEntry& e : Played())
        if ((e.event & 0xFF) == 0x90) keys.push_back((e.event >> 8) & 0x7F);
    EXPECT_EQ(keys, (std::vector<uint32_t>{70, 70, 70}));
}

TEST_F(MidiPlayerTest, ABadFileStartsNothing) {
    EXPECT_EQ(MidiPlayFile(Put("bad.mid", MidiFile({kEnd}, 96, 5)).c_str(), 1), 0);
    EXPECT_EQ(MidiStreamPort(), nullptr);
    EXPECT_EQ(MidiPlayFile("missing.mid", 1), 0);
    // A song whose first event cannot be read: a data byte with no status before it.
    const Bytes unreadable = MidiFile({Concat({{0x00, 60, 90}, kEnd})});
    for (int32_t start : {0, 1}) {
        EXPECT_EQ(MidiPlayFile(Put("unreadable.mid", unreadable).c_str(), start), 0) << start;
        EXPECT_EQ(MidiStreamPort(), nullptr) << start;
    }
}

} // namespace

namespace {

// The real backend with SDL's dummy sound driver: its audio thread pulls the song through the port.
TEST(SdlMidiTest, TheSongPlaysThroughTheSdlMixer) {
    const char* fixtures = std::getenv("HALVOREN_FIXTURES");
    if (!fixtures || !std::filesystem::exists(std::filesystem::path(fixtures) / "MIDI" / "rizedeve.mid") ||
        !std::filesystem::exists(plat::kDefaultMidiFont))
        GTEST_SKIP() << "no generated fixtures or no General MIDI sound font";
    plat::PlatformConfig config;
    config.backend = plat::Backend::Sdl;
    config.terminateThrows = true;
    ASSERT_TRUE(plat::StartPlatform(config));
    if (!plat::AudioDevice()) {
        plat::StopPlatform();
        GTEST_SKIP() << "SDL has no sound driver here";
    }
    plat::Fs().SetRoot(fixtures);
    ASSERT_EQ(MidiPlayFile(kMidiSong, 0), 1);
    MidiStreamPort()->SetLogging(true);
    MidiResume();
    // The dummy driver asks for blocks in real time: the first notes come within a moment.
    size_t notes = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (notes < 4 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (const plat::MidiLogEntry& e : MidiStreamPort()->TakeLog()) notes += (e.event & 0xF0) == 0x90;
    }
    EXPECT_GE(notes, 4u);
    EXPECT_EQ(MidiStop(), 1);
    EXPECT_EQ(MidiStreamPort(), nullptr);
    plat::Fs().SetRoot("");
    plat::StopPlatform();
}

} // namespace
