/*
 * Reads the campaign configuration into one set of tables, gConfig, and answers lookups from it.
 * LoadCampaignConfig shuffles the planet counts and opens the file; ReadCampaignConfig goes
 * through its sections, fills short lists with defaults and draws a random order for each. Each
 * listed level also has its own level file and map text read, whose ranking decides which planets
 * it can be given to. The lookups turn a system or planet position into a name, texture, picture
 * or level through the shuffled orders, and they give fallbacks until a load has succeeded.
 */
#include "frontend/CampaignConfig.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "frame/Bitmaps.h"
#include "frame/DebugPrint.h"
#include "frame/GameFile.h"
#include "frame/TextCopy.h"
#include "frontend/CampaignForms.h"
#include "frontend/CampaignPaths.h"
#include "mission/LevelFile.h"
#include "platform/fs/GameFs.h"
#include "platform/process/CrtRandom.h"

// Planets are numbered through all systems and take rankings in this order: 0 to 2 get ranking 1,
// 3 to 5 ranking 2, 6 to 11 ranking 3, 12 to 16 ranking 4, 17 and 18 ranking 5, and 19 ranking 6.
// The sum of 20 equals that of gPlanetsPerSystem, so a change to one needs a change to the other.
const int32_t kMissionsPerRanking[kCampaignRankingCount] = {0, 3, 3, 6, 5, 2, 1};

