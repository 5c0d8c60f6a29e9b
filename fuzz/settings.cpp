// The settings reader over arbitrary bytes: whatever the file holds, the record comes out usable, and
// what is saved reads back to the same values.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "frame/Display.h"
#include "frame/Settings.h"
#include "platform/fs/GameFs.h"

namespace {

std::string gFolder;

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
}

// The game's files live in a folder of this run's own.
void UseOwnFolder() {
    if (!gFolder.empty()) return;
    char pattern[] = "/tmp/halvoren-fuzz-settings-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    gFolder = pattern;
    std::filesystem::create_directories(gFolder + "/fonts");
    plat::Fs().SetRoot(gFolder);
    std::atexit(RemoveFolder);
}

// The values are kept as the file holds them; only mouse factors that are no number are replaced,
// and every text is there (empty when the file gave none).
void CheckUsable(const Settings& s) {
    const bool ok = std::isfinite(s.m_mouseSensitivity) && std::isfinite(s.m_mouseAcceleration) &&
                    s.m_playerName && s.m_lastLevel && s.m_thirdText;
    if (!ok) std::abort();
}

// Every number of the record, the floats as their bits.
std::array<uint32_t, 21> Numbers(const Settings& s) {
    auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
    return {u(s.m_screenLayout),
            u(s.m_terrainDetail),
            u(s.m_fieldOfView),
            u(s.m_viewDistance),
            u(s.m_dynamicLights),
            u(s.m_skyLayer),
            u(s.m_spotLights),
            u(s.m_shadows),
            u(s.m_smokePuffs),
            u(s.m_debris),
            u(s.m_sprites),
            u(s.m_screenSize),
            u(s.m_hudType),
            u(s.m_hintIndex),
            u(s.m_reserved),
            u(s.m_invertMouse),
            u(s.m_controlDevice),
            u(s.m_cdVolume),
            u(s.m_waveVolume),
            std::bit_cast<uint32_t>(s.m_mouseSensitivity),
            std::bit_cast<uint32_t>(s.m_mouseAcceleration)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UseOwnFolder();
    const std::string path = gFolder + "/fonts/settings.cfg";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    Settings* first = new Settings();
    Settings* again = new Settings();
    if (!first || !again) std::abort();
    first->Load();
    CheckUsable(*first);
    if (first->Save() != 1) std::abort();
    again->Load();
    CheckUsable(*again);
    if (Numbers(*first) != Numbers(*again)) std::abort();
    delete first;
    delete again;
    ResetGameOptions();
    return 0;
}
