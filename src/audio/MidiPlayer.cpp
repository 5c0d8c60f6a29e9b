/*
 * Streams a MIDI song through a plat::MidiPort with two buffers that take turns. MidiStreamSetup
 * opens the port and the song, then fills and queues the buffers; the callers start the port with
 * Restart. From then on OnBufferDone, on the port's thread, refills and queues each returned
 * buffer until the song is done. Stopping goes through StopAndWait and then ReleaseEverything,
 * which closes the song and the port. All of this works on gMidi under gMidiLock, which is not
 * recursive, so functions that take it must not be called with it held.
 */
#include "audio/MidiPlayer.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "audio/MidiSong.h"
#include "platform/clock/Event.h"
#include "platform/midi/MidiPort.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"

namespace {

constexpr uint32_t kVolumeController = 7;
constexpr int32_t kChannelVolumeStart = 100;
constexpr uint32_t kControllerStatus = 0xB0;

// buffersOut counts the buffers that have come back and are not queued again, so 2 means both are
// idle. current is the buffer expected back next. volume and tempoPercent outlive a song, as
// ReleaseEverything leaves them alone.
struct MidiPlayer {
    std::unique_ptr<plat::MidiPort> stream;
    MidiStreamBuffer buffers[2];
    int32_t current = 0;
    bool prepared = false;
    int32_t buffersOut = 0;
    int32_t playState = kMidiFinished;
    plat::Event done{true, false};
    uint32_t playedBytes = 0;
    MidiSong song;
    int32_t tempoPercent = kMidiTempoPercentNormal;
    int32_t volume = kMidiFullVolume;
    int32_t channelVolumes[kMidiChannels] = {};
    bool playing = false, open = false, paused = false, loop = false;
};

MidiPlayer gMidi;
// The converter, the buffers and the play state: the stream's thread refills while the caller's
// thread starts and stops, so both hold this around everything they share.
std::mutex gMidiLock;

void PostToGameWindow(uint32_t message, uintptr_t wParam) {
    plat::GameWindow().Post(message, wParam, 0);
}

// The caller holds the lock. Each channel gets its own volume scaled by the overall one: 500 x 100
// / 1000 = 50, sent for channel 2 as 0x3207B2, with the status in the low byte, then the
// controller, then the value.
void SendChannelVolumes() {
    if (!gMidi.stream) return;
    for (int32_t channel = 0; channel < kMidiChannels; ++channel) {
        const uint32_t value =
            static_cast<uint32_t>(gMidi.volume * gMidi.channelVolumes[channel] / kMidiFullVolume);
        gMidi.stream->ShortMsg((kControllerStatus | channel) | kVolumeController << 8 |
                               std::min(value, 127u) << 16);
    }
}

// Converts the current buffer anew; its header then holds what was recorded.
MidiSong::Convert RefillCurrent(bool reset) {
    MidiStreamBuffer& buffer = gMidi.buffers[gMidi.current];
    buffer.Clear();
    const MidiSong::Convert result = gMidi.song.ConvertToBuffer(reset, buffer);
    // A corrupt result leaves the header untouched, and the callers do not queue the buffer.
    if (result == MidiSong::Convert::Corrupt) return result;
    buffer.header.data = buffer.data;
    buffer.header.bytesRecorded = buffer.bytesRecorded;
    buffer.header.user = &buffer;
    return result;
}

// The stream's thread: a buffer came back.
void OnBufferDone(plat::MidiBlock*) {
    std::lock_guard<std::mutex> hold(gMidiLock);
    if (gMidi.playState == kMidiFinished) return;
    ++gMidi.buffersOut;
    // In these two states nothing is refilled, and the play is over once both buffers are back.
    // Only a song that ran to its end posts the end command; a stopped one does not.
    if (gMidi.playState == kMidiEnding || gMidi.playState == kMidiStopping) {
        if (gMidi.buffersOut < 2) return;
        if (gMidi.playState == kMidiEnding) PostToGameWindow(plat::WM_COMMAND, kMidiSongEndCommand);
        gMidi.playState = kMidiFinished;
        gMidi.done.Set();
        return;
    }
    // Must be added before the refill, which clears the buffer and its byte count.
    gMidi.playedBytes += gMidi.buffers[gMidi.current].bytesRecorded;
    PostToGameWindow(kMidiBufferDoneMessage, 0);
    if (!gMidi.playing || !gMidi.stream) return;
    const MidiSong::Convert result = RefillCurrent(false);
    if (result == MidiSong::Convert::Done) {
        gMidi.playState = kMidiEnding; // the song ends when both buffers have drained
        return;
    }
    if (result == MidiSong::Convert::Corrupt || !gMidi.stream->Queue(&gMidi.buffers[gMidi.current].header)) {
        gMidi.song.Close();
        return;
    }
    // The buffers come back in the order they were queued, so the other one is next.
    gMidi.current ^= 1;
    --gMidi.buffersOut;
}

// The stream's thread: a flagged event (a volume change) has played.
void OnPosition(uint32_t event) {
    const uint32_t status = event & 0xFF;
    if ((status & 0xF0) != kControllerStatus || ((event >> 8) & 0xFF) != kVolumeController) return;
    const int32_t channel = status & 0x0F;
    {
        std::lock_guard<std::mutex> hold(gMidiLock);
        gMidi.channelVolumes[channel] = (event >> 16) & 0x7F;
    }
    PostToGameWindow(kMidiVolumeMessage, static_cast<uintptr_t>(channel));
}

// Closes the file, the buffers and the stream. The stream goes outside the lock: its thread may be
// waiting for the lock in a callback, and closing waits for that thread.
void ReleaseEverything() {
    std::unique_ptr<plat::MidiPort> stream;
    {
        std::lock_guard<std::mutex> hold(gMidiLock);
        gMidi.song.Close();
        gMidi.prepared = false;
        gMidi.playing = gMidi.open = gMidi.paused = gMidi.loop = false;
        // A buffer that comes back while the port closes is then ignored by OnBufferDone.
        gMidi.playState = kMidiFinished;
        stream = std::move(gMidi.stream);
    }
    stream.reset();
}

// Stops the stream and waits at most kMidiStopWaitMs for the buffers to come back; a time-out counts
// as finished.
void StopAndWait(bool reset) {
    // The port is stopped outside the lock because OnBufferDone needs the lock to count the
    // returning buffers. A song already ending keeps that state, so its end command is still
    // posted.
    plat::MidiPort* stream = nullptr;
    {
        std::lock_guard<std::mutex> hold(gMidiLock);
        stream = gMidi.stream.get();
        if (!stream) return;
        // The returned buffers must end the play, not be refilled.
        if (gMidi.playState != kMidiFinished && gMidi.playState != kMidiEnding)
            gMidi.playState = kMidiStopping;
        gMidi.playing = false;
    }
    stream->Stop();
    if (reset)
        stream->Reset();
    else
        stream->Restart();
    bool finished = false;
    {
        std::lock_guard<std::mutex> hold(gMidiLock);
        finished = gMidi.playState == kMidiFinished;
    }
    if (!finished) gMidi.done.Wait(kMidiStopWaitMs);
}

// The caller holds the lock. A port that is already open is used again.
plat::MidiPort* OpenStream() {
    if (!gMidi.stream) gMidi.stream = plat::MidiPort::Open(OnBufferDone, OnPosition);
    return gMidi.stream.get();
}

} // namespace

