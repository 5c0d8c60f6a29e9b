#pragma once
// The program on the sample level in a real window: the SDL backend on an X server of the test's own
// (Xvfb, so no screen is needed), with every frame it shows dumped as a BMP file for the test to look
// at. A test skips where Xvfb, the program or the generated fixtures are missing.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "OnScreenRun.h"

struct SampleLevelOnScreen : ::testing::Test {
    static constexpr onscreen::milliseconds kProgramEnd{8000};
    static constexpr onscreen::milliseconds kPollStep{50};

    onscreen::fs::path root, fixtures, game, dump;
    std::string xvfb, program;

    // How the program's run ended: `ended` when it went by itself before the test was done looking.
    struct Outcome {
        bool ended = false;
        int status = 0;
        std::string log;
    };

    void SetUp() override {
        root = onscreen::fs::temp_directory_path() /
               ("onscreen_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        onscreen::fs::remove_all(root);
        onscreen::fs::create_directories(root);
    }
    void TearDown() override {
        std::error_code ignored;
        onscreen::fs::remove_all(root, ignored);
    }

    // Why the run cannot be made on this machine, or empty.
    std::string Missing() {
        xvfb = onscreen::FindXvfb();
        if (xvfb.empty()) return "no Xvfb installed";
        const char* bin = std::getenv("HALVOREN_BIN");
        const char* folder = std::getenv("HALVOREN_FIXTURES");
        program = std::string(bin ? bin : "") + "/Halvoren";
        if (!bin || access(program.c_str(), X_OK) != 0) return program + " not built";
        if (!folder || !onscreen::fs::exists(onscreen::fs::path(folder) / "grids" / "sahara.lfl"))
            return "no generated fixtures (datagen --profile fixtures)";
        fixtures = folder;
        game = root / "game";
        dump = root / "frame.bmp";
        return {};
    }

    // Starts the server and the program on the sample level in a copy of the fixtures (the program
    // writes its folders and settings into the game folder), hands each newly dumped frame to `see`
    // (with why it does not read, when it does not) until `see` answers true or `limit` passes, and
    // ends the program as the system asks a program to end.
    Outcome Watch(onscreen::milliseconds limit,
                  const std::function<bool(std::optional<onscreen::Frame>, const std::string&)>& see) {
        using namespace onscreen;
        Outcome out;
        fs::copy(fixtures, game, fs::copy_options::recursive);
        std::string why;
        XServer server;
        const std::string display = server.Start(xvfb, root, &why);
        if (display.empty()) {
            ADD_FAILURE() << why;
            out.ended = true;
            return out;
        }
        std::vector<std::string> env = {"DISPLAY=" + display,         "SDL_VIDEODRIVER=x11",
                                        "SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=dummy",
                                        "HALVOREN_BACKEND=sdl",       "HALVOREN_FRAME_DUMP=" + dump.string()};
        // Under the leak check, the window system's libraries (built without frame pointers) leave
        // blocks at the end that the check cannot trace to them; the headless runs of the same mission
        // check the game's own memory.
#ifdef __SANITIZE_ADDRESS__
        env.push_back("LSAN_OPTIONS=detect_leaks=0");
#endif
        Child halvoren;
        if (!halvoren.Start({program, "sahara.lfl"}, env, game, root / "halvoren.log")) {
            ADD_FAILURE() << "the program did not start";
            out.ended = true;
            return out;
        }
        std::string lastStamp;
        bool done = false;
        const Clock::time_point until = Clock::now() + limit;
        while (!done && Clock::now() < until) {
            if (halvoren.Ended(&out.status)) {
                out.ended = true;
                break;
            }
            std::this_thread::sleep_for(kPollStep);
            // A still view dumps the same bytes again: a new write is told by the file's time.
            struct stat now {};
            if (stat(dump.c_str(), &now) != 0) continue;
            const std::string stamp = std::to_string(now.st_ino) + "." + std::to_string(now.st_mtim.tv_sec) +
                                      "." + std::to_string(now.st_mtim.tv_nsec) + "." +
                                      std::to_string(now.st_size);
            if (stamp == lastStamp) continue;
            lastStamp = stamp;
            why.clear();
            std::optional<Frame> frame = ReadBmp(ReadFile(dump), &why);
            done = see(std::move(frame), why);
        }
        if (!out.ended) out.status = halvoren.Stop(SIGTERM, kProgramEnd);
        out.log = ReadFile(root / "halvoren.log");
        return out;
    }
};
