// The campaign's road (CampaignRoad.h) in a real window: the program on the SDL backend on an X
// server of the test's own, from "gotocampaign" with the universe's seed fixed, the road played by its
// timeline on the program's stepped clock and every frame handed to the test. The frames show the
// map's system view with its planets turning, and the technology screen's texts and its models
// turning (the first, the Wraith's chassis, whose first pictures are kept by their reviewed hashes);
// the recorded keys win the mission, whose debriefing ends the watch. Skipped where Xvfb or the
// program is missing.
//
// With HALVOREN_RENDER_DUMP naming a folder, the frames whose pictures are kept go there as PPM
// files, for a person to look at before their hashes are kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "CampaignRoad.h"
#include "OnScreenRun.h"
#include "SampleLevelOnScreen.h"

namespace {

using namespace onscreen;
using namespace campaignroad;

constexpr uint32_t kFrameStepMs = 32;
constexpr uint32_t kMapStill = 2000; // as on the headless road from the command line
constexpr milliseconds kWholeRoad{600000};
constexpr int32_t kBackgroundRows = 20; // the screens' top rows, above any control

struct Area {
    int32_t x, y, w, h;
};
// The map's system view and the technology screen's model view. The item's name and description
// show through the view where the model leaves it empty; below the name and left of the description
// only the model draws, and the level's box lies beside the view.
constexpr Area kSystemView{358, 27, 226, 167}, kModelView{48, 268, 226, 164};
constexpr Area kModelOnly{48, 304, 193, 128}, kLevelText{445, 274, 108, 30};
// Drawn pixels that tell planets, or a model, from an empty view, and the level's text from its
// empty box.
constexpr int32_t kFewestPlanetPixels = 200, kFewestModelPixels = 100, kFewestLetterPixels = 20;
// The first model's pictures on the technology screen (the Wraith's chassis, its unit's own model,
// selected as the screen opens), turning, the texts beside it, as reviewed.
constexpr uint64_t kKeptModelPictures[] = {0xa2bcdb55fa50f739ull, 0x48c88b22f8af3e8bull,
                                           0x92fca6f528e4b883ull};

uint64_t AreaHash(const Frame& f, Area a) {
    uint64_t h = 1469598103934665603ull;
    for (int32_t y = a.y; y < a.y + a.h; ++y)
        for (int32_t x = a.x; x < a.x + a.w; ++x) h = (h ^ f.At(x, y)) * 1099511628211ull;
    return h;
}

// The area's pixels unlike its corner's, which shows the view's empty colour.
int32_t DrawnPixels(const Frame& f, Area a) {
    int32_t drawn = 0;
    for (int32_t y = a.y; y < a.y + a.h; ++y)
        for (int32_t x = a.x; x < a.x + a.w; ++x) drawn += f.At(x, y) != f.At(a.x, a.y);
    return drawn;
}

// The area's pixels unlike those of the full-screen picture below.
int32_t PixelsOver(const Frame& f, const PackPicture& p, Area a) {
    int32_t over = 0;
    for (int32_t y = a.y; y < a.y + a.h; ++y)
        for (int32_t x = a.x; x < a.x + a.w; ++x) over += f.At(x, y) != p.At(x, y);
    return over;
}

void DumpFrame(const Frame& f, const std::string& name) {
    const char* folder = std::getenv("HALVOREN_RENDER_DUMP");
    if (!folder || !*folder) return;
    std::ofstream out(std::string(folder) + "/" + name + ".ppm", std::ios::binary);
    out << "P6\n" << f.width << " " << f.height << "\n255\n";
    for (uint32_t p : f.rgb) {
        const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
        out.write(rgb, 3);
    }
}

PackPicture Picture(const fs::path& fixtures, const char* palette, const char* name) {
    OpenResourcePackAt((fixtures / "halvoren.cln").c_str());
    uint32_t colours[256];
    PackPicture p;
    if (!ReadPackPalette(palette, colours) || !ReadPackPicture(name, colours, &p))
        ADD_FAILURE() << "the sample pack lacks " << name << " or " << palette;
    OpenResourcePackAt(nullptr);
    return p;
}

using CampaignRoadOnScreen = SampleLevelOnScreen;

TEST_F(CampaignRoadOnScreen, PlanetsAndTheTurningModelShowAndTheMissionIsWon) {
    if (const std::string missing = Missing(); !missing.empty()) GTEST_SKIP() << missing;
    const PackPicture map =
        Picture(fixtures, "media\\palettes\\camppal.bmp", "media\\dibs\\campaign\\campaign.bmp");
    const PackPicture technology =
        Picture(fixtures, "media\\palettes\\techpal.BMP", "media\\dibs\\technology\\technology.bmp");
    const PackPicture debriefing =
        Picture(fixtures, "media\\palettes\\debriefpal.bmp", "media\\dibs\\debrief\\debrief.bmp");
    // A new campaign: no working copy of an earlier one.
    CopyGame();
    fs::remove_all(game / "saves");
    fs::create_directories(game / "saves");
    std::string why;
    const fs::path inMission = game / "in-mission";
    std::string script =
        RoadEntries(kMapStill) + MissionEntries(__FILE__, kMapStill, inMission.string(), &why);
    ASSERT_TRUE(why.empty()) << why;
    handoffEvery = 1;

    int32_t mapFrames = 0, mostPlanetPixels = 0, techFrames = 0, mostModelPixels = 0, mostLetterPixels = 0;
    bool debriefed = false;
    std::vector<uint64_t> planetPictures, modelPictures;
    const Outcome run = Watch(
        kWholeRoad,
        [&](std::optional<Frame> frame, const std::string&) {
            if (!frame || frame->width != 640 || frame->height != 480) return false;
            const Frame& f = *frame;
            // The recorded keys wait for the mission's start.
            if (!fs::exists(inMission) &&
                ReadFile(root / "halvoren.log").find(kMissionStarted) != std::string::npos)
                std::ofstream(inMission) << "";
            // The mission's end shows its debriefing, which goes back to the map: the road is done.
            if (fs::exists(inMission) && ShowsTopRows(f, debriefing, kBackgroundRows)) {
                debriefed = true;
                return true;
            }
            if (ShowsTopRows(f, map, kBackgroundRows)) {
                ++mapFrames;
                mostPlanetPixels = std::max(mostPlanetPixels, DrawnPixels(f, kSystemView));
                const uint64_t h = AreaHash(f, kSystemView);
                if (std::find(planetPictures.begin(), planetPictures.end(), h) == planetPictures.end()) {
                    if (planetPictures.size() == 20) DumpFrame(f, "campaign-map");
                    planetPictures.push_back(h);
                }
            } else if (ShowsTopRows(f, technology, kBackgroundRows)) {
                ++techFrames;
                const int32_t drawn = DrawnPixels(f, kModelOnly);
                mostModelPixels = std::max(mostModelPixels, drawn);
                mostLetterPixels = std::max(mostLetterPixels, PixelsOver(f, technology, kLevelText));
                const uint64_t h = AreaHash(f, kModelView);
                if (drawn >= kFewestModelPixels && (modelPictures.empty() || modelPictures.back() != h)) {
                    if (modelPictures.size() < std::size(kKeptModelPictures))
                        DumpFrame(f, "technology-model-" + std::to_string(modelPictures.size()));
                    modelPictures.push_back(h);
                }
            }
            return false;
        },
        {"gotocampaign.lfl"},
        {"HALVOREN_SCRIPT=" + script, "HALVOREN_SEED=" + std::to_string(kSeed),
         "HALVOREN_FRAME_STEP=" + std::to_string(kFrameStepMs), "HALVOREN_FRAME_PACE=0",
         "HALVOREN_DEBUG_LOG=1"});

    // The map: planets in the system view, which turn.
    EXPECT_GT(mapFrames, 0) << run.log;
    EXPECT_GE(mostPlanetPixels, kFewestPlanetPixels);
    EXPECT_GE(planetPictures.size(), 2u) << "the planets stood still";
    // The technology screen: the item's level written, the models turning, the first one's first
    // pictures as reviewed.
    EXPECT_GT(techFrames, 0) << run.log;
    EXPECT_GE(mostLetterPixels, kFewestLetterPixels);
    EXPECT_GE(mostModelPixels, kFewestModelPixels);
    ASSERT_GE(modelPictures.size(), std::size(kKeptModelPictures)) << "the model stood still";
    for (size_t i = 0; i < std::size(kKeptModelPictures); ++i)
        EXPECT_EQ(modelPictures[i], kKeptModelPictures[i]) << "picture " << i;
    // The recorded keys win the mission, whose end shows its debriefing.
    EXPECT_EQ(MissionOutcomeIn(run.log).rfind("succeeded", 0), 0u) << run.log;
    EXPECT_TRUE(debriefed) << run.log;
    EXPECT_FALSE(run.ended) << DescribeStatus(run.status) << "\n" << run.log;
    EXPECT_TRUE(fs::exists(game / "saves" / "temp"));
}

} // namespace
