#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/SoundBuffer.h"
#include "platform/audio/WaveFormat.h"

namespace plat {

enum class AudioEventKind { Play, Stop, End, Volume, Pan, Frequency, Position };

// One change to a buffer, stamped with the number of frames mixed before it.
struct AudioEvent {
    AudioEventKind kind;
    uint32_t buffer;
    std::string label;
    int32_t value; // Play: 1 when looping; Volume, Pan: hundredths of a dB; Frequency: Hz; Position: bytes
    uint64_t frame;
};

// A voice the mixer renders on demand (a synthesizer): every block it adds its frames into the sum,
// with the mixer's lock held. Whatever it hands to another thread while rendering (buffers it has
// finished with) that thread handles outside the lock.
class MixSource {
public:
    virtual ~MixSource() = default;
    // Adds `frames` interleaved stereo frames, scaled by `gain`; `firstFrame` counts the frames the
    // mixer made before this block.
    virtual void RenderInto(int32_t* sum, uint32_t frames, uint64_t firstFrame, float gain) = 0;
    // Waits until the work the last block handed to another thread is done (a test's output calls it
    // between blocks, so a slow thread never leaves a gap that a sound device would not).
    virtual void Settle() {}
};

// Sums every playing sound buffer into one stereo 16-bit stream at a fixed output rate. The game's
// thread makes and drives buffers; the output (the device's thread, or a test) calls Mix. One lock
// guards the buffers: the game's calls hold it for a few stores, Mix for one block.
class Mixer {
public:
    explicit Mixer(uint32_t outputRate);
    ~Mixer(); // releases the buffers still alive
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    uint32_t OutputRate() const { return m_outputRate; }
    // Never the same for two mixers of a run, so a holder of buffers can ask whether they still exist.
    uint64_t Serial() const { return m_serial; }
    // A silent buffer of `bytes` sample bytes (whole frames, at least one); null for a format the
    // mixer cannot play or a size that is no whole number of frames.
    SoundBuffer* CreateBuffer(const WaveFormat& format, uint32_t bytes);
    // A buffer sharing the source's samples, stopped at the start, with its volume, pan and frequency.
    SoundBuffer* Duplicate(SoundBuffer* source);
    void Release(SoundBuffer* buffer);
    size_t BufferCount() const;

    // A source renders from the next block on, in the given group, until it is removed; once
    // RemoveSource has returned the mixer no longer calls it.
    void AddSource(MixSource* source, MixGroup group);
    void RemoveSource(MixSource* source);
    // Settle of every source, without the lock.
    void SettleSources();

    // Fills `frames` interleaved stereo frames.
    void Mix(int16_t* out, uint32_t frames);
    uint64_t MixedFrames() const;

    void SetGroupLevel(MixGroup group, uint16_t level);
    uint16_t GroupLevel(MixGroup group) const;

    // The event log, off until asked for.
    void SetLogging(bool on);
    std::vector<AudioEvent> TakeEvents();

private:
    friend class SoundBuffer;
    void Log(const SoundBuffer& buffer, AudioEventKind kind, int32_t value); // lock held

    const uint32_t m_outputRate;
    const uint64_t m_serial;
    mutable std::mutex m_lock;
    std::vector<std::unique_ptr<SoundBuffer>> m_buffers;
    std::vector<std::pair<MixSource*, MixGroup>> m_sources;
    std::vector<int32_t> m_sum;
    uint64_t m_mixedFrames = 0;
    uint32_t m_nextId = 1;
    bool m_logging = false;
    std::vector<AudioEvent> m_events;
    uint16_t m_groupLevels[2] = {kMixLevelFull, kMixLevelFull};
};

// The open sound device's mixer, installed by the backend; null when no sound device is open.
Mixer* AudioDevice();
void SetAudioDevice(Mixer* mixer);
// Whether the mixer with this serial still exists (its buffers go with it).
bool MixerAlive(uint64_t serial);

} // namespace plat