// Only queues the music; the caller starts it. A failure can leave the port open, which is why the
// callers follow it with ReleaseEverything.
int32_t MidiStreamSetup(const char* file) {
    plat::MidiPort* stream = nullptr;
    {
        std::lock_guard<std::mutex> hold(gMidiLock);
        stream = OpenStream();
    }
    if (!stream) return 0;
    std::lock_guard<std::mutex> hold(gMidiLock);
    if (!gMidi.song.Open(file)) return 0;
    for (int32_t& v : gMidi.channelVolumes) v = kChannelVolumeStart;
    // Loop and tempo go to the song before the first conversion, so that the first buffers already
    // follow them.
    gMidi.song.SetLoop(gMidi.loop);
    gMidi.song.SetTempoPercent(gMidi.tempoPercent);
    gMidi.done.Reset();
    // The state has to leave kMidiFinished before anything plays, or OnBufferDone would ignore the
    // returned buffers.
    gMidi.playState = kMidiRunning;
    gMidi.buffersOut = 0;
    gMidi.playedBytes = 0;
    stream->SetTimeDivision(gMidi.song.TimeDivision());
    for (int32_t b = 0; b < 2; ++b) {
        gMidi.current = b;
        const MidiSong::Convert result = RefillCurrent(b == 0);
        if (result == MidiSong::Convert::Corrupt) {
            // If only the second buffer fails, the first stays queued and the setup still
            // succeeds.
            gMidi.song.Close();
            if (b == 0) return 0; // nothing to play
            break;
        }
        stream->Queue(&gMidi.buffers[b].header);
        if (result == MidiSong::Convert::Done) break;
    }
    // Buffer 0 was queued first, so it comes back first.
    gMidi.current = 0;
    gMidi.prepared = true;
    return 1;
}

