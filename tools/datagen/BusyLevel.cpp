#include "BusyLevel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Level.h"
#include "OverheadPictures.h"
#include "mission/GridFile.h"
#include "mission/LevelFile.h"
#include "mission/LevelSettings.h"
#include "render/TerrainLoad.h"
#include "render/WorldSize.h"
#include "sides/Player.h"
#include "world/ObjectKinds.h"
#include "world/PassabilityGrid.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kLevelFile = "busy.lfl";
constexpr const char* kGridFile = "busy.grd";

// Start slots as the grid file writes them.
constexpr int32_t kHuman = 0;
constexpr int32_t kImperium = 4;

// Each army: ranks of tanks in front, soldiers behind, so many a rank, two cells apart.
constexpr int32_t kTanksPerArmy = 60;
constexpr int32_t kSoldiersPerArmy = 40;
constexpr int32_t kRankLength = 10;
constexpr int32_t kSpacing = 2;
// Where each army's front rank stands (cells) and which way it faces: the player's to the west
// looking east (+x), the Imperium's to the east looking west, a gap of twelve cells between.
struct Army {
    int32_t slot;
    int32_t frontX;  // the front rank's column
    int32_t back;    // the step from one rank to the one behind it: -1 west, +1 east
    int32_t heading; // degrees
};
constexpr Army kArmies[] = {{kHuman, 78, -1, 90}, {kImperium, 90, 1, 270}};
constexpr int32_t kFirstRow = 40; // the ranks run along z from here
// The Wraith's start slot: south of the gap, looking north (+z) along it; the Imperium's, east.
constexpr int32_t kWraithSlot[3] = {84, 32, 0};
constexpr int32_t kImperiumSlot[3] = {120, 50, 270};
// How far from its place in the rank a unit may stand when that cell is blocked.
constexpr int32_t kMostSearch = 8;

const char* const kLevelText = "Busy: the armies meet\n"
                               "SLK_FILE: busy.grd\n"
                               "ENVIRONMENT_TYPE: DIRT_ENVIRONMENT\n"
                               "USE_CLAN_AI: 1\n"
                               "USE_RABBLE: 0\n"
                               "MAKE_INITIAL_SQUAD: 0\n"
                               "INIT_IMPERIUM_MONEY: 0\n"
                               "INIT_ENERGY: 5000\n"
                               "INIT_LIVES: 9\n"
                               "END_LFL_FILE\n";

struct Placed {
    int32_t kind, slot, x, z, heading;
};

std::string SlotsText() {
    char text[128];
    std::snprintf(
        text, sizeof text, "# start slots: the Imperium, then the player\nslots 2\n%d %d %d\n%d %d %d\n",
        kImperiumSlot[0], kImperiumSlot[1], kImperiumSlot[2], kWraithSlot[0], kWraithSlot[1], kWraithSlot[2]);
    return text;
}

std::string GridText(const std::vector<Placed>& units) {
    std::string text = SlotsText() + "num_citadels 0\nobjects " + std::to_string(units.size()) + "\n";
    for (const Placed& u : units) {
        char line[96];
        std::snprintf(line, sizeof line, "%d %d %d %d 0 %d NULL NULL NULL 0 0 0\n", u.kind, u.slot, u.x, u.z,
                      u.heading);
        text += line;
    }
    return text + "movement_paths 0\n";
}

// The free cell nearest (x, z) that no unit has taken yet, searched in growing squares; false when
// there is none close enough.
bool NearestFree(int32_t x, int32_t z, std::vector<uint8_t>& taken, int32_t* fx, int32_t* fz) {
    for (int32_t r = 0; r <= kMostSearch; ++r)
        for (int32_t dz = -r; dz <= r; ++dz)
            for (int32_t dx = -r; dx <= r; ++dx) {
                if (std::abs(dx) != r && std::abs(dz) != r) continue; // the square's rim only
                const int32_t cx = x + dx, cz = z + dz;
                if (cx < 1 || cz < 1 || cx >= kTerrainSize - 1 || cz >= kTerrainSize - 1) continue;
                uint8_t& t = taken[static_cast<size_t>(cz) * kTerrainSize + static_cast<size_t>(cx)];
                if (t || IsCellBlocked(cx, cz)) continue;
                t = 1;
                *fx = cx;
                *fz = cz;
                return true;
            }
    return false;
}

