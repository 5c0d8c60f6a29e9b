#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CopyGameData.h"

extern char** environ;

namespace nettest {

// A copy of the generated sample data whose level has five start slots (the fixtures' has two), so
// that four machines can play it. Empty when the fixtures are missing or their grid file changed.
inline std::filesystem::path FourSlotSampleData(const std::string& name) {
    namespace fs = std::filesystem;
    const char* fixtures = std::getenv("HALVOREN_FIXTURES");
    if (!fixtures || !fs::exists(fs::path(fixtures) / "grids" / "sahara.lfl")) return {};
    const fs::path root = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
    fs::remove_all(root);
    CopyGameData(fixtures, root);
    const fs::path grid = root / "grids" / "sahara.grd";
    std::string text;
    if (std::FILE* f = std::fopen(grid.c_str(), "rb")) {
        char chunk[4096];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
        std::fclose(f);
    }
    const size_t at = text.find("slots 2\n200 96 0\n52 52 45\n");
    if (at == std::string::npos) {
        fs::remove_all(root);
        return {};
    }
    text.replace(at, 7, "slots 5");
    text.insert(text.find("52 52 45\n", at) + 9, "60 52 0\n52 60 0\n60 60 0\n");
    std::FILE* f = std::fopen(grid.c_str(), "wb");
    if (!f) return {};
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return root;
}

// Processes of this test program, each running one test with settings of its own in its environment;
// what each prints is gathered as it comes, its error output dropped.
class ProcessGroup {
public:
    struct Child {
        pid_t pid = -1;
        int out = -1;
        std::string output;
        bool ended = false;
        int status = -1;
    };

    ~ProcessGroup() {
        for (Child& c : m_children)
            if (!c.ended && c.pid > 0) {
                kill(c.pid, SIGKILL);
                Reap(c);
            }
    }

    // Starts `test` with the settings ("NAME=value") added to this environment; its index.
    size_t Start(const std::vector<std::string>& settings, const std::string& test) {
        Child c;
        // This very program, even when a new build has replaced its file since it started.
        char self[] = "/proc/self/exe";
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return Add(c);
        std::vector<std::string> env = settings;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        std::string filter = "--gtest_filter=" + test;
        char* argv[] = {self, filter.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&c.pid, self, &actions, nullptr, argv, envp.data()) != 0) c.pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        c.out = pipeFds[0];
        fcntl(c.out, F_SETFL, fcntl(c.out, F_GETFL) | O_NONBLOCK);
        if (c.pid < 0) {
            close(c.out);
            c.out = -1;
            c.ended = true;
        }
        return Add(c);
    }

    // Reads what the children printed until `done` holds or every child has ended or the time is up;
    // false when the time ran out.
    bool Watch(
        std::chrono::seconds limit, const std::function<bool()>& done = [] { return false; }) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            bool all = true;
            for (Child& c : m_children) {
                if (c.ended) continue;
                char chunk[4096];
                ssize_t n;
                while ((n = read(c.out, chunk, sizeof chunk)) > 0)
                    c.output.append(chunk, static_cast<size_t>(n));
                if (n == 0) Reap(c);
                all = all && c.ended;
            }
            if (all || done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Kills child `i` and starts `test` with `settings` in its place.
    void Restart(size_t i, const std::vector<std::string>& settings, const std::string& test) {
        Child& old = m_children[i];
        if (!old.ended && old.pid > 0) {
            kill(old.pid, SIGKILL);
            Reap(old);
        }
        Start(settings, test);
        m_children[i] = m_children.back();
        m_children.pop_back();
    }

    Child& operator[](size_t i) { return m_children[i]; }
    size_t Size() const { return m_children.size(); }

private:
    size_t Add(const Child& c) {
        m_children.push_back(c);
        return m_children.size() - 1;
    }
    static void Reap(Child& c) {
        if (c.out >= 0) close(c.out);
        c.out = -1;
        waitpid(c.pid, &c.status, 0);
        c.ended = true;
    }

    std::vector<Child> m_children;
};

// The lines of a child's output that begin with `prefix`, in order.
inline std::vector<std::string> LinesWith(const std::string& output, const std::string& prefix) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < output.size()) {
        size_t end = output.find('\n', at);
        if (end == std::string::npos) end = output.size();
        if (output.compare(at, prefix.size(), prefix) == 0) lines.push_back(output.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

} // namespace nettest
