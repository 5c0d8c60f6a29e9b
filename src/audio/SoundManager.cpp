/*
 * Turns rows of the sound list into sounds on mixer channels. LoadGroup fills a table of entries
 * that the manager owns, and playing, stopping and adjusting reach a row through Entry, whose null
 * answer makes the call do nothing. Open has to come before LoadGroup, since nothing loads without
 * a device. Play leaves the channel it took in m_lastChannel, and callers hand that number back to
 * change or stop the sound. Spoken messages wait in a queue that StartSpeech fills and
 * UpdateSpeech moves on.
 */
#include "audio/SoundManager.h"

#include <bit>

#include "audio/SoundEntry.h"
#include "frame/ControlSounds.h"
#include "platform/audio/Mixer.h"
#include "render/ViewPose.h"

SoundManager gSoundManager;

namespace {

constexpr uint32_t kOneBits = 0x3F800000; // the bits of 1.0f: "at the master volume"

// The controls' sounds: a click or roll-over once at the master volume, a drag's loop forced.
class ManagedControlSounds : public ControlSounds {
public:
    void Play(int32_t row) override { gSoundManager.Play(row, 0.0f, 1.0f, 0.0f, 0, 0); }
    int32_t PlayLooping(int32_t row, float volume, float pitch) override {
        // Forced, so a drag begun at volume 0 still takes a channel, whose number SetPitch and
        // Stop need later.
        gSoundManager.Play(row, 0.0f, volume, pitch, kSoundPlayLoop, 1);
        return gSoundManager.m_lastChannel;
    }
    void SetPitch(int32_t row, float pitch, int32_t channel) override {
        gSoundManager.SetPitch(row, pitch, channel);
    }
    void Stop(int32_t row, int32_t channel) override { gSoundManager.Stop(row, channel); }
};

ManagedControlSounds gManagedControlSounds;

} // namespace

// The scale is a straight line, with no logarithm: 0.75 gives -2500 and 0.25 gives -7500. Nothing
// is clamped here, so a volume above 1 comes out positive.
int32_t VolumeToDb100(float volume) {
    return static_cast<int32_t>((1.0f - volume) * -10000.0f);
}

SoundManager::SoundManager() {
    // The class gives m_speech no initial value, and anything but kNoSound in its first place
    // counts as a running message.
    for (int16_t& place : m_speech) place = kNoSound;
}

void SoundManager::Open(plat::Mixer* device) {
    Close();
    m_device = device;
    m_deviceSerial = device ? device->Serial() : 0;
    m_enabled = device ? 1 : 0;
}

void SoundManager::Close() {
    for (SoundEntry*& entry : m_entries) {
        delete entry;
        entry = nullptr;
    }
    for (int16_t& place : m_speech) place = kNoSound;
    m_device = nullptr;
    m_enabled = 0;
}

SoundEntry* SoundManager::Entry(int32_t row) const {
    if (!m_enabled || row < 0 || row >= kSoundRows) return nullptr;
    // The platform may have closed the device without the game shutting sound down first: its
    // rows are gone with it.
    if (!m_entries[row] || !plat::MixerAlive(m_deviceSerial)) return nullptr;
    return m_entries[row];
}

void SoundManager::LoadGroup(int32_t group) {
    if (!m_enabled || !plat::MixerAlive(m_deviceSerial)) return;
    for (int32_t row = 0; row < kSoundRows; ++row)
        if (!m_entries[row] && gSoundList[row].group == static_cast<uint32_t>(group))
            m_entries[row] = SoundEntry::Load(gSoundList[row], this, m_device);
}

// Does not ask whether the mixer still lives, unlike LoadGroup. The null left behind lets
// LoadGroup fill the place again.
void SoundManager::FreeGroup(int32_t group) {
    if (!m_enabled) return;
    for (int32_t row = 0; row < kSoundRows; ++row) {
        if (m_entries[row] && gSoundList[row].group == static_cast<uint32_t>(group)) {
            delete m_entries[row];
            m_entries[row] = nullptr;
        }
    }
}

void SoundManager::Play(int32_t row, float distanceSq, float volume, float frequencyFactor, int32_t playFlags,
                        int32_t force) {
    if (row == kNoSound) return;
    // Another volume is used as given, without the master. With the master and the attenuation
    // both at 0.5, a volume of 1.0 ends as 0.25, which is -7500.
    if (std::bit_cast<uint32_t>(volume) == kOneBits) volume = m_masterVolume;
    SoundEntry* entry = Entry(row);
    if (!entry) return;
    const float v = volume * entry->Attenuation(distanceSq);
    // An inaudible sound takes no channel unless forced, and m_lastChannel then keeps its earlier
    // value.
    if (v == 0.0f && !force) return;
    m_lastChannel = entry->TakeChannel();
    entry->PlayOn(m_lastChannel, VolumeToDb100(v), frequencyFactor, playFlags);
}

