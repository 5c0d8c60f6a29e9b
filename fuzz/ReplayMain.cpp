// Runs a fuzz target over files or folders of files given on the command line, so the targets
// build and their seeds replay without libFuzzer. It also feeds a fixed set of mutations of
// every seed (truncations and byte flips) so the replay checks more than the happy path.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static void RunOne(const std::vector<uint8_t>& bytes) {
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    for (size_t cut = 0; cut < bytes.size(); cut += 1 + bytes.size() / 16) {
        std::vector<uint8_t> shorter(bytes.begin(), bytes.begin() + cut);
        LLVMFuzzerTestOneInput(shorter.data(), shorter.size());
    }
    std::vector<uint8_t> flipped = bytes;
    for (size_t i = 0; i < flipped.size(); i += 1 + flipped.size() / 32) {
        flipped[i] ^= 0xFF;
        LLVMFuzzerTestOneInput(flipped.data(), flipped.size());
    }
}

int main(int argc, char** argv) {
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path p(argv[i]);
        std::vector<std::filesystem::path> list;
        if (std::filesystem::is_directory(p)) {
            for (auto& e : std::filesystem::directory_iterator(p)) list.push_back(e.path());
        } else if (std::filesystem::exists(p)) {
            list.push_back(p);
        }
        std::sort(list.begin(), list.end());
        for (auto& f : list) {
            std::ifstream in(f, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
            RunOne(bytes);
            ++files;
        }
    }
    std::vector<uint8_t> empty;
    LLVMFuzzerTestOneInput(empty.data(), 0);
    std::printf("replayed %d seed files\n", files);
    return 0;
}
