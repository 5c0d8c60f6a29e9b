// The MIDI file reader and converter: what goes into the stream buffers for a file.
#include <gtest/gtest.h>

#include <unistd.h>

#include "MusicFiles.h"
#include "audio/MidiSong.h"

namespace {

// Holds one decoded buffer entry: the ticks since the entry before it and the packed event word.
// The defaulted equality lets whole streams be compared with one EXPECT_EQ.
struct StreamEvent {
    uint32_t delta;
    uint32_t word;
    bool operator==(const StreamEvent&) const = default;
};

// Walks the recorded bytes in steps of one event's size, so it relies on every entry in the buffer
// being equally long.
std::vector<StreamEvent> Events(const MidiStreamBuffer& buffer) {
    std::vector<StreamEvent> out;
    for (uint32_t at = 0; at < buffer.bytesRecorded; at += plat::kMidiEventBytes) {
        auto le = [&](uint32_t o) {
            const uint8_t* p = buffer.data + at + o;
            // The top byte is widened before its shift because a value of 0x80 or more shifted by
            // 24 would not fit a signed int.
            return uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
        };
        // The delta sits at offset 0 and the event word at offset 8. The four bytes between them
        // are left out, so no test here checks them.
        out.push_back({le(0), le(8)});
    }
    return out;
}

// Packs a channel message with the status in the lowest byte: Short(0x90, 60, 1) is 0x013C90.
constexpr uint32_t Short(uint32_t status, uint32_t a, uint32_t b) {
    return status | a << 8 | b << 16;
}

// A delta of zero followed by the end-of-track meta event, which has no data.
const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};

class MidiSongTest : public MusicFilesTest {
protected:
    // Opens the file and converts one buffer.
    MidiSong::Convert ConvertOnce(const Bytes& file, std::vector<StreamEvent>* events, bool loop = false) {
        MidiStreamBuffer buffer;
        // A file that won't open gives the same result as a damaged stream, and `events` keeps
        // what the caller had in it.
        if (!m_song.Open(Put("song.mid", file).c_str())) return MidiSong::Convert::Corrupt;
        m_song.SetLoop(loop);
        // True marks the first buffer after opening. Tests that go on call m_song again with
        // false, so the song has to outlive this call.
        const MidiSong::Convert result = m_song.ConvertToBuffer(true, buffer);
        *events = Events(buffer);
        return result;
    }
    MidiSong m_song;
};

TEST_F(MidiSongTest, RunningStatusGivesTheSameStreamAsExplicitStatus) {
    const Bytes explicitStatus = Concat({{0x00, 0x90, 60,   100, 0x30, 0x90, 60, 0,    0x00, 0x90, 64,
                                          90,   0x10, 0xC0, 5,   0x00, 0xC0, 6,  0x30, 0x90, 64,   0},
                                         kEnd});
    // The 6 after the second zero delta is a program change under the running 0xC0. The last note
    // has to name 0x90 again, or its bytes would be read as program changes too.
    const Bytes running = Concat(
        {{0x00, 0x90, 60, 100, 0x30, 60, 0, 0x00, 64, 90, 0x10, 0xC0, 5, 0x00, 6, 0x30, 0x90, 64, 0}, kEnd});
    std::vector<StreamEvent> a, b;
    ConvertOnce(MidiFile({explicitStatus}), &a);
    ConvertOnce(MidiFile({running}), &b);
    ASSERT_EQ(a.size(), 6u);
    EXPECT_EQ(a, b);
    // A program change carries one data byte, so the word's third byte must stay zero and not take
    // the next delta, 0x30.
    EXPECT_EQ(b[4], (StreamEvent{0, Short(0xC0, 6, 0)}));
}

