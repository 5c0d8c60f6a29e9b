// The WAVE file reader, the wave objects it loads and the front end's wave services.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "MusicFiles.h"
#include "audio/WaveObject.h"
#include "audio/WaveReader.h"
#include "audio/WaveServices.h"
#include "frame/AppWindow.h"
#include "platform/audio/SoundBuffer.h"
#include "platform/audio/headless/HeadlessAudio.h"
#include "platform/clock/Clock.h"
#include "platform/headless/HeadlessHarness.h"
#include "platform/window/Window.h"

namespace {

// Sample bytes whose value depends on their offset, so that data read from the wrong place shows
// up. The factor 7 alone would repeat every 256 bytes; the i / 251 term shifts the pattern as it
// goes on: byte 0 is 0, byte 256 is 1792 + 1, which is 1 in eight bits.
Bytes Ramp(uint32_t n) {
    Bytes out(n);
    for (uint32_t i = 0; i < n; ++i) out[i] = uint8_t(i * 7 + i / 251);
    return out;
}

using WaveReaderTest = MusicFilesTest;

TEST_F(WaveReaderTest, FormatBlocksAndRefusals) {
    struct Case {
        const char* what;
        WaveSpec spec;
        // An accepted block measures 18 bytes plus the count of extra bytes: 18 for none, 20 for
        // two, 27 for nine.
        int32_t blockBytes; // 0: refused
        bool hasData;
    };
    WaveSpec adpcm;
    adpcm.tag = 2;
    // The tail starts with the count of extra bytes, low byte first, and the extra bytes follow:
    // here a count of 2, then 0xAA and 0xBB.
    adpcm.fmtTail = {2, 0, 0xAA, 0xBB};
    WaveSpec fmt14;
    fmt14.fmtSize = 14;
    WaveSpec extraPastChunk = adpcm;
    extraPastChunk.fmtTail = {9, 0, 1, 2};
    WaveSpec extraPastFile = adpcm;
    // A count of 65,535, far more than this small file holds.
    extraPastFile.fmtTail = {0xff, 0xff, 1, 2};
    WaveSpec rateZero;
    rateZero.rate = 0;
    WaveSpec rifx;
    rifx.riff = "RIFX";
    WaveSpec noData;
    noData.withData = false;
    const Case cases[] = {
        {"PCM", WaveSpec{}, 18, true},
        {"two extra bytes", adpcm, 20, true},
        {"a 14-byte format chunk", fmt14, 0, false},
        // The count's bytes are read on from the file: the data chunk's header and first sample.
        {"extra bytes past the format chunk", extraPastChunk, 27, true},
        {"extra bytes past the file's end", extraPastFile, 0, false},
        {"rate 0: the player of the wave judges it", rateZero, 18, true},
        {"RIFX", rifx, 0, false},
        {"no data chunk", noData, 18, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WaveSpec spec = c.spec;
        spec.samples = Ramp(10);
        // A new reader for each case, so that IsOpen tells about this file and not the one before.
        WaveReader reader;
        const auto block = reader.Open(Put("a.wav", WaveFile(spec)).c_str());
        EXPECT_EQ(block ? int32_t(block->Bytes()) : 0, c.blockBytes);
        // A file without a data chunk still opens and stays open; its lack shows only when
        // StartData returns 0.
        EXPECT_EQ(reader.IsOpen(), c.blockBytes != 0);
        if (block) {
            EXPECT_EQ(reader.StartData(), c.hasData ? 1 : 0);
        }
        // Only the case with two extra bytes gives 20, and there the bytes themselves are compared
        // as well as their count.
        if (c.blockBytes == 20) {
            EXPECT_EQ(block->extra, (Bytes{0xAA, 0xBB}));
        }
    }
    // A data chunk that claims more than the file holds streams what is there, and the read that
    // meets the file's end fails.
    WaveSpec spec;
    spec.samples = Ramp(10);
    Bytes file = WaveFile(spec);
    // The header goes on claiming 10 bytes while 6 remain. The first read of 6 takes them all; the
    // second still expects 4 by the header's count, finds none and fails with got set to 0.
    file.resize(file.size() - 4);
    WaveReader reader;
    ASSERT_TRUE(reader.Open(Put("cut.wav", file).c_str()));
    ASSERT_EQ(reader.StartData(), 1);
    EXPECT_EQ(reader.DataBytes(), 10u);
    uint8_t buffer[8];
    // Starts at a value no read here can give, so a read that left it alone would be noticed.
    uint32_t got = 99;
    EXPECT_EQ(reader.Read(buffer, 6, &got), 1);
    EXPECT_EQ(Bytes(buffer, buffer + got), Bytes(spec.samples.begin(), spec.samples.begin() + 6));
    EXPECT_EQ(reader.Read(buffer, 6, &got), 0);
    EXPECT_EQ(got, 0u);
}

TEST_F(WaveReaderTest, ReadsGiveTheRestThenNothingAndStartDataRewinds) {
    WaveSpec spec;
    spec.samples = Ramp(10);
    WaveReader reader;
    ASSERT_TRUE(reader.Open(Put("a.wav", WaveFile(spec)).c_str()));
    ASSERT_EQ(reader.StartData(), 1);
    EXPECT_EQ(reader.DataBytes(), 10u);
    uint8_t buffer[8];
    uint32_t got = 99;
    EXPECT_EQ(reader.Read(buffer, 6, &got), 1);
    EXPECT_EQ(got, 6u);
    EXPECT_EQ(reader.Read(buffer, 6, &got), 1);
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(Bytes(buffer, buffer + 4), Bytes(spec.samples.begin() + 6, spec.samples.end()));
    // Reading on after the chunk's last byte is no failure: the call returns 1 with a count of 0.
    // That is how a caller tells a finished wave from a file cut short, where Read returns 0.
    EXPECT_EQ(reader.Read(buffer, 6, &got), 1);
    EXPECT_EQ(got, 0u);
    // A second StartData goes back to the first sample and makes the full chunk readable again,
    // without reopening the file.
    ASSERT_EQ(reader.StartData(), 1);
    EXPECT_EQ(reader.Read(buffer, 3, &got), 1);
    EXPECT_EQ(Bytes(buffer, buffer + 3), Bytes(spec.samples.begin(), spec.samples.begin() + 3));
}

using WaveObjectTest = MusicFilesTest;

TEST_F(WaveObjectTest, ShortWavesAreStaticAndLongOnesStreamThroughASecond) {
    struct Case {
        uint32_t bytes;
        uint32_t rate;
        uint16_t bits;
        bool streams;
        uint32_t bufferBytes;
    };
    const Case cases[] = {
        {60000, 22050, 8, false, 60000},
        {70000, 44100, 16, false, 70000}, // 88,200 bytes a second: less than a second
        {200000, 22050, 8, true, 22050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        WaveSpec spec;
        spec.rate = c.rate;
        spec.bits = c.bits;
        spec.samples = Ramp(c.bytes);
        WaveObject wave;
        ASSERT_EQ(wave.Load(Put("w.wav", WaveFile(spec)).c_str()), 1);
        EXPECT_EQ(wave.m_streaming, c.streams);
        EXPECT_EQ(wave.m_bufferBytes, c.bufferBytes);
        EXPECT_EQ(wave.m_buffer->Bytes(), c.bufferBytes);
        // A streaming wave keeps its file open for the refills to come; a static one has
        // everything in its buffer and its reader is closed.
        EXPECT_EQ(wave.m_reader.IsOpen(), c.streams);
    }
    WaveSpec adpcm;
    adpcm.tag = 2;
    // An extra-byte count of 0 completes the format chunk, so it is Load that turns the wave down
    // and not the reader.
    adpcm.fmtTail = {0, 0};
    adpcm.samples = Ramp(1000);
    // What the reader hands on and no buffer can play: other than PCM, a rate of 0, and 4-bit samples,
    // whose frames round to 0 bytes.
    WaveSpec rateZero;
    rateZero.rate = 0;
    rateZero.samples = Ramp(1000);
    WaveSpec fourBits;
    fourBits.bits = 4;
    fourBits.samples = Ramp(1000);
    for (const WaveSpec& spec : {adpcm, rateZero, fourBits}) {
        WaveObject refused;
        EXPECT_EQ(refused.Load(Put("refused.wav", WaveFile(spec)).c_str()), 0)
            << spec.rate << " " << spec.bits;
        EXPECT_EQ(refused.m_buffer, nullptr);
    }
}

TEST_F(WaveObjectTest, ARefillPastTheRingsEndWritesToTheEndAndFromTheStart) {
    WaveSpec spec;
    spec.samples = Ramp(200000); // 8-bit at 22,050: the mixer plays its bytes one a frame
    WaveObject wave;
    ASSERT_EQ(wave.Load(Put("w.wav", WaveFile(spec)).c_str()), 1);
    // Sets up a wrap by hand in the 22,050-byte ring. With writing due at 20,000 and the play
    // cursor at 4,000, the free part is 2,050 bytes up to the end and 4,000 from the start, 6,050
    // in all, and writing must stop at the cursor.
    wave.m_writePosition = 20000;
    ASSERT_TRUE(wave.m_buffer->SetPosition(4000));
    wave.UpdateStream();
    EXPECT_EQ(wave.m_writePosition, 4000u);
    // Load has already put the first 22,050 bytes in the ring, so the refill brings the total to
    // 28,100.
    EXPECT_EQ(wave.m_bytesStreamed, 22050u + 6050u);
    // Played from 20,000: the file's bytes 22,050 on, across the ring's end.
    ASSERT_TRUE(wave.m_buffer->SetPosition(20000));
    auto& audio = *plat::HeadlessSound();
    // The capture holds two values a frame, so half its size is the frame at which this playback
    // begins.
    const size_t from = audio.m_capture.size() / 2;
    wave.Play(0);
    audio.Advance(300); // 6,615 frames
    // The first 2,050 frames come from the ring's end and the next 4,000 from its start, so a bad
    // join would show at i = 2,050. The 8-bit samples are unsigned around 128 and the capture is
    // signed 16-bit: 128 becomes 0, 0 becomes -32,768 and 255 becomes 32,512.
    for (uint32_t i = 0; i < 6050; ++i)
        ASSERT_EQ(audio.m_capture[2 * (from + i)], (int32_t(spec.samples[22050 + i]) - 128) << 8) << i;
}

class FrontEndWavesTest : public MusicFilesTest {
protected:
    void SetUp() override {
        const char* fixtures = std::getenv("HALVOREN_FIXTURES");
        if (!fixtures ||
            !std::filesystem::exists(std::filesystem::path(fixtures) / "media/audio/Background.wav"))
            GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
        MusicFilesTest::SetUp();
        // The waves are copied under m_root so that a test may delete one without harming the
        // shared fixtures.
        std::filesystem::create_directories(m_root / "media" / "audio");
        for (const char* name : {"Background.wav", "Explosion.wav"})
            std::filesystem::copy_file(std::filesystem::path(fixtures) / "media/audio" / name,
                                       m_root / "media/audio" / name);
        gAppWindow = new AppWindow(nullptr, 0, 640, 480, 1);
        plat::Headless()->m_idleStepMs = 0;
    }
    void TearDown() override {
        // Undoes SetUp in reverse: waves, then window, then the base fixture. GoogleTest also
        // calls this after a skipped SetUp.
        StopFrontEndWaves();
        delete gAppWindow;
        gAppWindow = nullptr;
        MusicFilesTest::TearDown();
    }
    // Dispatches whatever is queued and returns once the queue is empty. The window timer's
    // refills depend on this being called.
    void PumpMessages() {
        plat::Msg msg;
        while (plat::GameWindow().Peek(msg, true)) plat::GameWindow().Dispatch(msg);
    }
};

TEST_F(FrontEndWavesTest, TheBackgroundWavePlaysInOrderThroughItsRing) {
    ASSERT_EQ(StartFrontEndWaves(), 1);
    WaveObject* background = FrontEndWave("Background");
    ASSERT_TRUE(background && background->m_streaming);
    EXPECT_FALSE(FrontEndWave("Explosion")->m_streaming);
    auto& audio = *plat::HeadlessSound();
    const size_t from = audio.m_capture.size() / 2;
    PlayBackgroundWave();
    // The main thread's loop: 100 ms of sound at a time, the window timer refilling every 300 ms.
    for (int step = 0; step < 30; ++step) {
        // Sound and clock are moved separately, so both must go forward by the same 100 ms.
        // Pumping comes last, when a timer that has just come due can be handled.
        audio.Advance(100);
        plat::Headless()->m_clock.Advance(100);
        PumpMessages();
    }
    WaveReader reader;
    ASSERT_TRUE(reader.Open("media\\audio\\Background.wav"));
    ASSERT_TRUE(reader.StartData());
    // Three seconds of 16-bit mono at 22,050 Hz, matching the 30 steps of 100 ms above. The second
    // reader gives the plain file contents to compare with what came through the ring.
    std::vector<uint8_t> samples(3 * 44100);
    uint32_t got = 0;
    ASSERT_TRUE(reader.Read(samples.data(), uint32_t(samples.size()), &got));
    ASSERT_EQ(got, samples.size());
    // Joins each pair of bytes low byte first: 0x34, 0x12 gives 0x1234. The cast restores the
    // sign, so 0xFF, 0xFF gives -1.
    for (uint32_t i = 0; i < 3 * 22050; ++i)
        ASSERT_EQ(audio.m_capture[2 * (from + i)], int16_t(samples[2 * i] | samples[2 * i + 1] << 8)) << i;
}

TEST_F(FrontEndWavesTest, AMissingWaveIsReported) {
    std::filesystem::remove(m_root / "media/audio/Explosion.wav");
    EXPECT_EQ(StartFrontEndWaves(), 0);
    // Must be an assertion, since calling back() on an empty list is undefined.
    ASSERT_FALSE(plat::Headless()->m_boxes.empty());
    EXPECT_EQ(plat::Headless()->m_boxes.back().text, "Unable to read wave file");
    EXPECT_EQ(plat::Headless()->m_boxes.back().caption, "error");
    EXPECT_EQ(FrontEndWave("Explosion"), nullptr);
}

} // namespace
