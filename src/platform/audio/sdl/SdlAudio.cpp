#include "platform/audio/sdl/SdlAudio.h"

#include <SDL.h>
#include <cstdio>
#include <memory>

#include "platform/audio/Mixer.h"

namespace plat {

namespace {

constexpr int kOutputRate = 22050;
constexpr Uint16 kBlockFrames = 512; // about 23 ms: short enough that a started sound is heard at once

std::unique_ptr<Mixer> gMixer;
SDL_AudioDeviceID gDevice = 0;

// SDL's audio thread: the mixer takes its own lock for the block and nothing else.
void FillBlock(void* mixer, Uint8* stream, int bytes) {
    static_cast<Mixer*>(mixer)->Mix(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(bytes) / 4);
}

} // namespace

bool StartSdlAudio() {
    if (gDevice) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "No sound: %s\n", SDL_GetError());
        return false;
    }
    auto mixer = std::make_unique<Mixer>(kOutputRate);
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kBlockFrames;
    want.callback = FillBlock;
    want.userdata = mixer.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our stream to whatever the device takes.
    gDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!gDevice) {
        std::fprintf(stderr, "No sound: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    gMixer = std::move(mixer);
    SetAudioDevice(gMixer.get());
    SDL_PauseAudioDevice(gDevice, 0);
    return true;
}

void StopSdlAudio() {
    if (!gDevice) return;
    SetAudioDevice(nullptr);
    // Closing waits for a running callback, so the mixer can go afterwards.
    SDL_CloseAudioDevice(gDevice);
    gDevice = 0;
    gMixer.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace plat
