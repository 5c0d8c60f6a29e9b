#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "frame/ResourcePack.h"
#include "platform/Platform.h"
#include "platform/audio/Mixer.h"

// One start of a sound as the mixer saw it, with the buffer's settings at that moment.
struct Played {
    std::string name;
    uint32_t buffer;
    int32_t volume;
    int32_t pan;
    int32_t frequency;
    bool loop;
    uint64_t frame;
};

// Reads the mixer's log into the starts it holds.
inline std::vector<Played> Starts(const std::vector<plat::AudioEvent>& events) {
    struct Settings {
        int32_t volume = 0, pan = 0, frequency = 0;
    };
    std::map<uint32_t, Settings> now;
    std::vector<Played> out;
    for (const plat::AudioEvent& e : events) {
        Settings& s = now[e.buffer];
        switch (e.kind) {
        case plat::AudioEventKind::Volume:
            s.volume = e.value;
            break;
        case plat::AudioEventKind::Pan:
            s.pan = e.value;
            break;
        case plat::AudioEventKind::Frequency:
            s.frequency = e.value;
            break;
        case plat::AudioEventKind::Play:
            out.push_back(Played{e.label, e.buffer, s.volume, s.pan, s.frequency, e.value != 0, e.frame});
            break;
        default:
            break;
        }
    }
    return out;
}

// The fixture pack open, a sound device from the given backend and the manager started on it.
class SoundTestBase : public ::testing::Test {
protected:
    void StartSound(plat::Backend backend) {
        const char* folder = std::getenv("HALVOREN_FIXTURES");
        if (!folder || !std::filesystem::exists(std::filesystem::path(folder) / "halvoren.cln"))
            GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
        plat::PlatformConfig config;
        config.backend = backend;
        config.terminateThrows = true;
        ASSERT_TRUE(plat::StartPlatform(config));
        const std::string pack = (std::filesystem::path(folder) / "halvoren.cln").string();
        OpenResourcePackAt(pack.c_str());
        SoundInit();
        m_started = true;
    }
    void TearDown() override {
        if (!m_started) return;
        SoundShutdown();
        OpenResourcePackAt(nullptr);
        plat::StopPlatform();
    }
    bool m_started = false;
};
