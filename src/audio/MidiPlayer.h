#pragma once
#include <cstdint>

namespace plat {
class MidiPort;
}

// The MIDI music player: plays a Standard MIDI File through the MIDI stream, two buffers queued and
// each refilled from the file when the stream hands it back. A song started by MidiPlayFile (with
// start set) or MidiChangeFile loops until it is stopped; PlayMidiMusic plays the game's song once.
// Nothing in the game starts it: its music comes from the CD.

// The game's song.
constexpr const char* kMidiSong = "MIDI\\rizedeve.mid";
constexpr uint32_t kMidiStopWaitMs = 2000;
constexpr int32_t kMidiChannels = 16;
constexpr int32_t kMidiFullVolume = 1000;

// Play states.
enum MidiPlayState : int32_t {
    kMidiRunning = 0,
    kMidiStopping = 100,
    kMidiFinished = 200,
    kMidiEnding = 300,
};

// Messages to the game window (it has no handler for them): a buffer came back, a channel's volume
// changed (wParam the channel), and the song ended (WM_COMMAND with this id).
constexpr uint32_t kMidiBufferDoneMessage = 1124;
constexpr uint32_t kMidiVolumeMessage = 1125;
constexpr uint32_t kMidiSongEndCommand = 102;

int32_t PlayMidiMusic();
int32_t MidiPlayFile(const char* file, int32_t start);
int32_t MidiChangeFile(const char* file, int32_t start);
int32_t MidiStop();
int32_t MidiStopAndReset();
int32_t MidiPause();
int32_t MidiResume();
// Controller 7 on every channel = percent x the channel's own volume / 100.
int32_t MidiSetVolume(int32_t percent);
// Controller 7 on one channel = volume x the channel's own volume / 1000.
int32_t MidiSetChannelVolume(int32_t channel, int32_t volume);
// Playback speed, from the next buffer on.
void MidiSetTempoPercent(int32_t percent);
// 0 when the stream, the file or the song's first buffer fails: nothing is queued then.
int32_t MidiStreamSetup(const char* file);

// For tests and tools: the open stream (null while closed), the play state, the bytes played.
plat::MidiPort* MidiStreamPort();
int32_t MidiGetPlayState();
uint32_t MidiPlayedBytes();
