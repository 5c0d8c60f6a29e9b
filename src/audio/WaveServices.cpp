/*
 * Keeps the front-end waves loaded and their streams fed: starting takes the timer and the sound
 * device, then makes one object per named wave, and the play and stop calls look these up by name.
 * Each timer tick makes one refill pass over the stream list, which only borrows its objects.
 * StartFrontEndWaves comes first, and StopFrontEndWaves undoes it.
 */
#include "audio/WaveServices.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <string>

#include "audio/WaveObject.h"
#include "frame/AppWindow.h"
#include "platform/audio/Mixer.h"
#include "platform/process/MessageBox.h"
#include "platform/window/Window.h"

namespace {

constexpr const char* kWaveFolder = "media\\audio\\";
constexpr const char* kErrorCaption = "error";

struct NamedWave {
    const char* name;
    WaveObject* wave;
};

// Made before the program's main code and emptied at its end: the only part that always runs.
struct StreamList {
    std::list<WaveObject*> nodes; // newest first
    ~StreamList() { nodes.clear(); }
};
StreamList gStreams;

NamedWave gNamedWaves[] = {{"Background", nullptr}, {"Explosion", nullptr}};
bool gServicesOn = false;   // the sound device is taken and the timer runs
bool gPrimary = false;      // the primary buffer exists
int32_t gServicesState = 1; // the on/off word
bool gRefilling = false;

void WaveTimerProc(uint32_t, uint32_t, uintptr_t, uint32_t) {
    RefillWaveStreams();
}

} // namespace

void AddToStreamList(WaveObject* wave) {
    gStreams.nodes.push_front(wave);
}

void RemoveFromStreamList(WaveObject* wave) {
    gStreams.nodes.remove(wave);
}

// A call made while a pass is running returns at once. UpdateStream must not take its own wave off
// the list, since the loop still needs that node to move on.
void RefillWaveStreams() {
    if (gRefilling) return;
    gRefilling = true;
    for (WaveObject* wave : gStreams.nodes) wave->UpdateStream();
    gRefilling = false;
}

int32_t StartWaveServices() {
    if (!gAppWindow) return 0;
    plat::GameWindow().SetTimer(kWaveTimerId, kWaveTimerMs, WaveTimerProc);
    if (!plat::AudioDevice()) {
        plat::GameWindow().KillTimer(kWaveTimerId);
        return 0;
    }
    gServicesOn = true;
    gPrimary = true;
    return 1;
}

void StopWaveServices() {
    plat::GameWindow().KillTimer(kWaveTimerId);
    if (gPrimary) gServicesState = 1;
    gPrimary = false;
    gServicesOn = false;
}

// With 0 and 1 the result is the word held before the call: at 1, passing 0 stores 0 and returns
// 1. Without the primary buffer nothing is stored.
int32_t SetWaveServicesState(int32_t value) {
    if (gPrimary && value != gServicesState) {
        gServicesState = value;
        return value == 0 ? 1 : 0;
    }
    return gServicesState;
}

bool WaveServicesRunning() {
    return gServicesOn;
}

int32_t StartFrontEndWaves() {
    if (!StartWaveServices()) {
        plat::ShowMessage("Unable to start wave services", kErrorCaption, plat::MessageIcon::Warning);
        return 0;
    }
    for (NamedWave& named : gNamedWaves) {
        const std::string file = std::string(kWaveFolder) + named.name + ".wav";
        named.wave = CreateWaveObject(file.c_str());
        if (!named.wave) {
            plat::ShowMessage("Unable to read wave file", kErrorCaption, plat::MessageIcon::Warning);
            return 0;
        }
    }
    return 1;
}

// The pointers go back to null, so a second stop deletes nothing and later play or stop calls by
// name do nothing.
void StopFrontEndWaves() {
    for (NamedWave& named : gNamedWaves) {
        delete named.wave;
        named.wave = nullptr;
    }
    StopWaveServices();
}

WaveObject* FrontEndWave(const char* name) {
    for (NamedWave& named : gNamedWaves)
        if (!std::strcmp(named.name, name)) return named.wave;
    return nullptr;
}

void PlayBackgroundWave() {
    if (WaveObject* wave = FrontEndWave("Background")) wave->Play(0);
}

void StopBackgroundWave() {
    if (WaveObject* wave = FrontEndWave("Background")) wave->Stop();
}

// A nonzero flag is handed back without playing.
int32_t ResumeBackgroundWave(int32_t flag) {
    if (flag != 0) return flag;
    if (WaveObject* wave = FrontEndWave("Background")) wave->Play(0);
    return 0;
}