// The armies in their ranks, each unit moved to free ground by the passability grid in force.
bool DrawUpArmies(std::vector<Placed>* units) {
    std::vector<uint8_t> taken(static_cast<size_t>(kTerrainSize) * kTerrainSize, 0);
    for (const Army& army : kArmies)
        for (int32_t i = 0; i < kTanksPerArmy + kSoldiersPerArmy; ++i) {
            const int32_t rank = i / kRankLength, file = i % kRankLength;
            const int32_t kind = i < kTanksPerArmy ? kKindAITank : kKindSoldier;
            int32_t x = 0, z = 0;
            if (!NearestFree(army.frontX + army.back * rank * kSpacing, kFirstRow + file * kSpacing, taken,
                             &x, &z)) {
                std::fprintf(stderr, "datagen: the busy level finds no free ground for unit %d\n", i);
                return false;
            }
            units->push_back(Placed{kind, army.slot, x, z, army.heading});
        }
    return true;
}

// The units of a side that the grid file placed.
int32_t CountUnits(int32_t side, int32_t kind) {
    int32_t n = 0;
    for (const BasicObject* o = gPlayerTable[side]->m_units.m_sideNext; o; o = o->m_sideNext)
        if (o->m_kind == kind) ++n;
    return n;
}

} // namespace

bool AddBusyLevel(const fs::path& out) {
    const std::vector<uint8_t> terrain = SampleTerrain(out);
    if (terrain.empty()) return false;
    const fs::path grid = out / "grids" / kGridFile;
    // First the bare ground, read back for its passability grid; then the armies on its free cells.
    if (!WriteText(grid, GridFile(terrain, GridText({})))) return false;
    const fs::path keep = fs::current_path();
    fs::current_path(out); // the terrain finds its tile pack from the data folder
    const int32_t keptModel = BeginGridCheck();
    std::vector<Placed> units;
    const bool drawnUp = ReadGridFile(grid) == 1 && DrawUpArmies(&units);
    EndGridCheck(keptModel);
    fs::current_path(keep);
    if (!drawnUp) {
        std::fprintf(stderr, "datagen: the busy level's ground does not read\n");
        return false;
    }
    return WriteText(out / "grids" / kLevelFile, kLevelText) &&
           WriteText(grid, GridFile(terrain, GridText(units))) && WriteLevelPicture(out, kLevelFile);
}

bool VerifyBusyLevel(const fs::path& out) {
    const fs::path keep = fs::current_path();
    fs::current_path(out);
    ResetLflSettings();
    FILE* f = std::fopen((out / "grids" / kLevelFile).c_str(), "r");
    const bool level = f && !ReadLflFile(f, (std::string("grids\\") + kLevelFile).c_str()).fatal &&
                       std::strcmp(gGridFileName, kGridFile) == 0 && gMissionSwitches[kSwitchImperium] == 1;
    if (f) std::fclose(f);
    const int32_t keptModel = BeginGridCheck();
    const bool grid = level && ReadGridFile(out / "grids" / kGridFile) == 1 &&
                      CountUnits(kHuman, kKindAITank) == kTanksPerArmy &&
                      CountUnits(kHuman, kKindSoldier) == kSoldiersPerArmy &&
                      CountUnits(kImperium, kKindAITank) == kTanksPerArmy &&
                      CountUnits(kImperium, kKindSoldier) == kSoldiersPerArmy && UnitsStandFree();
    EndGridCheck(keptModel);
    fs::current_path(keep);
    if (!grid) std::fprintf(stderr, "datagen: the busy level does not read back as written\n");
    return grid;
}
