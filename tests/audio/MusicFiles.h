#pragma once
// Small MIDI and WAVE files for the music tests, written into a folder of their own that the game's
// file layer uses as its root.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/fs/GameFs.h"

using Bytes = std::vector<uint8_t>;

inline void PutBig(Bytes& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
inline void PutLittle(Bytes& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A Standard MIDI File: the header (of `headerLength` bytes, the fields padded with zeros) and each
// track body as given ("MTrk" and its length are added).
inline Bytes MidiFile(std::initializer_list<Bytes> tracks, uint16_t division = 96,
                      uint32_t headerLength = 6) {
    Bytes out = {'M', 'T', 'h', 'd'};
    PutBig(out, headerLength, 4);
    Bytes fields;
    PutBig(fields, 1, 2);
    PutBig(fields, static_cast<uint32_t>(tracks.size()), 2);
    PutBig(fields, division, 2);
    fields.resize(headerLength, 0);
    out.insert(out.end(), fields.begin(), fields.end());
    for (const Bytes& t : tracks) {
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        PutBig(out, static_cast<uint32_t>(t.size()), 4);
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A WAVE file from its parts: the 16 format bytes (PCM unless a tag is given), an optional extra part
// of the "fmt " chunk, and the samples.
struct WaveSpec {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 8;
    Bytes fmtTail;        // after the 16 bytes
    uint32_t fmtSize = 0; // 0: 16 + the tail
    Bytes samples;
    bool withData = true;
    const char* riff = "RIFF";
};

inline Bytes WaveFile(const WaveSpec& w) {
    Bytes fmt;
    const uint16_t align = static_cast<uint16_t>(w.channels * w.bits / 8);
    PutLittle(fmt, w.tag, 2);
    PutLittle(fmt, w.channels, 2);
    PutLittle(fmt, w.rate, 4);
    PutLittle(fmt, w.rate * align, 4);
    PutLittle(fmt, align, 2);
    PutLittle(fmt, w.bits, 2);
    fmt.insert(fmt.end(), w.fmtTail.begin(), w.fmtTail.end());
    const uint32_t fmtSize = w.fmtSize ? w.fmtSize : static_cast<uint32_t>(fmt.size());
    fmt.resize(fmtSize, 0);
    Bytes body = {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    PutLittle(body, fmtSize, 4);
    body.insert(body.end(), fmt.begin(), fmt.end());
    if (fmtSize & 1) body.push_back(0);
    if (w.withData) {
        body.insert(body.end(), {'d', 'a', 't', 'a'});
        PutLittle(body, static_cast<uint32_t>(w.samples.size()), 4);
        body.insert(body.end(), w.samples.begin(), w.samples.end());
    }
    Bytes out(w.riff, w.riff + 4);
    PutLittle(out, static_cast<uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A headless platform whose file root is a fresh folder of the test's own.
class MusicFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::PlatformConfig config;
        config.terminateThrows = true;
        ASSERT_TRUE(plat::StartPlatform(config));
        m_root = std::filesystem::temp_directory_path() /
                 ("music-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        plat::Fs().SetRoot(m_root.string());
    }
    void TearDown() override {
        plat::Fs().SetRoot("");
        plat::StopPlatform();
        std::filesystem::remove_all(m_root);
    }
    // Writes a file under the root; returns its game name.
    std::string Put(const std::string& name, const Bytes& bytes) {
        FILE* f = std::fopen((m_root / name).c_str(), "wb");
        EXPECT_TRUE(f);
        if (!f) return name;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return name;
    }
    std::filesystem::path m_root;
};
