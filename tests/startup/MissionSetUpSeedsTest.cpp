#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "CopyGameData.h"
#include "EndedProcess.h"
#include "StartUpFixture.h"

namespace {

namespace fs = std::filesystem;

// The sample game with one of its mission files replaced by a fuzz seed: a bad or missing level,
// grid or script file must end the mission set-up through its own exit or run the mission, never
// crash. Each seed runs in a process of its own, as the program would.
struct MissionSetUpSeeds : StartUpFixture {};

TEST_F(MissionSetUpSeeds, ChildRun) {
    const char* folder = std::getenv("HALVOREN_SEED_ROOT");
    if (!folder) GTEST_SKIP() << "runs only as a child of the seed test";
    StartWith(folder);
    h->m_idleStepMs = 32;
    h->At(3000, [] { plat::GameWindow().PostQuit(0); });
    try {
        std::printf("RESULT ran %d\n", Run({"sahara.lfl"}));
    } catch (const plat::ProcessExit& e) {
        std::printf("RESULT exit %d\n", e.code);
        EndLikeTheProgram();
    }
}

TEST_F(MissionSetUpSeeds, BadMissionFilesEndTheSetUpCleanly) {
    const char* env = std::getenv("HALVOREN_FIXTURES");
    if (!env || !fs::exists(fs::path(env) / "grids" / "sahara.lfl"))
        GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    // The fixtures are written into the build folder, which lies in the source tree.
    const fs::path corpus = fs::path(env).parent_path().parent_path() / "fuzz" / "corpus";
    if (!fs::exists(corpus)) GTEST_SKIP() << "no fuzz seeds beside the build folder";
    const struct {
        const char* folder;
        const char* target;
    } kinds[] = {{"lfl", "sahara.lfl"}, {"grid", "sahara.grd"}, {"script", "sahara.scr"}};

    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    int32_t seeds = 0;
    for (const auto& kind : kinds) {
        std::vector<fs::path> files;
        for (const fs::directory_entry& e : fs::directory_iterator(corpus / kind.folder))
            files.push_back(e.path());
        files.push_back({}); // the file missing
        for (const fs::path& seed : files) {
            const fs::path game = root / "game";
            fs::remove_all(game);
            CopyGameData(env, game);
            const fs::path target = game / "grids" / kind.target;
            fs::remove(target);
            if (!seed.empty()) fs::copy_file(seed, target);
            const std::string command = "HALVOREN_SEED_ROOT=" + game.string() + " " + self +
                                        " --gtest_filter=MissionSetUpSeeds.ChildRun 2>/dev/null";
            std::FILE* child = popen(command.c_str(), "r");
            ASSERT_NE(child, nullptr);
            std::string result;
            char buffer[4096];
            while (std::fgets(buffer, sizeof buffer, child))
                if (std::string(buffer).rfind("RESULT ", 0) == 0) result = buffer;
            const int status = pclose(child);
            const std::string name =
                std::string(kind.folder) + "/" + (seed.empty() ? "(missing)" : seed.filename().string());
            EXPECT_EQ(status, 0) << name;
            EXPECT_FALSE(result.empty()) << name;
            ++seeds;
        }
    }
    EXPECT_GE(seeds, 15);
}

} // namespace
