// The sample mission in a real window: the program as a player starts it, on the SDL backend, on
// an X server of the test's own (Xvfb, so no screen is needed). The frames it shows are dumped as
// BMP files and looked at: the mission must show terrain under the sky, framed by the HUD's picture.
// Skipped where Xvfb is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <poll.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "frame/ExitCodes.h"
#include "frame/GameHeap.h"
#include "frame/ResourcePack.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Bounds for a loaded two-core machine; a run on a quiet one takes a few seconds in all.
constexpr milliseconds kServerStart{10000};
constexpr milliseconds kMissionSeen{25000};
constexpr milliseconds kProgramEnd{8000};
constexpr milliseconds kServerEnd{4000};
constexpr milliseconds kPollStep{50};
// Frames to see after the first good one, so the judged frame is the running mission and not a
// picture of its start.
constexpr int32_t kFramesAfterFirstGood = 10;

// --- The dumped frame ---------------------------------------------------------------------------

struct Frame {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> rgb; // 0xRRGGBB, top row first
    uint32_t At(int32_t x, int32_t y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

uint32_t Le32(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
           static_cast<uint8_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

// The channel that `mask` selects, widened to 8 bits.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!(mask >> shift & 1)) ++shift;
    const uint32_t max = mask >> shift;
    return ((pixel & mask) >> shift) * 255 / max;
}

// Reads an uncompressed 24- or 32-bit BMP. A file still being written (short, or its size not yet
// filled in) is refused with the reason, never read past its end.
std::optional<Frame> ReadBmp(const std::string& b, std::string* why) {
    auto refuse = [&](const char* reason) {
        *why = reason;
        return std::nullopt;
    };
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return refuse("not a BMP");
    if (Le32(b, 2) != b.size()) return refuse("file size differs from the header's");
    const uint32_t offset = Le32(b, 10), headerSize = Le32(b, 14);
    const int32_t width = static_cast<int32_t>(Le32(b, 18)), height = static_cast<int32_t>(Le32(b, 22));
    const uint32_t bits = Le32(b, 28) & 0xffff, compression = Le32(b, 30);
    if (width <= 0 || width > 4096 || height == 0 || height < -4096 || height > 4096)
        return refuse("bad picture size");
    if (bits != 24 && bits != 32) return refuse("not 24 or 32 bits a pixel");
    uint32_t masks[3] = {0xff0000, 0xff00, 0xff};
    if (compression == 3) {
        if (headerSize < 52 || b.size() < 14 + 52) return refuse("bit fields missing");
        for (int i = 0; i < 3; ++i) masks[i] = Le32(b, 54 + 4 * i);
    } else if (compression != 0) {
        return refuse("compressed");
    }
    const int32_t rows = std::abs(height);
    const size_t stride = (static_cast<size_t>(width) * bits / 8 + 3) & ~size_t{3};
    if (offset < 54 || offset > b.size() || (b.size() - offset) / stride < static_cast<size_t>(rows))
        return refuse("pixels cut short");
    Frame f;
    f.width = width;
    f.height = rows;
    f.rgb.resize(static_cast<size_t>(width) * rows);
    for (int32_t y = 0; y < rows; ++y) {
        const size_t row = offset + stride * static_cast<size_t>(height > 0 ? rows - 1 - y : y);
        for (int32_t x = 0; x < width; ++x) {
            const size_t at = row + static_cast<size_t>(x) * bits / 8;
            const uint32_t p = bits == 32
                                   ? Le32(b, at)
                                   : static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
                                         static_cast<uint8_t>(b[at + 2]) << 16;
            f.rgb[static_cast<size_t>(y) * width + x] =
                Channel(p, masks[0]) << 16 | Channel(p, masks[1]) << 8 | Channel(p, masks[2]);
        }
    }
    return f;
}

struct Band {
    double r = 0, g = 0, b = 0;
    double nonBlack = 0;    // share of pixels that are not black
    double blueOverRed = 0; // share of pixels bluer than red
};

Band Measure(const Frame& f, int32_t top, int32_t bottom) {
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

// What the test asks of a frame of the mission: terrain, so many colours, and sky at the top that
// differs from the ground at the bottom. Empty when the frame shows that, else what it lacks.
std::string WhatTheFrameLacks(const Frame& f) {
    std::ostringstream out;
    const size_t colours = std::set<uint32_t>(f.rgb.begin(), f.rgb.end()).size();
    if (colours <= 64) out << "only " << colours << " colours; ";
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

TEST(DumpedFrame, ReaderTakesWholeFilesAndRefusesCutOnes) {
    // A 2 x 2 frame, 32 bits with bit fields, bottom row first, as the SDL backend writes it.
    std::string b(70 + 16, '\0');
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> 8 * i);
    };
    b[0] = 'B', b[1] = 'M';
    put(2, static_cast<uint32_t>(b.size()));
    put(10, 70);
    put(14, 56);
    put(18, 2);
    put(22, 2);
    put(26, 1 | 32 << 16);
    put(30, 3);
    put(54, 0xff0000), put(58, 0xff00), put(62, 0xff);
    put(70, 0x112233), put(74, 0x445566); // bottom row
    put(78, 0x778899), put(82, 0xaabbcc); // top row
    std::string why;
    const std::optional<Frame> f = ReadBmp(b, &why);
    ASSERT_TRUE(f) << why;
    EXPECT_EQ(f->rgb, (std::vector<uint32_t>{0x778899, 0xaabbcc, 0x112233, 0x445566}));

    // Each way a file caught in mid-write (or not a frame at all) looks.
    std::string cutShort = b.substr(0, b.size() - 3), notBmp = b;
    notBmp[0] = 'X';
    put(2, 0);
    const std::string sizeNotYetWritten = b;
    for (const std::string& bad : {sizeNotYetWritten, cutShort, notBmp, std::string()}) {
        why.clear();
        EXPECT_FALSE(ReadBmp(bad, &why));
        EXPECT_FALSE(why.empty());
    }
}

TEST(DumpedFrame, TerrainUnderSkyIsToldFromBlackAndFlatFrames) {
    const int32_t w = 64, h = 48;
    Frame mission{w, h, std::vector<uint32_t>(w * h)};
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            mission.rgb[y * w + x] = y < h / 3 ? 0x5a96c8 + static_cast<uint32_t>(x % 16)         // sky
                                               : 0xb48c50 + static_cast<uint32_t>((x + y) % 120); // sand
    EXPECT_EQ(WhatTheFrameLacks(mission), "");

    Frame black{w, h, std::vector<uint32_t>(w * h, 0)};
    Frame skyOnly{w, h, std::vector<uint32_t>(w * h)};
    for (size_t i = 0; i < skyOnly.rgb.size(); ++i)
        skyOnly.rgb[i] = 0x5a96c8 + static_cast<uint32_t>(i % 100);
    Frame blackTop = mission;
    std::fill(blackTop.rgb.begin(), blackTop.rgb.begin() + w * 4, 0);
    Frame sandTop = mission;
    std::copy(mission.rgb.end() - w * 4, mission.rgb.end(), sandTop.rgb.begin());
    for (const Frame* bad : {&black, &skyOnly, &blackTop, &sandTop}) EXPECT_NE(WhatTheFrameLacks(*bad), "");
}

// The HUD's overlay picture of the sample data, as the window shows it: 0xRRGGBB for each frame pixel,
// and kSeeThrough where the view shows. Empty when the pack has none.
constexpr uint32_t kSeeThrough = 0xFFFFFFFF;
std::vector<uint32_t> HudPicture(const fs::path& pack) {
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
int32_t LostPicturePixels(const Frame& f, const std::vector<uint32_t>& picture) {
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

// --- Processes ----------------------------------------------------------------------------------

std::string FindXvfb() {
    if (access("/usr/bin/Xvfb", X_OK) == 0) return "/usr/bin/Xvfb";
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/Xvfb").c_str(), X_OK) == 0) return dir + "/Xvfb";
    return {};
}

// A child process that ends with its owner: a failed assertion, or the test process dying,
// leaves no server or program behind.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (m_pid > 0) Stop(SIGKILL, milliseconds(2000));
    }

    // Starts `argv` in `folder` with `env` added to (or replacing in) this process's environment;
    // its standard output and error go to `log`. `keepFd` stays open in the child. Should this
    // process die, the child is sent `deathSignal`.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               const fs::path& folder, const fs::path& log, int keepFd = -1, int deathSignal = SIGKILL) {
        std::vector<std::string> all = env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e, key = entry.substr(0, entry.find('='));
            if (std::none_of(env.begin(), env.end(),
                             [&](const std::string& x) { return x.rfind(key + "=", 0) == 0; }))
                all.push_back(entry);
        }
        std::vector<char*> args, envp;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        for (const std::string& e : all) envp.push_back(const_cast<char*>(e.c_str()));
        args.push_back(nullptr);
        envp.push_back(nullptr);
        const pid_t parent = getpid();
        m_pid = fork();
        if (m_pid < 0) return false;
        if (m_pid == 0) {
            prctl(PR_SET_PDEATHSIG, deathSignal);
            if (getppid() != parent) _exit(125);
            if (chdir(folder.c_str()) != 0) _exit(120);
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out >= 0) dup2(out, 1), dup2(out, 2);
            const int in = open("/dev/null", O_RDONLY);
            if (in >= 0) dup2(in, 0);
            for (int fd = 3; fd < 256; ++fd)
                if (fd != keepFd) close(fd);
            execve(args[0], args.data(), envp.data());
            _exit(121);
        }
        return true;
    }

    // Whether the child has ended; its wait status in `status`.
    bool Ended(int* status) {
        if (m_pid <= 0) return true;
        if (waitpid(m_pid, status, WNOHANG) != m_pid) return false;
        m_pid = 0;
        return true;
    }

    // Sends `signal` and waits up to `patience` for the child to end; then kills it. Returns the
    // wait status, or -1 when the child had to be killed.
    int Stop(int signal, milliseconds patience) {
        int status = -1;
        if (m_pid <= 0) return status;
        kill(m_pid, signal);
        const Clock::time_point until = Clock::now() + patience;
        while (Clock::now() < until) {
            if (Ended(&status)) return status;
            std::this_thread::sleep_for(milliseconds(20));
        }
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
        m_pid = 0;
        return -1;
    }

