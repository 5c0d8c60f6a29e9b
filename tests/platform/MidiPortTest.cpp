// The MIDI stream port: buffers of timed events played on the mixer's clock, handed back on the
// port's own thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include "platform/Platform.h"
#include "platform/audio/headless/HeadlessAudio.h"
#include "platform/midi/MidiPort.h"
#include "platform/midi/MidiSynth.h"

namespace {

// An event is 12 bytes: ticks since the event before, a zero word, then the event word, each with
// its low byte first. A delta of 10 starts with the bytes 10, 0, 0, 0.
void PutEvent(std::vector<uint8_t>& out, uint32_t delta, uint32_t word) {
    for (uint32_t v : {delta, 0u, word})
        for (int b = 0; b < 4; ++b) out.push_back(uint8_t(v >> (8 * b)));
}

class MidiPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(plat::kDefaultMidiFont)) GTEST_SKIP() << "no General MIDI sound font";
        plat::PlatformConfig config;
        config.terminateThrows = true;
        ASSERT_TRUE(plat::StartPlatform(config));
        m_started = true;
    }
    void TearDown() override {
        // TearDown runs even when SetUp skipped the test, so the flag keeps it from stopping a
        // platform that was never started.
        if (m_started) plat::StopPlatform();
    }
    bool m_started = false;
};

TEST_F(MidiPortTest, BuffersPlayOnTheMixersClockAndComeBackOnThePortsThread) {
    plat::Mixer& mixer = plat::HeadlessSound()->m_mixer;
    std::vector<plat::MidiBlock*> done;
    std::vector<uint32_t> positions;
    std::atomic<bool> onOtherThread{true};
    const std::thread::id test = std::this_thread::get_id();
    auto port = plat::MidiPort::Open(
        [&](plat::MidiBlock* b) {
            // Once false it stays false, so a single hand-back on the test's own thread fails the
            // check at the end.
            onOtherThread = onOtherThread && std::this_thread::get_id() != test;
            (void)mixer.BufferCount(); // the mixer's lock is free here
            done.push_back(b);
        },
        [&](uint32_t e) {
            (void)mixer.BufferCount();
            positions.push_back(e);
        });
    ASSERT_TRUE(port);
    EXPECT_FALSE(plat::MidiPort::Open({}, {})); // one stream at a time
    port->SetTimeDivision(100);
    port->SetLogging(true);
    // 100 ticks a quarter at 441,000 microseconds: 97.2405 frames a tick at 22,050 Hz.
    std::vector<uint8_t> a, b;
    PutEvent(a, 0, plat::kMidiEventTempo | 441000);
    PutEvent(a, 10, plat::kMidiEventShort | (0x90 | 60 << 8 | 100 << 16));
    // Deltas carry on from one block to the next: 7 ticks after the first block's last event at 10
    // is tick 17.
    PutEvent(b, 7, plat::kMidiEventShort | (0xB0 | 7 << 8 | 90 << 16) | plat::kMidiEventCallback);
    // Half the tempo value halves a tick to 48.62 frames from here on, so the last 3 ticks take
    // 145.9 frames.
    PutEvent(b, 0, plat::kMidiEventTempo | 220500);
    PutEvent(b, 3, plat::kMidiEventShort | (0x80 | 60 << 8));
    plat::MidiBlock first{a.data(), uint32_t(a.size()), nullptr},
        second{b.data(), uint32_t(b.size()), nullptr};
    ASSERT_TRUE(port->Queue(&first));
    ASSERT_TRUE(port->Queue(&second));
    // 13 bytes are one whole event and a stray byte, so the block is refused.
    plat::MidiBlock odd{a.data(), 13, nullptr};
    EXPECT_FALSE(port->Queue(&odd));

    plat::HeadlessSound()->Advance(100); // paused: the clock holds
    EXPECT_TRUE(port->TakeLog().empty());
    // Taken after the paused advance, which may have moved the mixer's count; the log's frames are
    // measured from here.
    const uint64_t start = mixer.MixedFrames();
    port->Restart();
    plat::HeadlessSound()->Advance(1000);
    const std::vector<plat::MidiLogEntry> log = port->TakeLog();
    // Ticks 10 and 17 at 441,000, then 3 more at 220,500: frames 972.4, 1653.1 and 1798.9.
    const std::vector<std::pair<uint64_t, uint32_t>> expected = {{0, plat::kMidiEventTempo | 441000},
                                                                 {972, 0x90 | 60 << 8 | 100 << 16},
                                                                 {1653, 0xB0 | 7 << 8 | 90 << 16},
                                                                 {1653, plat::kMidiEventTempo | 220500},
                                                                 {1798, 0x80 | 60 << 8}};
    ASSERT_EQ(log.size(), expected.size());
    for (size_t i = 0; i < log.size(); ++i) {
        // Fractions of a frame are dropped, not rounded: 1798.9 is logged as 1798.
        EXPECT_EQ(log[i].frame - start, expected[i].first) << i;
        EXPECT_EQ(log[i].event, expected[i].second) << i;
    }
    EXPECT_EQ(done, (std::vector<plat::MidiBlock*>{&first, &second}));
    // Only the event flagged for a callback is told, and its word keeps the flag that the log
    // leaves out.
    EXPECT_EQ(positions, (std::vector<uint32_t>{plat::kMidiEventCallback | 0xB0 | 7 << 8 | 90 << 16}));
    EXPECT_TRUE(onOtherThread);

    // A stop hands back what is queued before it returns, played or not.
    done.clear();
    ASSERT_TRUE(port->Queue(&first));
    port->Stop();
    EXPECT_EQ(done, (std::vector<plat::MidiBlock*>{&first}));
}

TEST_F(MidiPortTest, AStopGivesUpWaitingForAStuckCallbackAfterTwoSeconds) {
    // The promise, the future and the counter are declared before the port because its callback
    // holds references to them: they are destroyed after it.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> handedBack{0};
    auto port = plat::MidiPort::Open(
        [&](plat::MidiBlock*) {
            released.wait();
            ++handedBack;
        },
        {});
    ASSERT_TRUE(port);
    plat::MidiBlock empty{nullptr, 0, nullptr}, other{nullptr, 0, nullptr};
    ASSERT_TRUE(port->Queue(&empty)); // handed back at once: the callback now hangs
    ASSERT_TRUE(port->Queue(&other));
    const auto before = std::chrono::steady_clock::now();
    port->Stop();
    // The bound sits 10 ms under the two seconds, which leaves room for coarse timing.
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1990));
    // This must come before Settle: until the promise is fulfilled, the first callback can neither
    // return nor count its block.
    release.set_value();
    port->Settle();
    // Giving up the wait loses no block: the stuck one and the one queued behind it are both
    // handed back.
    EXPECT_EQ(handedBack, 2);
}

} // namespace