TEST_F(MidiSongTest, TracksMergeInTimeOrderLowestTrackFirstOnTies) {
    const Bytes t0 = Concat({{0x00, 0x90, 60, 1, 0x20, 0x90, 61, 1}, kEnd});
    const Bytes t1 = Concat({{0x00, 0x91, 70, 2, 0x10, 0x91, 71, 2, 0x10, 0x91, 72, 2}, kEnd});
    std::vector<StreamEvent> events;
    ConvertOnce(MidiFile({t0, t1}), &events);
    // Deltas count from the last event put out, whichever track it came from. Note 61 lies 0x20
    // after its own track's previous event but only 0x10 after note 71; at tick 0x20 track 0 goes
    // first, leaving note 72 a delta of 0.
    const std::vector<StreamEvent> expected = {{0, Short(0x90, 60, 1)},
                                               {0, Short(0x91, 70, 2)},
                                               {0x10, Short(0x91, 71, 2)},
                                               {0x10, Short(0x90, 61, 1)},
                                               {0, Short(0x91, 72, 2)}};
    EXPECT_EQ(events, expected);
}

TEST_F(MidiSongTest, TempoEventsAreScaledByThePercentAndVolumeChangesAreReported) {
    const Bytes track = Concat({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, // 500,000
                                 0x00, 0xB2, 7, 90, 0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90},
                                kEnd}); // 250,000
    std::vector<StreamEvent> events;
    m_song.SetTempoPercent(200);
    ConvertOnce(MidiFile({track}), &events);
    // At 200 percent a quarter takes half as long: 500,000 becomes 250,000 and 250,000 becomes
    // 125,000. One scaled tempo leads the buffer before the file's own. Controller 7, the channel
    // volume, carries the callback flag.
    const std::vector<StreamEvent> expected = {{0, plat::kMidiEventTempo | 250000},
                                               {0, plat::kMidiEventTempo | 250000},
                                               {0, Short(0xB2, 7, 90) | plat::kMidiEventCallback},
                                               {0x60, plat::kMidiEventTempo | 125000}};
    EXPECT_EQ(events, expected);
}

TEST_F(MidiSongTest, AShortSongLoopsWhenAskedAndIsDoneOtherwise) {
    const Bytes track = Concat({{0x00, 0x90, 60, 100, 0x20, 0x80, 60, 0}, kEnd});
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop);
        std::vector<StreamEvent> first;
        // Without looping the first call still says Filled although the whole song fitted; only
        // the next call says Done.
        ASSERT_EQ(ConvertOnce(MidiFile({track}), &first, loop), MidiSong::Convert::Filled);
        MidiStreamBuffer again;
        const MidiSong::Convert second = m_song.ConvertToBuffer(false, again);
        if (loop) {
            EXPECT_EQ(second, MidiSong::Convert::Filled);
            // The second pass must match the first down to its opening delta of 0, so no ticks are
            // carried across the loop point.
            EXPECT_EQ(Events(again), first);
        } else {
            EXPECT_EQ(second, MidiSong::Convert::Done);
        }
    }
}

