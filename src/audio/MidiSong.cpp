/*
 * Turns a MIDI file into buffers of timed event records, a piece at a time. Open checks the header
 * and every track's extent and reads each track's first delta time. ConvertToBuffer then keeps
 * taking the earliest pending event of all tracks through GetTrackEvent, and AddEvent writes the
 * playable ones with Put. An event that finds the buffer full waits in m_leftover and goes first
 * into the next one. A failed read during conversion sets m_stuck, which holds until a later Open
 * succeeds.
 */
#include "audio/MidiSong.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/fs/GameFs.h"

namespace {

constexpr uint32_t kHeaderMinLength = 6;  // format, track count, time division
constexpr uint32_t kTrackHeaderBytes = 8; // "MTrk" and the length
constexpr uint8_t kMetaEndOfTrack = 0x2F;
constexpr uint8_t kMetaSetTempo = 0x51;
constexpr uint32_t kSetTempoLength = 3;
constexpr uint32_t kMaxLengthBytes = 4; // a variable-length number has at most 28 bits
constexpr uint32_t kVolumeController = 7;
constexpr uint32_t kBufferMs = 60; // the music one buffer holds, at most (plus one event)

uint32_t BigEndian(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
    return value;
}

bool ReadExactly(FILE* f, void* to, size_t bytes) {
    return std::fread(to, 1, bytes, f) == bytes;
}

bool IsOneDataByte(uint8_t status) {
    return (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0;
}

} // namespace

// Only the counters are reset; the old bytes in data and the header stay. started must go back to
// false, or the tick limit would be measured from the old startTick.
void MidiStreamBuffer::Clear() {
    startOffset = 0;
    maxLength = kMidiBufferBytes;
    bytesRecorded = 0;
    startTick = 0;
    started = false;
    pastLimit = 0;
    full = false;
}

bool MidiSong::Open(const char* gamePath) {
    Close();
    m_file = plat::Fs().Open(gamePath, "rb");
    if (!m_file) return false;
    uint8_t head[8];
    uint8_t fields[kHeaderMinLength];
    bool ok = ReadExactly(m_file, head, sizeof head) && std::memcmp(head, "MThd", 4) == 0;
    const uint32_t headerLength = ok ? BigEndian(head + 4, 4) : 0;
    ok = ok && headerLength >= kHeaderMinLength && ReadExactly(m_file, fields, sizeof fields);
    // Counts from the length the file gives, not from the 6 bytes read, so a longer header is
    // skipped whole: a length of 10 puts the first track at 18.
    long at = ok ? 8 + static_cast<long>(headerLength) : 0;
    std::fseek(m_file, 0, SEEK_END);
    const long fileSize = std::ftell(m_file);
    if (ok) {
        m_format = static_cast<uint16_t>(BigEndian(fields, 2));
        m_division = static_cast<uint16_t>(BigEndian(fields + 4, 2));
        // Each track needs its 8-byte header in the file: a count beyond that makes no windows.
        const uint32_t trackCount = BigEndian(fields + 2, 2);
        ok = static_cast<uint64_t>(trackCount) * kTrackHeaderBytes <=
             static_cast<uint64_t>(std::max(fileSize - at, 0L));
        if (ok) m_tracks.resize(trackCount);
    }
    for (MidiTrack& track : m_tracks) {
        if (!ok) break;
        uint8_t trackHead[8];
        ok = std::fseek(m_file, at, SEEK_SET) == 0 && ReadExactly(m_file, trackHead, sizeof trackHead) &&
             std::memcmp(trackHead, "MTrk", 4) == 0;
        if (!ok) break;
        track.length = BigEndian(trackHead + 4, 4);
        track.dataOffset = at + 8;
        // A track that claims more bytes than the file holds is refused here, not found out later.
        ok = track.length <= static_cast<uint64_t>(fileSize - track.dataOffset);
        at = track.dataOffset + static_cast<long>(track.length);
        ok = ok && PrimeTrack(track);
    }
    if (!ok) {
        Close();
        return false;
    }
    // The loop flag and the tempo percent are left alone, so they carry over from one song to the
    // next.
    m_tempo = plat::kMidiDefaultTempo;
    m_tickLimit = 0;
    // A changed speed has to be sent even if the song never sets a tempo of its own.
    m_tempoPending = m_tempoPercent != kMidiTempoPercentNormal;
    m_songDone = m_stuck = m_hasLeftover = false;
    m_eventsThisPass = false;
    m_lastTime = 0;
    return true;
}

void MidiSong::Close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_tracks.clear();
}

void MidiSong::SetTempoPercent(int32_t percent) {
    // ScaledTempo divides by this, so 0 and negative values become 1.
    m_tempoPercent = std::max<int32_t>(percent, 1);
    m_tempoPending = true;
}

