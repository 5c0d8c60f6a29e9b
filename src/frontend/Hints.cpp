#include "frontend/Hints.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "frame/GameHeap.h"
#include "frame/Settings.h"
#include "platform/fs/GameFs.h"

namespace {

constexpr int32_t kHintsOff = -1;
constexpr int32_t kLineLimit = 256;

char** gHints = nullptr;
int32_t gHintCount = 0;

bool IsHintLine(const char* line) {
    return line[0] && !std::isspace(static_cast<unsigned char>(line[0]));
}

} // namespace

void LoadHints(const char* path) {
    if (!gSettings || gSettings->m_hintIndex == kHintsOff) return;
    FreeHints();
    FILE* file = plat::Fs().Open(path, "r");
    char line[kLineLimit];
    int32_t count = 0;
    if (file) {
        while (std::fgets(line, sizeof line, file))
            if (IsHintLine(line)) ++count;
    }
    if (count > 0) {
        gHints = static_cast<char**>(GameAlloc(static_cast<uint32_t>(count * sizeof(char*))));
        if (gHints) {
            std::memset(gHints, 0, count * sizeof(char*));
            std::rewind(file);
            // The second pass keeps to the first one's count, whatever the file did in between.
            while (gHintCount < count && std::fgets(line, sizeof line, file)) {
                if (!IsHintLine(line)) continue;
                size_t length = std::strlen(line);
                // Only a line end is cut off: a last line without one keeps its last character.
                if (line[length - 1] == '\n') --length;
                char* hint = static_cast<char*>(GameAlloc(static_cast<uint32_t>(length + 1)));
                if (!hint) break;
                std::memcpy(hint, line, length);
                hint[length] = '\0';
                gHints[gHintCount++] = hint;
            }
        }
    }
    if (file) std::fclose(file);
    if (gHintCount == 0) {
        FreeHints();
        gSettings->m_hintIndex = kHintsOff;
    }
}

const char* NextHint() {
    if (!gSettings || gSettings->m_hintIndex < 0 || gHintCount == 0) return nullptr;
    // Any stored index steps on: counted wide, the largest one a file can hold does not overflow.
    gSettings->m_hintIndex = static_cast<int32_t>((int64_t{gSettings->m_hintIndex} + 1) % gHintCount);
    return gHints[gSettings->m_hintIndex];
}

void FreeHints() {
    if (!gHints) return;
    for (int32_t i = 0; i < gHintCount; ++i) GameFree(gHints[i]);
    GameFree(gHints);
    gHints = nullptr;
    gHintCount = 0;
}

int32_t HintCount() {
    return gHintCount;
}