int32_t PlayMidiMusic() {
    {
        std::lock_guard<std::mutex> hold(gMidiLock);
        gMidi.loop = false; // the game's song plays once
    }
    if (!MidiStreamSetup(kMidiSong)) {
        ReleaseEverything();
        return 0;
    }
    std::lock_guard<std::mutex> hold(gMidiLock);
    if (gMidi.playing) SendChannelVolumes();
    gMidi.stream->Restart();
    gMidi.playing = true;
    gMidi.paused = false;
    return 1;
}

// With start 0 the song is left queued and silent until MidiResume restarts the port.
int32_t MidiPlayFile(const char* file, int32_t start) {
    if (!MidiStreamSetup(file)) {
        ReleaseEverything();
        return 0;
    }
    std::lock_guard<std::mutex> hold(gMidiLock);
    // Only a song started here loops; one set up to be resumed later plays once.
    if (start) {
        gMidi.open = gMidi.playing = gMidi.loop = true;
        // The setup gave the song the loop flag as it stood before, so the song has to be told
        // again.
        gMidi.song.SetLoop(true);
        gMidi.stream->Restart();
    }
    if (gMidi.playing) SendChannelVolumes();
    return 1;
}

// Works only while open is set, which a started MidiPlayFile or an earlier MidiChangeFile does;
// after PlayMidiMusic it returns 0.
int32_t MidiChangeFile(const char* file, int32_t start) {
    {
        std::lock_guard<std::mutex> hold(gMidiLock);
        if (!gMidi.open) return 0;
    }
    MidiStop();
    {
        std::lock_guard<std::mutex> hold(gMidiLock);
        // MidiStop has just cleared the flag, and the setup passes it on to the new song.
        gMidi.loop = true;
    }
    if (!MidiStreamSetup(file)) {
        ReleaseEverything();
        return 0;
    }
    std::lock_guard<std::mutex> hold(gMidiLock);
    gMidi.open = gMidi.playing = true;
    if (start) gMidi.stream->Restart();
    SendChannelVolumes();
    return 1;
}

int32_t MidiStop() {
    StopAndWait(false);
    ReleaseEverything();
    return 1;
}

// Differs from MidiStop in resetting the port, where MidiStop restarts it, before the wait for the
// buffers. Both return 1 even when no port is open.
int32_t MidiStopAndReset() {
    StopAndWait(true);
    ReleaseEverything();
    return 1;
}

int32_t MidiPause() {
    std::lock_guard<std::mutex> hold(gMidiLock);
    if (!gMidi.stream) return 0;
    gMidi.stream->Pause();
    gMidi.paused = true;
    // While this is clear, a buffer that comes back is not refilled.
    gMidi.playing = false;
    return 1;
}

int32_t MidiResume() {
    std::lock_guard<std::mutex> hold(gMidiLock);
    if (!gMidi.stream) return 0;
    gMidi.stream->Restart();
    gMidi.paused = false;
    gMidi.playing = true;
    return 1;
}

int32_t MidiSetVolume(int32_t percent) {
    std::lock_guard<std::mutex> hold(gMidiLock);
    // 50 percent becomes 500 of 1000, and 150 is held at 1000. When nothing is playing the value
    // is just kept for the next SendChannelVolumes.
    gMidi.volume = std::clamp(percent * 10, 0, kMidiFullVolume);
    if (gMidi.playing) SendChannelVolumes();
    return 1;
}

int32_t MidiSetChannelVolume(int32_t channel, int32_t volume) {
    std::lock_guard<std::mutex> hold(gMidiLock);
    if (!gMidi.playing || !gMidi.stream || channel < 0 || channel >= kMidiChannels) return 0;
    // A volume of 500 on a channel whose own volume is 100 sends 50. Nothing is stored, so the
    // next MidiSetVolume during play replaces it.
    const int32_t value = std::clamp(volume * gMidi.channelVolumes[channel] / kMidiFullVolume, 0, 127);
    gMidi.stream->ShortMsg((kControllerStatus | channel) | kVolumeController << 8 | value << 16);
    return 1;
}

void MidiSetTempoPercent(int32_t percent) {
    std::lock_guard<std::mutex> hold(gMidiLock);
    // Held at 1 or more and kept for later songs, since each setup passes it on again.
    gMidi.tempoPercent = std::max(percent, 1);
    gMidi.song.SetTempoPercent(gMidi.tempoPercent);
}

// The port still belongs to gMidi: the pointer is good only until the next release.
plat::MidiPort* MidiStreamPort() {
    std::lock_guard<std::mutex> hold(gMidiLock);
    return gMidi.stream.get();
}

int32_t MidiGetPlayState() {
    std::lock_guard<std::mutex> hold(gMidiLock);
    return gMidi.playState;
}

// Grows by a whole buffer at a time and starts again from 0 at each successful song open.
uint32_t MidiPlayedBytes() {
    std::lock_guard<std::mutex> hold(gMidiLock);
    return gMidi.playedBytes;
}
