// The campaign configuration over an arbitrary "fonts\campaign.cfg", whose bytes also serve as the
// map text of the one level it may name: every table stays inside its capacity, every text ends
// inside its field, and a campaign drawn from what was read writes a file that reads back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "frontend/Campaign.h"
#include "frontend/CampaignConfig.h"
#include "frontend/CampaignFiles.h"
#include "platform/fs/GameFs.h"

namespace {

// Empty until UseOwnFolder has run; that is its test for having been set up already.
std::string gFolder;

// Runs from atexit, where an escaping exception would end the process, hence the overload that
// reports through an error code.
void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
}

// One folder serves the whole process, and each input overwrites the files in it. mkdtemp fills in
// the X's in place, so the pattern has to be a writable array.
void UseOwnFolder() {
    if (!gFolder.empty()) return;
    char pattern[] = "/tmp/halvoren-fuzz-campaign-cfg-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    gFolder = pattern;
    std::filesystem::create_directories(gFolder + "/fonts");
    std::filesystem::create_directories(gFolder + "/grids");
    plat::Fs().SetRoot(gFolder);
    std::atexit(RemoveFolder);
}

void WriteFile(const std::string& path, const void* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

// Aborts in every build, unlike assert, which NDEBUG removes.
void Check(bool condition) {
    if (!condition) std::abort();
}

// The search stops at the field's size, so a text that fills its field without a zero fails: in 4
// bytes "abc" passes and "abcd" does not.
bool Terminated(const char* text, size_t size) {
    return std::memchr(text, 0, size) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UseOwnFolder();
    WriteFile(gFolder + "/fonts/campaign.cfg", data, size);
    const char level[] = "title\nMAP_TEXT: map.txt\nEND_LFL_FILE\n";
    // The size leaves out the literal's closing zero, so the file holds text alone.
    WriteFile(gFolder + "/grids/level.lfl", level, sizeof level - 1);
    WriteFile(gFolder + "/grids/map.txt", data, size);
    // A refused configuration must also leave none marked as loaded.
    if (!LoadCampaignConfig(kCampaignLevelCount, kCampaignSystemCount)) {
        Check(!CampaignConfigLoaded());
        return 0;
    }
    const int32_t levels = CampaignLevelInfoCount();
    Check(levels >= 1 && levels <= kCampaignTableCapacity);
    for (int32_t i = 0; i < levels; ++i) {
        const LevelInfo* info = CampaignLevelInfo(i);
        Check(Terminated(info->description, sizeof info->description));
        Check(Terminated(info->fileName, sizeof info->fileName));
        Check(info->spyReports.size() <= static_cast<size_t>(kSpyReportCapacity));
        for (const SpyReport& report : info->spyReports) Check(Terminated(report.text, sizeof report.text));
    }
    for (int32_t r = 0; r < kCampaignRankingCount; ++r) {
        Check(RankingGroup(r).size() <= static_cast<size_t>(kCampaignTableCapacity) + kMissionsPerRanking[r]);
        // Rankings hold indices into the level table: with 3 levels only 0 to 2 pass.
        for (int32_t index : RankingGroup(r)) Check(index >= 0 && index < levels);
    }
    NewCampaign();
    Check(gCampaign && gCampaign->systems.size() == static_cast<size_t>(kCampaignSystemCount));
    const std::vector<uint8_t> bytes = EncodeCampaign();
    Check(DecodeCampaign(bytes.data(), bytes.size()) == 1);
    // Encoding what was just decoded and comparing bytes shows up any written field that the
    // reader drops or alters.
    Check(EncodeCampaign() == bytes);
    FreeCampaign();
    FreeCampaignConfig();
    return 0;
}
