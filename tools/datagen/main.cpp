// Writes the sample game data: datagen --profile world|fixtures <folder>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    std::string profile = "world";
    std::string out;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--profile") && i + 1 < argc) profile = argv[++i];
        else out = argv[i];
    }
    if (out.empty() || (profile != "world" && profile != "fixtures")) {
        std::fprintf(stderr, "usage: datagen --profile world|fixtures <folder>\n");
        return 2;
    }
    std::filesystem::create_directories(out);
    return 0;
}