namespace {

const char* const kDefaultTexture = "alien0";
const char* const kDefaultGalaxyName = "UNCHARTED GALAXY";
const char* const kDefaultSpyText = "Default Spy Info";
const char* const kDefaultProbeText = "Default Probe Info";
const char* const kDefaultDescription = "Default Planet Description";
constexpr int32_t kPictureSwaps = 20;
constexpr int32_t kPictureShuffled = 9; // the tenth picture never moves

// The planets of each system, without its star. Entries 1 to 4 are shuffled at every load, and the
// shuffles build on one another for as long as the program runs.
int32_t gPlanetsPerSystem[kCampaignSystemCount] = {3, 3, 3, 4, 3, 3, 1};

// Everything one load produces. Names and LevelInfo pointers given out by the lookups belong to
// these tables and end when FreeCampaignConfig or the next read replaces them.
struct ConfigTables {
    bool loaded = false;
    int32_t wantedLevels = 0;
    int32_t wantedSystems = 0;
    std::vector<std::string> galaxyNames;
    std::vector<std::string> systemNames;
    std::vector<std::string> planetNames;
    std::vector<int32_t> systemOrder;
    std::vector<int32_t> planetOrder;
    PlanetTexture texturesA[kCampaignTableCapacity] = {};
    // Filled from the same files as texturesA, slot by slot, by a load of its own.
    PlanetTexture texturesB[kCampaignTableCapacity] = {};
    int32_t textureCount = 0;
    std::vector<int32_t> textureOrder;
    std::vector<std::unique_ptr<LevelInfo>> levels;
    // Positions in levels, by ranking; they have to be rebuilt when levels changes.
    std::vector<int32_t> groups[kCampaignRankingCount];
    int32_t systemPictures[kSystemPictureCount] = {};
    // Tell a section that was missing from one that was there, so that defaults and orders are not
    // drawn a second time.
    bool seenSystems = false, seenPlanets = false, seenTextures = false;
};
ConfigTables gConfig;

// A keyword counts wherever it stands in the line, so blanks before it or text after it do not
// hide it.
bool Contains(const std::string& line, const char* keyword) {
    return line.find(keyword) != std::string::npos;
}

std::vector<int32_t> ShuffledOrder(int32_t count) {
    std::vector<int32_t> order(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) order[static_cast<size_t>(i)] = i;
    ShuffleList(order.data(), count);
    return order;
}

// The entries of a section: every line up to the one holding its END keyword, or the file's end.
std::vector<std::string> ReadSection(std::FILE* file, const char* endKeyword, size_t capacity) {
    std::vector<std::string> entries;
    std::string line;
    // Reading goes on after the list is full, so that the surplus lines are used up here and the
    // caller does not search them for section keywords.
    while (ReadConfigLine(file, &line) && !Contains(line, endKeyword))
        if (entries.size() < capacity) entries.push_back(line);
    return entries;
}

// Tops the list up with numbered names, then draws its order. With two names read and seven
// wanted, the pattern "System %d" adds System 2 to System 6. When there are more names than
// wanted, all of them take part in the shuffle, so the order also decides which are used.
void FillNames(std::vector<std::string>* names, std::vector<int32_t>* order, int32_t wanted,
               const char* pattern) {
    char numbered[32];
    while (static_cast<int32_t>(names->size()) < std::min(wanted, kCampaignTableCapacity)) {
        std::snprintf(numbered, sizeof numbered, pattern, static_cast<int>(names->size()));
        names->push_back(numbered);
    }
    *order = ShuffledOrder(static_cast<int32_t>(names->size()));
}

void LoadTextureSlot(const std::string& name) {
    const std::string path = BareNamePath("bitmaps\\planettex\\", name.c_str(), ".bmp");
    // The slot is used up even when the file does not load, and then holds a 0 by 0 texture with
    // null pixels. The callers check the capacity before they call.
    const int32_t slot = gConfig.textureCount++;
    for (PlanetTexture* table : {gConfig.texturesA, gConfig.texturesB}) {
        BitmapInfo info{};
        table[slot] = PlanetTexture{0, 0, nullptr};
        // PlanetTexture keeps its sizes in 16 bits and has no pitch, so a larger bitmap or one
        // with padded rows is treated as missing.
        if (!path.empty() && LoadBitmapFile(&info, path.c_str()) && info.m_width <= INT16_MAX &&
            info.m_height <= INT16_MAX && info.m_pitch == info.m_width)
            table[slot] = PlanetTexture{static_cast<int16_t>(info.m_width),
                                        static_cast<int16_t>(info.m_height), info.m_pixels};
    }
}

void ReadTextures(std::FILE* file) {
    gConfig.textureCount = 0;
    gConfig.seenTextures = true;
    // A section whose first line is already its END line still gives one (missing) texture.
    std::string line;
    bool first = true;
    while (ReadConfigLine(file, &line)) {
        const bool end = Contains(line, "TEXTURES_END");
        if (end && !first) break;
        if (gConfig.textureCount < kCampaignTableCapacity) LoadTextureSlot(line);
        first = false;
        if (end) break;
    }
    while (gConfig.textureCount < std::min(gConfig.wantedLevels, kCampaignTableCapacity))
        LoadTextureSlot(kDefaultTexture);
    gConfig.textureOrder = ShuffledOrder(gConfig.textureCount);
}

// The level's map text: named by the level file's MAP_TEXT, read from the grids folder. A level
// without one keeps the defaults.
void ReadLevelInfo(LevelInfo* level) {
    // The defaults go in first, so that each early return below leaves a complete level. Once the
    // map text opens, ReadLevelMapText drops the default spy report, ranking and description; only
    // the default probe report stays when the text has none.
    level->ranking = kDefaultRanking;
    level->spyReports.assign(1, SpyReport{});
    CopyTextInto(level->spyReports[0].text, kDefaultSpyText);
    level->spyReports[0].level = kDefaultSpyLevel;
    level->probeReport = MapTextsHoldProbeReports() ? kDefaultProbeText : "";
    CopyTextInto(level->description, kDefaultDescription);
    const std::string levelPath = LevelFilePath(level->fileName);
    if (levelPath.empty()) return;
    std::FILE* levelFile = plat::Fs().Open(levelPath, "r");
    if (!levelFile) return;
    char mapText[kLevelFileNameBytes] = {};
    const int32_t found = ReadLflItem(levelFile, "MAP_TEXT", mapText, sizeof mapText);
    std::fclose(levelFile);
    // The value can still end in CR or LF, which must go before it becomes part of a path.
    size_t length = std::strlen(mapText);
    while (length > 0 && (mapText[length - 1] == '\n' || mapText[length - 1] == '\r')) mapText[--length] = 0;
    const std::string textPath = SubFolderNamePath("grids\\", mapText);
    if (!found || textPath.empty()) return;
    std::FILE* text = plat::Fs().Open(textPath, "r");
    if (!text) return;
    ReadLevelMapText(text, level);
    std::fclose(text);
}

// The level's position in the list is the index the ranking groups store. Each LevelInfo has its
// own allocation, so pointers to it stay good while the list grows.
void AddLevel(const char* fileName) {
    auto level = std::make_unique<LevelInfo>();
    CopyTextInto(level->fileName, fileName);
    ReadLevelInfo(level.get());
    gConfig.levels.push_back(std::move(level));
}

// Sorts the levels into one shuffled list per ranking, each at least as long as the number of
// planets that draw from it. It needs at least one level, since an empty group falls back to index
// 0. A level whose ranking is outside the table joins no group.
void BuildRankingGroups() {
    for (int32_t r = 0; r < kCampaignRankingCount; ++r) {
        std::vector<int32_t>& group = gConfig.groups[r];
        group.clear();
        for (size_t i = 0; i < gConfig.levels.size(); ++i)
            if (gConfig.levels[i]->ranking == r && group.size() < kCampaignTableCapacity)
                group.push_back(static_cast<int32_t>(i));
        // A needed group is padded with its first level: for ranking 3, which needs six, levels 4
        // and 9 become 4, 9, 4, 4, 4, 4. The same mission can therefore appear on several planets.
        if (group.empty() && kMissionsPerRanking[r] > 0) group.push_back(0);
        while (static_cast<int32_t>(group.size()) < kMissionsPerRanking[r]) group.push_back(group.front());
        ShuffleList(group.data(), static_cast<int32_t>(group.size()));
    }
}

void ReadLevels(std::FILE* file) {
    gConfig.levels.clear();
    for (const std::string& name : ReadSection(file, "LEVELINFOS_END", kCampaignTableCapacity)) {
        // A level is a file of the levels' folder: any other name is no level of this campaign.
        if (!IsBareFileName(name.c_str()) || name.size() >= static_cast<size_t>(kLevelFileNameBytes)) {
            DebugPrint("The campaign configuration's level \"%s\" is not a level file's name: left out\n",
                       name.c_str());
            continue;
        }
        AddLevel(name.c_str());
    }
    // The list stays empty here, and ReadCampaignConfig then fails the whole load.
    if (gConfig.levels.empty()) return;
    const std::string first = gConfig.levels.front()->fileName;
    // Too short a list is filled with further copies of its first level, before the groups are
    // built so that the copies are in them.
    while (static_cast<int32_t>(gConfig.levels.size()) <
           std::min(gConfig.wantedLevels, kCampaignTableCapacity))
        AddLevel(first.c_str());
    BuildRankingGroups();
}

void ShuffleSystemPictures() {
    for (int32_t i = 0; i < kSystemPictureCount; ++i) gConfig.systemPictures[i] = i + 1;
    for (int32_t n = 0; n < kPictureSwaps; ++n) {
        const int32_t d = plat::CrtRand() % kPictureShuffled;
        int32_t e = plat::CrtRand() % kPictureShuffled;
        // Equal draws move on to the next place, so each round swaps two different pictures: 8 and
        // 8 become 8 and 0.
        if (e == d) e = (d + 1) % kPictureShuffled;
        std::swap(gConfig.systemPictures[d], gConfig.systemPictures[e]);
    }
}

} // namespace