private:
    pid_t m_pid = 0;
};

// An X server of the test's own on a free display, which it picks and names through -displayfd.
class XServer {
public:
    ~XServer() { m_server.Stop(SIGTERM, kServerEnd); }

    // The display's name (":N"), or empty with `why` said.
    std::string Start(const std::string& program, const fs::path& folder, std::string* why) {
        int fds[2];
        if (pipe(fds) != 0) return *why = "no pipe", "";
        const std::vector<std::string> argv = {
            program, "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24", "-nolisten", "tcp"};
        // Ended by SIGTERM even when the test dies, the server removes its socket and lock.
        const bool started = m_server.Start(argv, {}, folder, folder / "xvfb.log", fds[1], SIGTERM);
        close(fds[1]);
        std::string number;
        const Clock::time_point until = Clock::now() + kServerStart;
        while (started && Clock::now() < until) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char c = 0;
            const ssize_t n = read(fds[0], &c, 1);
            if (n == 1 && c != '\n') number += c;
            if (n == 0 || (n == 1 && c == '\n') || (n < 0 && errno != EINTR)) break;
        }
        close(fds[0]);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
            std::ifstream log(folder / "xvfb.log");
            *why = "Xvfb gave no display number within " + std::to_string(kServerStart.count()) +
                   " ms; its log: " + std::string(std::istreambuf_iterator<char>(log), {});
            return "";
        }
        return ":" + number;
    }

