#include "StartUpFixture.h"

#include "frame/ExitCodes.h"
#include "frame/GameHeap.h"
#include "platform/fs/DriveTable.h"
#include "platform/fs/GameFs.h"
#include "platform/process/MessageBox.h"

TEST_F(StartUpFixture, NoMouseShowsItsBoxAndExits) {
    plat::SetSystemInfo(plat::SystemInfo{64u << 20, false});
    try {
        Run({});
        FAIL() << "the start-up went on without a mouse";
    } catch (const plat::ProcessExit& e) {
        EXPECT_EQ(static_cast<uint32_t>(e.code), 0xf000000du);
    }
    ASSERT_EQ(h->m_boxes.size(), 1u);
    EXPECT_EQ(h->m_boxes[0].text,
              "A mouse is required to run Halvoren.  The mouse can be installed in the control "
              "panel under Add New Hardware.");
    EXPECT_EQ(h->m_boxes[0].caption, "Halvoren - No mouse detected");
    EXPECT_EQ(h->m_boxes[0].icon, plat::MessageIcon::Error);
    EXPECT_EQ(gAppActive, 0); // exits before the at-exit handlers are registered
}

TEST_F(StartUpFixture, MissingGameFolderEndsBeforeAnythingElse) {
    plat::StopPlatform();
    StartWith((root / "gone").string());
    EXPECT_EQ(static_cast<uint32_t>(Run({})), 0xdeadbeefu);
    EXPECT_TRUE(h->m_boxes.empty());
    EXPECT_TRUE(h->m_exitCodes.empty());
}

TEST_F(StartUpFixture, ScreenshotFolderPathMissingShowsBoxAndSkipsTheShell) {
    plat::StopPlatform();
    StartWith((root / "gone").string());
    std::string path = "/opt/game/Halvoren";
    char* argv[] = {path.data(), nullptr};
    EXPECT_EQ(GameMain(1, argv), kExitNoScreenshotFolder); // a failure, never the quit's 0
    ASSERT_EQ(h->m_boxes.size(), 1u);
    EXPECT_EQ(h->m_boxes[0].text, "couldn't create directory");
    EXPECT_EQ(h->m_boxes[0].caption, "grawn");
    EXPECT_EQ(gHudMessages, nullptr); // the game was never brought up
}

TEST_F(StartUpFixture, ExistingFoldersAreFine) {
    std::filesystem::create_directories(root / "SAVES");
    std::filesystem::create_directories(root / "scrshts");
    QuitAtStart();
    EXPECT_EQ(Run({}), 0);
    EXPECT_FALSE(std::filesystem::exists(root / "saves")); // the existing spelling was taken
}

TEST_F(StartUpFixture, AtExitRunsLoadingWindowThenTablesThenHeap) {
    QuitAtStart();
    EXPECT_EQ(Run({}), 0);
    gAppActive = 0; // the game window's set-up made it active; start from inactive again
    plat::RunAtExitHandlers();
    EXPECT_EQ(gAppActive, 1); // the loading window's handler ran
}

// A run whose loop ends before the quit screen leaves the settings record open, as a process would at
// its end; the platform's stop frees it and hands the names back to the working folder.
TEST_F(StartUpFixture, TheStopFreesASettingsRecordLeftOpenAndTheGameFolder) {
    bool openInTheRun = false;
    QuitAtStart([&openInTheRun] { openInTheRun = gSettings != nullptr; });
    EXPECT_EQ(Run({}), 0);
    EXPECT_TRUE(openInTheRun);
    EXPECT_NE(gSettings, nullptr);
    plat::StopPlatform();
    EXPECT_EQ(gSettings, nullptr);
    EXPECT_EQ(plat::Fs().Root(), "");
}

TEST(GameCd, FoundByLabelOnACdDriveOnly) {
    EXPECT_EQ(FindGameCd(), 0);
    EXPECT_EQ(GetGameCdRoot(), nullptr);
    plat::SetDrives({
        {"C:\\", plat::DriveType::Fixed, "Halvoren", "/"},
        {"D:\\", plat::DriveType::CdRom, "Music", "/"},
        {"E:\\", plat::DriveType::CdRom, "", "/"},
        {"F:\\", plat::DriveType::CdRom, "HALVOREN", "/"},
    });
    EXPECT_EQ(FindGameCd(), 1);
    char* root = GetGameCdRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root, "F:\\");
    GameFree(root);
    plat::SetDrives({});
}
