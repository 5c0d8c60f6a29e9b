#pragma once
// The build folder a benchmark program belongs to: the one that holds the bin/ folder it runs from,
// found at run time so that the program's objects are the same in every clone of the tree.
#include <filesystem>
#include <system_error>

inline std::filesystem::path BuildDir() {
    std::error_code ignored;
    return std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path().parent_path();
}
