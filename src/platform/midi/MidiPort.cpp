/*
 * Plays queued buffers of timed MIDI events through one shared synthesizer on the mixer's sample
 * clock. ScheduleNext works out the stream frame of the next event; RenderInto renders sound up to
 * that frame and lets PlayDueEvents send it. Finished buffers and flagged events become notices,
 * which NoticeLoop hands to the callbacks on its own thread. m_lock guards the stream and the
 * synthesizer; m_noticeLock and m_logLock are taken while it is held, so the order must not be
 * reversed.
 */
#include "platform/midi/MidiPort.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/midi/MidiSynth.h"

namespace plat {

namespace {

constexpr uint32_t kStopWaitMs = 2000; // a stop waits no longer for its hand-backs
constexpr uint64_t kMicrosPerSecond = 1000000;
constexpr uint32_t kSmpteDivision = 0x8000;
constexpr uint32_t kFallbackDivision = 96;

// The synthesizer lives from the first open to the end of the run (or a change of font): loading the
// font takes far longer than opening a stream.
std::mutex gSynthLock;
std::unique_ptr<MidiSynth> gSynth;
std::string gFontPath = kDefaultMidiFont;
bool gPortOpen = false;
thread_local bool tOnNoticeThread = false;

uint32_t Read32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

} // namespace

// An open port goes on using the loaded synthesizer, so a change then only records the path; the
// next Open sees that the paths differ and loads the new font.
void MidiPort::SetFontPath(const std::string& path) {
    std::lock_guard<std::mutex> hold(gSynthLock);
    if (path == gFontPath) return;
    gFontPath = path;
    if (!gPortOpen) gSynth.reset();
}

std::unique_ptr<MidiPort> MidiPort::Open(DoneFn done, PositionFn position) {
    Mixer* mixer = AudioDevice();
    if (!mixer) return nullptr;
    std::lock_guard<std::mutex> hold(gSynthLock);
    if (gPortOpen) return nullptr;
    if (!gSynth || gSynth->Rate() != mixer->OutputRate() || gSynth->FontPath() != gFontPath) {
        gSynth.reset();
        gSynth = MidiSynth::Create(mixer->OutputRate(), gFontPath);
        if (!gSynth) return nullptr;
    }
    gSynth->Reset();
    gPortOpen = true;
    // The port keeps a bare pointer to the synthesizer; gPortOpen, set above, stops Open and
    // SetFontPath from replacing it meanwhile.
    std::unique_ptr<MidiPort> port(new MidiPort(mixer, gSynth.get(), std::move(done), std::move(position)));
    mixer->AddSource(port.get(), MixGroup::Music);
    return port;
}

MidiPort::MidiPort(Mixer* mixer, MidiSynth* synth, DoneFn done, PositionFn position)
    : m_mixer(mixer), m_mixerSerial(mixer->Serial()), m_synth(synth), m_done(std::move(done)),
      m_position(std::move(position)) {
    m_thread = Thread([this] { NoticeLoop(); });
}

MidiPort::~MidiPort() {
    // The port leaves the mixer first, then ends its notice thread. gPortOpen falls last, once the
    // port is done with the synthesizer, since another Open may then replace it.
    if (MixerAlive(m_mixerSerial)) m_mixer->RemoveSource(this);
    {
        std::lock_guard<std::mutex> hold(m_noticeLock);
        m_quit = true;
    }
    m_noticeCv.notify_all();
    m_thread.Join();
    std::lock_guard<std::mutex> hold(gSynthLock);
    m_synth->AllNotesOff();
    gPortOpen = false;
}

void MidiPort::SetTimeDivision(uint32_t ticksPerQuarter) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_division = ticksPerQuarter & 0xFFFF;
}

bool MidiPort::Queue(MidiBlock* block) {
    if (!block || block->bytesRecorded % kMidiEventBytes != 0 || (block->bytesRecorded && !block->data))
        return false;
    std::lock_guard<std::mutex> hold(m_lock);
    m_queue.push_back(block);
    // Scheduling adds the event's delta to the running time, so an event already scheduled must
    // not be scheduled again.
    if (!m_nextScheduled) ScheduleNext();
    return true;
}

void MidiPort::Restart() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_running = true;
}

void MidiPort::Pause() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_running = false;
}

// Waits only after m_lock is released, because a done callback may call Queue, which needs that
// lock.
void MidiPort::Stop() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        ReturnAll();
        m_synth->AllNotesOff();
    }
    WaitForNotices(kStopWaitMs);
}

void MidiPort::Reset() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        ReturnAll();
        m_synth->Reset();
    }
    WaitForNotices(kStopWaitMs);
}

void MidiPort::ShortMsg(uint32_t message) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_synth->Send(message);
    Log(m_renderedTo, kMidiEventShort | (message & kMidiEventParamMask));
}

void MidiPort::SetLogging(bool on) {
    std::lock_guard<std::mutex> hold(m_logLock);
    m_logging = on;
    if (!on) m_log.clear();
}

std::vector<MidiLogEntry> MidiPort::TakeLog() {
    std::lock_guard<std::mutex> hold(m_logLock);
    std::vector<MidiLogEntry> log;
    log.swap(m_log);
    return log;
}

// Hands the queued buffers back in order and puts the clock at zero; tempo and division stay as
// they were.
void MidiPort::ReturnAll() {
    for (MidiBlock* block : m_queue) Post(Notice{block, 0});
    m_queue.clear();
    m_readOffset = 0;
    m_running = false;
    m_streamFrames = 0;
    m_tickMicros = 0;
    m_nextScheduled = false;
}

