#include "Level.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <strings.h>
#include <vector>

#include "PackWriter.h"
#include "PictureWriter.h"
#include "Terrain.h"
#include "mission/GridFile.h"
#include "mission/LevelFile.h"
#include "mission/LevelSettings.h"
#include "mission/StartSlots.h"
#include "objects/Citadel.h"
#include "objects/GateLine.h"
#include "objects/RisingBlocker.h"
#include "objects/Teleporter.h"
#include "objects/Upgrade.h"
#include "render/AngleTables.h"
#include "render/ModelBitmapCache.h"
#include "render/Terrain.h"
#include "render/TerrainLoad.h"
#include "render/TextureManager.h"
#include "render/WorldSize.h"
#include "sides/CitadelPlayer.h"
#include "sides/Player.h"
#include "sides/UnitStats.h"
#include "units/AI.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PassabilityGrid.h"
#include "world/StatRecords.h"

namespace fs = std::filesystem;

namespace {

// A level for one player: its grid has one human start slot, so it is not marked for network play
// (the four-player level is).
const char* const kLevelText = "Sahara: a valley, a citadel and the Imperium beyond the water\n"
                               "# QUICKSTART CAMPAIGN\n"
                               "SLK_FILE: sahara.grd\n"
                               "SCRIPT_FILE: sahara.scr\n"
                               "ENVIRONMENT_TYPE: DIRT_ENVIRONMENT\n"
                               "MAP_TEXT: sahara.txt\n"
                               "POLY_SKY: tempsky\n"
                               "USE_CLAN_AI: 1\n"
                               "USE_RABBLE: 1\n"
                               "SOLDIER_RATE: 96\n"
                               "SLDR_BLDG_DEFENSE_SQUADS: 1\n"
                               "SLDR_BLDG_DEFENSE_GUYS_PER_SQUAD: 2\n"
                               "SLDR_BLDG_ATTACK_GUYS_PER_SQUAD: 3\n"
                               "SLDR_BLDG_TOTAL_GUYS: 8\n"
                               "IMPERIUM_EXPAND_RATE: 3840\n"
                               "IMPERIUM_ATTACK_RATE: 1920\n"
                               "INIT_IMPERIUM_MONEY: 3000\n"
                               "MAKE_INITIAL_SQUAD: 1\n"
                               "INIT_ENERGY: 3000\n"
                               "INIT_LIVES: 3\n"
                               "FREE_TANKS: 1\n"
                               "POWERUP_RADIUS_RANGE: 4000 9000\n"
                               "POWERUP_SETTING: PU_MONEY 2 500\n"
                               "IMP_TANK_TL: 1\n"
                               "FOG_O_WAR: 1\n"
                               "SCRIPT_FILE: sahara.scr\n"
                               "END_LFL_FILE\n";

// The mission text: its campaign ranking, the objectives the briefing shows, a description.
const char* const kMapText = "CAMPAIGN_RANKING\n"
                             "2\n"
                             "OBJECTIVE_BEGIN\n"
                             "Hold the citadel on the base square and drive the Imperium out of the valley.\n"
                             "OBJECTIVE_END\n"
                             "DESCRIPTION_BEGIN\n"
                             "A dry valley with one river crossing.\n"
                             "DESCRIPTION_END\n";

// The text sections after the terrain: the Imperium's home and one human slot, the player's neutral
// citadel on the flat base square and an Imperial one across the valley with its tower, infantry
// building, gun turret and SAM site, a guarded patrol; an Imperial turret on the base square's north edge
// that watches the neutral citadel, and the natives' infantry pad (slot 8) north of the square, near
// enough to the citadel to send its soldiers out. Neither reaches the Wraith's start. The Imperium's
// opening squad of two gunships (MAKE_INITIAL_SQUAD) lands on the neutral citadel about half a minute
// in, so a new player has that long to look round or to grab it first.
const char* const kGridText =
    "# start slots: the Imperium, then the human slots\n"
    "slots 2\n"
    "200 96 0\n"
    "52 52 45\n"
    "num_citadels 3\n"
    "# the player's citadel on the base square\n" BASE_SQUARE_CITADEL
    "# the Imperium's citadel beyond the valley\n"
    "citadel 4 1 1\n"
    "196 84 212 100\n"
    "claim\n"
    "188 76 220 108\n"
    "base 204 92 270\n"
    "upgrades\n"
    "200 88 0 1\n"
    "# the player's own small citadel east of the base square: two energy buildings\n"
    "# and a killer-satellite dish, which a human side cannot buy during play\n"
    "citadel 0 1 3 5000\n"
    "86 58 94 66\n"
    "claim\n"
    "84 56 96 68\n"
    "base 90 62 0\n"
    "upgrades\n"
    "87 60 270 10\n"
    "93 60 90 10\n"
    "90 65 0 5\n"
    "objects 14\n"
    "33 4 190 100 0 180 tank1 NULL NULL 0 0 0\n"
    "33 4 192 102 0 180 tank2 NULL tank1 0 0 0\n"
    "33 4 194 104 0 180 tank3 NULL tank1 0 0 0\n"
    "64 4 186 90 0 90 squad NULL NULL 0 0 0\n"
    "64 4 186 91 0 90 NULL NULL squad 0 0 0\n"
    "64 4 186 92 0 90 NULL NULL squad 0 0 0\n"
    "64 4 186 93 0 90 NULL NULL squad 0 0 0\n"
    "34 4 198 80 0 0 gun NULL NULL 0 0 0\n"
    "36 4 214 90 0 270 sam NULL NULL 0 0 0\n"
    "34 4 56 76 0 145 watch NULL NULL 0 0 0\n"
    "96 8 54 98 0 180 rabble NULL NULL 0 0 0\n"
    "176 0 40 70 0 0 NULL NULL NULL 0 0 0\n"
    "177 0 70 40 0 45 NULL NULL NULL 0 0 0\n"
    "# a scenery building of the natives off the base square\n"
    "119 8 84 40 0 90 NULL NULL NULL 0 0 0\n"
    "movement_paths 2\n"
    "movement_paths patrol 3 0\n"
    "180 100 0\n"
    "150 120 0\n"
    "120 100 0\n"
    "# the gate across the road along the valley's south bank, lowered by the script\n"
    "gate_road 2 0\n"
    "34 171.1 0\n"
    "34 175 0\n"
    "# a teleporter beside the start slot's way along the base square's edge to the\n"
    "# valley road short of the gate, and its partner by the road back to the start\n"
    "teleporters 2\n"
    "tport_out 0 58 52.5 0 26 173 0\n"
    "tport_home 0 22 173 0 56 54 0\n";

// The HUD's test level on the same terrain: side 0 owns the base square's citadel with its tower and an
// infantry building, and an Imperial tank stands a few cells ahead of the Wraith, in its sight; the
// Imperium holds its citadel beyond the valley as in the sample level.
const char* const kHudTestGridText = "# start slots: the Imperium, then the human slots\n"
                                     "slots 2\n"
                                     "200 96 0\n"
                                     "52 52 45\n"
                                     "num_citadels 2\n"
                                     "citadel 0 2 1 5000\n"
                                     "56 56 72 64\n"
                                     "72 72 56 64\n"
                                     "claim\n"
                                     "48 48 80 80\n"
                                     "base 64 64 0\n"
                                     "upgrades\n"
                                     "60 60 0 1\n"
                                     "citadel 4 1 1\n"
                                     "196 84 212 100\n"
                                     "claim\n"
                                     "188 76 220 108\n"
                                     "base 204 92 270\n"
                                     "upgrades\n"
                                     "200 88 0 1\n"
                                     "objects 1\n"
                                     "33 4 55 55 0 225 target NULL NULL 0 0 0\n"
                                     "movement_paths 0\n";

// The HUD test level's own mission text: its ranking is the sample level's.
const char* const kHudTestMapText =
    "CAMPAIGN_RANKING\n"
    "2\n"
    "OBJECTIVE_BEGIN\n"
    "Try the HUD on the base square: its citadel, and one Imperial tank to meet.\n"
    "OBJECTIVE_END\n";

// The sample level's settings without its script: the script's truck drives the sample level's
// patrol route, which this level has not, and a script that names what the level lacks is refused.
// A level for one player, as the sample level is, with a mission text of its own.
std::string HudTestLevelText() {
    std::string text = kLevelText;
    text.replace(0, text.find('\n'), "HUD test: the base square with its citadel and one Imperial tank");
    if (const size_t at = text.find("MAP_TEXT:"); at != std::string::npos)
        text.replace(at, text.find('\n', at) - at, "MAP_TEXT: hudtest.txt");
    for (size_t at = text.find("sahara.grd"); at != std::string::npos; at = text.find("sahara.grd", at))
        text.replace(at, 10, "hudtest.grd");
    for (size_t at = text.find("SCRIPT_FILE:"); at != std::string::npos; at = text.find("SCRIPT_FILE:", at))
        text.erase(at, text.find('\n', at) + 1 - at);
    return text;
}

int32_t CountObjects(int32_t side) {
    int32_t n = 0;
    Player* p = gPlayerTable[side];
    for (BasicObject* head : {&p->m_otherMovers, &p->m_units, &p->m_statics})
        for (BasicObject* o = head->m_sideNext; o; o = o->m_sideNext) ++n;
    return n;
}

// The Imperium's squad: the two tanks behind the first and the three soldiers behind the fourth.
int32_t CountLedUnits(int32_t side) {
    int32_t n = 0;
    for (BasicObject* o = gPlayerTable[side]->m_units.m_sideNext; o; o = o->m_sideNext)
        if (const auto* unit = dynamic_cast<const AI*>(o)) n += unit->m_groupLeader != nullptr;
    return n;
}

// How far a medium turret looks for targets, and how far the natives' soldier group around its
// infantry pad looks for an enemy to send its soldiers at.
constexpr float kTurretReach = 11000.0f;
constexpr float kNativeSearch = 21900.0f;

float Distance(const float* a, const float* b) {
    return std::hypot(a[0] - b[0], a[2] - b[2]);
}

// An Imperial turret stands within its reach of the neutral citadel on the base square.
bool TurretWatchesCitadel() {
    const Citadel* home = gCitadelTable[0];
    for (const BasicObject* o = gPlayerTable[4]->m_units.m_sideNext; o; o = o->m_sideNext)
        if (o->m_kind == kKindTurret && Distance(o->m_position, home->m_centre) <= kTurretReach) return true;
    std::fprintf(stderr, "datagen: no Imperial turret stands by the neutral citadel\n");
    return false;
}

// The natives' infantry pad sends its soldiers out once the Wraith reaches the neutral citadel.
bool PadNearCitadel() {
    const float* at = gCitadelTable[0]->m_centre;
    for (const BasicObject* o = gPlayerTable[kSideNatives]->m_statics.m_sideNext; o; o = o->m_sideNext)
        if (o->m_kind == kKindSoldierGenerator && Distance(o->m_position, at) <= kNativeSearch) return true;
    std::fprintf(stderr, "datagen: no native infantry pad near the neutral citadel\n");
    return false;
}

// The Wraith's start lies beyond the reach of every Imperial turret and native infantry pad, so a
// Wraith left idle there is not fired at in the mission's first minute.
bool StartOutOfReach() {
    const float* start = static_cast<HumanPlayer*>(gPlayerTable[0])->m_wraith->m_position;
    for (int32_t side : {static_cast<int32_t>(kSideImperium), static_cast<int32_t>(kSideNatives)})
        for (const BasicObject* head : {&gPlayerTable[side]->m_units, &gPlayerTable[side]->m_statics})
            for (const BasicObject* o = head->m_sideNext; o; o = o->m_sideNext) {
                const float reach = o->m_kind == kKindTurret             ? kTurretReach
                                    : o->m_kind == kKindSoldierGenerator ? kNativeSearch
                                                                         : 0.0f;
                if (Distance(o->m_position, start) <= reach) {
                    std::fprintf(stderr, "datagen: an object of kind %d reaches the Wraith's start\n",
                                 o->m_kind);
                    return false;
                }
            }
    return true;
}

// The player's own citadel stands in the human slot's hands with its two energy buildings and its
// dish on their hard points from the level's start.
bool HumanCitadelFurnished() {
    constexpr int32_t kOwnCitadel = 2;
    constexpr int16_t kTypes[] = {kUpgradeEnergyBuilding, kUpgradeEnergyBuilding, kUpgradeKsatDish};
    const Citadel* own = gCitadelTable[kOwnCitadel];
    bool ok = own->m_owner == gPlayerTable[0];
    for (int32_t k = 1; ok && k <= 3; ++k) ok = own->m_slots[k] && own->m_slots[k]->m_type == kTypes[k - 1];
    if (!ok) std::fprintf(stderr, "datagen: the player's own citadel lacks its energy buildings or dish\n");
    return ok;
}

// The way between the bases leads round blocked ground, and there is one.
bool BasesPartedAndJoined() {
    if (AnyStraightLineBetweenBases()) {
        std::fprintf(stderr, "datagen: a straight line joins the two bases over free cells\n");
        return false;
    }
    if (!BasesJoined()) {
        std::fprintf(stderr, "datagen: no way leads from one base to the other\n");
        return false;
    }
    return true;
}

// The teleporter pair: one near the Wraith's start, each landing on free ground clear of both triggers
// (a landing on a trigger would carry the Wraith straight back), and the gate of four blockers, raised,
// standing across the way ahead of the near teleporter's landing.
constexpr float kTeleporterNearStart = 8.0f * kCellSize;
constexpr float kGateNearLanding = 16.0f * kCellSize;
constexpr int32_t kGateBlockers = 4;
constexpr int32_t kTeleporterCount = 2;

const Teleporter* TeleporterNear(const float* at, float reach) {
    for (const BasicObject* o = gPlayerTable[kSideNatives]->m_statics.m_sideNext; o; o = o->m_sideNext)
        if (o->m_kind == kKindTeleporter &&
            std::hypot(o->m_position[0] - at[0], o->m_position[2] - at[2]) <= reach)
            return static_cast<const Teleporter*>(o);
    return nullptr;
}

bool TeleportersAndGateFit() {
    int32_t teleporters = 0, pads = 0;
    for (const BasicObject* o = gPlayerTable[kSideNatives]->m_statics.m_sideNext; o; o = o->m_sideNext) {
        if (o->m_kind == kKindTeleporterPad) ++pads;
        if (o->m_kind != kKindTeleporter) continue;
        ++teleporters;
        const auto* t = static_cast<const Teleporter*>(o);
        if (!t->m_pad || TeleporterNear(t->m_destination, 2.0f * Teleporter::kRadius) ||
            IsCellBlocked(static_cast<int32_t>(t->m_destination[0]) >> kCellShift,
                          static_cast<int32_t>(t->m_destination[2]) >> kCellShift)) {
            std::fprintf(stderr, "datagen: a teleporter lands on a trigger or on blocked ground\n");
            return false;
        }
    }
    const BasicObject* wraith = static_cast<HumanPlayer*>(gPlayerTable[0])->m_wraith;
    const Teleporter* out = TeleporterNear(wraith->m_position, kTeleporterNearStart);
    if (teleporters != kTeleporterCount || pads != kTeleporterCount || !out) {
        std::fprintf(stderr, "datagen: no teleporter pair with one near the Wraith's start\n");
        return false;
    }
    const GateLine* gate = gGateCount == 1 ? gGates[0] : nullptr;
    if (!gate || std::strcmp(gate->m_name, "gate_road") != 0 || gate->BlockerCount() != kGateBlockers ||
        !gate->m_raised) {
        std::fprintf(stderr, "datagen: the gate of four raised blockers is missing\n");
        return false;
    }
    for (const RisingBlocker* b = gate->m_firstBlocker; b; b = b->m_next)
        if (!IsCellBlocked(static_cast<int32_t>(b->m_position[0]) >> kCellShift,
                           static_cast<int32_t>(b->m_position[2]) >> kCellShift) ||
            std::hypot(b->m_position[0] - out->m_destination[0], b->m_position[2] - out->m_destination[2]) >
                kGateNearLanding) {
            std::fprintf(stderr,
                         "datagen: a gate blocker leaves its cell open or stands far from the road\n");
            return false;
        }
    return true;
}

bool VerifyLevelFile(const fs::path& out) {
    ResetLflSettings();
    FILE* f = std::fopen((out / "grids" / "sahara.lfl").c_str(), "r");
    const bool read = f && !ReadLflFile(f, "grids\\sahara.lfl").fatal;
    if (f) std::fclose(f);
    return read && !std::strcmp(gGridFileName, "sahara.grd") &&
           !std::strcmp(gLevel.scriptFile, "sahara.scr") && !std::strcmp(gLevel.polySky, "tempsky") &&
           gMissionSwitches[kSwitchScript] == 1 && gLevel.environment == kEnvironmentDirt &&
           gMissionSwitches[kSwitchImperium] == 1 && gMissionSwitches[kSwitchNatives] == 1 &&
           gMissionSwitches[kSwitchSoldierRate] == 96 && gLevel.soldierBuilding.defenseSquads == 1 &&
           gLevel.soldierBuilding.defensePerSquad == 2 && gLevel.soldierBuilding.attackPerSquad == 3 &&
           gLevel.soldierBuilding.totalKept == 8 && gLevel.initEnergy == 3000 && gLevel.initLives == 3 &&
           gLevel.powerUps[kPowerUpMoney].amount == 500 && gLevel.fogOfWar == 1;
}

// The mission text as the mission start reads it: a line holding CAMPAIGN_RANKING, the ranking on
// the next, then the objectives between OBJECTIVE_BEGIN and OBJECTIVE_END.
bool VerifyMapText(const fs::path& out) {
    char name[kLevelNameBytes] = {};
    FILE* level = std::fopen((out / "grids" / "sahara.lfl").c_str(), "r");
    const int32_t found = level ? ReadLflItem(level, "MAP_TEXT", name, sizeof name) : 0;
    if (level) std::fclose(level);
    // The item keeps the rest of its line; the level file's own reading takes the word.
    if (!found || std::strncmp(name, "sahara.txt", 10) != 0 || std::strcmp(gLevel.mapText, "sahara.txt") != 0)
        return false;
    FILE* f = std::fopen((out / "grids" / gLevel.mapText).c_str(), "r");
    if (!f) return false;
    char line[129];
    int32_t ranking = -1;
    bool rankingFound = false, objectivesFound = false;
    while (std::fgets(line, sizeof line, f))
        if (std::strstr(line, "CAMPAIGN_RANKING")) {
            rankingFound = std::fscanf(f, "%d\n", &ranking) == 1;
            break;
        }
    while (rankingFound && std::fgets(line, sizeof line, f))
        if (std::strstr(line, "OBJECTIVE_BEGIN")) {
            objectivesFound = std::fgets(line, sizeof line, f) && std::strstr(line, "Hold the citadel") &&
                              std::fgets(line, sizeof line, f) && std::strstr(line, "OBJECTIVE_END");
            break;
        }
    std::fclose(f);
    return rankingFound && ranking == 2 && objectivesFound;
}

bool VerifyGridFile(const fs::path& out) {
    const int32_t keptModel = BeginGridCheck();
    ObjectBank::AddPlainPrototype(kKindSceneryProp, 0, 0, false);
    ObjectBank::AddPlainPrototype(kKindSceneryProp, 1, 0, false);
    for (uint8_t kind : {kKindCitadelTurret, kKindEnergyBuilding, kKindKsatDish})
        AddPlainPrototypesForSides(kind, 0, false);
    ObjectBank::AddPlainPrototype(kKindSceneryBuilding, 0, 0, false);
    ObjectBank::AddPlainPrototype(kKindTeleporterPad, 0, 0, false);
    ObjectBank::AddPrototype(kKindTeleporter, 0, new Teleporter(), [](const BasicObject* p) -> BasicObject* {
        return new Teleporter(static_cast<const Teleporter*>(p));
    });
    constexpr float kBlockerExtents[3] = {200.0f, 300.0f, 60.0f};
    ObjectBank::AddPrototype(kKindRisingBlocker, 0,
                             new RisingBlocker(kBlockerExtents, 300.0f, nullptr, 0, nullptr),
                             [](const BasicObject* p) -> BasicObject* {
                                 return new RisingBlocker(static_cast<const RisingBlocker*>(p));
                             });

    const fs::path grid = out / "grids" / "sahara.grd";
    FILE* f = std::fopen(grid.c_str(), "rb");
    MissionFileResult fatal;
    const int32_t loaded = f ? ReadSlkFile(f, grid.c_str(), &fatal) : 0;
    const int32_t slots = f ? CountSlkSlotsIn(f, grid.c_str(), &fatal) : 0;
    if (f) std::fclose(f);
    auto* human = static_cast<HumanPlayer*>(gPlayerTable[0]);
    const bool ok =
        loaded == 1 && slots == 1 && gCitadelCount == 3 && gCitadelLayouts[0].hardPoints == 3 &&
        gCitadelTable[1]->m_owner == gPlayerTable[4] && CountObjects(4) == 10 && CountLedUnits(4) == 5 &&
        CountObjects(0) == 2 + kGateBlockers && CountObjects(kSideNatives) == 2 + 2 * kTeleporterCount &&
        human->m_wraith && HumanCitadelFurnished() && TurretWatchesCitadel() && PadNearCitadel() &&
        StartOutOfReach() && gMovementPathCount == 1 && gMovementPaths[0]->pointCount == 3 &&
        gTerrainCols == kTerrainSize && UnitsStandFree() && BasesPartedAndJoined() && TeleportersAndGateFit();

    EndGridCheck(keptModel);
    return ok;
}

} // namespace

