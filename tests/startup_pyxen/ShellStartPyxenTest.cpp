// The earlier build's normal start: its logo video from the game folder's "media\video", its intro
// from the CD's "videos", each played to its last frame.
#include "frame/ErrorLog.h"
#include "frontend/FrontEndFixture.h"
#include "frontend/IntroScreens.h"
#include "frontend/SmackerView.h"

namespace {

struct VideoFrames {
    int32_t maker = 0, intro = 0;
};

// Watches the two videos' frames while the start runs: each look puts a copy of itself on the
// timeline, which owns it from there.
struct VideoWatch {
    plat::HeadlessHarness* h;
    VideoFrames* seen;
    void operator()() const {
        if (SmackerView* v = CurrentIntroVideo()) {
            if (GetShellState() == kShellMakerVideo) seen->maker = v->FramesShown();
            if (GetShellState() == kShellIntroVideo) seen->intro = v->FramesShown();
        }
        h->At(1, *this);
    }
};

void WatchVideos(plat::HeadlessHarness* h, VideoFrames* seen) {
    h->At(1, VideoWatch{h, seen});
}

// The program's log goes into the shared sample folder: it is not left there for other tests.
void RemoveTheLog() {
    CloseErrorLog();
    if (const char* folder = std::getenv("HALVOREN_FIXTURES"))
        std::filesystem::remove(std::filesystem::path(folder) / "ERRORFILE.TXT");
}

TEST_F(FrontEnd, PyxenPlaysItsLogoVideoFromTheGameFolderAndItsIntroFromTheCd) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
    InsertCd();
    VideoFrames seen;
    WatchVideos(h, &seen);
    EXPECT_EQ(RunFor({}, 16000), 0);
    ASSERT_EQ(States(), (std::vector<int32_t>{25, 24, 26, 20, 2}));
    EXPECT_EQ(seen.maker, 15);
    EXPECT_EQ(seen.intro, 20);
    RemoveTheLog();
}

TEST_F(FrontEnd, PyxenWithoutTheCdStillPlaysItsLogoVideo) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
    VideoFrames seen;
    WatchVideos(h, &seen);
    EXPECT_EQ(RunFor({}, 16000), 0);
    ASSERT_EQ(States(), (std::vector<int32_t>{25, 24, 26, 20, 2}));
    EXPECT_EQ(seen.maker, 15);
    EXPECT_EQ(seen.intro, 0);
    RemoveTheLog();
}

} // namespace
