#pragma once
// The program on the sample level in a real window: the SDL backend on an X server of the test's own
// (Xvfb, so no screen is needed), with every frame it shows dumped as a BMP file for the test to look
// at. A test skips where Xvfb, the program or the generated fixtures are missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "CopyGameData.h"
#include "OnScreenRun.h"
#include "frame/GameHeap.h"
#include "frame/ResourcePack.h"

namespace onscreen {

// --- A mission frame ----------------------------------------------------------------------------

struct Band {
    double r = 0, g = 0, b = 0;
    double nonBlack = 0;    // share of pixels that are not black
    double blueOverRed = 0; // share of pixels bluer than red
};

inline Band Measure(const Frame& f, int32_t top, int32_t bottom) {
    Band band;
    double n = 0;
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = 0; x < f.width; ++x) {
            const uint32_t p = f.At(x, y);
            const uint32_t r = p >> 16 & 0xff, g = p >> 8 & 0xff, b = p & 0xff;
            band.r += r, band.g += g, band.b += b;
            band.nonBlack += (r + g + b) > 24;
            band.blueOverRed += b > r;
            ++n;
        }
    band.r /= n, band.g /= n, band.b /= n, band.nonBlack /= n, band.blueOverRed /= n;
    return band;
}

// The frame's colours, counted up to `most` + 1 (a frame of the mission has thousands: the count
// stops early).
inline size_t ColoursUpTo(const Frame& f, size_t most) {
    std::vector<uint32_t> seen;
    for (uint32_t p : f.rgb)
        if (std::find(seen.begin(), seen.end(), p) == seen.end()) {
            seen.push_back(p);
            if (seen.size() > most) break;
        }
    return seen.size();
}

// What the test asks of a frame of the mission: terrain, so many colours, and sky at the top that
// differs from the ground at the bottom. Empty when the frame shows that, else what it lacks.
inline std::string WhatTheFrameLacks(const Frame& f) {
    constexpr size_t kFewestColours = 65;
    std::ostringstream out;
    const size_t colours = ColoursUpTo(f, kFewestColours);
    if (colours < kFewestColours) out << "only " << colours << " colours; ";
    const int32_t band = std::max(f.height / 16, 1);
    const Band sky = Measure(f, 0, band), ground = Measure(f, f.height - band, f.height);
    if (sky.nonBlack < 0.9) out << "top rows " << int(100 * (1 - sky.nonBlack)) << "% black; ";
    if (sky.blueOverRed < 0.9)
        out << "top rows not sky blue (" << int(100 * sky.blueOverRed) << "% bluish); ";
    const double apart = std::abs(sky.r - ground.r) + std::abs(sky.g - ground.g) + std::abs(sky.b - ground.b);
    if (apart < 30)
        out << "top and bottom rows alike (sky " << int(sky.r) << "," << int(sky.g) << "," << int(sky.b)
            << ", ground " << int(ground.r) << "," << int(ground.g) << "," << int(ground.b) << "); ";
    return out.str();
}

// The HUD's overlay picture of the sample data, as the window shows it: 0xRRGGBB for each frame pixel,
// and kSeeThrough where the view shows. Empty when the pack has none.
constexpr uint32_t kSeeThrough = 0xFFFFFFFF;
inline std::vector<uint32_t> HudPicture(const fs::path& pack) {
    std::vector<uint32_t> picture;
    OpenResourcePackAt(pack.c_str());
    uint32_t size = 0;
    auto* file = static_cast<uint8_t*>(ReadPackEntry("data\\hud3dfx.bmp", &size, nullptr));
    OpenResourcePackAt(nullptr);
    if (!file) return picture;
    if (size >= 1078 + 640 * 480) {
        picture.resize(640 * 480);
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x) {
                const uint8_t index = file[1078 + (479 - y) * 640 + x];
                const uint8_t* c = file + 54 + 4 * index;
                picture[y * 640 + x] =
                    index == 254 ? kSeeThrough : uint32_t{c[2]} << 16 | uint32_t{c[1]} << 8 | c[0];
            }
    }
    GameFree(file);
    return picture;
}

// The frame pixels of the picture that the frame does not show (within what 16-bit colour keeps).
inline int32_t LostPicturePixels(const Frame& f, const std::vector<uint32_t>& picture) {
    int32_t lost = 0;
    for (int32_t i = 0; i < 640 * 480 && f.width == 640 && f.height == 480; ++i) {
        if (picture[i] == kSeeThrough) continue;
        for (int shift : {16, 8, 0})
            if (std::abs(static_cast<int32_t>(f.rgb[i] >> shift & 0xff) -
                         static_cast<int32_t>(picture[i] >> shift & 0xff)) > 8) {
                ++lost;
                break;
            }
    }
    return lost;
}

} // namespace onscreen