bool WriteText(const fs::path& path, const std::string& text) {
    std::error_code made;
    fs::create_directories(path.parent_path(), made);
    std::ofstream file(path, std::ios::binary);
    file << text;
    file.close();
    if (!file) std::fprintf(stderr, "datagen: could not write %s\n", path.c_str());
    return static_cast<bool>(file);
}

std::vector<fs::path> LevelFiles(const fs::path& out) {
    std::vector<fs::path> levels;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(out / "grids", ec))
        if (e.is_regular_file() && strcasecmp(e.path().extension().c_str(), ".lfl") == 0)
            levels.push_back(e.path());
    std::sort(levels.begin(), levels.end());
    return levels;
}

std::vector<uint8_t> SampleTerrain(const fs::path& out) {
    const std::vector<uint8_t> grid = ReadAll(out / "grids" / "sahara.grd");
    const std::string head(grid.begin(), grid.begin() + static_cast<long>(std::min<size_t>(grid.size(), 64)));
    int32_t terrainAt = 0, slotsAt = 0;
    if (std::sscanf(head.c_str(), "RORIR 1.0\nterrain %d\nslots %d", &terrainAt, &slotsAt) != 2 ||
        terrainAt <= 0 || slotsAt <= terrainAt || static_cast<size_t>(slotsAt) > grid.size()) {
        std::fprintf(stderr, "datagen: no terrain in the sample grid file under %s\n", out.c_str());
        return {};
    }
    return std::vector<uint8_t>(grid.begin() + terrainAt, grid.begin() + slotsAt);
}

