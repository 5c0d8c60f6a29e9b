/*
 * Loads one sample and plays it on several channels. Load reads the file from the pack, checks it
 * and fills the first buffer, which the other channels duplicate where they can. A caller gets a
 * channel number from TakeChannel and hands it to PlayOn and the other channel calls. These test
 * it with HasChannel, so a number out of range does nothing and counts as idle.
 */
#include "audio/SoundEntry.h"

#include <cstdio>

#include "audio/SoundList.h"
#include "audio/WaveImage.h"
#include "frame/DebugPrint.h"
#include "frame/ResourcePack.h"
#include "platform/audio/Mixer.h"

namespace {

constexpr int32_t kPlayLooping = 1;
constexpr int32_t kMaxChannels = 8;

// A buffer of its own holding the samples.
plat::SoundBuffer* MakeBuffer(plat::Mixer* device, const WaveImage& wave, uint32_t bytes) {
    plat::SoundBuffer* buffer = device->CreateBuffer(wave.format, bytes);
    if (buffer && !buffer->Write(0, wave.samples, bytes)) {
        device->Release(buffer);
        return nullptr;
    }
    return buffer;
}

} // namespace

SoundEntry* SoundEntry::Load(const SoundListEntry& row, SoundManager* manager, plat::Mixer* device) {
    if (!device || row.channels < 1 || row.channels > kMaxChannels) return nullptr;
    char path[80];
    // snprintf returns the length the whole path needs, so a cut path is caught here. With 10
    // fixed characters and the closing zero, a name may have up to 69.
    if (std::snprintf(path, sizeof path, "sound\\%s.wav", row.name) >= static_cast<int>(sizeof path))
        return nullptr;
    uint32_t size = 0;
    auto* image = static_cast<uint8_t*>(ReadPackEntry(path, &size, nullptr));
    if (!image) {
        DebugPrint("sound: %s is missing\n", path);
        return nullptr;
    }
    WaveImage wave;
    SoundEntry* entry = nullptr;
    if (!ParseWaveImage(image, size, &wave)) {
        DebugPrint("sound: %s is no usable WAVE file\n", path);
    } else if (!plat::IsMixableFormat(wave.format)) {
        DebugPrint("sound: %s has a sample format that cannot be played\n", path);
    } else {
        // Whole frames only: a trailing part frame is dropped.
        const uint32_t bytes = wave.dataBytes - wave.dataBytes % wave.format.blockAlign;
        entry = new SoundEntry();
        if (entry) {
            entry->m_device = device;
            // Kept so that the destructor can tell whether this device is still open before it
            // touches the buffers.
            entry->m_deviceSerial = device->Serial();
            entry->m_manager = manager;
            entry->m_dataBytes = bytes;
            entry->m_rangeSq = row.range * row.range;
            const int32_t count = static_cast<int32_t>(row.channels);
            entry->m_channels = static_cast<plat::SoundBuffer**>(
                GameAlloc(sizeof(plat::SoundBuffer*) * static_cast<uint32_t>(count)));
            bool ok = entry->m_channels != nullptr && bytes > 0;
            for (int32_t i = 0; ok && i < count; ++i) {
                plat::SoundBuffer* b =
                    i == 0 ? MakeBuffer(device, wave, bytes) : device->Duplicate(entry->m_channels[0]);
                // A copy that cannot share the samples gets its own.
                if (!b && i > 0) b = MakeBuffer(device, wave, bytes);
                if (!b) {
                    ok = false;
                    break;
                }
                b->SetLabel(row.name);
                entry->m_channels[i] = b;
                // Counted up as each buffer is stored, so that deleting a half-built entry
                // releases just the buffers it has.
                entry->m_channelCount = i + 1;
            }
            if (ok) {
                entry->m_baseFrequency = entry->m_channels[0]->Frequency();
            } else {
                DebugPrint("sound: no buffer for %s\n", path);
                delete entry;
                entry = nullptr;
            }
        }
    }
    // Freed only now because MakeBuffer reads wave.samples, for the first channel and perhaps for
    // later ones.
    GameFree(image);
    return entry;
}

