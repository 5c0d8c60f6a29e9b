#pragma once
// The game's sound rows from the generated fixtures, loaded into the headless mixer for as long as the
// object lives, so a test can read what the units start, stop and turn down; and an ear to hear them
// from.
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "audio/SoundManager.h"
#include "frame/ResourcePack.h"
#include "platform/audio/headless/HeadlessAudio.h"
#include "render/ViewPose.h"

class LoadedSounds {
public:
    LoadedSounds() {
        const char* folder = std::getenv("HALVOREN_FIXTURES");
        if (!folder || !plat::HeadlessSound()) return;
        const std::filesystem::path pack = std::filesystem::path(folder) / "halvoren.cln";
        if (!std::filesystem::exists(pack)) return;
        OpenResourcePackAt(pack.c_str());
        SoundInit();
        gSoundManager.LoadGroup(kSoundGroupGame);
        m_loaded = true;
    }
    ~LoadedSounds() {
        if (!m_loaded) return;
        SoundShutdown();
        OpenResourcePackAt(nullptr);
    }
    LoadedSounds(const LoadedSounds&) = delete;
    LoadedSounds& operator=(const LoadedSounds&) = delete;

    bool Loaded() const { return m_loaded; }
    // What the mixer was asked since the last look.
    static std::vector<plat::AudioEvent> Events() { return plat::HeadlessSound()->m_mixer.TakeEvents(); }
    // The volume (hundredths of a decibel) the last change since the last look set; 1 when none did.
    static int32_t LastVolumeSet() {
        int32_t volume = 1;
        for (const plat::AudioEvent& e : Events())
            if (e.kind == plat::AudioEventKind::Volume) volume = e.value;
        return volume;
    }

private:
    bool m_loaded = false;
};

// How loud a sound is heard (hundredths of a decibel) from a distance.
struct HeardVolume {
    float distance;
    int32_t volume;
};

// The view the sounds are heard from while it lives, standing where the test puts it.
class Ear : public ViewPose {
public:
    Ear() : m_was(gCurrentView) { gCurrentView = this; }
    ~Ear() { gCurrentView = m_was; }
    Ear(const Ear&) = delete;
    Ear& operator=(const Ear&) = delete;
    void StandAt(float x, float z) {
        m_eye[0] = x;
        m_eye[2] = z;
    }

private:
    const ViewPose* m_was;
};