// Header offsets are written with a fixed width so the header's length is known before them.
std::string GridFile(const std::vector<uint8_t>& terrain, const std::string& text) {
    constexpr int32_t kHeaderBytes = 46; // the three lines with ten-digit offsets
    char header[64];
    std::snprintf(header, sizeof header, "RORIR 1.0\nterrain %010d\nslots %010d\n", kHeaderBytes,
                  kHeaderBytes + static_cast<int32_t>(terrain.size()));
    std::string bytes(header, kHeaderBytes);
    bytes.append(terrain.begin(), terrain.end());
    return bytes + text;
}

int32_t ReadGridFile(const fs::path& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    MissionFileResult fatal;
    const int32_t read = f ? ReadSlkFile(f, path.c_str(), &fatal) : 0;
    if (f) std::fclose(f);
    return read;
}

bool UnitsStandFree() {
    auto freeAt = [](const BasicObject* o) {
        return !IsCellBlocked(static_cast<int32_t>(o->m_position[0]) >> kCellShift,
                              static_cast<int32_t>(o->m_position[2]) >> kCellShift);
    };
    for (Player* side : gPlayerTable) {
        if (!side) continue;
        for (const BasicObject* o = side->m_units.m_sideNext; o; o = o->m_sideNext)
            if (!freeAt(o)) {
                std::fprintf(stderr, "datagen: a unit of kind %d stands on a blocked cell at %.0f, %.0f\n",
                             o->m_kind, o->m_position[0], o->m_position[2]);
                return false;
            }
    }
    const auto* human = static_cast<HumanPlayer*>(gPlayerTable[0]);
    if (human->m_wraith && !freeAt(human->m_wraith)) {
        std::fprintf(stderr, "datagen: the Wraith starts on a blocked cell\n");
        return false;
    }
    return true;
}

