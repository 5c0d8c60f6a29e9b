#pragma once

// Copies the shared sample game folder into a test's own folder. Tests run beside one another, and an
// earlier-build run writes its log into the shared folder and takes it away again: the log is never
// copied, and a file that goes away while the copy runs is skipped instead of failing the copy.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

inline void CopyGameData(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    fs::create_directories(to);
    std::error_code ec;
    fs::recursive_directory_iterator it(from, ec);
    if (ec) throw std::runtime_error("cannot read the game folder " + from.string() + ": " + ec.message());
    for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            throw std::runtime_error("cannot read the game folder " + from.string() + ": " + ec.message());
        const fs::path source = it->path();
        if (source.filename() == "ERRORFILE.TXT") continue;
        const fs::path target = to / fs::relative(source, from);
        std::error_code step;
        if (it->is_directory(step))
            fs::create_directories(target, step);
        else
            fs::copy_file(source, target, fs::copy_options::overwrite_existing, step);
        if (step && fs::exists(source))
            throw std::runtime_error("cannot copy " + source.string() + ": " + step.message());
    }
}
