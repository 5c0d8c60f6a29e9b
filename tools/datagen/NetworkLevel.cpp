/*
 * Writes a multiplayer level as three text-based files, the level file, its grid file and its
 * mission text, and checks the first two through the game's own readers. The grid file joins the
 * terrain taken from the sample level with the slots and citadels given here, so that level has to
 * be on disk first. The readers leave their results in global tables, and the checks compare those
 * with the constants below. Names and counts are repeated inside the texts, so both places must
 * change together.
 */
#include "NetworkLevel.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Level.h"
#include "mission/GridFile.h"
#include "mission/LevelFile.h"
#include "mission/LevelSettings.h"
#include "mission/MissionFileResult.h"
#include "objects/Citadel.h"
#include "render/TerrainLoad.h"
#include "render/WorldSize.h"
#include "sides/Player.h"
#include "sides/StartPoints.h"
#include "world/PassabilityGrid.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kLevelName = "twinholds.lfl";
constexpr const char* kGridName = "twinholds.grd";
constexpr const char* kMapTextName = "twinholds.txt";
// One fewer than the grid text's "slots 5", whose first entry is the Imperium's.
constexpr int32_t kHumanSlots = 4;
constexpr int32_t kCitadels = 3;
// Index into the citadel table: the Imperium's citadel is the third in the grid text, after the
// two neutral ones.
constexpr int32_t kImperialCitadel = 2;

// SLK_FILE and MAP_TEXT must repeat kGridName and kMapTextName, which VerifyLevelFile compares
// with what was read.
const char* const kLevelText =
    "Twin holds: four Wraiths on the base square, two citadels to grab, the Imperium "
    "beyond the valley\n"
    "# MULTIPLAYER\n"
    "SLK_FILE: twinholds.grd\n"
    "ENVIRONMENT_TYPE: DIRT_ENVIRONMENT\n"
    "MAP_TEXT: twinholds.txt\n"
    "USE_CLAN_AI: 1\n"
    "USE_RABBLE: 0\n"
    "MAKE_INITIAL_SQUAD: 1\n"
    "INIT_IMPERIUM_MONEY: 3000\n"
    "IMPERIUM_EXPAND_RATE: 3840\n"
    "IMPERIUM_ATTACK_RATE: 1920\n"
    "INIT_ENERGY: 3000\n"
    "INIT_LIVES: 3\n"
    "END_LFL_FILE\n";

// The mission text: a ranking whose points are every player's funds to buy with before the game (320),
// and the objectives the set-up screen and the briefing show.
const char* const kMapText =
    "CAMPAIGN_RANKING\n"
    "3\n"
    "OBJECTIVE_BEGIN\n"
    "Four Wraiths start on the base square. Grab its citadel and the one on the flat "
    "ground to the south-east before the others do, then take the Imperium's home "
    "beyond the valley.\n"
    "OBJECTIVE_END\n"
    "DESCRIPTION_BEGIN\n"
    "Two neutral holds, four players and the Imperium.\n"
    "DESCRIPTION_END\n";

// The Imperium's slot, then one human slot at each corner of the base square; the base square's
// neutral citadel as in the sample level, a second neutral one on the flat ground to the south-east,
// and the Imperium's home with its tank building.
const char* const kGridText = "# start slots: the Imperium, then four human slots\n"
                              "slots 5\n"
                              "200 96 0\n"
                              "52 52 45\n"
                              "76 52 45\n"
                              "52 76 45\n"
                              "76 76 45\n"
                              "num_citadels 3\n" BASE_SQUARE_CITADEL "citadel -1 1 3 5000\n"
                              "92 20 108 36\n"
                              "claim\n"
                              "84 12 116 44\n"
                              "base 100 28 0\n"
                              "upgrades\n"
                              "96 24 0 0\n"
                              "104 24 90 0\n"
                              "100 32 180 0\n"
                              "citadel 4 1 1\n"
                              "196 84 212 100\n"
                              "claim\n"
                              "188 76 220 108\n"
                              "base 204 92 270\n"
                              "upgrades\n"
                              "200 88 0 2\n"
                              "objects 0\n"
                              "movement_paths 0\n";

// Resets the settings before reading, so that values from an earlier level are not mistaken for
// this file's. The mission text is only checked for being there; its contents are not read.
bool VerifyLevelFile(const fs::path& out) {
    ResetLflSettings();
    FILE* f = std::fopen((out / "grids" / kLevelName).c_str(), "r");
    const bool read = f && !ReadLflFile(f, "grids\\twinholds.lfl").fatal;
    if (f) std::fclose(f);
    return read && !std::strcmp(gGridFileName, kGridName) && !std::strcmp(gLevel.mapText, kMapTextName) &&
           fs::exists(out / "grids" / kMapTextName) && gMissionSwitches[kSwitchImperium] == 1 &&
           gMissionSwitches[kSwitchNatives] == 0;
}

// Turns each start position's first and third coordinates into a cell by dropping the fraction and
// shifting. It needs the grid file loaded already, and it stops at the first blocked slot.
bool StartsFree() {
    for (const float* at : gStartSlotPositions)
        if (IsCellBlocked(static_cast<int32_t>(at[0]) >> kCellShift,
                          static_cast<int32_t>(at[2]) >> kCellShift)) {
            std::fprintf(stderr, "datagen: a start slot of %s lies on blocked ground\n", kLevelName);
            return false;
        }
    return true;
}

// Goes through the file twice: once to count the human slots, then in full through ReadGridFile.
// Everything lies between BeginGridCheck and EndGridCheck, which takes back the value the first
// one gave, so don't return early in between.
bool VerifyGridFile(const fs::path& out) {
    const int32_t keptModel = BeginGridCheck();
    const fs::path grid = out / "grids" / kGridName;
    FILE* f = std::fopen(grid.c_str(), "rb");
    MissionFileResult fatal;
    const int32_t slots = f ? CountSlkSlotsIn(f, grid.c_str(), &fatal) : 0;
    if (f) std::fclose(f);
    // The order matters: the citadel table is looked at only after the load succeeded and the
    // count proved to be 3, which keeps indices 0 to 2 in range. StartsFree comes last because it
    // asks about the loaded ground.
    const bool ok = slots == kHumanSlots && ReadGridFile(out / "grids" / kGridName) == 1 &&
                    gCitadelCount == kCitadels && !gCitadelTable[0]->m_owner && !gCitadelTable[1]->m_owner &&
                    gCitadelTable[kImperialCitadel]->m_owner == gPlayerTable[kSideImperium] && StartsFree();
    EndGridCheck(keptModel);
    return ok;
}

} // namespace

// Without the sample terrain nothing is written; otherwise the first failed write stops the rest.
bool AddNetworkLevel(const fs::path& out) {
    const std::vector<uint8_t> terrain = SampleTerrain(out);
    return !terrain.empty() && WriteText(out / "grids" / kLevelName, kLevelText) &&
           WriteText(out / "grids" / kGridName, GridFile(terrain, kGridText)) &&
           WriteText(out / "grids" / kMapTextName, kMapText);
}

bool VerifyNetworkLevel(const fs::path& out) {
    // The working folder belongs to the whole process, so it is put back below whatever the
    // result. As out is still joined to file names after the change, it should be an absolute
    // path.
    const fs::path keep = fs::current_path();
    fs::current_path(out); // the terrain finds its tile pack from the data folder
    const bool ok = VerifyLevelFile(out) && VerifyGridFile(out);
    fs::current_path(keep);
    if (!ok) std::fprintf(stderr, "datagen: %s does not read back\n", kLevelName);
    return ok;
}
