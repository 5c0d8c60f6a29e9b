// The MIDI music's cost. MidiRender plays a second of the game's song through the stream port and
// the synthesizer at 22,050 Hz, as the sound device pulls it; MidiSynthOnly feeds the same second's
// events straight to the synthesizer at the same frames, so the difference is what the port adds.
// MidiConvertBuffer fills one stream buffer (85 events from four tracks) from a file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BriefRun.h"
#include "BuildDir.h"
#include "audio/MidiPlayer.h"
#include "audio/MidiSong.h"
#include "platform/Platform.h"
#include "platform/audio/headless/HeadlessAudio.h"
#include "platform/fs/GameFs.h"
#include "platform/midi/MidiPort.h"
#include "platform/midi/MidiSynth.h"

namespace {

constexpr uint32_t kRate = plat::HeadlessAudio::kRate;
constexpr uint32_t kSecondMs = 1000;
constexpr uint32_t kBlock = plat::HeadlessAudio::kBlockFrames;
const std::string kFixtures = (BuildDir() / "fixtures").string();

bool HaveSongAndFont() {
    return std::filesystem::exists(kFixtures + "/MIDI/rizedeve.mid") &&
           std::filesystem::exists(plat::kDefaultMidiFont);
}

// Used for the logging pass and again before each timed pass, so both begin at the song's opening.
// The root is set first because the song is opened after it.
void StartSong() {
    plat::Fs().SetRoot(kFixtures);
    MidiPlayFile(kMidiSong, 1);
}

// The first second of the song as the port gave it to the synthesizer: (frame, message).
std::vector<plat::MidiLogEntry> gFirstSecond;

// An untimed first second is played with the port's log on to fill gFirstSecond for MidiSynthOnly;
// the timed loop then plays that same second again and again.
void MidiRender(benchmark::State& state) {
    plat::PlatformConfig config;
    plat::StartPlatform(config);
    plat::HeadlessAudio& audio = *plat::HeadlessSound();
    StartSong();
    MidiStreamPort()->SetLogging(true);
    // Taken after the song starts and before the device advances, so that logged frames can be
    // rebased to the second's beginning: with start at 1000, an event logged at 1100 is kept as
    // frame 100.
    const uint64_t start = audio.m_mixer.MixedFrames();
    audio.Advance(kSecondMs);
    gFirstSecond.clear();
    // Only short messages are kept, with the kind bits masked off. Timing survives in the frame
    // numbers.
    for (plat::MidiLogEntry e : MidiStreamPort()->TakeLog())
        if ((e.event & plat::kMidiEventKindMask) == plat::kMidiEventShort)
            gFirstSecond.push_back({e.frame - start, e.event & plat::kMidiEventParamMask});
    for (auto _ : state) {
        // Stopping and restarting stay off the clock, and emptying the capture keeps it from
        // growing with the iteration count.
        state.PauseTiming();
        MidiStop();
        StartSong();
        audio.m_capture.clear();
        state.ResumeTiming();
        audio.Advance(kSecondMs);
        benchmark::DoNotOptimize(audio.m_capture.data());
    }
    MidiStop();
    plat::StopPlatform();
}

// Replays gFirstSecond, so MidiRender must have run earlier in the same process; with an empty
// list it would render without sending a single event.
void MidiSynthOnly(benchmark::State& state) {
    auto synth = plat::MidiSynth::Create(kRate, plat::kDefaultMidiFont);
    std::vector<float> scratch(kBlock * 2);
    std::vector<int32_t> sum(kBlock * 2);
    std::vector<int16_t> out(kRate * 2);
    for (auto _ : state) {
        synth->Reset();
        size_t next = 0;
        for (uint32_t block = 0; block < kRate; block += kBlock) {
            const uint32_t frames = std::min(kBlock, kRate - block);
            std::fill(sum.begin(), sum.begin() + frames * 2, 0);
            // Each block is cut at event frames. With events at 0 and 100, the first is sent, 100
            // frames are rendered, the second is sent, and rendering goes on. Sending whatever is
            // due first leaves the next event strictly ahead, so run is at least 1 and the loop
            // advances.
            for (uint32_t done = 0; done < frames;) {
                while (next < gFirstSecond.size() && gFirstSecond[next].frame <= block + done)
                    synth->Send(gFirstSecond[next++].event);
                uint32_t run = frames - done;
                if (next < gFirstSecond.size())
                    run = std::min<uint32_t>(run, uint32_t(gFirstSecond[next].frame - (block + done)));
                synth->Render(scratch.data(), run);
                for (uint32_t i = 0; i < run * 2; ++i)
                    sum[done * 2 + i] += static_cast<int32_t>(std::lrint(scratch[i] * 32767.0f));
                done += run;
            }
            // Clamping waits until here because the 32-bit sum can exceed 16 bits: a sample of 1.2
            // becomes 39320 and is stored as 32767.
            for (uint32_t i = 0; i < frames * 2; ++i)
                out[block * 2 + i] = static_cast<int16_t>(std::clamp(sum[i], -32768, 32767));
        }
        benchmark::DoNotOptimize(out.data());
    }
}

// Most significant byte first, as MIDI files store numbers: 18005 in 4 bytes gives 00 00 46 55.
void PutBig(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Four tracks of notes every 4 ticks each, at a tempo where a buffer's 60 ms hold 115 ticks: every
// buffer fills by its size, at 85 events.
std::string WriteConvertSong() {
    constexpr uint32_t kEventsPerTrack = 6000;
    std::vector<uint8_t> song = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 4, 0, 96};
    for (uint8_t track = 0; track < 4; ++track) {
        std::vector<uint8_t> body;
        if (track == 0) body = {0x00, 0xFF, 0x51, 0x03, 0x00, 0xC3, 0x50}; // 50,000
        // The first delay is the track number, so track 2 plays at ticks 2, 6, 10 and the four
        // tracks together give about one event per tick. The 115 ticks therefore offer more than
        // the 85 events that fit.
        body.insert(body.end(), {uint8_t(track), uint8_t(0x90 | track), 60, 90});
        // Delay, key and velocity only: running status carries the note-on byte over from the
        // track's first event.
        for (uint32_t i = 1; i < kEventsPerTrack; ++i)
            body.insert(body.end(), {0x04, uint8_t(60 + i % 12), uint8_t(i & 1 ? 0 : 90)});
        body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
        song.insert(song.end(), {'M', 'T', 'r', 'k'});
        // The length is written once the body is complete, since it must count the end-of-track
        // event too.
        PutBig(song, static_cast<uint32_t>(body.size()), 4);
        song.insert(song.end(), body.begin(), body.end());
    }
    const std::string path = "/tmp/bench-convert-" + std::to_string(::getpid()) + ".mid";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(song.data(), 1, song.size(), f);
    std::fclose(f);
    return path;
}

void MidiConvertBuffer(benchmark::State& state) {
    const std::string path = WriteConvertSong();
    MidiSong song;
    song.Open(path.c_str());
    // About 24,000 events make only some 282 buffers of 85, so without looping a long run would
    // reach the end.
    song.SetLoop(true);
    MidiStreamBuffer buffer;
    uint64_t events = 0, buffers = 0;
    for (auto _ : state) {
        buffer.Clear();
        if (song.ConvertToBuffer(false, buffer) != MidiSong::Convert::Filled)
            state.SkipWithError("the song ended");
        events += buffer.bytesRecorded / plat::kMidiEventBytes;
        ++buffers;
    }
    state.counters["events"] = buffers ? double(events) / double(buffers) : 0;
    std::remove(path.c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (!HaveSongAndFont()) {
        std::puts("skipped: no song in the fixtures or no General MIDI sound font");
        return 0;
    }
    // MidiRender is registered ahead of MidiSynthOnly because benchmarks run in this order by
    // default and the second needs the first one's events.
    benchmark::RegisterBenchmark("MidiRender", MidiRender)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(MinSeconds(1.0));
    benchmark::RegisterBenchmark("MidiSynthOnly", MidiSynthOnly)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(MinSeconds(1.0));
    benchmark::RegisterBenchmark("MidiConvertBuffer", MidiConvertBuffer)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(MinSeconds(0.5));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
