#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "render/PolygonRecord.h"

// The text file every campaign is drawn from ("fonts\\campaign.cfg"): the galaxy, system and planet
// names, the planet textures and the levels the missions use, each level with its map text (ranking,
// description, spy reports). Loading also shuffles everything a new campaign takes in order, so each
// new campaign comes out different. The tables live from LoadCampaignConfig to FreeCampaignConfig.
//
// Every table stops at its capacity, and what a file leaves out takes a default: a missing section
// or too few names give numbered names, too few textures the default texture, too few levels copies
// of the first one. Only a missing file or a list without a level refuses the configuration.

constexpr int32_t kCampaignLevelCount = 20; // the missions (planets) of a campaign
constexpr int32_t kCampaignSystemCount = 7;
constexpr int32_t kCampaignRankingCount = 7; // rankings 0 to 6; 0 is never used
constexpr int32_t kCampaignTableCapacity = 50;
constexpr int32_t kCampaignNameCapacity = 49; // a name section's END line took the fiftieth place
constexpr int32_t kSystemPictureCount = 10;
constexpr int32_t kConfigLineLimit = 127; // characters kept of a line
constexpr int32_t kSpyReportCapacity = 10;
constexpr int32_t kSpyTextBytes = 1024;
constexpr int32_t kSpyTextJoinLimit = 891; // a report takes no further line once this long
constexpr int32_t kLevelDescriptionBytes = 2512;
constexpr int32_t kLevelFileNameBytes = 128;
constexpr int32_t kDefaultRanking = 3;
constexpr int32_t kDefaultSpyLevel = 2;

// One spy report; a planet keeps the same 1040-byte block (only the text comes from here).
struct SpyReport {
    char text[kSpyTextBytes];
    int32_t sent;
    int32_t available;
    int32_t level;
    int32_t cost;
};
static_assert(sizeof(SpyReport) == 1040);

struct LevelInfo {
    char description[kLevelDescriptionBytes] = {};
    char fileName[kLevelFileNameBytes] = {};
    int32_t ranking = kDefaultRanking;
    std::vector<SpyReport> spyReports; // at most kSpyReportCapacity
    std::string probeReport;           // the earlier build's probe report, read beside the spy reports
};

// A planet texture slot: the image the planet's faces sample. The pixels belong to the bitmap
// manager; null when the file could not be loaded.
using PlanetTexture = TextureImage;

// Missions the campaign takes of each ranking, 0 to 6.
extern const int32_t kMissionsPerRanking[kCampaignRankingCount];

// Reads "fonts\\campaign.cfg" and builds every table (levels: 20, systems: 7). 1 when built; 0 when
// the file cannot be opened or lists no level (nothing is built then).
int32_t LoadCampaignConfig(int32_t wantedLevels, int32_t wantedSystems);
// The same over an open text stream (the tests and the fuzz target come in here).
int32_t ReadCampaignConfig(std::FILE* file, int32_t wantedLevels, int32_t wantedSystems);
int32_t FreeCampaignConfig();
bool CampaignConfigLoaded();

// A map text (the level's second text file) over an open text stream into the level.
void ReadLevelMapText(std::FILE* file, LevelInfo* level);
// One line of a configuration or map text: at most kConfigLineLimit characters kept (the rest of a
// longer line is passed over), the line end (LF or CR LF) dropped. False at the end of the file.
bool ReadConfigLine(std::FILE* file, std::string* line);

// The shuffle every campaign draw uses: 2n swaps among the first n - 1 entries (the last never moves).
void ShuffleList(int32_t* list, int32_t count);

// Lookups of a new campaign; an index outside the tables gives the first entry (or null).
const char* RandomGalaxyName();
const char* SystemName(int32_t position);
const char* PlanetName(int32_t position);
int32_t TextureOrder(int32_t position);
PlanetTexture* TextureBitmap(int32_t slot);      // painted by the planets' flags
PlanetTexture* CleanTextureBitmap(int32_t slot); // the texture as loaded
int32_t SystemPicture(int32_t position);
const LevelInfo* LevelForPlanet(int32_t planet);
int32_t PlanetsInSystem(int32_t system);
int32_t CampaignLevelInfoCount();
const LevelInfo* CampaignLevelInfo(int32_t index);
// The level indices of a ranking group, in their shuffled order.
const std::vector<int32_t>& RankingGroup(int32_t ranking);
