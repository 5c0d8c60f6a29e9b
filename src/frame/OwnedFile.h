#pragma once
// An open file that its owner closes by letting it go: at the end of the scope that holds it, or
// when the handle is reset or moved on.
#include <cstdio>
#include <memory>

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;