// False comes only when the file is at its end before any character; an empty line gives true and
// an empty string. The part of a line beyond the limit is read and dropped, so the next call
// starts on the next line.
bool ReadConfigLine(std::FILE* file, std::string* line) {
    line->clear();
    int c = std::fgetc(file);
    if (c == EOF) return false;
    for (; c != EOF && c != '\n'; c = std::fgetc(file))
        if (static_cast<int32_t>(line->size()) < kConfigLineLimit + 1) line->push_back(static_cast<char>(c));
    // A CR kept from a CR LF pair is part of the line end, not of the text.
    if (c == '\n' && !line->empty() && line->back() == '\r') line->pop_back();
    if (static_cast<int32_t>(line->size()) > kConfigLineLimit) line->resize(kConfigLineLimit);
    return true;
}

void ShuffleList(int32_t* list, int32_t count) {
    if (!list || count < 2) return;
    // Both draws stay below count - 1, so the last entry keeps its place: of five entries only the
    // first four are mixed, and a list of two stays as it is.
    const int32_t span = count - 1;
    for (int32_t n = 0; n < 2 * count; ++n) {
        const int32_t i = plat::CrtRand() % span;
        int32_t j = plat::CrtRand() % span;
        if (j == i) j = (i + 1) % span;
        std::swap(list[i], list[j]);
    }
}