SoundEntry::~SoundEntry() {
    // A device closed under the entry took its buffers with it.
    if (plat::MixerAlive(m_deviceSerial))
        for (int32_t i = 0; i < m_channelCount; ++i) m_device->Release(m_channels[i]);
    // The array comes from the game heap, not from the device, so it is freed in either case.
    GameFree(m_channels);
}

// Works on squares, which saves a root. With a range of 10000, a distance of 6000 gives (100 - 36)
// / 100 = 0.64, while 8000 gives 0.36 and so 0. The sound therefore cuts out at about 0.71 of the
// range.
float SoundEntry::Attenuation(float distanceSq) const {
    if (m_rangeSq == 0.0f) return 1.0f;
    const float a = (m_rangeSq - distanceSq) / m_rangeSq;
    return a > 0.5f ? a : 0.0f;
}

int32_t SoundEntry::TakeChannel() {
    for (int32_t i = 0; i < m_channelCount; ++i)
        if (!(m_channels[i]->Status() & plat::kBufferPlaying)) return i;
    int32_t taken = 0;
    uint32_t furthest = 0;
    for (int32_t i = 0; i < m_channelCount; ++i) {
        const uint32_t at = m_channels[i]->Position();
        // Taking equals as well lets the later channel win: positions 400, 900, 900 choose channel
        // 2. It also accepts a channel at position 0.
        if (at >= furthest) {
            furthest = at;
            taken = i;
        }
    }
    StopChannel(taken);
    return taken;
}

void SoundEntry::PlayOn(int32_t channel, int32_t volumeDb100, float frequencyFactor, int32_t playFlags) {
    if (!HasChannel(channel)) return;
    plat::SoundBuffer* b = m_channels[channel];
    b->SetVolumeDb100(volumeDb100);
    // The factor scales the rate read at load time, not the channel's last one, so repeated calls
    // do not add up: 22050 with 0.5 is 11025 each time.
    b->SetFrequency(static_cast<uint32_t>(static_cast<float>(m_baseFrequency) * frequencyFactor));
    b->Play((playFlags & kPlayLooping) != 0);
}

void SoundEntry::StopChannel(int32_t channel) {
    if (!HasChannel(channel)) return;
    m_channels[channel]->Stop();
    // Stopping alone would leave the position where it was, and the next PlayOn does not rewind.
    m_channels[channel]->SetPosition(0);
}

void SoundEntry::StopAll() {
    for (int32_t i = 0; i < m_channelCount; ++i) StopChannel(i);
}

void SoundEntry::SetChannelVolume(int32_t channel, int32_t volumeDb100) {
    if (HasChannel(channel)) m_channels[channel]->SetVolumeDb100(volumeDb100);
}

void SoundEntry::SetChannelFrequency(int32_t channel, uint32_t hz) {
    if (HasChannel(channel)) m_channels[channel]->SetFrequency(hz);
}

bool SoundEntry::IsPlaying(int32_t channel) const {
    return HasChannel(channel) && (m_channels[channel]->Status() & plat::kBufferPlaying) != 0;
}

float SoundEntry::Seconds(uint32_t bytes) const {
    const plat::WaveFormat& f = m_channels[0]->Format();
    // An 8-bit sample takes one byte and any other is counted as two: 44100 bytes of 16-bit sound
    // at 22050 Hz last one second.
    const uint32_t samples = f.bitsPerSample == 8 ? bytes : bytes / 2;
    return static_cast<float>(samples) / static_cast<float>(f.samplesPerSec);
}

float SoundEntry::TimeLeft(int32_t channel) const {
    if (!IsPlaying(channel)) return 0.0f;
    const uint32_t at = m_channels[channel]->Position();
    // The test comes first because the subtraction is unsigned and would wrap for a position past
    // the end.
    return at >= m_dataBytes ? 0.0f : Seconds(m_dataBytes - at);
}

float SoundEntry::Length() const {
    return Seconds(m_dataBytes);
}
