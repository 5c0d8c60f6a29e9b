/*
 * Gives model tests a private root folder and a log they can search. SetUp points the file system
 * at a new temporary folder and sends debug text to one shared list, Write puts files under that
 * folder, and Reported searches the list for a piece of text. TearDown undoes the steps in
 * reverse, so the root no longer names the folder when it goes.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestPack.h"
#include "platform/fs/GameFs.h"
#include "platform/process/DebugOutput.h"

// Runs a test with the game's files in a fresh folder of its own, listening to the debug output.
class ModelFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = std::make_unique<TempFolder>("halvoren-models");
        m_dir = m_folder->Path();
        plat::Fs().SetRoot(m_dir.string());
        Reports().clear();
        plat::SetDebugOutputSink([](const char* text) { Reports().push_back(text); });
    }
    void TearDown() override {
        plat::SetDebugOutputSink(nullptr);
        plat::Fs().SetRoot("");
        m_folder.reset();
    }
    void Write(const std::string& path, const std::string& text) {
        const std::filesystem::path p = m_dir / path;
        std::filesystem::create_directories(p.parent_path());
        FILE* f = std::fopen(p.c_str(), "wb");
        // A failed assertion leaves only Write; the calling test runs on without the file.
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

    std::unique_ptr<TempFolder> m_folder;
    std::filesystem::path m_dir;
};