void ReadLevelMapText(std::FILE* file, LevelInfo* level) {
    // From here on the reports come from the text alone; a text without a SPYINFO section leaves
    // the level with none.
    level->spyReports.clear();
    bool sawRanking = false, sawDescription = false;
    std::string line;
    while (ReadConfigLine(file, &line)) {
        if (Contains(line, "CAMPAIGN_RANKING")) {
            int value = 0;
            // The number stands after the keyword's line. The blank in the format also skips the
            // line end behind it, so the next ReadConfigLine starts at the following text.
            if (std::fscanf(file, "%d ", &value) == 1) {
                level->ranking = value;
                sawRanking = true;
            }
        } else if (Contains(line, "SPYINFO_BEGIN")) {
            SpyReport report{};
            int value = 0;
            if (std::fscanf(file, "%d ", &value) == 1) report.level = value;
            size_t used = 0;
            while (ReadConfigLine(file, &line) && !Contains(line, "SPYINFO_END")) {
                // A full report still reads on to its END line, so its remaining lines are not
                // taken for keywords.
                if (used >= static_cast<size_t>(kSpyTextJoinLimit)) continue;
                line.push_back('\n');
                used += CopyTextInto(report.text + used, sizeof report.text - used, line.c_str());
            }
            if (level->spyReports.size() < kSpyReportCapacity) level->spyReports.push_back(report);
        } else if (MapTextsHoldProbeReports() && Contains(line, "PROBEINFO_BEGIN")) {
            std::string text;
            while (ReadConfigLine(file, &line) && !Contains(line, "PROBEINFO_END"))
                if (text.size() < static_cast<size_t>(kSpyTextJoinLimit)) text += line + '\n';
            level->probeReport = text;
        } else if (Contains(line, "DESCRIPTION_BEGIN")) {
            // Everything up to DESCRIPTION_END, of which the field keeps what it holds.
            static const char kEnd[] = "DESCRIPTION_END";
            constexpr size_t kEndLength = sizeof kEnd - 1;
            constexpr size_t kKept = kLevelDescriptionBytes - 1;
            std::string text, tail;
            size_t count = 0;
            // Read by character because the END word may stand in the middle of a line; tail holds
            // the last 15 characters to compare with it.
            for (int c; (c = std::fgetc(file)) != EOF;) {
                ++count;
                if (text.size() < kKept + kEndLength) text.push_back(static_cast<char>(c));
                tail.push_back(static_cast<char>(c));
                if (tail.size() > kEndLength) tail.erase(0, 1);
                if (tail == kEnd) {
                    // Cuts the END word off again: "Cold", a line end and DESCRIPTION_END are 20
                    // characters, of which 5 stay. Without an END word the description runs to the
                    // end of the file.
                    text.resize(std::min(text.size(), count - kEndLength));
                    ReadConfigLine(file, &line); // the rest of the END line
                    break;
                }
            }
            CopyTextInto(level->description, text.c_str());
            sawDescription = true;
        }
    }
    // A map text without a ranking or a description: the middle ranking and no description.
    if (!sawRanking) level->ranking = kDefaultRanking;
    if (!sawDescription) level->description[0] = 0;
}

