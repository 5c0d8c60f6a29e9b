#include "mission/SavedGame.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "frame/DebugPrint.h"
#include "frame/LittleEndian.h"
#include "frame/SaveStream.h"
#include "mission/GridFile.h"
#include "mission/LevelSettings.h"
#include "mission/ScriptState.h"
#include "objects/Citadel.h"
#include "platform/clock/Clock.h"
#include "platform/fs/GameFs.h"
#include "sides/HumanPlayer.h"
#include "sides/ImperiumPlayer.h"
#include "sides/NativePlayer.h"
#include "sides/Player.h"
#include "tank/ExploredMap.h"
#include "tank/GameMode.h"
#include "tank/HudSetUp.h"
#include "tank/Wraith.h"
#include "units/AStarPathFinder.h"
#include "units/GridPathFinder.h"
#include "world/TickLoop.h"

namespace {

// The sides whose records the state holds, in their order: the local side, then the Imperium and
// the natives when their switches are set.
int32_t SavedSides(Player** sides) {
    int32_t count = 0;
    if (gLocalPlayer) sides[count++] = gLocalPlayer;
    if (gMissionSwitches[kSwitchImperium] && gPlayerTable[kSideImperium])
        sides[count++] = gPlayerTable[kSideImperium];
    if (gMissionSwitches[kSwitchNatives] && gPlayerTable[kSideNatives])
        sides[count++] = gPlayerTable[kSideNatives];
    return count;
}

// The local Wraith's power distribution: its preset, then the speed, shield and weapon shares.
void SavePowerDistribution(SaveStream& stream) {
    const HumanPlayer* side = LocalHumanSide();
    const auto* wraith = side ? dynamic_cast<const Wraith*>(side->m_wraith) : nullptr;
    stream.WriteShort(static_cast<int16_t>(gPowerPreset));
    stream.WriteFloat(wraith ? wraith->m_speedShare : gPowerShares[kShareSpeed]);
    stream.WriteFloat(wraith ? wraith->m_shieldsShare : gPowerShares[kShareShields]);
    stream.WriteFloat(wraith ? wraith->m_weaponsShare : gPowerShares[kShareWeapons]);
}
// Shares that are no split the power screen could make fail the stream; the Wraith keeps its own. A
// share that is no number would carry into the Wraith's motion and end the program once its position
// left the world. The weapons share is kept apart: it must be a share that goes with the speed share
// too.
void LoadPowerDistribution(SaveStream& stream) {
    int16_t preset = 0;
    float speed = 0.0f, shields = 0.0f, weapons = 0.0f;
    stream.ReadShort(preset).ReadFloat(speed).ReadFloat(shields).ReadFloat(weapons);
    if (stream.m_failed) return;
    // The preset key steps on from the preset and reads the table of the four with the step: one
    // outside them would be read from outside the table.
    if (preset < 0 || preset >= kPowerPresetCount) {
        DebugPrint("Saved game's power preset %d refused\n", static_cast<int32_t>(preset));
        stream.m_failed = 1;
        return;
    }
    if (!IsPowerSplit(shields, speed) || !IsPowerSplit(weapons, speed)) {
        DebugPrint("Saved game's power distribution refused\n");
        stream.m_failed = 1;
        return;
    }
    gPowerPreset = preset;
    gPowerShares[kShareSpeed] = speed;
    gPowerShares[kShareShields] = shields;
    gPowerShares[kShareWeapons] = weapons;
    HumanPlayer* side = LocalHumanSide();
    if (auto* wraith = side ? dynamic_cast<Wraith*>(side->m_wraith) : nullptr) {
        wraith->ApplyPowerShares(shields, speed);
        wraith->m_weaponsShare = weapons; // as kept, to the last bit
    }
}

// The two path finders and the objects the movement paths hold: the gates' blockers. A search either
// finder is running goes on after the load.
void SavePathSections(SaveStream& stream) {
    gGridPathFinder.Save(stream);
    gAStarPathFinder.Save(stream);
    SaveGateBlockers(stream, gGates, gGateCount);
}
bool LoadPathSections(SaveStream& stream) {
    return gGridPathFinder.Load(stream) && gAStarPathFinder.Load(stream) &&
           LoadGateBlockers(stream, gGates, gGateCount);
}

} // namespace

