/*
 * Copies sample videos already written under cd/video to a second set of paths, then compares each
 * copy with its source byte for byte. One table drives both steps, so a new row is written and
 * checked alike.
 */
#include "EarlyVideos.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Copy {
    const char* from; // under cd/video
    const char* to;   // under the game folder
};

const Copy kCopies[] = {
    {"brastela.smk", "media/video/brastelanim.smk"}, {"cinem.smk", "cd/videos/cinematic.smk"},
    {"train1.smk", "cd/videos/train1.smk"},          {"train2.smk", "cd/videos/train2.smk"},
    {"train3.smk", "cd/videos/train3.smk"},
};

std::vector<char> Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

bool WriteEarlyVideos(const fs::path& out) {
    for (const Copy& c : kCopies) {
        std::error_code error;
        fs::create_directories((out / c.to).parent_path(), error);
        // This call resets the error code, so a directory that could not be created shows up here
        // as a failed copy.
        fs::copy_file(out / "cd" / "video" / c.from, out / c.to, fs::copy_options::overwrite_existing, error);
        if (error) {
            std::fprintf(stderr, "datagen: could not copy %s to %s\n", c.from, c.to);
            return false;
        }
    }
    return true;
}

bool VerifyEarlyVideos(const fs::path& out) {
    for (const Copy& c : kCopies) {
        const std::vector<char> copy = Bytes(out / c.to);
        // Bytes returns an empty vector for a file it cannot open, so without the empty test a
        // missing copy and a missing source would compare equal.
        if (copy.empty() || copy != Bytes(out / "cd" / "video" / c.from)) {
            std::fprintf(stderr, "datagen: the video %s is not its copy\n", c.to);
            return false;
        }
    }
    return true;
}