struct SampleLevelOnScreen : ::testing::Test {
    static constexpr onscreen::milliseconds kProgramEnd{8000};
    static constexpr onscreen::milliseconds kPollStep{50};
    static constexpr onscreen::milliseconds kHandoffPollStep{1};

    onscreen::fs::path root, fixtures, game, dump;
    std::string xvfb, program;
    std::string programName = "Halvoren"; // the program Missing() looks for beside the tests
    // Set, the program hands every Nth frame over (HALVOREN_FRAME_HANDOFF) and waits until the watch
    // has taken it: each of them is looked at, however fast the program runs. Unset, the watch looks at
    // the newest frame now and then, and sees a screen only if it lasts.
    uint32_t handoffEvery = 0;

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
        program = std::string(bin ? bin : "") + "/" + programName;
        if (!bin || access(program.c_str(), X_OK) != 0) return program + " not built";
        if (!folder || !onscreen::fs::exists(onscreen::fs::path(folder) / "grids" / "sahara.lfl"))
            return "no generated fixtures (datagen --profile fixtures)";
        fixtures = folder;
        game = root / "game";
        dump = root / "frame.bmp";
        return {};
    }

    // The game folder: a copy of the fixtures, as the program writes its folders and settings there.
    // A test that changes the copy makes it before it watches.
    void CopyGame() {
        if (!onscreen::fs::exists(game)) CopyGameData(fixtures, game);
    }

    // Starts the server and the program with `args` (by default on the sample level) in the game
    // folder, hands each newly dumped frame to `see` (with why it does not read, when it does not)
    // until `see` answers true or `limit` passes (with `handoffEvery`, counted from the last frame
    // handed over), and ends the program as the system asks a program to end. `extraEnv` adds to
    // the program's settings. With `handoffEvery`, each frame handed over, and none other, goes to
    // `see`, in the order drawn.
    Outcome Watch(onscreen::milliseconds limit,
                  const std::function<bool(std::optional<onscreen::Frame>, const std::string&)>& see,
                  const std::vector<std::string>& args = {"sahara.lfl"},
                  const std::vector<std::string>& extraEnv = {}) {
        using namespace onscreen;
        Outcome out;
        CopyGame();
        std::string why;
        XServer server;
        const std::string display = server.Start(xvfb, root, &why);
        if (display.empty()) {
            ADD_FAILURE() << why;
            out.ended = true;
            return out;
        }
        std::vector<std::string> env = {
            "DISPLAY=" + display,           "SDL_VIDEODRIVER=x11",  "SDL_RENDER_DRIVER=software",
            "SDL_AUDIODRIVER=dummy",        "HALVOREN_BACKEND=sdl", "HALVOREN_FRAME_DUMP=" + dump.string(),
            "HALVOREN_MESSAGE_BOXES=stderr"};
        // Under the leak check, the window system's libraries (built without frame pointers) leave
        // blocks at the end that the check cannot trace to them; the headless runs of the same mission
        // check the game's own memory.
#ifdef __SANITIZE_ADDRESS__
        env.push_back("LSAN_OPTIONS=detect_leaks=0");
#endif
        const bool handoff = handoffEvery > 0;
        if (handoff) env.push_back("HALVOREN_FRAME_HANDOFF=" + std::to_string(handoffEvery));
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<std::string> argv = {program};
        argv.insert(argv.end(), args.begin(), args.end());
        Child halvoren;
        if (!halvoren.Start(argv, env, game, root / "halvoren.log")) {
            ADD_FAILURE() << "the program did not start";
            out.ended = true;
            return out;
        }
        std::string lastStamp;
        bool done = false;
        // The frame handed over, taken: the program draws on while it is looked at.
        auto takeHandedFrame = [&] {
            if (!fs::exists(dump)) return false;
            const std::string bytes = ReadFile(dump);
            fs::remove(dump);
            why.clear();
            std::optional<Frame> frame = ReadBmp(bytes, &why);
            done = see(std::move(frame), why);
            return true;
        };
        // Handed frames come only as fast as the machine draws them: there the limit counts from the
        // last frame taken, so a slow or loaded machine takes longer and never runs out while the
        // program draws on. Otherwise it counts from the start.
        Clock::time_point until = Clock::now() + limit;
        while (!done && Clock::now() < until) {
            if (halvoren.Ended(&out.status)) {
                out.ended = true;
                if (handoff) takeHandedFrame(); // the last one, handed over before the end
                break;
            }
            if (handoff) {
                if (takeHandedFrame())
                    until = Clock::now() + limit;
                else
                    std::this_thread::sleep_for(kHandoffPollStep);
                continue;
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
        // A program waiting to hand a frame over is let go on to its end.
        if (!out.ended)
            out.status = halvoren.Stop(SIGTERM, kProgramEnd, [&] {
                std::error_code ignored;
                if (handoff) fs::remove(dump, ignored);
            });
        out.log = ReadFile(root / "halvoren.log");
        return out;
    }
};
