#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/clock/Thread.h"

namespace plat {

class MidiSynth;

// A stream buffer holds 12-byte event records, little-endian: the delta time in ticks since the
// previous event, a stream id (0), and the event word: its top byte the kind, its low 24 bits the
// short message (status | data1 << 8 | data2 << 16) or the tempo in microseconds per quarter note.
constexpr uint32_t kMidiEventBytes = 12;
constexpr uint32_t kMidiEventShort = 0x00u << 24;
constexpr uint32_t kMidiEventTempo = 0x01u << 24;
constexpr uint32_t kMidiEventCallback = 0x40000000u; // the port reports the event when it plays
constexpr uint32_t kMidiEventKindMask = 0x3F000000u;
constexpr uint32_t kMidiEventParamMask = 0x00FFFFFFu;
constexpr uint32_t kMidiDefaultTempo = 500000; // 120 beats a minute until the song says otherwise

// One buffer handed to the port: the port reads `bytesRecorded` bytes of `data` and hands the buffer
// back through the done callback when its last event has played (or the stream was stopped).
struct MidiBlock {
    const uint8_t* data = nullptr;
    uint32_t bytesRecorded = 0;
    void* user = nullptr;
};

// One event as the synthesizer got it: the mixer's frame and the event word (kind and parameter).
struct MidiLogEntry {
    uint64_t frame;
    uint32_t event;
};

// The MIDI output stream: queued buffers of timed events play on the mixer's sample clock through a
// software synthesizer, whose sound is a music voice of the mixer. The stream opens paused. Events
// reach the synthesizer at their tick, to the sample, while the mixer renders; a buffer played out or
// returned by a stop goes back to its owner, and a flagged event is reported, on the port's own
// thread, never while the mixer's lock is held.
class MidiPort final : public MixSource {
public:
    using DoneFn = std::function<void(MidiBlock* block)>;
    using PositionFn = std::function<void(uint32_t event)>;

    // Null when there is no sound device, no sound font, or a port is open already. The font (the
    // sound-font package's default unless set) is loaded at the first open and kept for later ones.
    static std::unique_ptr<MidiPort> Open(DoneFn done, PositionFn position);
    // The font the next first open loads; a change drops the loaded one.
    static void SetFontPath(const std::string& path);

    ~MidiPort() override; // returns nothing: buffers still queued are simply dropped
    MidiPort(const MidiPort&) = delete;
    MidiPort& operator=(const MidiPort&) = delete;

    void SetTimeDivision(uint32_t ticksPerQuarter);
    // Appends a buffer to the stream; false for a buffer whose size is no whole number of events.
    bool Queue(MidiBlock* block);
    void Restart(); // runs the stream clock
    void Pause();   // holds the stream clock; sounding notes go on
    // Stops the clock at the start of the stream, sounds off, every queued buffer handed back. Returns
    // once those hand-backs are done (or after a bounded wait when a callback is stuck).
    void Stop();
    // As Stop, and every channel's controllers and programs back to their start.
    void Reset();
    // A channel message at once.
    void ShortMsg(uint32_t message);

    // The events the synthesizer got, off until asked for.
    void SetLogging(bool on);
    std::vector<MidiLogEntry> TakeLog();

    void RenderInto(int32_t* sum, uint32_t frames, uint64_t firstFrame, float gain) override;
    void Settle() override;

private:
    struct Notice {
        MidiBlock* block; // null: a position report
        uint32_t event;
    };

    MidiPort(Mixer* mixer, MidiSynth* synth, DoneFn done, PositionFn position);
    // With m_lock held.
    void PlayDueEvents(uint64_t frame);
    void ScheduleNext();
    void ReturnAll();
    void Post(const Notice& notice);
    void Log(uint64_t frame, uint32_t event);
    void NoticeLoop();
    bool WaitForNotices(uint32_t timeoutMs);

    Mixer* m_mixer;
    uint64_t m_mixerSerial;
    MidiSynth* m_synth;
    DoneFn m_done;
    PositionFn m_position;

    std::mutex m_lock; // the stream and the synthesizer
    std::deque<MidiBlock*> m_queue;
    uint32_t m_readOffset = 0; // into the front buffer
    bool m_running = false;
    uint32_t m_division = 96;
    uint32_t m_tempo = kMidiDefaultTempo;
    // The stream clock: frames of running time, and the time of the next event in tick-microseconds
    // (ticks x tempo summed) since the clock's zero, which a tempo change does not move.
    uint64_t m_streamFrames = 0;
    uint64_t m_tickMicros = 0;
    uint64_t m_nextEventFrame = 0;
    bool m_nextScheduled = false;
    uint64_t m_renderedTo = 0; // the mixer frame the next block starts at
    std::vector<float> m_scratch;

    std::mutex m_logLock;
    bool m_logging = false;
    std::vector<MidiLogEntry> m_log;

    std::mutex m_noticeLock;
    std::condition_variable m_noticeCv;
    std::deque<Notice> m_notices;
    bool m_handling = false;
    bool m_quit = false;
    Thread m_thread;
};

} // namespace plat