int32_t WriteGameState(std::FILE* file, const char* levelName) {
    HumanPlayer* local = LocalHumanSide();
    if (!file || !levelName || !local) return 0;
    const size_t length = strnlen(levelName, kSavedLevelNameBytes);
    if (length >= static_cast<size_t>(kSavedLevelNameBytes)) return 0;
    SaveStream stream;
    stream.m_file = file;
    stream.WriteInt(static_cast<int32_t>(length + 1));
    stream.WriteUCharArray(reinterpret_cast<const uint8_t*>(levelName), static_cast<int32_t>(length + 1));
    stream.WriteIntArray(gMissionSwitches, kMissionSwitchCount);
    auto* imperium = dynamic_cast<ImperiumPlayer*>(gPlayerTable[kSideImperium]);
    auto* natives = dynamic_cast<NativePlayer*>(gPlayerTable[kSideNatives]);
    const int32_t noImperium[kImperiumLevelCount] = {};
    const int32_t noNatives[kNativeLevelCount] = {};
    stream.WriteIntArray(imperium ? imperium->m_levels : noImperium, kImperiumLevelCount);
    stream.WriteIntArray(natives ? natives->m_levels : noNatives, kNativeLevelCount);
    stream.WriteIntArray(local->m_levels, kHumanLevelCount);
    for (int32_t i = 0; gCitadelLayouts && i < gCitadelCount; ++i) stream.WriteInt(*CitadelLode(i));
    Player* sides[3];
    const int32_t sideCount = SavedSides(sides);
    for (int32_t i = 0; i < sideCount && !stream.m_failed; ++i) sides[i]->Save(stream);
    SavePowerDistribution(stream);
    SavePathSections(stream);
    if (stream.m_failed || !WriteScriptState(file)) return 0;
    SaveOverheadMap(stream);
    stream.WriteInt(gCurrentTick);
    return stream.m_failed || std::fflush(file) != 0 ? 0 : 1;
}

int32_t SaveGameState(const char* path, const char* levelName) {
    if (!path || !*path) return 0;
    // The new state goes beside the old file first, so a save cut short by a full disc or an error
    // never replaces a good saved game with a broken one.
    const std::string scratch = std::string(path) + ".tmp";
    std::FILE* file = plat::Fs().Open(scratch, "wb");
    if (!file) return 0;
    bool ok = WriteGameState(file, levelName) == 1;
    ok = std::fclose(file) == 0 && ok;
    if (ok && plat::Fs().Rename(scratch, path)) return 1;
    plat::Fs().Delete(scratch);
    return 0;
}

int32_t SaveCampaignWithMission(const char* name, const char* levelName) {
    constexpr int32_t kPathBytes = 256;
    char path[kPathBytes];
    if (!name || !*name || std::snprintf(path, sizeof path, "saves\\%s.sav", name) >= kPathBytes) return 0;
    std::FILE* temp = plat::Fs().Open("saves\\temp", "rb");
    if (!temp) return 0;
    std::vector<uint8_t> campaign;
    uint8_t chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, temp)) > 0;)
        campaign.insert(campaign.end(), chunk, chunk + got);
    const bool readWhole = !std::ferror(temp);
    std::fclose(temp);
    if (!readWhole || campaign.size() < 4 || campaign.size() > INT32_MAX) return 0;
    uint32_t offset = Le32(campaign.data());
    if (offset == 0) offset = static_cast<uint32_t>(campaign.size());
    if (offset < 4 || offset > campaign.size()) {
        DebugPrint("Campaign file names its end at %u, outside its %zu bytes\n", offset, campaign.size());
        return 0;
    }
    const std::string scratch = std::string(path) + ".tmp";
    std::FILE* file = plat::Fs().Open(scratch, "wb");
    if (!file) return 0;
    uint8_t header[4];
    Put32(header, offset);
    bool ok = std::fwrite(header, 1, 4, file) == 4 &&
              std::fwrite(campaign.data() + 4, 1, offset - 4, file) == offset - 4 &&
              WriteGameState(file, levelName) == 1;
    ok = std::fclose(file) == 0 && ok;
    if (ok && plat::Fs().Rename(scratch, path)) return 1;
    plat::Fs().Delete(scratch);
    return 0;
}

