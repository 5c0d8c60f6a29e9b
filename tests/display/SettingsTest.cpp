#include <algorithm>
#include <cstring>

#include "TestSupport.h"
#include "frame/Display.h"
#include "frame/GameHeap.h"
#include "frame/HudLink.h"
#include "frame/Settings.h"
#include "platform/process/DebugOutput.h"
#include "tank/HudMode.h"

class SettingsTest : public InTempFolder {
protected:
    void SetUp() override {
        InTempFolder::SetUp();
        std::filesystem::create_directories("fonts");
        InstallHudLink(); // as the game's start-up does
    }
    void TearDown() override {
        if (gSettings) {
            delete gSettings;
            gSettings = nullptr;
        }
        ResetGameOptions();
        SetHudLink(nullptr);
        InTempFolder::TearDown();
    }
    static void PutInt(std::vector<uint8_t>& b, int32_t v) { PackWriter::Put32(b, static_cast<uint32_t>(v)); }
    static void PutFloat(std::vector<uint8_t>& b, float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        PackWriter::Put32(b, bits);
    }
    static void PutText(std::vector<uint8_t>& b, const std::string& t) {
        PutInt(b, static_cast<int32_t>(t.size()));
        b.insert(b.end(), t.begin(), t.end());
    }
    static std::vector<uint8_t> Leading() {
        std::vector<uint8_t> b;
        for (int32_t v : {0, 1, 45, 9000, 0, 1, 1, 0, 2, 1}) PutInt(b, v);
        return b;
    }
};

TEST_F(SettingsTest, MissingFileGivesDefaultsAndTheWrittenFileReadsBack) {
    ASSERT_EQ(OpenSettings(), 1);
    EXPECT_STREQ(gPlayerName, "PLAYER");
    EXPECT_EQ(gSettings->m_screenSize, 100);
    EXPECT_EQ(gSettings->m_viewDistance, 16000);
    EXPECT_EQ(gSettings->m_hudType, 3);
    EXPECT_EQ(gSettings->m_cdVolume, -1);
    EXPECT_EQ(gSettings->m_mouseSensitivity, 0.5f);
    EXPECT_EQ(gSettings->m_lastLevel, nullptr);
    std::strcpy(gPlayerName, "ANOTHER");
    gSettings->m_fieldOfView = 70;
    ASSERT_EQ(CloseSettings(), 1);
    EXPECT_EQ(gSettings, nullptr);

    std::vector<uint8_t> file = ReadFile("fonts/settings.cfg");
    ASSERT_EQ(file.size(), 40u + 4 + 7 + 4 + 4 + 44);
    ASSERT_EQ(OpenSettings(), 1);
    EXPECT_STREQ(gPlayerName, "ANOTHER");
    EXPECT_EQ(gSettings->m_fieldOfView, 70);
    EXPECT_EQ(GetGameOption(3), 70);
    ASSERT_NE(gSettings->m_lastLevel, nullptr); // a null text comes back empty
    EXPECT_STREQ(gSettings->m_lastLevel, "");
    CloseSettings();
    EXPECT_EQ(CloseSettings(), 0);
}

TEST_F(SettingsTest, FileWithoutTrailingValuesTakesTheirDefaults) {
    std::vector<uint8_t> b = Leading();
    PutText(b, "PILOT");
    PutText(b, "sahara");
    PutText(b, "");
    WriteFile("fonts/settings.cfg", b);
    gHudMode = 0;
    ASSERT_EQ(OpenSettings(), 1);
    EXPECT_STREQ(gPlayerName, "PILOT");
    EXPECT_STREQ(gSettings->m_lastLevel, "sahara");
    EXPECT_EQ(gSettings->m_sprites, 1);
    EXPECT_EQ(gSettings->m_screenSize, 100);
    EXPECT_EQ(gSettings->m_hudType, 3);
    EXPECT_EQ(gHudMode, 1);
    EXPECT_EQ(gSettings->m_hintIndex, 0);
    EXPECT_EQ(gSettings->m_invertMouse, 0);
    EXPECT_EQ(gSettings->m_mouseSensitivity, 0.5f);
    EXPECT_EQ(gSettings->m_mouseAcceleration, 0.25f);
    EXPECT_EQ(gSettings->m_controlDevice, 1);
    EXPECT_EQ(gSettings->m_waveVolume, -1);
    EXPECT_EQ(GetGameOption(4), 9000);
    EXPECT_EQ(GetGameOption(9), 2);
}