void SoundManager::SetVolume(int32_t row, float volume, int32_t channel) {
    if (SoundEntry* entry = Entry(row))
        entry->SetChannelVolume(channel, VolumeToDb100(m_masterVolume * volume));
}

void SoundManager::SetVolumeAt(int32_t row, float distanceSq, int32_t channel) {
    if (const SoundEntry* entry = Entry(row)) SetVolume(row, entry->Attenuation(distanceSq), channel);
}

void SoundManager::SetPitch(int32_t row, float factor, int32_t channel) {
    if (SoundEntry* entry = Entry(row))
        entry->SetChannelFrequency(
            channel, static_cast<uint32_t>(static_cast<float>(entry->m_baseFrequency) * factor));
}

void SoundManager::Stop(int32_t row, int32_t channel) {
    if (SoundEntry* entry = Entry(row)) entry->StopChannel(channel);
}

int32_t SoundManager::IsPlaying(int32_t row, int32_t channel) {
    SoundEntry* entry = Entry(row);
    return entry && entry->IsPlaying(channel) ? 1 : 0;
}

void SoundManager::StopAll() {
    if (!m_enabled) return;
    for (int32_t row = 0; row < kSoundRows; ++row)
        if (SoundEntry* entry = Entry(row)) entry->StopAll();
    for (int16_t& place : m_speech) place = kNoSound;
}

void SoundManager::StartSpeechRow() {
    SoundEntry* entry = Entry(m_speech[0]);
    if (entry && m_masterVolume != 0.0f) {
        m_lastChannel = entry->TakeChannel();
        entry->PlayOn(m_lastChannel, VolumeToDb100(m_masterVolume), 0.0f, 0);
    }
    m_speechChannel = m_lastChannel;
}

int32_t SoundManager::StartSpeech(int32_t r0, int32_t r1, int32_t r2, int32_t r3, int32_t r4, int32_t r5,
                                  int32_t r6, int32_t r7) {
    if (!m_enabled || SpeechRunning()) return 0;
    const int32_t rows[kSpeechPlaces] = {r0, r1, r2, r3, r4, r5, r6, r7};
    for (int32_t i = 0; i < kSpeechPlaces; ++i) m_speech[i] = static_cast<int16_t>(rows[i]);
    // The ninth place stays kNoSound, so the shift in UpdateSpeech finds an end to copy even with
    // eight messages queued.
    m_speech[kSpeechPlaces] = kNoSound;
    if (SpeechRunning()) StartSpeechRow();
    return 1;
}

float SoundManager::SpeechTimeLeft(int32_t row, int32_t channel) {
    SoundEntry* entry = Entry(row);
    return entry ? entry->TimeLeft(channel) : 0.0f;
}

void SoundManager::UpdateSpeech() {
    if (!m_enabled || !SpeechRunning()) return;
    // A row that is not loaded has 0 seconds left, which is under the overlap, so the queue passes
    // over it instead of waiting.
    if (SpeechTimeLeft(m_speech[0], m_speechChannel) >= kSpeechOverlapSeconds) return;
    // Moves the queue down one place, as far as the first kNoSound: 5, 9, none becomes 9, none.
    for (int32_t i = 0; i < kSpeechPlaces; ++i) {
        m_speech[i] = m_speech[i + 1];
        if (m_speech[i] == kNoSound) break;
    }
    m_speech[kSpeechPlaces - 1] = kNoSound;
    if (SpeechRunning()) StartSpeechRow();
}

void SoundManager::StopSpeech() {
    if (!m_enabled || !SpeechRunning()) return;
    if (SoundEntry* entry = Entry(m_speech[0])) entry->StopChannel(m_speechChannel);
    for (int16_t& place : m_speech) place = kNoSound;
}

void SoundManager::SetMasterVolume(float volume) {
    // Only the number is stored, so playing sounds keep their level. NaN fails both comparisons
    // and ends as 1.
    m_masterVolume = volume < 0.0f ? 0.0f : (volume < 1.0f ? volume : 1.0f);
}

void SoundInit() {
    // The platform's device stands for the system's sound interface with its cooperative level.
    gSoundManager.Open(plat::AudioDevice());
    gSoundManager.m_masterVolume = 1.0f;
    // The controls may still call after SoundShutdown: Close clears m_enabled, so Entry gives null
    // and nothing plays.
    SetControlSounds(&gManagedControlSounds);
}

void SoundShutdown() {
    gSoundManager.Close();
}

float GetSoundLength(int32_t row) {
    SoundEntry* entry = gSoundManager.Entry(row);
    return entry ? entry->Length() : 0.0f;
}

// Height is left out: a point 3 away in x and 4 in z gives 25 whatever its y. No root is taken, as
// Attenuation expects the square.
float SoundDistanceSq(const float* point) {
    if (!gCurrentView) return 0.0f;
    const float dx = point[0] - gCurrentView->m_eye[0];
    const float dz = point[2] - gCurrentView->m_eye[2];
    return dx * dx + dz * dz;
}
