/*
 * Sums the playing buffers and the added sources into 16-bit stereo blocks and owns the buffers it
 * hands out as raw pointers. One lock per mixer covers its buffers, sources, group levels and
 * event log, so a setter waits for at most the block being mixed and takes effect in the next one.
 * A separate file-wide lock guards the list of live serials, which holders of buffers ask before
 * they touch a mixer that may be gone.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <atomic>

namespace plat {

namespace {
std::atomic<Mixer*> gAudioDevice{nullptr};
std::mutex gLiveLock;
std::vector<uint64_t> gLive; // serials of the mixers that exist
uint64_t gNextSerial = 1;

uint64_t Enlist() {
    std::lock_guard<std::mutex> hold(gLiveLock);
    gLive.push_back(gNextSerial);
    return gNextSerial++;
}
} // namespace

bool MixerAlive(uint64_t serial) {
    std::lock_guard<std::mutex> hold(gLiveLock);
    return std::find(gLive.begin(), gLive.end(), serial) != gLive.end();
}

Mixer* AudioDevice() {
    return gAudioDevice.load();
}

void SetAudioDevice(Mixer* mixer) {
    gAudioDevice.store(mixer);
}

// The rate is at least 1 because MixInto divides by it.
Mixer::Mixer(uint32_t outputRate) : m_outputRate(std::max<uint32_t>(outputRate, 1)), m_serial(Enlist()) {}

Mixer::~Mixer() {
    std::lock_guard<std::mutex> hold(gLiveLock);
    // The serial goes before the members are destroyed, so MixerAlive turns false before the
    // buffers are freed. The find cannot miss: each constructor enlists one serial and mixers
    // cannot be copied.
    gLive.erase(std::find(gLive.begin(), gLive.end(), m_serial));
}

SoundBuffer* Mixer::CreateBuffer(const WaveFormat& format, uint32_t bytes) {
    // The format check must come first: it guarantees a blockAlign of at least 1 for the modulo.
    if (!IsMixableFormat(format) || bytes == 0 || bytes % format.blockAlign != 0) return nullptr;
    // The samples are made before the lock is taken, so the output never waits on an allocation.
    auto samples = std::make_shared<std::vector<uint8_t>>(bytes, format.bitsPerSample == 8 ? 0x80 : 0);
    std::unique_ptr<SoundBuffer> buffer(new SoundBuffer(*this, std::move(samples), format, 0));
    std::lock_guard<std::mutex> hold(m_lock);
    // The id waits for the lock because m_nextId is shared.
    buffer->m_id = m_nextId++;
    m_buffers.push_back(std::move(buffer));
    // The pointer outlives growth of the vector, which moves the unique_ptrs and not the buffers.
    return m_buffers.back().get();
}

SoundBuffer* Mixer::Duplicate(SoundBuffer* source) {
    if (!source) return nullptr;
    std::lock_guard<std::mutex> hold(m_lock);
    // The pointer is compared and not followed until it is found among the live buffers.
    auto known = std::find_if(m_buffers.begin(), m_buffers.end(), [&](auto& b) { return b.get() == source; });
    if (known == m_buffers.end()) return nullptr;
    std::unique_ptr<SoundBuffer> copy(
        new SoundBuffer(*this, source->m_samples, source->m_format, m_nextId++));
    copy->m_label = source->m_label;
    copy->m_volume = source->m_volume;
    copy->m_pan = source->m_pan;
    copy->m_frequency = source->m_frequency;
    m_buffers.push_back(std::move(copy));
    return m_buffers.back().get();
}

void Mixer::Release(SoundBuffer* buffer) {
    // Declared outside the block so that its destructor runs after the lock is released.
    std::unique_ptr<SoundBuffer> gone;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        auto it =
            std::find_if(m_buffers.begin(), m_buffers.end(), [&](auto& b) { return b.get() == buffer; });
        if (it == m_buffers.end()) return;
        gone = std::move(*it);
        m_buffers.erase(it);
    }
    // Freed outside the lock: the samples may be the last copy.
}

size_t Mixer::BufferCount() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_buffers.size();
}

void Mixer::AddSource(MixSource* source, MixGroup group) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_sources.emplace_back(source, group);
}

void Mixer::RemoveSource(MixSource* source) {
    std::lock_guard<std::mutex> hold(m_lock);
    std::erase_if(m_sources, [&](auto& s) { return s.first == source; });
}

void Mixer::SettleSources() {
    // Settle may wait for another thread. With the lock held, that wait would stall Mix, and would
    // deadlock if the thread called into the mixer.
    std::vector<std::pair<MixSource*, MixGroup>> sources;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        sources = m_sources;
    }
    for (auto& s : sources) s.first->Settle();
}

void Mixer::Mix(int16_t* out, uint32_t frames) {
    std::lock_guard<std::mutex> hold(m_lock);
    // The sum is 32 bits wide so that voices clip once, at the end: 30000 + 10000 - 20000 gives
    // 20000, where clamping after each voice would give 12767.
    m_sum.assign(static_cast<size_t>(frames) * 2, 0);
    for (auto& buffer : m_buffers)
        buffer->MixInto(m_sum.data(), frames, m_outputRate,
                        m_groupLevels[static_cast<int>(buffer->m_group)] / float(kMixLevelFull));
    for (auto& [source, group] : m_sources)
        source->RenderInto(m_sum.data(), frames, m_mixedFrames,
                           m_groupLevels[static_cast<int>(group)] / float(kMixLevelFull));
    for (size_t i = 0; i < m_sum.size(); ++i)
        out[i] = static_cast<int16_t>(std::clamp(m_sum[i], -32768, 32767));
    // Counted last, so sources and End events in this block see the frames made before it.
    m_mixedFrames += frames;
}

void Mixer::SetGroupLevel(MixGroup group, uint16_t level) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_groupLevels[static_cast<int>(group)] = level;
}

uint16_t Mixer::GroupLevel(MixGroup group) const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_groupLevels[static_cast<int>(group)];
}

uint64_t Mixer::MixedFrames() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_mixedFrames;
}

void Mixer::SetLogging(bool on) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_logging = on;
    if (!on) m_events.clear();
}

std::vector<AudioEvent> Mixer::TakeEvents() {
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<AudioEvent> events;
    // The swap empties the log without copying it.
    events.swap(m_events);
    return events;
}

void Mixer::Log(const SoundBuffer& buffer, AudioEventKind kind, int32_t value) {
    // Takes no lock of its own: the callers hold m_lock, and locking it twice would deadlock.
    if (m_logging) m_events.push_back(AudioEvent{kind, buffer.m_id, buffer.m_label, value, m_mixedFrames});
}

} // namespace plat