TEST_F(SettingsTest, TrailingValuesInFileOrder) {
    struct Case {
        int32_t hudType;
        int32_t hudMode;
    };
    for (Case c : {Case{0, 0}, Case{3, 1}, Case{7, 1}}) {
        std::vector<uint8_t> b = Leading();
        PutText(b, "P");
        PutText(b, "");
        PutText(b, "third");
        for (int32_t v : {0, 60, c.hudType, 4, 14000, 1}) PutInt(b, v);
        PutFloat(b, 0.75f); // acceleration comes first in the file
        PutFloat(b, 2.0f);
        for (int32_t v : {0, 30000, 40000}) PutInt(b, v);
        WriteFile("fonts/settings.cfg", b);
        if (gSettings) {
            delete gSettings;
            gSettings = nullptr;
        }
        ASSERT_EQ(OpenSettings(), 1);
        EXPECT_EQ(gHudMode, c.hudMode);
        EXPECT_EQ(gSettings->m_mouseAcceleration, 0.75f);
        EXPECT_EQ(gSettings->m_mouseSensitivity, 2.0f);
        EXPECT_EQ(gSettings->m_cdVolume, 30000);
        EXPECT_EQ(gSettings->m_waveVolume, 40000);
        EXPECT_EQ(GetGameOption(1), 60);
        EXPECT_STREQ(gSettings->m_thirdText, "third");
    }
}

// The view's share is kept as a fraction: every size reads back as it was set (70 and 90 are kept a
// hair below, and were read back one low), and a stored size comes back the same, written out again
// as it was read.
TEST_F(SettingsTest, TheScreenSizeReadsBackAsSetAndAsStored) {
    constexpr int32_t kSmallestView = 10, kWholeView = 100; // the share the option holds, in per cent
    for (int32_t size = kSmallestView; size <= kWholeView; ++size) {
        SetGameOption(kOptionScreenSize, size);
        EXPECT_EQ(GetGameOption(kOptionScreenSize), size);
    }
    for (int32_t size : {40, 69, 70, 90, 100}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> b = Leading();
        PutText(b, "P");
        PutText(b, "");
        PutText(b, "");
        for (int32_t v : {1, size, 0, 0, 14000, 0}) PutInt(b, v);
        WriteFile("fonts/settings.cfg", b);
        delete gSettings;
        gSettings = nullptr;
        ASSERT_EQ(OpenSettings(), 1);
        EXPECT_EQ(GetGameOption(kOptionScreenSize), size);
        ASSERT_EQ(CloseSettings(), 1);
        const std::vector<uint8_t> saved = ReadFile("fonts/settings.cfg");
        ASSERT_GE(saved.size(), b.size());
        EXPECT_TRUE(std::equal(b.begin(), b.end(), saved.begin()));
    }
}

