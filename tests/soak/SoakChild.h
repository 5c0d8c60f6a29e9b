#pragma once
// A second process of a soak test, playing alongside this one: this program started again on one test
// with settings in its environment. What it printed is read when the run is collected: each line by
// its first word (the last line with that word holds), however long the line.
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>

class SoakChild {
public:
    SoakChild(const std::string& settings, const std::string& test) {
        char self[4096] = {};
        if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return;
        const std::string command = settings + " " + self + " --gtest_filter=" + test + " 2>/dev/null";
        m_pipe = popen(command.c_str(), "r");
    }
    ~SoakChild() { Collect(); }
    SoakChild(const SoakChild&) = delete;
    SoakChild& operator=(const SoakChild&) = delete;

    // Waits for the child; its lines by first word, and how it ended.
    std::map<std::string, std::string> Collect(int* status = nullptr) {
        if (m_pipe) {
            char buffer[8192];
            std::string line;
            while (std::fgets(buffer, sizeof buffer, m_pipe)) {
                line += buffer;
                if (line.back() != '\n') continue;
                line.pop_back();
                const size_t space = line.find(' ');
                if (space != std::string::npos) m_lines[line.substr(0, space)] = line.substr(space + 1);
                line.clear();
            }
            m_status = pclose(m_pipe);
            m_pipe = nullptr;
        }
        if (status) *status = m_status;
        return m_lines;
    }

private:
    std::FILE* m_pipe = nullptr;
    int m_status = -1;
    std::map<std::string, std::string> m_lines;
};