void MidiPort::ScheduleNext() {
    m_nextScheduled = false;
    while (!m_queue.empty() && m_readOffset >= m_queue.front()->bytesRecorded) {
        Post(Notice{m_queue.front(), 0});
        m_queue.pop_front();
        m_readOffset = 0;
    }
    if (m_queue.empty()) return;
    const uint64_t delta = Read32(m_queue.front()->data + m_readOffset);
    // Time in units of 1 / (1e6 x divisor) seconds: ticks x tempo over ticks a quarter, or ticks x 1e6
    // over SMPTE frames a second x ticks a frame.
    uint64_t divisor = m_division ? m_division : kFallbackDivision;
    uint64_t perTick = m_tempo;
    if (m_division & kSmpteDivision) {
        // The high byte is the frame rate as a negative number: 0xE728 gives -(-25) = 25 frames a
        // second and 0x28 = 40 ticks a frame, so 1000 ticks a second.
        const uint32_t framesPerSecond = static_cast<uint32_t>(-static_cast<int8_t>(m_division >> 8));
        const uint32_t ticksPerFrame = m_division & 0xFF;
        const uint32_t ticksPerSecond = framesPerSecond * ticksPerFrame;
        divisor = ticksPerSecond != 0 ? ticksPerSecond : kFallbackDivision;
        perTick = kMicrosPerSecond;
    }
    // Summed from the clock's zero and divided afresh for each event, so rounding does not build
    // up. With division 96 and tempo 500000, 96 ticks add 48000000, which is half a second, or
    // frame 22050 at a rate of 44100.
    m_tickMicros += delta * perTick;
    const unsigned __int128 at = static_cast<unsigned __int128>(m_tickMicros) * m_synth->Rate();
    m_nextEventFrame =
        static_cast<uint64_t>(at / (static_cast<unsigned __int128>(kMicrosPerSecond) * divisor));
    m_nextScheduled = true;
}

void MidiPort::PlayDueEvents(uint64_t frame) {
    // Loops because events with a zero delta fall on the same frame. On leaving, the next event of
    // a running stream lies at least one frame ahead, which RenderInto needs to make progress.
    while (m_running && m_nextScheduled && m_nextEventFrame <= m_streamFrames) {
        MidiBlock* block = m_queue.front();
        const uint32_t word = Read32(block->data + m_readOffset + 8);
        m_readOffset += kMidiEventBytes;
        const uint32_t kind = word & kMidiEventKindMask;
        const uint32_t param = word & kMidiEventParamMask;
        if (kind == kMidiEventShort) {
            m_synth->Send(param);
            Log(frame, word & ~kMidiEventCallback);
        } else if (kind == kMidiEventTempo && param != 0) {
            m_tempo = param;
            Log(frame, word & ~kMidiEventCallback);
        }
        // Posted before ScheduleNext, so the report of a buffer's last event goes out ahead of the
        // buffer's return.
        if (word & kMidiEventCallback) Post(Notice{nullptr, word});
        ScheduleNext();
    }
}

void MidiPort::RenderInto(int32_t* sum, uint32_t frames, uint64_t firstFrame, float gain) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_scratch.size() < static_cast<size_t>(frames) * 2) m_scratch.resize(static_cast<size_t>(frames) * 2);
    const float scale = 32767.0f * gain;
    for (uint32_t done = 0; done < frames;) {
        PlayDueEvents(firstFrame + done);
        // The stream clock stands still while paused or with no event scheduled, yet rendering
        // goes on so that sounding notes can ring out. With 512 frames asked and an event 100
        // frames ahead, the loop renders 100, plays the event, then renders up to 412 more.
        const bool clockRuns = m_running && m_nextScheduled;
        uint32_t run = frames - done;
        if (clockRuns)
            run = static_cast<uint32_t>(std::min<uint64_t>(run, m_nextEventFrame - m_streamFrames));
        float* out = m_scratch.data();
        m_synth->Render(out, run);
        int32_t* to = sum + static_cast<size_t>(done) * 2;
        for (uint32_t i = 0; i < run * 2; ++i) to[i] += static_cast<int32_t>(std::lrint(out[i] * scale));
        if (clockRuns) m_streamFrames += run;
        done += run;
    }
    m_renderedTo = firstFrame + frames;
}

void MidiPort::Log(uint64_t frame, uint32_t event) {
    std::lock_guard<std::mutex> hold(m_logLock);
    if (m_logging) m_log.push_back(MidiLogEntry{frame, event});
}

void MidiPort::Post(const Notice& notice) {
    {
        std::lock_guard<std::mutex> hold(m_noticeLock);
        m_notices.push_back(notice);
    }
    m_noticeCv.notify_all();
}

void MidiPort::NoticeLoop() {
    tOnNoticeThread = true;
    std::unique_lock<std::mutex> lock(m_noticeLock);
    for (;;) {
        m_noticeCv.wait(lock, [this] { return m_quit || !m_notices.empty(); });
        if (m_quit) break;
        const Notice notice = m_notices.front();
        m_notices.pop_front();
        m_handling = true;
        // Unlocked during the callback, which may call the port and so post more notices.
        // m_handling tells WaitForNotices that the notice just taken off the queue is not finished
        // yet.
        lock.unlock();
        if (notice.block) {
            if (m_done) m_done(notice.block);
        } else if (m_position) {
            m_position(notice.event);
        }
        lock.lock();
        m_handling = false;
        m_noticeCv.notify_all();
    }
}

bool MidiPort::WaitForNotices(uint32_t timeoutMs) {
    if (tOnNoticeThread) return false; // a callback cannot wait for itself
    std::unique_lock<std::mutex> lock(m_noticeLock);
    return m_noticeCv.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [this] { return m_quit || (m_notices.empty() && !m_handling); });
}

void MidiPort::Settle() {
    WaitForNotices(kStopWaitMs);
}

} // namespace plat