private:
    Child m_server;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string DescribeStatus(int status) {
    if (status == -1) return "did not end and was killed";
    if (WIFEXITED(status)) return "ended with " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("killed by ") + strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

struct SampleMissionOnScreen : ::testing::Test {
    fs::path root;
    void SetUp() override {
        root = fs::temp_directory_path() / ("onscreen_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

TEST_F(SampleMissionOnScreen, WindowShowsTerrainUnderTheSky) {
    const std::string xvfb = FindXvfb();
    if (xvfb.empty()) GTEST_SKIP() << "no Xvfb installed";
    const char* bin = std::getenv("HALVOREN_BIN");
    const char* fixtures = std::getenv("HALVOREN_FIXTURES");
    const std::string program = std::string(bin ? bin : "") + "/Halvoren";
    if (!bin || access(program.c_str(), X_OK) != 0) GTEST_SKIP() << program << " not built";
    if (!fixtures || !fs::exists(fs::path(fixtures) / "grids" / "sahara.lfl"))
        GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";

    // The program writes its folders and settings into the game folder: give it a copy.
    const fs::path game = root / "game";
    fs::copy(fixtures, game, fs::copy_options::recursive);
    const fs::path dump = root / "frame.bmp";
    // The settings start the HUD in mode 1: its picture frames every mission frame.
    const std::vector<uint32_t> picture = HudPicture(fs::path(fixtures) / "halvoren.cln");
    ASSERT_FALSE(picture.empty());

    std::string why;
    XServer server;
    const std::string display = server.Start(xvfb, root, &why);
    ASSERT_FALSE(display.empty()) << why;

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
    ASSERT_TRUE(halvoren.Start({program, "sahara.lfl"}, env, game, root / "halvoren.log"));

    // Watch the dump until it shows the mission, and then for some frames more.
    std::optional<Frame> judged;
    std::string lacks = "no frame dumped", lastStamp;
    int32_t framesAfterGood = -1, status = 0;
    bool ended = false;
    const Clock::time_point until = Clock::now() + kMissionSeen;
    while (Clock::now() < until && framesAfterGood < kFramesAfterFirstGood) {
        if (halvoren.Ended(&status)) {
            ended = true;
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
        std::optional<Frame> frame = ReadBmp(ReadFile(dump), &why);
        if (!frame) {
            // The dump is replaced whole, so even a frame read in mid-run must read.
            ADD_FAILURE() << "a dumped frame does not read: " << why;
            continue;
        }
        lacks = WhatTheFrameLacks(*frame);
        if (framesAfterGood >= 0 || lacks.empty()) {
            EXPECT_EQ(LostPicturePixels(*frame, picture), 0) << "a mission frame lost the HUD picture";
            ++framesAfterGood;
            judged = std::move(frame);
        }
    }

    // Ended as the system asks a program to end; it must go without being killed.
    if (!ended) status = halvoren.Stop(SIGTERM, kProgramEnd);
    const std::string log = ReadFile(root / "halvoren.log");
    EXPECT_FALSE(ended) << "the program ended before the mission was seen: " << DescribeStatus(status) << "\n"
                        << log;
    ASSERT_TRUE(status != -1 && WIFEXITED(status)) << DescribeStatus(status) << "\n" << log;
    // The system's request to end is Alt+F4 to the game: during a mission, that is its own exit
    // (or 0, should the game one day take it as a quit).
    EXPECT_TRUE(WEXITSTATUS(status) == kExitAltF4 || WEXITSTATUS(status) == kExitNormal)
        << DescribeStatus(status) << "\n"
        << log;

    ASSERT_TRUE(judged) << "within " << kMissionSeen.count()
                        << " ms no dumped frame showed the mission: " << lacks << "\n"
                        << log;
    EXPECT_GE(framesAfterGood, kFramesAfterFirstGood);
    EXPECT_EQ(judged->width, 640);
    EXPECT_EQ(judged->height, 480);
    // The last frames the mission showed still show it: the view holds, not one good frame by chance.
    EXPECT_EQ(WhatTheFrameLacks(*judged), "");
    std::optional<Frame> last = ReadBmp(ReadFile(dump), &why);
    ASSERT_TRUE(last) << why;
    EXPECT_EQ(WhatTheFrameLacks(*last), "");
}

} // namespace