std::FILE* OpenSavedGame(const char* path) {
    if (!path || !*path) return nullptr;
    std::FILE* file = plat::Fs().Open(path, "rb");
    if (!file || !std::strstr(path, ".sav")) return file;
    uint8_t header[4];
    long size = -1;
    if (std::fread(header, 1, sizeof header, file) == sizeof header && std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    const uint32_t offset = Le32(header);
    if (size < 0 || offset < sizeof header || offset >= static_cast<uint64_t>(size) ||
        std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) {
        DebugPrint("Saved game %s names its state at %u, outside the file\n", path, offset);
        std::fclose(file);
        return nullptr;
    }
    return file;
}

// A save of the other program: this one's saves start with a tag, the other's with the level name's
// length, or the other way round. Their layouts differ past that, so such a file is refused by name
// before anything of it is read. The file is left where it was.
namespace {
bool SavedByTheOtherProgram(std::FILE* file) {
    const long at = std::ftell(file);
    uint8_t bytes[4];
    const bool read = std::fread(bytes, 1, sizeof bytes, file) == sizeof bytes;
    std::fseek(file, at, SEEK_SET);
    if (!read) return false;
    const uint32_t first = Le32(bytes);
    if (SaveStreamTagged()) return first >= 1 && first <= static_cast<uint32_t>(kSavedLevelNameBytes);
    return IsSaveStreamTag(first);
}
} // namespace

int32_t ReadSavedLevelName(std::FILE* file, char* name, int32_t capacity) {
    if (!name || capacity <= 0) return 0;
    name[0] = '\0';
    if (!file) return 0;
    if (SavedByTheOtherProgram(file)) {
        DebugPrint("Saved game refused: it was saved by %s, whose saved games this program cannot read\n",
                   SaveStreamTagged() ? "Pyxen" : "Halvoren");
        return 0;
    }
    SaveStream stream;
    stream.m_file = file;
    int32_t length = 0;
    stream.ReadInt(length);
    // A length past the buffer would be read past its end; one below 1 leaves no room for the end.
    if (stream.m_failed || length < 1 || length > capacity || length > kSavedLevelNameBytes) {
        DebugPrint("Saved game's level name of %d bytes refused\n", length);
        return 0;
    }
    uint8_t bytes[kSavedLevelNameBytes];
    stream.ReadUCharArray(bytes, length);
    if (stream.m_failed || bytes[length - 1] != 0 || std::memchr(bytes, 0, static_cast<size_t>(length - 1))) {
        DebugPrint("Saved game's level name does not read\n");
        return 0;
    }
    std::memcpy(name, bytes, static_cast<size_t>(length));
    return 1;
}

int32_t ReadSavedLevelSettings(std::FILE* file) {
    HumanPlayer* local = LocalHumanSide();
    if (!file || !local) return 0;
    SaveStream stream;
    stream.m_file = file;
    int32_t switches[kMissionSwitchCount];
    int32_t imperiumLevels[kImperiumLevelCount];
    int32_t nativeLevels[kNativeLevelCount];
    int32_t localLevels[kHumanLevelCount];
    stream.ReadIntArray(switches, kMissionSwitchCount);
    stream.ReadIntArray(imperiumLevels, kImperiumLevelCount);
    stream.ReadIntArray(nativeLevels, kNativeLevelCount);
    stream.ReadIntArray(localLevels, kHumanLevelCount);
    // The switches and the rates are taken as saved: any switch other than 0 is on, as in the level
    // file, and a rate of any size or sign is what the level played with.
    if (stream.m_failed) {
        DebugPrint("Saved game's level settings refused\n");
        return 0;
    }
    std::memcpy(gMissionSwitches, switches, sizeof switches);
    // The sides read the random power-up switch through their own flag, which the level file set.
    gUseRandomPowerUps = gMissionSwitches[kSwitchRandomPowerUps];
    if (auto* imperium = dynamic_cast<ImperiumPlayer*>(gPlayerTable[kSideImperium]))
        for (int32_t i = 0; i < kImperiumLevelCount; ++i) imperium->SetLevel(i, imperiumLevels[i]);
    if (auto* natives = dynamic_cast<NativePlayer*>(gPlayerTable[kSideNatives]))
        for (int32_t i = 0; i < kNativeLevelCount; ++i) natives->SetLevel(i, nativeLevels[i]);
    for (int32_t i = 0; i < kHumanLevelCount; ++i) local->SetLevel(i, localLevels[i]);
    for (auto& pair : local->m_powerupWeights) pair = {0, 0};
    return 1;
}

int32_t ReadGameState(std::FILE* file) {
    if (!file || !gLocalPlayer) return 0;
    SaveStream stream;
    stream.m_file = file;
    const int32_t citadels = gCitadelLayouts ? gCitadelCount : 0;
    std::vector<int32_t> lodes(static_cast<size_t>(citadels));
    // A lode is any number the grid file or a script gave it.
    for (int32_t& lode : lodes) stream.ReadInt(lode);
    if (stream.m_failed) {
        DebugPrint("Saved game's citadels do not read\n");
        return 0;
    }
    for (int32_t i = 0; i < citadels; ++i) *CitadelLode(i) = lodes[static_cast<size_t>(i)];
    Player* sides[3];
    const int32_t sideCount = SavedSides(sides);
    for (int32_t i = 0; i < sideCount; ++i) {
        if (!sides[i]->Load(stream) || stream.m_failed) {
            DebugPrint("Saved game's record of side %d refused\n", static_cast<int32_t>(sides[i]->m_side));
            return 0;
        }
    }
    for (int32_t i = 0; i < sideCount; ++i) sides[i]->AfterLoad();
    RelinkMissionCitadels();
    LoadPowerDistribution(stream);
    if (stream.m_failed || !LoadPathSections(stream)) {
        DebugPrint("Saved game's path finder refused\n");
        return 0;
    }
    if (!ReadScriptState(file)) {
        DebugPrint("Saved game's script state refused\n");
        return 0;
    }
    if (!LoadOverheadMap(stream)) {
        DebugPrint("Saved game's explored map refused\n");
        return 0;
    }
    return stream.m_failed ? 0 : 1;
}

int32_t ReadSavedClock(std::FILE* file, SavedClock* clock) {
    if (!file || !clock) return 0;
    SaveStream stream;
    stream.m_file = file;
    SavedClock read;
    read.tick = -1;
    stream.ReadInt(read.tick);
    // The tick is multiplied into milliseconds when the clock resumes: keep it where that cannot
    // overflow.
    if (stream.m_failed || read.tick < 0 || read.tick > INT32_MAX / kTickMs - 1) {
        DebugPrint("Saved game's tick refused\n");
        return 0;
    }
    *clock = read;
    return 1;
}

void ResumeSavedClock(const SavedClock& clock) {
    gCurrentTick = clock.tick;
    gMissionStartTime =
        plat::NowMs() - static_cast<uint32_t>(kTickMs) * static_cast<uint32_t>(clock.tick + 1);
}

int32_t ReadSavedTick(std::FILE* file) {
    SavedClock clock;
    if (!ReadSavedClock(file, &clock)) return 0;
    ResumeSavedClock(clock);
    return 1;
}