// Needs length and dataOffset set. It reads the first delta at once because the merge in
// ConvertToBuffer compares nextTime before any event is read. An empty track is simply finished,
// not an error.
bool MidiSong::PrimeTrack(MidiTrack& track) {
    track.finished = false;
    track.runningStatus = 0;
    track.nextTime = 0;
    track.windowLeft = 0;
    track.readAt = 0;
    track.nextOffset = track.dataOffset;
    track.unread = track.length;
    if (track.length == 0) {
        track.finished = true;
        return true;
    }
    uint32_t delta = 0;
    if (!ReadLength(track, delta)) return false;
    track.nextTime = delta;
    return true;
}

bool MidiSong::Rewind() {
    for (MidiTrack& track : m_tracks)
        if (!PrimeTrack(track)) return false;
    m_lastTime = 0;
    m_eventsThisPass = false;
    return true;
}

bool MidiSong::NextByte(MidiTrack& track, uint8_t& byte) {
    // All tracks share one file handle, so each refill first seeks to the track's own nextOffset.
    // The counters move only after a complete read.
    if (track.windowLeft == 0) {
        if (track.unread == 0) return false;
        const uint32_t take = std::min(track.unread, kMidiWindowBytes);
        if (std::fseek(m_file, track.nextOffset, SEEK_SET) != 0 || !ReadExactly(m_file, track.window, take))
            return false;
        track.nextOffset += take;
        track.unread -= take;
        track.windowLeft = take;
        track.readAt = 0;
    }
    byte = track.window[track.readAt++];
    --track.windowLeft;
    return true;
}

// Seven bits a byte, the highest first, with the top bit set on all but the last: 0x81 0x48 gives
// 1 * 128 + 72 = 200. A fourth byte with the top bit still set fails.
bool MidiSong::ReadLength(MidiTrack& track, uint32_t& value) {
    value = 0;
    for (uint32_t i = 0; i < kMaxLengthBytes; ++i) {
        uint8_t byte = 0;
        if (!NextByte(track, byte)) return false;
        value = value << 7 | (byte & 0x7F);
        if (!(byte & 0x80)) return true;
    }
    return false;
}

// Expects the reader just behind a delta time and leaves it behind the next one. Nothing ends this
// track alone, while Failed makes ConvertToBuffer give up the song.
MidiSong::Read MidiSong::GetTrackEvent(MidiTrack& track, MidiSongEvent& event) {
    if (track.finished) return Read::Nothing;
    event.time = track.nextTime;
    event.length = 0;
    event.metaType = 0;
    event.hasTempo = false;
    uint8_t byte = 0;
    if (!NextByte(track, byte)) {
        track.finished = true;
        return Read::Nothing;
    }
    if (byte >= 0x80 && byte <= 0xEF) {
        track.runningStatus = byte;
        event.status = byte;
        if (!NextByte(track, event.data[0]) || (!IsOneDataByte(byte) && !NextByte(track, event.data[1]))) {
            track.finished = true;
            return Read::Nothing;
        }
        if (IsOneDataByte(byte)) event.data[1] = 0;
    } else if (byte == 0xF0 || byte == 0xF7 || byte == 0xFF) {
        event.status = byte;
        if (byte == 0xFF && !NextByte(track, event.metaType)) return Read::Failed;
        // The length must fit what is left of the track; the bytes are skipped unless they are a tempo.
        if (!ReadLength(track, event.length) || event.length > BytesLeft(track)) return Read::Failed;
        const bool keep = byte == 0xFF && event.metaType == kMetaSetTempo && event.length == kSetTempoLength;
        for (uint32_t i = 0; i < event.length; ++i) {
            uint8_t data = 0;
            if (!NextByte(track, data)) return Read::Failed;
            if (keep) event.tempo[i] = data;
        }
        event.hasTempo = keep;
        if (byte == 0xFF && event.metaType == kMetaEndOfTrack) {
            track.finished = true;
            return Read::Event;
        }
    } else if (byte < 0x80) {
        // A byte below 0x80 reuses the last channel status and is itself the first data byte:
        // after 0x90 0x3C 0x64, an event of 0x3E 0x64 is another 0x90. Without an earlier status
        // it has no meaning.
        if (track.runningStatus == 0) return Read::Failed;
        event.status = track.runningStatus;
        event.data[0] = byte;
        event.data[1] = 0;
        if (!IsOneDataByte(event.status) && !NextByte(track, event.data[1])) {
            track.finished = true;
            return Read::Nothing;
        }
    } else {
        return Read::Failed;
    }
    uint32_t delta = 0;
    // A track may stop without an End of Track event; asking it for one more delta would fail the
    // whole song.
    if (BytesLeft(track) == 0)
        track.finished = true;
    else if (!ReadLength(track, delta))
        return Read::Failed;
    track.nextTime = event.time + delta;
    return Read::Event;
}