// Lying files: a text's length no file can hold ends the file there; the values before it stand, as
// written, whatever the option screens would write. A file that ends inside the leading values keeps
// those it holds whole and the record's own for the others; its texts are empty and its last values
// take their defaults.
TEST_F(SettingsTest, BadLengthsEndTheFileAndShortFilesKeepWhatTheyHold) {
    struct Case {
        const char* what;
        int32_t nameLength; // as stored; the text bytes that follow are "ABC"
        int32_t fieldOfView, horizon;
    };
    const Case cases[] = {
        {"length 2^31 - 1", 0x7FFFFFFF, 60, 16000},
        {"length -5", -5, 0, 1000000000},
        {"length past the end", 200, 180, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> b;
        for (int32_t v : {0, 1, c.fieldOfView, c.horizon, 0, 1, 1, 0, 9, 1}) PutInt(b, v);
        PutInt(b, c.nameLength);
        b.insert(b.end(), {'A', 'B', 'C'});
        WriteFile("fonts/settings.cfg", b);
        if (gSettings) {
            delete gSettings;
            gSettings = nullptr;
        }
        ASSERT_EQ(OpenSettings(), 1);
        EXPECT_STREQ(gPlayerName, "");
        EXPECT_EQ(gSettings->m_fieldOfView, c.fieldOfView);
        EXPECT_EQ(gSettings->m_viewDistance, c.horizon);
        EXPECT_EQ(GetGameOption(4), std::min(c.horizon, kFarthestView));
        EXPECT_EQ(GetGameOption(9), 9);
        EXPECT_EQ(gSettings->m_screenSize, 100);
    }
    // Five whole values and part of the sixth.
    std::vector<uint8_t> b;
    for (int32_t v : {1, 0, 75, 12000, 1}) PutInt(b, v);
    b.insert(b.end(), {0, 0});
    WriteFile("fonts/settings.cfg", b);
    delete gSettings;
    gSettings = new Settings();
    gSettings->m_skyLayer = 0; // the record's own, which the file does not reach
    ASSERT_EQ(OpenSettings(), 1);
    EXPECT_STREQ(gPlayerName, "");
    EXPECT_EQ(GetGameOption(kOptionScreenLayout), 1);
    EXPECT_EQ(GetGameOption(kOptionFieldOfView), 75);
    EXPECT_EQ(GetGameOption(kOptionViewDistance), 12000);
    EXPECT_EQ(GetGameOption(kOptionDynamicLights), 1);
    EXPECT_EQ(GetGameOption(kOptionSkyLayer), 0);
    EXPECT_EQ(gSettings->m_screenSize, 100);
    EXPECT_EQ(gSettings->m_hudType, 3);
    EXPECT_EQ(gSettings->m_waveVolume, -1);
}

// A damaged file is said in a warning that names it and what is wrong; a whole one says nothing.
TEST_F(SettingsTest, ADamagedFileIsNamedInAWarning) {
    static std::vector<std::string> said;
    plat::SetDebugOutputSink([](const char* text) { said.push_back(text); });
    std::vector<uint8_t> texts = Leading();
    PutText(texts, "P");
    PutText(texts, "");
    PutText(texts, "");
    std::vector<uint8_t> whole = texts;
    for (int32_t v : {1, 100, 0, 0, 14000, 0}) PutInt(whole, v);
    PutFloat(whole, 0.25f);
    PutFloat(whole, 0.5f);
    for (int32_t v : {1, -1, -1}) PutInt(whole, v);
    std::vector<uint8_t> badLength = Leading();
    PutInt(badLength, -5);
    const struct {
        std::vector<uint8_t> bytes;
        const char* warning; // null: none
    } cases[] = {
        {whole, nullptr},
        {std::vector<uint8_t>(20, 0xFF),
         "fonts\\settings.cfg ends inside its leading values: 5 of 10 were read"},
        {badLength, "fonts\\settings.cfg is damaged: a text's length does not fit the file"},
        {texts, "fonts\\settings.cfg ends before its last values"},
    };
    for (const auto& c : cases) {
        WriteFile("fonts/settings.cfg", c.bytes);
        delete gSettings;
        gSettings = nullptr;
        said.clear();
        ASSERT_EQ(OpenSettings(), 1);
        if (!c.warning) {
            EXPECT_TRUE(said.empty()) << said.front();
            continue;
        }
        ASSERT_EQ(said.size(), 1u) << c.warning;
        EXPECT_EQ(said[0].rfind(c.warning, 0), 0u) << said[0];
    }
    plat::SetDebugOutputSink(nullptr);
}

TEST_F(SettingsTest, LongNamesAreCutAndAFailedSaveKeepsTheOldFile) {
    std::vector<uint8_t> b = Leading();
    PutText(b, std::string(40, 'N'));
    WriteFile("fonts/settings.cfg", b);
    ASSERT_EQ(OpenSettings(), 1);
    EXPECT_EQ(std::strlen(gPlayerName), 31u);
    const std::vector<uint8_t> before = ReadFile("fonts/settings.cfg");
    std::filesystem::create_directories("fonts/settings.cfg.new"); // the new file cannot be made
    EXPECT_EQ(CloseSettings(), 1);
    EXPECT_EQ(ReadFile("fonts/settings.cfg"), before);
}

TEST_F(SettingsTest, NoFolderMeansNothingWrittenAnywhere) {
    std::filesystem::remove_all("fonts");
    ASSERT_EQ(OpenSettings(), 1);
    EXPECT_EQ(CloseSettings(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::current_path()));
}

// A text of any length the file holds is read whole, and the values after it in step; a length no
// file can hold means the file is damaged from there, and what follows takes its defaults as in a file
// that ends there.
TEST_F(SettingsTest, LongTextsAreReadWholeAndADamagedLengthEndsTheFile) {
    auto file = [&](int32_t nameLength, const std::string& nameBytes) {
        std::vector<uint8_t> b = Leading();
        PutInt(b, nameLength);
        b.insert(b.end(), nameBytes.begin(), nameBytes.end());
        PutText(b, "sahara");
        PutText(b, "third");
        for (int32_t v : {0, 70, 0, 4, 14000, 1}) PutInt(b, v);
        PutFloat(b, 0.75f);
        PutFloat(b, 2.0f);
        for (int32_t v : {0, 30000, 40000}) PutInt(b, v);
        return b;
    };
    const std::string longName(5000, 'N');
    WriteFile("fonts/settings.cfg", file(static_cast<int32_t>(longName.size()), longName));
    ASSERT_EQ(OpenSettings(), 1);
    EXPECT_EQ(gSettings->m_playerName, longName);
    EXPECT_EQ(gPlayerName, longName.substr(0, 31));
    EXPECT_STREQ(gSettings->m_lastLevel, "sahara");
    EXPECT_STREQ(gSettings->m_thirdText, "third");
    EXPECT_EQ(gSettings->m_screenSize, 70);
    EXPECT_EQ(gSettings->m_hintIndex, 4);
    EXPECT_EQ(gSettings->m_invertMouse, 1);
    EXPECT_EQ(gSettings->m_mouseSensitivity, 2.0f);
    EXPECT_EQ(gSettings->m_waveVolume, 40000);

    for (int32_t length : {-5, 100000, 0x7FFFFFFF}) {
        SCOPED_TRACE(length);
        WriteFile("fonts/settings.cfg", file(length, "ABC"));
        delete gSettings;
        gSettings = nullptr;
        ASSERT_EQ(OpenSettings(), 1);
        EXPECT_STREQ(gSettings->m_playerName, "");
        EXPECT_STREQ(gSettings->m_lastLevel, "");
        EXPECT_STREQ(gSettings->m_thirdText, "");
        EXPECT_EQ(gSettings->m_screenSize, 100);
        EXPECT_EQ(gSettings->m_hintIndex, 0);
        EXPECT_EQ(gSettings->m_invertMouse, 0);
        EXPECT_EQ(gSettings->m_mouseSensitivity, 0.5f);
        EXPECT_EQ(gSettings->m_waveVolume, -1);
        EXPECT_EQ(GetGameOption(4), 9000); // the leading values before the text stand
    }
}

// What the option screens keep in range a file may hold outside it: the record keeps it as written and
// writes it back the same, and the options take it. Only what a use cannot take is held there: the
// view set-up's half angle, the renderer's distance, the view's share of the screen (as the option
// always holds it) and the HUD mode (at most 1).
TEST_F(SettingsTest, ValuesPastTheScreensRangesAreKeptAppliedAndWrittenBack) {
    constexpr int32_t kIntMin = -2147483647 - 1, kIntMax = 2147483647;
    struct Case {
        int32_t fieldOfView, viewDistance, smoke, screenSize, hudType, hintIndex, cdVolume, waveVolume;
        float halfView;                        // what the view set-up takes
        int32_t viewTaken, sizeTaken, hudMode; // likewise for the distance, the view's share and the HUD
    };
    const Case cases[] = {
        {0, 1000000000, 7, 5, -4, -7, 70000, -2, kNarrowestHalfView, kFarthestView, 10, -4},
        {180, -5, -1, 500, 2, 1000000, kIntMax, kIntMin, kWidestHalfView, -5, 100, 1},
        {kIntMin, kIntMin, kIntMin, kIntMin, kIntMin, kIntMax, 0, 65535, kNarrowestHalfView, -kFarthestView,
         10, kIntMin},
        {120, 30000, 2, 60, 1, -1, -1, -1, 60.0f, 30000, 60, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fieldOfView);
        std::vector<uint8_t> b;
        for (int32_t v : {0, 1, c.fieldOfView, c.viewDistance, 0, 1, 1, 0, c.smoke, 1}) PutInt(b, v);
        PutText(b, "P");
        PutText(b, "");
        PutText(b, "");
        for (int32_t v : {1, c.screenSize, c.hudType, c.hintIndex, 14000, 0}) PutInt(b, v);
        PutFloat(b, 0.25f);
        PutFloat(b, 0.5f);
        for (int32_t v : {1, c.cdVolume, c.waveVolume}) PutInt(b, v);
        WriteFile("fonts/settings.cfg", b);
        delete gSettings;
        gSettings = nullptr;
        gHudMode = 3;
        ASSERT_EQ(OpenSettings(), 1);
        const Settings& s = *gSettings;
        EXPECT_EQ(s.m_fieldOfView, c.fieldOfView);
        EXPECT_EQ(s.m_viewDistance, c.viewDistance);
        EXPECT_EQ(s.m_smokePuffs, c.smoke);
        EXPECT_EQ(s.m_screenSize, c.screenSize);
        EXPECT_EQ(s.m_hudType, c.hudType);
        EXPECT_EQ(s.m_hintIndex, c.hintIndex);
        EXPECT_EQ(s.m_cdVolume, c.cdVolume);
        EXPECT_EQ(s.m_waveVolume, c.waveVolume);
        EXPECT_EQ(GetGameOption(kOptionFieldOfView), c.fieldOfView);
        EXPECT_EQ(gHalfFieldOfView, c.halfView);
        EXPECT_EQ(GetGameOption(kOptionViewDistance), c.viewTaken);
        EXPECT_EQ(GetGameOption(kOptionSmokePuffs), c.smoke);
        EXPECT_EQ(GetGameOption(kOptionScreenSize), c.sizeTaken);
        EXPECT_EQ(gHudMode, c.hudMode);
        ASSERT_EQ(CloseSettings(), 1);
        EXPECT_EQ(ReadFile("fonts/settings.cfg"), b);
    }
}

TEST_F(SettingsTest, SaveReportsAFailedWriteAndKeepsTheOldFile) {
    ASSERT_EQ(OpenSettings(), 1);
    EXPECT_EQ(gSettings->Save(), 1);
    const std::vector<uint8_t> good = ReadFile("fonts/settings.cfg");
    ASSERT_FALSE(good.empty());
    EXPECT_FALSE(std::filesystem::exists("fonts/settings.cfg.new"));
    gSettings->m_fieldOfView = 33; // what a failed save must not write

    // The new file cannot be made.
    std::filesystem::create_directories("fonts/settings.cfg.new");
    EXPECT_EQ(gSettings->Save(), 0);
    EXPECT_EQ(ReadFile("fonts/settings.cfg"), good);
    std::filesystem::remove("fonts/settings.cfg.new");

    // The writes fail: the device is full.
    if (std::filesystem::exists("/dev/full")) {
        std::filesystem::create_symlink("/dev/full", "fonts/settings.cfg.new");
        EXPECT_EQ(gSettings->Save(), 0);
        EXPECT_EQ(ReadFile("fonts/settings.cfg"), good);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("fonts/settings.cfg.new")));
    }

    // The finished file cannot be moved into place: a folder stands there.
    std::filesystem::rename("fonts/settings.cfg", "fonts/old.cfg");
    std::filesystem::create_directories("fonts/settings.cfg/inside");
    EXPECT_EQ(gSettings->Save(), 0);
    EXPECT_TRUE(std::filesystem::is_directory("fonts/settings.cfg"));
    EXPECT_FALSE(std::filesystem::exists("fonts/settings.cfg.new"));
    std::filesystem::remove_all("fonts/settings.cfg");

    // No folder at all.
    std::filesystem::remove_all("fonts");
    EXPECT_EQ(gSettings->Save(), 0);
}

TEST_F(SettingsTest, VectorsAreThreeLittleEndianFloats) {
    const float values[3] = {1.0f, -2.5f, 0.15625f};
    FILE* f = std::fopen("vector.bin", "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(WriteVector3(values, &f), 1);
    std::fclose(f);
    EXPECT_EQ(ReadFile("vector.bin"),
              (std::vector<uint8_t>{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0xC0, 0x00, 0x00, 0x20, 0x3E}));

    float back[3] = {};
    f = std::fopen("vector.bin", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadVector3(back, &f), 1);
    EXPECT_EQ(back[0], 1.0f);
    EXPECT_EQ(back[1], -2.5f);
    EXPECT_EQ(back[2], 0.15625f);
    // Short: nothing is taken.
    float kept[3] = {7.0f, 7.0f, 7.0f};
    std::fseek(f, 4, SEEK_SET);
    EXPECT_EQ(ReadVector3(kept, &f), 0);
    EXPECT_EQ(kept[0], 7.0f);
    EXPECT_EQ(kept[2], 7.0f);
    std::fclose(f);
}