// Reads from an open file, which the caller closes. The sections may come in any order, and a
// repeated one replaces the earlier. The old tables are cleared first, so after a failure nothing
// is loaded.
int32_t ReadCampaignConfig(std::FILE* file, int32_t wantedLevels, int32_t wantedSystems) {
    FreeCampaignConfig();
    if (!file) return 0;
    // Stored before the loop because ReadLevels and ReadTextures take the wanted number from here.
    gConfig.wantedLevels = wantedLevels;
    gConfig.wantedSystems = wantedSystems;
    std::string line;
    while (ReadConfigLine(file, &line)) {
        if (Contains(line, "LEVELINFOS_BEGIN")) {
            ReadLevels(file);
        } else if (Contains(line, "GALAXYNAMES_BEGIN")) {
            gConfig.galaxyNames = ReadSection(file, "GALAXYNAMES_END", kCampaignNameCapacity);
        } else if (Contains(line, "SYSTEMNAMES_BEGIN")) {
            gConfig.systemNames = ReadSection(file, "SYSTEMNAMES_END", kCampaignNameCapacity);
            FillNames(&gConfig.systemNames, &gConfig.systemOrder, wantedSystems, "System %d");
            gConfig.seenSystems = true;
        } else if (Contains(line, "PLANETNAMES_BEGIN")) {
            gConfig.planetNames = ReadSection(file, "PLANETNAMES_END", kCampaignNameCapacity);
            FillNames(&gConfig.planetNames, &gConfig.planetOrder, wantedLevels, "PLANET %d");
            gConfig.seenPlanets = true;
        } else if (Contains(line, "TEXTURES_BEGIN")) {
            ReadTextures(file);
        }
    }
    if (gConfig.levels.empty()) {
        DebugPrint("The campaign configuration lists no level\n");
        FreeCampaignConfig();
        return 0;
    }
    // A section the file leaves out is drawn as if it were there and empty.
    if (!gConfig.seenSystems)
        FillNames(&gConfig.systemNames, &gConfig.systemOrder, wantedSystems, "System %d");
    if (!gConfig.seenPlanets)
        FillNames(&gConfig.planetNames, &gConfig.planetOrder, wantedLevels, "PLANET %d");
    if (!gConfig.seenTextures) {
        while (gConfig.textureCount < std::min(wantedLevels, kCampaignTableCapacity))
            LoadTextureSlot(kDefaultTexture);
        gConfig.textureOrder = ShuffledOrder(gConfig.textureCount);
    }
    ShuffleSystemPictures();
    // Set last, so CampaignConfigLoaded is true only after a complete read.
    gConfig.loaded = true;
    return 1;
}

int32_t LoadCampaignConfig(int32_t wantedLevels, int32_t wantedSystems) {
    // With seven systems wanted, five counts from entry 1 go in, and ShuffleList leaves the last
    // of them in place. The system with four planets therefore moves among systems 1 to 4, while
    // systems 0, 5 and 6 keep their counts. This happens before the file is opened, so a failed
    // load shuffles too.
    if (wantedSystems - 2 > 1)
        ShuffleList(gPlanetsPerSystem + 1, std::min(wantedSystems, kCampaignSystemCount) - 2);
    std::FILE* file = plat::Fs().Open(CampaignConfigPath(), "r");
    if (!file) {
        FreeCampaignConfig();
        return 0;
    }
    const int32_t read = ReadCampaignConfig(file, wantedLevels, wantedSystems);
    std::fclose(file);
    return read;
}

int32_t FreeCampaignConfig() {
    // gPlanetsPerSystem is not part of the tables and keeps its shuffled order.
    gConfig = ConfigTables{};
    return 1;
}

