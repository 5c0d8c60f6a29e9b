#pragma once
// What the tests that run a program in a real window on an X server of their own share: the
// program and the server as child processes, and the frames the program dumps as BMP files.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "frame/Bitmaps.h"
#include "frame/GameHeap.h"
#include "frame/ResourcePack.h"

extern char** environ;

namespace onscreen {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kServerStart{10000};
constexpr milliseconds kServerEnd{4000};

// --- The dumped frame ---------------------------------------------------------------------------

struct Frame {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> rgb; // 0xRRGGBB, top row first
    uint32_t At(int32_t x, int32_t y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

inline uint32_t Le32(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
           static_cast<uint8_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

// The channel that a mask selects, widened to 8 bits; the mask's shift and width are found once a
// frame, not once a pixel (a watched run reads thousands of frames).
struct BmpChannel {
    uint32_t mask = 0, max = 0;
    int shift = 0;
    explicit BmpChannel(uint32_t m) : mask(m) {
        if (!mask) return;
        while (!(mask >> shift & 1)) ++shift;
        max = mask >> shift;
    }
    uint32_t Of(uint32_t pixel) const {
        if (!mask) return 0;
        const uint32_t v = (pixel & mask) >> shift;
        return max == 255 ? v : v * 255 / max;
    }
};

// Reads an uncompressed 24- or 32-bit BMP. A file still being written (short, or its size not yet
// filled in) is refused with the reason, never read past its end.
inline std::optional<Frame> ReadBmp(const std::string& b, std::string* why) {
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
    const BmpChannel red(masks[0]), green(masks[1]), blue(masks[2]);
    for (int32_t y = 0; y < rows; ++y) {
        const size_t row = offset + stride * static_cast<size_t>(height > 0 ? rows - 1 - y : y);
        for (int32_t x = 0; x < width; ++x) {
            const size_t at = row + static_cast<size_t>(x) * bits / 8;
            const uint32_t p = bits == 32
                                   ? Le32(b, at)
                                   : static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
                                         static_cast<uint8_t>(b[at + 2]) << 16;
            f.rgb[static_cast<size_t>(y) * width + x] = red.Of(p) << 16 | green.Of(p) << 8 | blue.Of(p);
        }
    }
    return f;
}

// --- The pictures of the sample pack, as the window shows them ----------------------------------

// An 8-bit picture of the open resource pack, as RGB through a palette, top row first.
struct PackPicture {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t At(int32_t x, int32_t y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

// The palette a palette file of the open pack holds, as 0xRRGGBB; false when it does not read.
inline bool ReadPackPalette(const char* name, uint32_t (&palette)[256]) {
    uint32_t size = 0;
    auto* bmp = static_cast<uint8_t*>(ReadPackEntry(name, &size, nullptr));
    if (!bmp || size < 54 + 1024) {
        GameFree(bmp);
        return false;
    }
    for (int i = 0; i < 256; ++i) {
        const uint8_t* e = bmp + 54 + 4 * i; // blue, green, red, spare
        palette[i] = uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
    }
    GameFree(bmp);
    return true;
}

inline bool ReadPackPicture(const char* name, const uint32_t (&palette)[256], PackPicture* out) {
    uint32_t size = 0;
    auto* bmp = static_cast<uint8_t*>(ReadPackEntry(name, &size, nullptr));
    int32_t w = 0, h = 0;
    uint8_t* px = nullptr;
    const bool ok = bmp && ParseBmpImage(bmp, size, &w, &h, &px);
    GameFree(bmp);
    if (!ok) return false;
    const int32_t pitch = (w + 3) & ~3;
    out->width = w;
    out->height = h;
    out->rgb.resize(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            out->rgb[static_cast<size_t>(y) * w + x] = palette[px[(h - 1 - y) * pitch + x]];
    GameFree(px);
    return true;
}

// The share of the picture's pixels that the frame shows alike with the picture at (left, top); the
// picture's rows from `top` to `top + rows` only, when `rows` is given.
inline double ShareShown(const Frame& f, const PackPicture& p, int32_t left, int32_t top, int32_t rows = -1) {
    const int32_t h = rows < 0 ? p.height : std::min(rows, p.height);
    int64_t alike = 0, all = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < p.width; ++x, ++all)
            if (left + x >= 0 && left + x < f.width && top + y >= 0 && top + y < f.height &&
                f.At(left + x, top + y) == p.At(x, y))
                ++alike;
    return all ? static_cast<double>(alike) / all : 0.0;
}

// Whether the frame shows the picture at (left, top), every pixel alike.
inline bool Shows(const Frame& f, const PackPicture& p, int32_t left, int32_t top) {
    return ShareShown(f, p, left, top) == 1.0;
}

// Whether the frame's top rows show those of a full-screen picture: the band above any control.
inline bool ShowsTopRows(const Frame& f, const PackPicture& p, int32_t rows) {
    return ShareShown(f, p, 0, 0, rows) == 1.0;
}

// --- Processes ----------------------------------------------------------------------------------

// A click for the input script at ms of the program's clock: the pointer goes first to the window's
// corner, so the click lands where it is meant whatever came before.
inline std::string ClickAt(int64_t ms, int32_t x, int32_t y) {
    char entry[256];
    std::snprintf(entry, sizeof entry,
                  "mouse-move:-2000:-2000@%lld,mouse-move:%d:%d@%lld,mouse-down:0@%lld,mouse-up:0@%lld,",
                  static_cast<long long>(ms), x, y, static_cast<long long>(ms),
                  static_cast<long long>(ms + 100), static_cast<long long>(ms + 200));
    return entry;
}

inline std::string FindXvfb() {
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

    // Sends `signal` and waits up to `patience` for the child to end, doing `meanwhile` at every look;
    // then kills it. Returns the wait status, or -1 when the child had to be killed.
    int Stop(int signal, milliseconds patience, const std::function<void()>& meanwhile = {}) {
        int status = -1;
        if (m_pid <= 0) return status;
        kill(m_pid, signal);
        const Clock::time_point until = Clock::now() + patience;
        while (Clock::now() < until) {
            if (Ended(&status)) return status;
            if (meanwhile) meanwhile();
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

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    if (in) all << in.rdbuf();
    return std::move(all).str();
}

inline std::string DescribeStatus(int status) {
    if (status == -1) return "did not end and was killed";
    if (WIFEXITED(status)) return "ended with " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("killed by ") + strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// The developer's log (HALVOREN_DEBUG_LOG) tells the mission's start on the program's clock; -1
// while it has not.
constexpr const char* kMissionStarted = "Mission started at ";
inline int64_t MissionStartIn(const std::string& log) {
    const size_t at = log.find(kMissionStarted);
    if (at == std::string::npos) return -1;
    const char* digits = log.c_str() + at + std::strlen(kMissionStarted);
    char* end = nullptr;
    const long long ms = std::strtoll(digits, &end, 10);
    return end != digits && std::strncmp(end, " ms", 3) == 0 ? ms : -1;
}

// The program's log tells how the person's side ended the mission ("succeeded" or "failed", and the
// end text); empty while it has not.
constexpr const char* kMissionEnded = "Player 0 ends the mission at tick ";
inline std::string MissionOutcomeIn(const std::string& log) {
    const size_t at = log.find(kMissionEnded);
    if (at == std::string::npos) return "";
    const size_t colon = log.find(": ", at);
    const size_t end = log.find('\n', at);
    return colon < end ? log.substr(colon + 2, end - colon - 2) : "";
}

} // namespace onscreen
