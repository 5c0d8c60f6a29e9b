// A saved game's state as a damaged or hostile file could hold it, read in the mission start's
// order over fresh sides: the level name, the level settings, the game state and the tick. Either
// the input is the file itself (first byte even), or a state written from the sides is damaged at
// places the input chooses (pairs of a place and the bits to flip there; a last odd byte cuts it),
// so the reads get past the first values. Each reader either takes its part or refuses it; nothing
// reads past the input or writes past a buffer, and an undamaged state reads back whole. A weapon
// mount's record follows the state, as an owner's save carries it: whatever it reads, the mount still
// fires or refuses without overflowing its timing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frame/SaveStream.h"
#include "mission/LevelSettings.h"
#include "mission/SavedGame.h"
#include "objects/GunMount.h"
#include "objects/WeaponSpec.h"
#include "sides/HumanPlayer.h"
#include "sides/ImperiumPlayer.h"
#include "sides/NativePlayer.h"
#include "sides/Player.h"
#include "world/TickLoop.h"

namespace {

WeaponSpec& MountSpec() {
    static WeaponSpec spec;
    spec.m_refireTicks = 30;
    spec.m_ammo = 5;
    return spec;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BasicObject owner;
    const float muzzle[3] = {0.0f, 0.0f, 0.0f};
    GunMount gun(&owner, &MountSpec(), -1, muzzle, muzzle, 0, 0, 3, 4, 0);
    for (Player*& side : gPlayerTable) side = nullptr;
    gPlayerTable[0] = new HumanPlayer(0);
    gPlayerTable[kSideImperium] = new ImperiumPlayer(kSideImperium);
    gPlayerTable[kSideNatives] = new NativePlayer(kSideNatives);
    gLocalPlayer = gPlayerTable[0];
    ResetAlliances();
    std::FILE* file = std::tmpfile();
    if (!file) std::abort();
    const bool damageAWrittenState = size >= 1 && (data[0] & 1);
    if (damageAWrittenState) {
        gMissionSwitches[kSwitchImperium] = 1;
        gMissionSwitches[kSwitchNatives] = 1;
        if (!WriteGameState(file, "sahara")) std::abort();
        SaveStream mountOut;
        mountOut.m_file = file;
        gun.Save(mountOut);
        std::fflush(file);
        const long length = std::ftell(file);
        std::vector<uint8_t> bytes(static_cast<size_t>(length));
        std::rewind(file);
        if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
        for (size_t i = 1; i + 1 < size; i += 2) bytes[data[i] * bytes.size() / 256] ^= data[i + 1];
        if (size % 2 == 0) bytes.resize(data[size - 1] * bytes.size() / 256);
        std::fclose(file);
        file = std::tmpfile();
        if (!file) std::abort();
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    } else if (size > 1) {
        std::fwrite(data + 1, 1, size - 1, file);
    }
    std::rewind(file);
    for (int32_t& s : gMissionSwitches) s = 0;

    char name[kSavedLevelNameBytes + 8];
    std::memset(name, 0x55, sizeof name);
    int32_t read = 0;
    if (ReadSavedLevelName(file, name, kSavedLevelNameBytes) && ReadSavedLevelSettings(file) &&
        ReadGameState(file))
        read = ReadSavedTick(file);
    if (read) {
        SaveStream mountIn;
        mountIn.m_file = file;
        const int32_t ammo = gun.m_ammo, lastFire = gun.m_lastFireTick;
        if (!gun.Load(mountIn) && (gun.m_ammo != ammo || gun.m_lastFireTick != lastFire)) std::abort();
        if (damageAWrittenState && size == 1 && (gun.m_ammo != 5 || gun.m_lastFireTick != 0)) std::abort();
        for (int32_t tick : {0, 1000, INT32_MAX}) {
            gCurrentTick = tick;
            gun.FireAt(&owner, 0);
        }
        gCurrentTick = 0;
    }
    if (damageAWrittenState && size == 1 && !read) std::abort(); // an undamaged state reads back
    // The buffer's guard bytes are never written, and its text always ends inside it.
    for (size_t i = kSavedLevelNameBytes; i < sizeof name; ++i)
        if (name[i] != 0x55) std::abort();
    if (!std::memchr(name, 0, kSavedLevelNameBytes)) std::abort();
    for (int32_t i = 0; i <= kSwitchRandomPowerUps; ++i)
        if (gMissionSwitches[i] != 0 && gMissionSwitches[i] != 1) std::abort();

    std::fclose(file);
    for (Player*& side : gPlayerTable) {
        if (!side) continue;
        side->ClearMission();
        delete side;
        side = nullptr;
    }
    gLocalPlayer = nullptr;
    for (int32_t& s : gMissionSwitches) s = 0;
    return 0;
}