MidiSong::Convert MidiSong::ConvertToBuffer(bool reset, MidiStreamBuffer& buffer) {
    if (reset) m_hasLeftover = false;
    if (m_stuck || !m_file) return Convert::Corrupt;
    // The call that found the end returned Filled for what it had gathered, so Done comes one call
    // later.
    if (m_songDone) {
        // A song that gave no event in a whole pass would loop without end: it is done.
        if (!m_loop || !m_eventsThisPass) return Convert::Done;
        if (!Rewind()) {
            m_stuck = true;
            return Convert::Corrupt;
        }
        m_songDone = false;
    }
    if (m_hasLeftover) {
        if (!AddEvent(m_leftover, buffer)) return Convert::Filled;
        m_hasLeftover = false;
    }
    MidiSongEvent event;
    for (;;) {
        MidiTrack* next = nullptr;
        // The strict comparison lets the earlier track win a tie: with tracks 0 and 1 both at 96,
        // track 0 goes first.
        for (MidiTrack& track : m_tracks)
            if (!track.finished && (!next || track.nextTime < next->nextTime)) next = &track;
        if (!next) {
            m_songDone = true;
            return Convert::Filled;
        }
        const Read read = GetTrackEvent(*next, event);
        if (read == Read::Failed) {
            m_stuck = true;
            return Convert::Corrupt;
        }
        // End of Track closes one track, not the song. Passed on, it would count towards the
        // buffer's tick limit.
        if (read == Read::Nothing || (event.status == 0xFF && event.metaType == kMetaEndOfTrack)) continue;
        if (!AddEvent(event, buffer)) {
            m_leftover = event;
            m_hasLeftover = true;
            return Convert::Filled;
        }
    }
}

// A tempo is a time per quarter note, so a higher percent gives a smaller number: 500000 at 200
// percent becomes 250000. The clamp keeps the result off 0 and inside the parameter bits.
uint32_t MidiSong::ScaledTempo() const {
    const uint64_t scaled = static_cast<uint64_t>(m_tempo) * kMidiTempoPercentNormal / m_tempoPercent;
    return static_cast<uint32_t>(std::clamp<uint64_t>(scaled, 1, plat::kMidiEventParamMask));
}

bool MidiSong::Put(MidiStreamBuffer& buffer, uint32_t delta, uint32_t word) {
    if (buffer.maxLength - buffer.bytesRecorded < plat::kMidiEventBytes) return false;
    // The records are little-endian, as this machine is.
    static_assert(std::endian::native == std::endian::little);
    const uint32_t fields[3] = {delta, 0, word};
    std::memcpy(buffer.data + buffer.bytesRecorded, fields, sizeof fields);
    buffer.bytesRecorded += plat::kMidiEventBytes;
    return true;
}

bool MidiSong::AddEvent(const MidiSongEvent& event, MidiStreamBuffer& buffer) {
    if (buffer.full) return false;
    // The first event sets the start, played or not. One event past the limit still goes in and
    // the second closes the buffer: from a start of 1000 with a limit of 57, 1060 is added and
    // 1070 waits.
    if (!buffer.started) {
        buffer.startTick = event.time;
        buffer.started = true;
    } else if (m_tickLimit && event.time - buffer.startTick > m_tickLimit && ++buffer.pastLimit > 1) {
        buffer.full = true;
        return false;
    }
    const bool channel = event.status >= 0x80 && event.status <= 0xEF;
    const bool tempo = event.status == 0xFF && event.hasTempo;
    if (!channel && !tempo) return true; // system exclusive and other meta events play no part
    // Room for both records is checked before either is written, so a pending tempo never goes out
    // without its event and the Put calls below cannot fail.
    const uint32_t needed = (m_tempoPending ? 2 : 1) * plat::kMidiEventBytes;
    if (buffer.maxLength - buffer.bytesRecorded < needed) {
        buffer.full = true;
        return false;
    }
    if (m_tempoPending) {
        Put(buffer, 0, plat::kMidiEventTempo | ScaledTempo());
        m_tempoPending = false;
    }
    const uint32_t delta = event.time >= m_lastTime ? event.time - m_lastTime : 0;
    if (channel) {
        // Status in the low byte, then the data bytes: 0x90, 0x3C, 0x64 become 0x643C90.
        uint32_t word = event.status | event.data[0] << 8 | event.data[1] << 16;
        if ((event.status & 0xF0) == 0xB0 && event.data[0] == kVolumeController)
            word |= plat::kMidiEventCallback;
        Put(buffer, delta, plat::kMidiEventShort | word);
    } else {
        // A zero tempo returns before m_lastTime moves, so the next record's delta still covers
        // this event's wait.
        const uint32_t value = BigEndian(event.tempo, 3);
        if (value == 0) return true; // a tempo of 0 would stop the clock for ever: ignored
        m_tempo = value;
        Put(buffer, delta, plat::kMidiEventTempo | ScaledTempo());
        // Ticks in 60 ms at the unscaled tempo: 480 ticks a quarter and a tempo of 500000 give 480
        // * 60000 / 500000 = 57, rounded down.
        m_tickLimit = static_cast<uint32_t>(static_cast<uint64_t>(m_division) * kBufferMs * 1000 / m_tempo);
    }
    m_lastTime = event.time;
    m_eventsThisPass = true;
    // At 12 bytes a record, 85 fill 1020 of 1024 bytes, and the last 4 can hold no more.
    if (buffer.maxLength - buffer.bytesRecorded < plat::kMidiEventBytes) buffer.full = true;
    return true;
}
