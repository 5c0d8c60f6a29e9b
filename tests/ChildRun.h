#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

// The checksums of a run as one line of text, which a second process prints and the first compares.
inline std::string JoinChecksums(const std::vector<int32_t>& sums) {
    std::string out;
    for (int32_t s : sums) out += std::to_string(s) + " ";
    return out;
}

// What a second run of this test program printed: each line by its first word (the last line with
// that word holds), and how the process ended.
struct ChildRun {
    int status = -1;
    std::map<std::string, std::string> lines;

    std::string Line(const std::string& word) const {
        const auto found = lines.find(word);
        return found == lines.end() ? std::string() : found->second;
    }
};

// Starts one test of this program again in a child process, with `setting` ("NAME=value") in its
// environment, to be collected by CollectChildTest; the child's error output is dropped. Null when it
// could not be started.
inline std::FILE* StartChildTest(const std::string& setting, const std::string& test) {
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return nullptr;
    const std::string command = setting + " " + self + " --gtest_filter=" + test + " 2>/dev/null";
    return popen(command.c_str(), "r");
}

// What the child that StartChildTest started printed, once it has ended.
inline ChildRun CollectChildTest(std::FILE* child) {
    ChildRun run;
    if (!child) return run;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, child)) {
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        const size_t space = line.find(' ');
        if (space != std::string::npos) run.lines[line.substr(0, space)] = line.substr(space + 1);
    }
    run.status = pclose(child);
    return run;
}

// Runs one test of this program again in a child process and waits for it (StartChildTest).
inline ChildRun RunChildTest(const std::string& setting, const std::string& test) {
    return CollectChildTest(StartChildTest(setting, test));
}
