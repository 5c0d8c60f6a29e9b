#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/midi/MidiPort.h"

constexpr uint32_t kMidiWindowBytes = 1024; // a track is read through a window of this size
constexpr uint32_t kMidiBufferBytes = 1024; // one stream buffer: 85 events
constexpr int32_t kMidiTempoPercentNormal = 100;

// One stream buffer and the converter's notes on it.
struct MidiStreamBuffer {
    plat::MidiBlock header;
    uint8_t data[kMidiBufferBytes] = {};
    uint32_t startOffset = 0;
    uint32_t maxLength = kMidiBufferBytes;
    uint32_t bytesRecorded = 0;
    uint32_t startTick = 0;
    bool started = false;
    uint32_t pastLimit = 0; // events added more than the tick limit past the start
    bool full = false;
    void Clear();
};

// The read position in one track of the file.
struct MidiTrack {
    bool finished = false;
    uint32_t length = 0;
    uint32_t windowLeft = 0;
    uint8_t window[kMidiWindowBytes] = {};
    uint32_t readAt = 0; // into the window
    uint32_t nextTime = 0;
    uint8_t runningStatus = 0;
    long dataOffset = 0;
    long nextOffset = 0;
    uint32_t unread = 0; // track bytes not yet in the window
};

// One event between reading and adding.
struct MidiSongEvent {
    uint32_t time = 0;
    uint8_t status = 0;
    uint8_t data[2] = {};
    uint32_t length = 0; // of the data block (system exclusive, meta)
    uint8_t metaType = 0;
    uint8_t tempo[3] = {}; // a Set Tempo's bytes; other blocks are skipped unread
    bool hasTempo = false;
};

// A Standard MIDI File read track by track through small windows, its tracks' events merged in time
// order into stream buffers of timed events. Not locked: the player keeps its calls apart.
class MidiSong {
public:
    enum class Convert { Filled, Done, Corrupt };

    ~MidiSong() { Close(); }

    // Reads the header and primes every track; false (and closed) for a file that fails its checks.
    bool Open(const char* gamePath);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }
    uint16_t TimeDivision() const { return m_division; }

    // Fills the buffer from the tracks. Done once the song ended in an earlier call and the song does
    // not loop (a looping song starts again); Corrupt when an event cannot be read.
    Convert ConvertToBuffer(bool reset, MidiStreamBuffer& buffer);

    void SetLoop(bool loop) { m_loop = loop; }
    // Playback speed in percent; the next buffer begins with the scaled tempo.
    void SetTempoPercent(int32_t percent);

private:
    enum class Read { Event, Nothing, Failed };
    bool PrimeTrack(MidiTrack& track);
    bool Rewind();
    bool NextByte(MidiTrack& track, uint8_t& byte);
    bool ReadLength(MidiTrack& track, uint32_t& value);
    uint32_t BytesLeft(const MidiTrack& track) const { return track.windowLeft + track.unread; }
    Read GetTrackEvent(MidiTrack& track, MidiSongEvent& event);
    // False when the buffer is full: the event waits for the next buffer.
    bool AddEvent(const MidiSongEvent& event, MidiStreamBuffer& buffer);
    bool Put(MidiStreamBuffer& buffer, uint32_t delta, uint32_t word);
    uint32_t ScaledTempo() const; // the tempo the stream plays: scaled by the percent

    FILE* m_file = nullptr;
    uint16_t m_format = 0;
    uint16_t m_division = 0;
    std::vector<MidiTrack> m_tracks;
    uint32_t m_tempo = plat::kMidiDefaultTempo;
    uint32_t m_tickLimit = 0; // about 60 ms of ticks at the tempo; 0 until the song sets one
    int32_t m_tempoPercent = kMidiTempoPercentNormal;
    bool m_tempoPending = false;
    bool m_loop = false;
    bool m_songDone = false;
    bool m_stuck = false;
    bool m_eventsThisPass = false;
    bool m_hasLeftover = false;
    MidiSongEvent m_leftover;
    uint32_t m_lastTime = 0;
};
