#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "../../tools/datagen/PackWriter.h"
#include "frame/GameHeap.h"
#include "frame/ResourcePack.h"

namespace {

// A fresh game folder as the working one, with a pack beside the loose files that the build ignores.
struct LooseFolder : ::testing::Test {
    std::filesystem::path old, dir;
    void SetUp() override {
        old = std::filesystem::current_path();
        char pattern[] = "/tmp/halvoren-pyxen-XXXXXX";
        dir = mkdtemp(pattern);
        std::filesystem::current_path(dir);
        PackWriter pack;
        pack.Add("data\\propfile.txt", {'p', 'a', 'c', 'k'});
        pack.Add("data\\packonly.txt", {'1'});
        ASSERT_TRUE(pack.Write("halvoren.cln"));
        Write("data/propfile.txt", "loose table\n");
        Write("media/Dibs/Loading.BMP", "BMxxxx");
        OpenResourcePack();
    }
    void TearDown() override {
        FreeResourcePack();
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
    }
    static void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const char* path) {
        uint32_t size = 0;
        char* data = static_cast<char*>(ReadPackEntry(path, &size, nullptr));
        if (!data) return "(none)";
        std::string text(data, size);
        GameFree(data);
        return text;
    }
};

// Every read answers from the loose file at the path, whatever the pack beside it holds.
TEST_F(LooseFolder, ReadsAnswerFromTheLooseFileAndNeverThePack) {
    EXPECT_EQ(gPackFile, nullptr);
    EXPECT_EQ(Read("data\\propfile.txt"), "loose table\n");
    EXPECT_EQ(Read("MEDIA\\DIBS\\loading.bmp"), "BMxxxx"); // any letter case
    EXPECT_EQ(Read("data\\packonly.txt"), "(none)");
    PackEntry* entry = FindPackEntry("data\\propfile.txt");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_unpackedSize, 12u);

    uint32_t size = 0;
    FILE* stream = OpenPackEntryStream("data\\propfile.txt", &size);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(size, 12u);
    char line[32] = {};
    ASSERT_NE(std::fgets(line, sizeof line, stream), nullptr);
    EXPECT_STREQ(line, "loose table\n");
    ClosePackEntryStream(stream);
    EXPECT_EQ(gPackStreamIdle, 1);
}

// Two entries found first and read after, in either order, each give their own file; a buffer of the
// caller's is filled in place.
TEST_F(LooseFolder, FoundEntriesStayValidUntilThePackIsFreed) {
    PackEntry* table = FindPackEntry("data\\propfile.txt");
    PackEntry* picture = FindPackEntry("media\\dibs\\loading.bmp");
    ASSERT_NE(table, nullptr);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(FindPackEntry("DATA\\PROPFILE.TXT"), table);
    char buffer[16] = {};
    ASSERT_EQ(UnpackPackEntry(picture, buffer), buffer);
    EXPECT_EQ(std::string(buffer, 6), "BMxxxx");
    char* text = static_cast<char*>(UnpackPackEntry(table, nullptr));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text, 12), "loose table\n");
    GameFree(text);
}

// What the pack never finds is not found loose either: folders, missing and empty files, and a file
// past the entry limit (its size is never trusted to the heap).
TEST_F(LooseFolder, NoEntryForWhatThePackWouldRefuse) {
    Write("data/empty.txt", "");
    {
        std::ofstream("data/huge.bin");
        ASSERT_EQ(::truncate("data/huge.bin", static_cast<off_t>(kPackEntryLimit) + 1), 0);
    }
    for (const char* path : {"data\\", "data", "data\\missing.txt", "data\\empty.txt", "data\\huge.bin", "",
                             "media\\dibs\\loading.bmp\\"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(FindPackEntry(path), nullptr);
        EXPECT_EQ(ReadPackEntry(path, nullptr, nullptr), nullptr);
        EXPECT_EQ(OpenPackEntryStream(path, nullptr), nullptr);
    }
    EXPECT_EQ(FindPackEntry(nullptr), nullptr);
}

// Opening "a pack" by any path or stream opens nothing and forgets the entries found so far; the
// files still answer.
TEST_F(LooseFolder, OpeningAPackOpensNothing) {
    FILE* stream = std::fopen("halvoren.cln", "rb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(OpenResourcePackStream(stream), 0);
    OpenResourcePackAt("halvoren.cln");
    EXPECT_EQ(gPackFile, nullptr);
    EXPECT_EQ(gPackRoot, nullptr);
    EXPECT_EQ(Read("data\\propfile.txt"), "loose table\n");
    EXPECT_EQ(ResourcePackFile(), nullptr);
}

} // namespace