TEST_F(MidiSongTest, ABufferHoldsAboutSixtyMillisecondsPlusOneEvent) {
    // At 500,000 microseconds a quarter and 96 ticks, 60 ms are 11 ticks: events every 5 ticks.
    Bytes track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
    // Ten notes reach tick 50, far past the limit, so the count shows where the buffer stopped and
    // not where the song ended.
    for (int i = 0; i < 10; ++i) track.insert(track.end(), {0x05, 0x90, 60, 1});
    std::vector<StreamEvent> events;
    ConvertOnce(MidiFile({Concat({track, kEnd})}), &events);
    // The tempo at 0 and the notes at 5 and 10 lie within 11 ticks; the one at 15 is the extra one.
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(MidiSongTest, BadFilesAreRefusedOrStopTheConversion) {
    // For a file that must not open, only `opens` is checked; `result` and `events` are then just
    // placeholders.
    struct Case {
        const char* what;
        Bytes file;
        bool opens;
        MidiSong::Convert result;
        size_t events;
    };
    const Bytes note = {0x00, 0x90, 60, 100};
    // Events converted before the damage still count, hence Corrupt with 1. The system exclusive
    // length 0x81 0x80 0x80 0x00 decodes to 2,097,152 with one byte left in the track. A note cut
    // short is dropped and ends its track without an error.
    const Case cases[] = {
        {"header length 5", MidiFile({Concat({note, kEnd})}, 96, 5), false, MidiSong::Convert::Corrupt, 0},
        {"header length 8", MidiFile({Concat({note, kEnd})}, 96, 8), true, MidiSong::Convert::Filled, 1},
        {"not a MIDI file", Concat({{'R', 'I', 'F', 'F'}, MidiFile({note})}), false,
         MidiSong::Convert::Corrupt, 0},
        {"track longer than the file",
         [&] {
             Bytes f = MidiFile({Concat({note, kEnd})});
             // Offset 21 is the low byte of the track length, after the 14 header bytes, "MTrk"
             // and three higher bytes: 8 becomes 48.
             f[21] += 40;
             return f;
         }(),
         false, MidiSong::Convert::Corrupt, 0},
        {"more tracks than the file holds",
         [&] {
             Bytes f = MidiFile({Concat({note, kEnd})});
             // Offsets 10 and 11 hold the track count, which becomes 65,535 with a single track
             // present.
             f[10] = 0xFF;
             f[11] = 0xFF;
             return f;
         }(),
         false, MidiSong::Convert::Corrupt, 0},
        {"running status before any status", MidiFile({Concat({{0x00, 60, 100}, kEnd})}), true,
         MidiSong::Convert::Corrupt, 0},
        {"system exclusive longer than the track",
         MidiFile({Concat({note, {0x00, 0xF0, 0x81, 0x80, 0x80, 0x00, 1}})}), true,
         MidiSong::Convert::Corrupt, 1},
        {"a length of five bytes",
         MidiFile({Concat({note, {0x00, 0xFF, 0x01, 0x81, 0x81, 0x81, 0x81, 0x01}})}), true,
         MidiSong::Convert::Corrupt, 1},
        {"tempo 0 is ignored", MidiFile({Concat({{0x00, 0xFF, 0x51, 0x03, 0, 0, 0}, note, kEnd})}), true,
         MidiSong::Convert::Filled, 1},
        {"a tempo of two bytes is skipped", MidiFile({Concat({{0x00, 0xFF, 0x51, 0x02, 1, 0}, note, kEnd})}),
         true, MidiSong::Convert::Filled, 1},
        {"a note cut by the track's end", MidiFile({Concat({note, {0x00, 0x90, 62}})}), true,
         MidiSong::Convert::Filled, 1},
        {"status 0xF4", MidiFile({Concat({note, {0x00, 0xF4}, kEnd})}), true, MidiSong::Convert::Corrupt, 1},
        {"an empty track", MidiFile({Bytes{}, Concat({note, kEnd})}), true, MidiSong::Convert::Filled, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh song for each case keeps one case's stuck state out of the next.
        MidiSong song;
        const bool opened = song.Open(Put("bad.mid", c.file).c_str());
        EXPECT_EQ(opened, c.opens);
        if (!opened) continue;
        MidiStreamBuffer buffer;
        EXPECT_EQ(song.ConvertToBuffer(true, buffer), c.result);
        EXPECT_EQ(buffer.bytesRecorded / plat::kMidiEventBytes, c.events);
        if (c.result == MidiSong::Convert::Corrupt) {
            MidiStreamBuffer next;
            EXPECT_EQ(song.ConvertToBuffer(false, next), MidiSong::Convert::Corrupt); // it stays stuck
        }
    }
}

// The one-byte system exclusive message puts nothing in the buffer. Looping over such a song could
// never fill one, so the converter has to give up with Done despite the loop flag.
TEST_F(MidiSongTest, ASongWithNoPlayableEventIsDoneEvenWhenLooping) {
    std::vector<StreamEvent> events;
    ConvertOnce(MidiFile({Concat({{0x00, 0xF0, 0x01, 0xF7}, kEnd})}), &events, true);
    EXPECT_TRUE(events.empty());
    MidiStreamBuffer next;
    EXPECT_EQ(m_song.ConvertToBuffer(false, next), MidiSong::Convert::Done);
}

} // namespace
