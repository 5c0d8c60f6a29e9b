#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "frame/LittleEndian.h"
#include "platform/fs/GameFs.h"
#include "platform/process/DebugOutput.h"
#include "tank/KeyMap.h"

namespace fs = std::filesystem;

namespace {

class KeyMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() / ("keymap-" + std::to_string(::getpid()));
        fs::create_directories(m_root / "fonts");
        plat::Fs().SetRoot(m_root.string());
        SetDefaultKeyMap();
    }
    void TearDown() override {
        plat::Fs().SetRoot("");
        fs::remove_all(m_root);
        SetDefaultKeyMap();
    }
    fs::path File() const { return m_root / "fonts" / "keymap.cfg"; }
    std::vector<uint8_t> ReadFile() const {
        std::ifstream in(File(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void WriteFile(const std::vector<uint8_t>& bytes) const {
        std::ofstream out(File(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The defaults as the file holds them, with one 32-bit entry changed.
    // The defaults' file with one entry changed, cut to `size` bytes when that is given.
    std::vector<uint8_t> DefaultsWith(int32_t entry, int32_t value, size_t size = 0) {
        SetDefaultKeyMap();
        EXPECT_EQ(SaveKeyMap(), 1);
        std::vector<uint8_t> bytes = ReadFile();
        if (entry >= 0) Put32(bytes.data() + 4 * entry, static_cast<uint32_t>(value));
        if (size) bytes.resize(size);
        return bytes;
    }
    fs::path m_root;
};

std::vector<int32_t> Snapshot() {
    std::vector<int32_t> all(std::begin(gKeyMap), std::end(gKeyMap));
    all.insert(all.end(), std::begin(gStickButtons), std::end(gStickButtons));
    return all;
}

} // namespace

TEST_F(KeyMapTest, TheDefaultsBindSixtyKeysAndNameTheCallInKeys) {
    int32_t bound = 0;
    for (int32_t action : gKeyMap) bound += action != kActionNone;
    EXPECT_EQ(bound, 60);
    const char* expected[kCallInKeyCount] = {"F1", "F2", "F3", "F4", "F7"};
    for (int32_t i = 0; i < kCallInKeyCount; ++i) EXPECT_STREQ(gCallInKeyNames[i], expected[i]);
    EXPECT_EQ(KeyAction(1), kActionMenu);
    EXPECT_EQ(KeyAction(36), kActionCheat);
    EXPECT_EQ(gActionKeys[kActionForward], 200);
    EXPECT_EQ(gActionKeys[kActionNone], 255); // the highest key with no action
    const int32_t buttons[kStickFunctionCount] = {0,   1,   255, 255, 255, 255, 2,   3,   4,   5,   6,
                                                  7,   255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                                  255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    for (int32_t i = 0; i < kStickFunctionCount; ++i) EXPECT_EQ(gStickButtons[i], buttons[i]) << i;

    // Every code 0 to 72 has exactly one row; only these rows stay off the remapping screen.
    std::vector<int32_t> rowOf(kActionCount, -1), fixed;
    for (int32_t row = 0; row < kActionCount; ++row) {
        EXPECT_EQ(rowOf[kControlActions[row].action], -1);
        rowOf[kControlActions[row].action] = row;
        if (!kControlActions[row].configurable) fixed.push_back(row);
    }
    EXPECT_EQ(fixed, (std::vector<int32_t>{0, 25, 32, 39, 42, 43, 49, 50, 51, 72}));
}

TEST_F(KeyMapTest, SavedMapsReadBackTheSame1148Bytes) {
    gKeyMap[22] = kActionDeployTank; // U as well as F2: the higher code names the call-in
    gKeyMap[255] = kActionNone;
    gStickButtons[13] = 127;
    ASSERT_EQ(SaveKeyMap(), 1);
    EXPECT_STREQ(gCallInKeyNames[1], "F2");
    const std::vector<uint8_t> saved = ReadFile();
    ASSERT_EQ(saved.size(), 1148u);
    EXPECT_FALSE(fs::exists(m_root / "fonts" / "keymap.cfg.new"));
    const std::vector<int32_t> before = Snapshot();

    SetDefaultKeyMap();
    ASSERT_EQ(LoadKeyMap(), 1);
    EXPECT_EQ(Snapshot(), before);
    ASSERT_EQ(SaveKeyMap(), 1);
    EXPECT_EQ(ReadFile(), saved);
}

TEST_F(KeyMapTest, BadFilesAreReadSafelyAndShortOnesAsFarAsTheyGo) {
    gKeyMap[16] = kActionChat; // a mark that a file which does not reach it must leave in place
    const std::vector<int32_t> marked = Snapshot();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t result;
        int32_t key, action;   // the key code and the action it reads as after a load
        int32_t stick, button; // likewise for a stick function
        const char* warning;   // what the load says, null for nothing
    } cases[] = {
        // A short file's whole entries are taken, the others stay as they were.
        {"1147 bytes: the last button entry is cut", DefaultsWith(16, kActionMenu, 1147), 0, 16, kActionMenu,
         0, 0,
         "fonts\\keymap.cfg holds 1147 bytes where a key map has 1148: the entries it holds are taken, the "
         "others stay as they were\n"},
        {"66 bytes: sixteen keys and half of the next", DefaultsWith(2, kActionChat, 66), 0, 2, kActionChat,
         0, 0, "fonts\\keymap.cfg holds 66 bytes where a key map has 1148"},
        {"nothing", {}, 0, 16, kActionChat, 0, 0, "fonts\\keymap.cfg holds 0 bytes where a key map has 1148"},
        {"2000 bytes: the rest is not read",
         [&] {
             std::vector<uint8_t> b = DefaultsWith(-1, 0);
             b.resize(2000, 0xff);
             return b;
         }(),
         1, 16, kActionSoldierBuilding, 0, 0, nullptr},
        {"action 500", DefaultsWith(200, 500), 1, 200, kActionNone, 0, 0,
         "fonts\\keymap.cfg is damaged: 1 of its actions and stick buttons are no action or button"},
        {"action -1", DefaultsWith(200, -1), 1, 200, kActionNone, 0, 0, "fonts\\keymap.cfg is damaged: 1 of"},
        {"button 300", DefaultsWith(kStoredKeyCodes + 1, 300), 1, 200, kActionForward, 1, kNoStickButton,
         "fonts\\keymap.cfg is damaged: 1 of"},
        {"button -2", DefaultsWith(kStoredKeyCodes + 1, -2), 1, 200, kActionForward, 1, kNoStickButton,
         "fonts\\keymap.cfg is damaged: 1 of"},
    };
    static std::vector<std::string> said;
    plat::SetDebugOutputSink([](const char* text) { said.push_back(text); });
    for (const Case& c : cases) {
        SetDefaultKeyMap();
        std::memcpy(gKeyMap, marked.data(), sizeof gKeyMap);
        WriteFile(c.bytes);
        said.clear();
        EXPECT_EQ(LoadKeyMap(), c.result) << c.what;
        if (c.warning) {
            ASSERT_EQ(said.size(), 1u) << c.what;
            EXPECT_EQ(said[0].rfind(c.warning, 0), 0u) << said[0];
        } else {
            EXPECT_TRUE(said.empty()) << c.what;
        }
        if (c.result == 0) {
            // Only the entry the file changed, when it holds it whole.
            std::vector<int32_t> expected = marked;
            expected[c.key] = c.action;
            EXPECT_EQ(Snapshot(), expected) << c.what;
        }
        EXPECT_EQ(KeyAction(c.key), c.action) << c.what;
        EXPECT_EQ(gStickButtons[c.stick], c.button) << c.what;
        for (int32_t key : gActionKeys) EXPECT_TRUE(key >= 0 && key < kKeyCodeCount) << c.what;
    }
    plat::SetDebugOutputSink(nullptr);
    fs::remove(File());
    EXPECT_EQ(LoadKeyMap(), 0);
    EXPECT_STREQ(KeyName(221), "APPS");
    EXPECT_STREQ(KeyName(222), "UNUSED");
    EXPECT_STREQ(KeyName(255), "UNUSED");
}

TEST_F(KeyMapTest, AFailedSaveKeepsTheOldFile) {
    ASSERT_EQ(SaveKeyMap(), 1);
    const std::vector<uint8_t> old = ReadFile();
    // The new map cannot be moved over a folder of the file's name, nor written without its folder.
    fs::remove(File());
    fs::create_directory(File());
    gKeyMap[16] = kActionChat;
    EXPECT_EQ(SaveKeyMap(), 0);
    EXPECT_TRUE(fs::is_directory(File()));
    EXPECT_FALSE(fs::exists(m_root / "fonts" / "keymap.cfg.new"));
    fs::remove(File());
    WriteFile(old);
    fs::permissions(m_root / "fonts", fs::perms::owner_read | fs::perms::owner_exec);
    const bool writable = ::access((m_root / "fonts").c_str(), W_OK) == 0; // root writes anyway
    const int32_t saved = SaveKeyMap();
    fs::permissions(m_root / "fonts", fs::perms::owner_all);
    if (!writable) {
        EXPECT_EQ(saved, 0);
        EXPECT_EQ(ReadFile(), old);
    }
    EXPECT_EQ(KeyAction(16), kActionChat); // the map in memory stays as edited
}