int32_t BeginGridCheck() {
    InitAngleTables();
    InitTextureManager();
    ResetModelBitmapCache();
    const int32_t keptModel = gFallbackStatRecord.m_base[kStatModel];
    gFallbackStatRecord.m_base[kStatModel] = 0;
    CreateSides();
    for (int32_t i = 0; i < kStartSlotCount; ++i) gStartSlotSide[i] = -1;
    for (int32_t side : {0, 4, static_cast<int32_t>(kSideNatives)}) {
        gStartSlotSide[side] = side;
        gPlayerTable[side]->SetActive();
    }
    InitUnitStats();
    AddPlainPrototypesForSides(kKindWraith, 0, true);
    AddPlainPrototypesForSides(kKindAITank, kFlagUnit, true);
    AddPlainPrototypesForSides(kKindSoldier, kFlagUnit, true);
    ObjectBank::AddPlainPrototype(kKindTurret, 0, 0, false);
    ObjectBank::AddPlainPrototype(kKindSamSite, 0, 0, false);
    ObjectBank::AddPlainPrototype(kKindSoldierGenerator, 0, 0, false);
    return keptModel;
}

void EndGridCheck(int32_t keptModel) {
    FreeGridTables();
    FreeTerrain();
    // The models the objects are made of name their bitmaps in the cache.
    FreeModelBitmapCache();
    FreeTextureManager();
    for (Player*& side : gPlayerTable) {
        side->ClearMission();
        for (BasicObject* head : {&side->m_otherMovers, &side->m_units, &side->m_statics})
            while (head->m_sideNext) delete head->m_sideNext;
        delete side;
        side = nullptr;
    }
    ObjectBank::FreeAll();
    gFallbackStatRecord.m_base[kStatModel] = keptModel;
}

