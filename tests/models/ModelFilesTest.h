#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "frame/LittleEndian.h"
#include "platform/fs/GameFs.h"
#include "platform/process/DebugOutput.h"

// Runs a test with the game's files in a fresh folder of its own, listening to the debug output.
class ModelFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/halvoren-models-XXXXXX";
        m_dir = mkdtemp(pattern);
        plat::Fs().SetRoot(m_dir.string());
        Reports().clear();
        plat::SetDebugOutputSink([](const char* text) { Reports().push_back(text); });
    }
    void TearDown() override {
        plat::SetDebugOutputSink(nullptr);
        plat::Fs().SetRoot("");
        std::filesystem::remove_all(m_dir);
    }
    void Write(const std::string& path, const std::string& text) {
        const std::filesystem::path p = m_dir / path;
        std::filesystem::create_directories(p.parent_path());
        FILE* f = std::fopen(p.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    static std::vector<std::string>& Reports() {
        static std::vector<std::string> reports;
        return reports;
    }
    static bool Reported(const std::string& part) {
        for (const std::string& r : Reports())
            if (r.find(part) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path m_dir;
};

// A bitmap of the given size in the game's layout: 256 colours (all black), pixels at 1078, all 0.
inline std::vector<uint8_t> Bmp(int32_t w, int32_t h) {
    const int32_t pitch = (w + 3) & ~3;
    std::vector<uint8_t> b(1078 + static_cast<size_t>(pitch) * h, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(&b[2], static_cast<uint32_t>(b.size()));
    Put32(&b[10], 1078);
    Put32(&b[14], 40);
    Put32(&b[18], static_cast<uint32_t>(w));
    Put32(&b[22], static_cast<uint32_t>(h));
    b[26] = 1;
    b[28] = 8;
    return b;
}
