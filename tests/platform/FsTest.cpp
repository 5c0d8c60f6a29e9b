/*
 * Checks the file layer that lets game paths, with backslashes and any letter case, reach files on
 * a case-sensitive host. Each fixture test gets a folder of its own; files are put there by host
 * calls with an exact spelling and then reached through GameFs under another one. Resolve's
 * matching shows through in opening, copying, renaming and deleting alike. Later tests cover the
 * drive table, which is global, and streams that show only a range of another file.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/fs/DriveTable.h"
#include "platform/fs/GameFs.h"

using namespace plat;
namespace fsys = std::filesystem;

struct FsFixture : ::testing::Test {
    fsys::path root;
    GameFs fs;
    void SetUp() override {
        // Process id and test name together keep test programs running at the same time out of
        // each other's folders.
        root =
            fsys::temp_directory_path() / ("gamefs_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fsys::remove_all(root);
        fsys::create_directories(root);
        fs.SetRoot(root.string());
    }
    void TearDown() override {
        // Access is given back first, as a folder without write permission could not be emptied.
        fsys::permissions(root, fsys::perms::owner_all);
        fsys::remove_all(root);
    }
    void Write(const std::string& rel, const std::string& bytes) {
        fsys::create_directories((root / rel).parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before a test opens the file.
        std::ofstream(root / rel, std::ios::binary) << bytes;
    }
    std::string Rel(const std::string& host) { return fsys::relative(host, root).string(); }
    std::string ReadAll(const std::string& gamePath, const char* mode) {
        FILE* f = fs.Open(gamePath, mode);
        // A marker is returned in place of an empty string, so a file that did not open can be
        // told from an empty one.
        if (!f) return "<none>";
        std::string s;
        int c;
        while ((c = std::fgetc(f)) != EOF) s += static_cast<char>(c);
        std::fclose(f);
        return s;
    }
};

TEST_F(FsFixture, ResolvesEachComponentIgnoringCase) {
    Write("Grids/X.LFL", "a");
    Write("saves/one.sav", "b");
    Write("saves/ONE.SAV", "c"); // two spellings: the exact one wins
    Write("saves/Two.sav", "d");
    Write("saves/TWO.sav", "e"); // none exact: the first in sorted order
    // TWO.sav comes before Two.sav because 'W' sorts before 'w' in ASCII. An empty host means the
    // path did not resolve, which includes using a file as if it were a folder.
    struct Case {
        const char* game;
        const char* host;
    } cases[] = {
        {"grids\\x.lfl", "Grids/X.LFL"},     {"GRIDS\\X.lfl", "Grids/X.LFL"},
        {"saves\\one.sav", "saves/one.sav"}, {"saves\\ONE.SAV", "saves/ONE.SAV"},
        {"saves\\two.sav", "saves/TWO.sav"}, {"saves/one.sav", "saves/one.sav"},
        {"grids\\missing.lfl", ""},          {"nofolder\\x.lfl", ""},
        {"grids\\x.lfl\\deeper", ""},
    };
    for (const Case& c : cases) {
        std::string host = fs.Resolve(c.game);
        EXPECT_EQ(host.empty() ? "" : Rel(host), c.host) << c.game;
    }
}

TEST_F(FsFixture, CreatingReusesAnExistingSpelling) {
    Write("Saves/Temp", "old");
    // Opening for writing has to find Saves/Temp first; creating the name as given would leave two
    // files that differ only in case.
    FILE* f = fs.Open("saves\\temp", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    std::fclose(f);
    EXPECT_EQ(ReadAll("SAVES\\TEMP", "rb"), "new");
    int files = 0;
    for (auto& e : fsys::directory_iterator(root / "Saves")) files += e.is_regular_file();
    EXPECT_EQ(files, 1);

    f = fs.Open("Saves\\Brand.New", "wb"); // new names keep the game's spelling
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(fsys::exists(root / "Saves" / "Brand.New"));
    // A missing folder is not made on the way: the open fails with ENOENT.
    EXPECT_EQ(fs.Open("nofolder\\x", "wb"), nullptr);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(FsFixture, MakeDirReportsAsTheCRuntime) {
    Write("Scrshts/keep", "");
    // The rows run in order and build on each other: the first makes the folder that the second
    // finds in place. A file of that name blocks the call just as a folder does.
    struct Case {
        const char* path;
        int result;
        int error;
    } cases[] = {
        {"saves", 0, 0},
        {"saves", -1, EEXIST},
        {"SCRSHTS", -1, EEXIST},
        {"Scrshts\\keep", -1, EEXIST},
        {"missing\\inner", -1, ENOENT},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so an error left by the row before cannot satisfy the check.
        errno = 0;
        EXPECT_EQ(fs.MakeDir(c.path), c.result) << c.path;
        if (c.result) {
            EXPECT_EQ(errno, c.error) << c.path;
        }
    }
    EXPECT_TRUE(fsys::is_directory(root / "saves"));
}

TEST_F(FsFixture, TextModeReadsAsTheCRuntime) {
    // Only a CR directly before an LF is dropped, so "\r\r\n" keeps its first CR, and a CR at the
    // very end stays. Byte 0x1A ends the text. Its literal is split in two because "\x1Acd" would
    // be read as one longer hex escape.
    struct Case {
        std::string raw, text;
    } cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},
        {"a\nb\n", "a\nb\n"},
        {"a\rb", "a\rb"},
        {"a\r\r\nb", "a\r\nb"},
        {"ab\x1A"
         "cd",
         "ab"},
        {"end\r", "end\r"},
        {"\r\n\r\n", "\n\n"},
    };
    for (const Case& c : cases) {
        Write("t.txt", c.raw);
        EXPECT_EQ(ReadAll("T.TXT", "r"), c.text);
        EXPECT_EQ(ReadAll("t.txt", "rb"), c.raw); // binary mode leaves the bytes alone
    }
}

TEST_F(FsFixture, FgetsAcrossACrLfSplitAtTheBufferEdge) {
    // Put the CR as the last byte of every buffer size a stream might use.
    for (size_t edge : {size_t(1023), size_t(4095), size_t(8191)}) {
        // With 1023 filler bytes the CR sits at offset 1023, the last place in a 1024-byte buffer,
        // and its LF is the first byte of the next. A reader that decides on the CR without
        // looking further would leave it in the line.
        std::string raw(edge, 'x');
        raw += "\r\nnext\r\n";
        Write("big.txt", raw);
        FILE* f = fs.Open("big.txt", "r");
        ASSERT_NE(f, nullptr);
        // Sixteen bytes longer than the filler, so fgets stops at the line end and not at a full
        // buffer.
        std::string line(edge + 16, '\0');
        ASSERT_NE(std::fgets(line.data(), static_cast<int>(line.size()), f), nullptr);
        EXPECT_EQ(std::string(line.c_str()), std::string(edge, 'x') + "\n");
        char second[16];
        ASSERT_NE(std::fgets(second, sizeof second, f), nullptr);
        EXPECT_STREQ(second, "next\n");
        EXPECT_EQ(std::fgets(second, sizeof second, f), nullptr);
        std::fclose(f);
    }
}

TEST_F(FsFixture, FindListsPlainFilesSortedIgnoringCase) {
    for (const char* name : {"b.LFL", "A.lfl", "c.Lfl", "notes.txt", ".hidden.lfl", "a2.lfl"})
        Write(std::string("grids/") + name, "");
    fsys::create_directories(root / "grids" / "folder.lfl");
    // The hidden file and the folder are left out although the pattern fits both names. Results
    // carry the host's spelling without the folder, and A.lfl precedes a2.lfl because '.' sorts
    // before '2'.
    EXPECT_EQ(fs.Find("grids\\*.lfl"), (std::vector<std::string>{"A.lfl", "a2.lfl", "b.LFL", "c.Lfl"}));
    // A question mark stands for exactly one character, so a2.lfl drops out.
    EXPECT_EQ(fs.Find("GRIDS\\?.lfl"), (std::vector<std::string>{"A.lfl", "b.LFL", "c.Lfl"}));
    EXPECT_TRUE(fs.Find("nothere\\*.lfl").empty());
}

TEST_F(FsFixture, DeleteAndCopy) {
    Write("saves/a.sav", "payload");
    EXPECT_TRUE(fs.Copy("SAVES\\A.SAV", "saves\\temp"));
    EXPECT_EQ(ReadAll("saves\\temp", "rb"), "payload");
    Write("saves/b.sav", "other");
    EXPECT_TRUE(fs.Copy("saves\\b.sav", "saves\\TEMP")); // overwrites the one file
    EXPECT_EQ(ReadAll("saves\\temp", "rb"), "other");
    // The missing source must be noticed before the target is opened for writing, or the target
    // would be emptied.
    EXPECT_FALSE(fs.Copy("saves\\none.sav", "saves\\temp"));
    EXPECT_EQ(ReadAll("saves\\temp", "rb"), "other"); // a failed copy leaves the target

    EXPECT_TRUE(fs.Delete("Saves\\A.sav"));
    EXPECT_FALSE(fs.Exists("saves\\a.sav"));
    EXPECT_FALSE(fs.Delete("saves\\a.sav"));
    // On POSIX systems the folder's permissions decide whether a file can be removed, so the
    // refusal has to come from a check of the file's own mode.
    fsys::permissions(root / "saves" / "b.sav", fsys::perms::owner_read);
    EXPECT_FALSE(fs.Delete("saves\\b.sav")); // read-only
    EXPECT_TRUE(fs.Exists("saves\\b.sav"));
    EXPECT_FALSE(fs.Delete("saves")); // a folder is no file
}

TEST(Wildcard, Patterns) {
    // The pattern must cover the whole name, so "*.lfl" refuses "a.lfl.bak", and a question mark
    // needs a character, so "?x*" refuses "x".
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.lfl", "a.LFL", true}, {"*.lfl", "a.lfl.bak", false}, {"*", "x", true}, {"?x*", "ax.sav", true},
        {"?x*", "x", false},      {"a*b*c", "aXbYc", true},      {"", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(FsFixture, DriveRootsMapThroughTheDriveTable) {
    Write("cd/Video/Intro.SMK", "v");
    // The drive letter is swapped for the host folder, and the rest of the path is still matched
    // without regard to case.
    SetDrives({Drive{"D:\\", DriveType::CdRom, "Halvoren", (root / "cd").string()}});
    EXPECT_EQ(Rel(fs.Resolve("D:\\video\\intro.smk")), "cd/Video/Intro.SMK");
    EXPECT_EQ(fs.Resolve("E:\\video\\intro.smk"), "");
    // The same path fails straight after the table is emptied, so the drive is looked up at each
    // Resolve. Emptying it also keeps the drive from reaching later tests.
    SetDrives({});
    EXPECT_EQ(fs.Resolve("D:\\video\\intro.smk"), "");
}

TEST_F(FsFixture, RenameReplacesTheTargetWholeOrNotAtAll) {
    Write("fonts/Settings.CFG", "old");
    Write("fonts/settings.cfg.new", "new");
    // The target is matched like any other path, so the new content lands under the old spelling
    // and no second file appears beside it.
    EXPECT_TRUE(fs.Rename("fonts\\settings.cfg.new", "FONTS\\settings.cfg"));
    EXPECT_EQ(Rel(fs.Resolve("fonts\\settings.cfg")), "fonts/Settings.CFG"); // the existing spelling stays
    EXPECT_EQ(ReadAll("fonts\\settings.cfg", "rb"), "new");
    EXPECT_FALSE(fs.Exists("fonts\\settings.cfg.new"));

    EXPECT_FALSE(fs.Rename("fonts\\none", "fonts\\settings.cfg")); // no source
    EXPECT_FALSE(fs.Rename("fonts\\settings.cfg", "nofolder\\x.cfg"));
    fsys::create_directories(root / "saves" / "slot");
    Write("saves/slot/keep", "k");
    Write("saves/a.sav", "a");
    // A folder is refused both as target and as source, and the file named in the first attempt
    // keeps its content.
    EXPECT_FALSE(fs.Rename("saves\\a.sav", "saves\\slot")); // a folder is not replaced
    EXPECT_FALSE(fs.Rename("saves\\slot", "saves\\b.sav"));
    EXPECT_EQ(ReadAll("saves\\a.sav", "rb"), "a");
}

TEST_F(FsFixture, HostPathsFromTheFileSystemRoot) {
    Write("Data/Pack.CLN", "pack");
    // A path that starts at the host's own root is not placed below the game root.
    EXPECT_EQ(ReadAll((root / "Data" / "Pack.CLN").string(), "rb"), "pack");
    EXPECT_EQ(ReadAll((root / "data" / "pack.cln").string(), "rb"), "pack"); // case-blind there too
    EXPECT_EQ(ReadAll("/no/such/folder/pack.cln", "rb"), "<none>");
}

TEST_F(FsFixture, RangeStreamReadsItsWindowOnly) {
    Write("pack.bin", "HEADERline one\nline two\nNEXT ENTRY\n");
    FILE* base = fs.Open("pack.bin", "rb");
    ASSERT_NE(base, nullptr);
    // The six bytes of HEADER are skipped, and two lines of nine bytes each make up the 18 of the
    // window.
    FILE* window = OpenRangeStream(base, 6, 18);
    ASSERT_NE(window, nullptr);
    char line[64];
    ASSERT_NE(std::fgets(line, sizeof line, window), nullptr);
    EXPECT_STREQ(line, "line one\n");
    // Someone else moves the base in between: the window keeps its own place, and the base its own.
    std::fseek(base, 0, SEEK_SET);
    EXPECT_EQ(std::fgetc(base), 'H');
    ASSERT_NE(std::fgets(line, sizeof line, window), nullptr);
    EXPECT_STREQ(line, "line two\n");
    EXPECT_EQ(std::fgets(line, sizeof line, window), nullptr); // the next entry is outside
    // The base read 'H' before the window's second line and goes on with 'E', so window reads must
    // put the shared position back.
    EXPECT_EQ(std::fgetc(base), 'E');
    // Seeks stay inside the window.
    EXPECT_EQ(std::fseek(window, 5, SEEK_SET), 0);
    EXPECT_EQ(std::fgetc(window), 'o');
    EXPECT_NE(std::fseek(window, 19, SEEK_SET), 0);
    EXPECT_NE(std::fseek(window, -1, SEEK_SET), 0);
    EXPECT_EQ(std::fseek(window, 0, SEEK_END), 0);
    EXPECT_EQ(std::ftell(window), 18);
    // Closing the window does not close the base, so the caller still has to close both.
    std::fclose(window);
    EXPECT_EQ(std::fgetc(base), 'A'); // the base stays open and where it was

    // A window that claims more than the file holds ends with the file.
    FILE* past = OpenRangeStream(base, 30, 1000);
    ASSERT_NE(past, nullptr);
    std::string rest;
    int c;
    while ((c = std::fgetc(past)) != EOF) rest += static_cast<char>(c);
    EXPECT_EQ(rest, "NTRY\n");
    std::fclose(past);
    std::fclose(base);
}