bool AddLevel(PackWriter& pack, const fs::path& out) {
    const std::vector<uint8_t> terrain = MakeTerrainSection(pack, out);
    const std::string hudLevel = HudTestLevelText();
    return !terrain.empty() && WriteText(out / "grids" / "sahara.lfl", kLevelText) &&
           WriteText(out / "grids" / "sahara.grd", GridFile(terrain, kGridText)) &&
           WriteText(out / "grids" / "hudtest.lfl", hudLevel) &&
           WriteText(out / "grids" / "hudtest.grd", GridFile(terrain, kHudTestGridText)) &&
           WriteText(out / "grids" / "sahara.txt", kMapText) &&
           WriteText(out / "grids" / "hudtest.txt", kHudTestMapText);
}

bool VerifyLevel(const fs::path& out) {
    if (!VerifyLevelFile(out)) {
        std::fprintf(stderr, "datagen: the level file does not read back\n");
        return false;
    }
    if (!VerifyMapText(out)) {
        std::fprintf(stderr, "datagen: the mission text does not read back\n");
        return false;
    }
    const fs::path keep = fs::current_path();
    fs::current_path(out); // the terrain finds its tile pack from the data folder
    const bool grid = VerifyGridFile(out);
    fs::current_path(keep);
    if (!grid) std::fprintf(stderr, "datagen: the grid file does not read back\n");
    return grid;
}