bool CampaignConfigLoaded() {
    return gConfig.loaded;
}

// A random number is drawn only when the file gave names; the default name uses none.
const char* RandomGalaxyName() {
    if (gConfig.galaxyNames.empty()) return kDefaultGalaxyName;
    return gConfig.galaxyNames[static_cast<size_t>(plat::CrtRand()) % gConfig.galaxyNames.size()].c_str();
}

namespace {
// The entry at a position of a shuffled order, or the first entry for a position outside it.
int32_t Ordered(const std::vector<int32_t>& order, int32_t position) {
    // With nothing loaded the index is 0, which NameAt turns into an empty string.
    if (order.empty()) return 0;
    return position >= 0 && static_cast<size_t>(position) < order.size()
               ? order[static_cast<size_t>(position)]
               : order.front();
}
const char* NameAt(const std::vector<std::string>& names, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)].c_str()
                                                                   : "";
}
} // namespace

const char* SystemName(int32_t position) {
    return NameAt(gConfig.systemNames, Ordered(gConfig.systemOrder, position));
}

const char* PlanetName(int32_t position) {
    return NameAt(gConfig.planetNames, Ordered(gConfig.planetOrder, position));
}

// Gives a slot number for TextureBitmap and CleanTextureBitmap, not a bitmap.
int32_t TextureOrder(int32_t position) {
    return Ordered(gConfig.textureOrder, position);
}

// A valid slot can still have null pixels when its file did not load, so a caller has to check
// both the pointer and its pixels.
PlanetTexture* TextureBitmap(int32_t slot) {
    return slot >= 0 && slot < gConfig.textureCount ? &gConfig.texturesA[slot] : nullptr;
}

PlanetTexture* CleanTextureBitmap(int32_t slot) {
    return slot >= 0 && slot < gConfig.textureCount ? &gConfig.texturesB[slot] : nullptr;
}

int32_t SystemPicture(int32_t position) {
    // The second remainder brings negative positions into range: -1 gives the last picture.
    const int32_t i = ((position % kSystemPictureCount) + kSystemPictureCount) % kSystemPictureCount;
    return gConfig.systemPictures[i];
}

// Walks the rankings until the planet's number falls within one, then takes its place in that
// group. Planet 7 passes six places in rankings 1 and 2 and gets entry 1 of ranking 3. Numbers
// past the last place get the first level; null comes only when no levels are loaded.
const LevelInfo* LevelForPlanet(int32_t planet) {
    if (gConfig.levels.empty()) return nullptr;
    int32_t before = 0;
    for (int32_t r = 0; r < kCampaignRankingCount; ++r) {
        if (planet < before + kMissionsPerRanking[r]) {
            const std::vector<int32_t>& group = gConfig.groups[r];
            const size_t at = static_cast<size_t>(std::max(0, planet - before));
            const int32_t index = at < group.size() ? group[at] : 0;
            return gConfig.levels[static_cast<size_t>(index)].get();
        }
        before += kMissionsPerRanking[r];
    }
    return gConfig.levels.front().get();
}

int32_t PlanetsInSystem(int32_t system) {
    return system >= 0 && system < kCampaignSystemCount ? gPlanetsPerSystem[system] : 0;
}

int32_t CampaignLevelInfoCount() {
    return static_cast<int32_t>(gConfig.levels.size());
}

const LevelInfo* CampaignLevelInfo(int32_t index) {
    return index >= 0 && index < CampaignLevelInfoCount() ? gConfig.levels[static_cast<size_t>(index)].get()
                                                          : nullptr;
}

const std::vector<int32_t>& RankingGroup(int32_t ranking) {
    // Gives the returned reference something lasting to refer to when the ranking is out of range.
    static const std::vector<int32_t> kNone;
    return ranking >= 0 && ranking < kCampaignRankingCount ? gConfig.groups[ranking] : kNone;
}
