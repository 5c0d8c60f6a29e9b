/*
 * Checks how the campaign configuration, the level map texts and the list shuffle behave on short,
 * oversized or unusual input. Most tests write fonts/campaign.cfg and level files into the
 * fixture's folder, call LoadCampaignConfig and then read the result through lookups such as
 * SystemName, CampaignLevelInfo and RankingGroup. Those lookups take no handle: they answer from
 * one shared configuration that the next load replaces, so files must be written before the load
 * and looked up after it. The map text, line and shuffle tests skip the load and call their
 * function directly on data in memory.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "CampaignFixture.h"

namespace {

using CampaignConfigTest = CampaignFolder;

// The set folds equal names together, so its size tells how many different names the lookups gave.
std::set<std::string> Names(const char* (*lookup)(int32_t), int32_t count) {
    std::set<std::string> names;
    for (int32_t i = 0; i < count; ++i) names.insert(lookup(i));
    return names;
}

TEST_F(CampaignConfigTest, ShortListsAreNumberedByPositionAndMissingLevelsRepeatTheFirst) {
    WriteLevel("first.lfl", 1);
    Write("grids/bare.lfl", "title\nEND_LFL_FILE\n"); // no map text
    Write("fonts/campaign.cfg", "SYSTEMNAMES_BEGIN\nSol\nVega\nSYSTEMNAMES_END\n"
                                "PLANETNAMES_BEGIN\nTerra\nPLANETNAMES_END\n"
                                "LEVELINFOS_BEGIN\nfirst.lfl\nbare.lfl\nLEVELINFOS_END\n");
    // Two systems, one planet and two levels are named for seven and twenty places. The load has
    // to make up the rest: a name from its position, a level from the first one listed.
    ASSERT_EQ(LoadCampaignConfig(kCampaignLevelCount, kCampaignSystemCount), 1);

    EXPECT_EQ(
        Names(SystemName, kCampaignSystemCount),
        (std::set<std::string>{"Sol", "Vega", "System 2", "System 3", "System 4", "System 5", "System 6"}));
    const std::set<std::string> planets = Names(PlanetName, kCampaignLevelCount);
    // Twenty different names mean that no position repeats another: Terra at 0, then PLANET 1 to
    // PLANET 19.
    EXPECT_EQ(planets.size(), 20u);
    EXPECT_TRUE(planets.count("Terra") && planets.count("PLANET 1") && planets.count("PLANET 19"));

    ASSERT_EQ(CampaignLevelInfoCount(), kCampaignLevelCount);
    for (int32_t i = 2; i < kCampaignLevelCount; ++i)
        EXPECT_STREQ(CampaignLevelInfo(i)->fileName, "first.lfl");
    const LevelInfo& first = *CampaignLevelInfo(0);
    EXPECT_EQ(first.ranking, 1);
    EXPECT_STREQ(first.description, "About first");
    ASSERT_EQ(first.spyReports.size(), 1u);
    EXPECT_STREQ(first.spyReports[0].text, "Spies on first\n");
    EXPECT_EQ(first.spyReports[0].level, 1);

    // The default description and report come from the load, not from ReadLevelMapText, which
    // leaves the description empty and adds no report when the text has neither.
    const LevelInfo& bare = *CampaignLevelInfo(1);
    EXPECT_EQ(bare.ranking, 3);
    EXPECT_STREQ(bare.description, "Default Planet Description");
    ASSERT_EQ(bare.spyReports.size(), 1u);
    EXPECT_STREQ(bare.spyReports[0].text, "Default Spy Info");
    EXPECT_EQ(bare.spyReports[0].level, 2);
    // No galaxy names: a name all the same.
    EXPECT_STRNE(RandomGalaxyName(), "");
}

// A level named outside the levels' folder is no level of the campaign, so no planet can open it.
TEST_F(CampaignConfigTest, LevelsOutsideTheLevelsFolderAreLeftOut) {
    WriteLevel("first.lfl", 1);
    Write("secret.lfl", "title\nEND_LFL_FILE\n"); // the bait, one folder above "grids"
    Write("fonts/campaign.cfg",
          "LEVELINFOS_BEGIN\n..\\secret.lfl\n../secret.lfl\nfirst.lfl\nLEVELINFOS_END\n");
    ASSERT_EQ(LoadCampaignConfig(kCampaignLevelCount, kCampaignSystemCount), 1);
    ASSERT_EQ(CampaignLevelInfoCount(), kCampaignLevelCount);
    for (int32_t i = 0; i < kCampaignLevelCount; ++i)
        EXPECT_STREQ(CampaignLevelInfo(i)->fileName, "first.lfl");
    // A configuration whose only level is the bait lists no level.
    Write("fonts/campaign.cfg", "LEVELINFOS_BEGIN\n..\\secret.lfl\nLEVELINFOS_END\n");
    EXPECT_EQ(LoadCampaignConfig(kCampaignLevelCount, kCampaignSystemCount), 0);
}

TEST_F(CampaignConfigTest, RankingGroupsFillFromTheirFirstLevelAndNeverUseRankingsOutsideOneToSix) {
    WriteLevel("one.lfl", 1);
    WriteLevel("three.lfl", 3);
    WriteLevel("zero.lfl", 0);
    WriteLevel("minus.lfl", -1);
    WriteLevel("seven.lfl", 7);
    Write("fonts/campaign.cfg", "LEVELINFOS_BEGIN\none.lfl\nthree.lfl\nzero.lfl\nminus.lfl\nseven.lfl\n"
                                "LEVELINFOS_END\n");
    // The seed is set before each load, so whatever the load draws at random may differ between
    // passes while the expected groups stay the same.
    for (uint32_t seed : {1u, 2u, 3u, 99u}) {
        plat::CrtSrand(seed);
        ASSERT_EQ(LoadCampaignConfig(kCampaignLevelCount, kCampaignSystemCount), 1);
        // Rankings 2, 4, 5 and 6 have no level: the first listed level in every place.
        for (int32_t r : {2, 4, 5, 6}) {
            const std::vector<int32_t>& group = RankingGroup(r);
            ASSERT_EQ(static_cast<int32_t>(group.size()), kMissionsPerRanking[r]) << r;
            for (int32_t index : group) EXPECT_EQ(index, 0) << r;
        }
        // Ranking 1 holds the first level and its fifteen copies; ranking 3 its one level, repeated.
        EXPECT_EQ(RankingGroup(1).size(), 16u);
        for (int32_t index : RankingGroup(1)) EXPECT_STREQ(CampaignLevelInfo(index)->fileName, "one.lfl");
        // Six entries, all index 1: three.lfl is second in the list and has to fill the whole
        // group alone.
        EXPECT_EQ(RankingGroup(3), std::vector<int32_t>(6, 1));
        // A level of ranking 0 still gets a group, here index 2 for zero.lfl, but the loop below
        // shows that no planet is given it.
        EXPECT_TRUE(RankingGroup(0).size() == 1 && RankingGroup(0)[0] == 2);
        for (int32_t planet = 0; planet < kCampaignLevelCount; ++planet) {
            const int32_t ranking = LevelForPlanet(planet)->ranking;
            EXPECT_TRUE(ranking >= 1 && ranking <= 6) << planet;
            EXPECT_STRNE(LevelForPlanet(planet)->fileName, "zero.lfl");
        }
    }
}

TEST_F(CampaignConfigTest, MapTextsTakeDefaultsForWhatTheyLackAndStopAtTheirLimits) {
    std::string longLine(200, 'x');
    std::string spies;
    for (int32_t i = 0; i < 12; ++i)
        spies += "SPYINFO_BEGIN\n1\nreport " + std::to_string(i) + "\nSPYINFO_END\n";
    std::string bulky = "SPYINFO_BEGIN\n4\n";
    for (int32_t i = 0; i < 20; ++i) bulky += longLine + "\n";
    bulky += "SPYINFO_END\n";
    struct Case {
        std::string text;
        int32_t ranking;
        const char* description;
        size_t reports;
    } cases[] = {
        {"nothing of use\n", 3, "", 0},
        {"CAMPAIGN_RANKING\n5\n", 5, "", 0},
        {"DESCRIPTION_BEGIN\nA world.\nDESCRIPTION_END\n", 3, "A world.\n", 0},
        {spies, 3, "", kSpyReportCapacity},
        {bulky, 3, "", 1},
        {"DESCRIPTION_BEGIN\nNever ends", 3, "Never ends", 0},
    };
    for (const Case& c : cases) {
        LevelInfo level;
        // The stream reads straight from the string's memory, so the string must outlive it. The
        // cast only drops const, since the stream is opened for reading.
        std::FILE* file = fmemopen(const_cast<char*>(c.text.data()), c.text.size(), "r");
        ASSERT_NE(file, nullptr);
        ReadLevelMapText(file, &level);
        std::fclose(file);
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(level.ranking, c.ranking);
        // A description keeps the line ends the file has: "A world." comes back with one, while
        // "Never ends", cut short by the end of the file, has none.
        EXPECT_STREQ(level.description, c.description);
        EXPECT_EQ(level.spyReports.size(), c.reports);
        if (c.text == bulky) {
            // Lines of 127 kept characters and a line end join until the text reaches 891.
            const size_t length = std::strlen(level.spyReports[0].text);
            // Each 200-character line keeps 127 characters and its line end, 128 in all. Six lines
            // make 768, still below 891, so a seventh is added; 896 is past the limit and the
            // other thirteen lines are dropped.
            EXPECT_EQ(length, 7u * 128u);
            EXPECT_EQ(level.spyReports[0].level, 4);
        }
    }
}

TEST_F(CampaignConfigTest, LinesDropOnlyTheirEndAndKeep127Characters) {
    const std::string text = "ab\r\ncd\n" + std::string(130, 'y') + "\nlast";
    std::FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    std::string line;
    std::vector<std::string> lines;
    while (ReadConfigLine(file, &line)) lines.push_back(line);
    std::fclose(file);
    // Of the 130 characters in the third line the last three are thrown away, not returned as a
    // line of their own, so "last" follows directly.
    EXPECT_EQ(lines, (std::vector<std::string>{"ab", "cd", std::string(127, 'y'), "last"}));
}

TEST_F(CampaignConfigTest, UnsafeFilesEndAtTheirCapacityOrTheFileEnd) {
    WriteLevel("only.lfl", 2);
    std::string manyNames = "SYSTEMNAMES_BEGIN\n";
    for (int32_t i = 0; i < 200; ++i) manyNames += "S" + std::to_string(i) + "\n";
    manyNames += "SYSTEMNAMES_END\n";
    std::string manyLevels = "LEVELINFOS_BEGIN\n";
    for (int32_t i = 0; i < 60; ++i) manyLevels += "only.lfl\n";
    // A section without its END line ends at the file's end.
    Write("fonts/campaign.cfg", manyNames + manyLevels + "TEXTURES_BEGIN\nrock\n");
    ASSERT_EQ(LoadCampaignConfig(kCampaignLevelCount, kCampaignSystemCount), 1);
    EXPECT_EQ(CampaignLevelInfoCount(), kCampaignTableCapacity);
    // Five lookups go past the capacity and must add no new name to the set: an index out of range
    // gives a name that is already there.
    EXPECT_EQ(Names(SystemName, kCampaignNameCapacity + 5).size(),
              static_cast<size_t>(kCampaignNameCapacity));
    // The texture section is last and has no END line, so a bitmap in slot 0 shows that its entry
    // was kept when the file ran out.
    ASSERT_NE(TextureBitmap(0), nullptr);
    EXPECT_EQ(TextureBitmap(0)->width, kTestTextureSide);

    // No level, or no file: nothing built.
    Write("fonts/campaign.cfg", "GALAXYNAMES_BEGIN\nX\nGALAXYNAMES_END\nLEVELINFOS_BEGIN\nLEVELINFOS_END\n");
    EXPECT_EQ(LoadCampaignConfig(kCampaignLevelCount, kCampaignSystemCount), 0);
    // The load before this one succeeded, so false here means that a failed load also drops the
    // configuration that was in place.
    EXPECT_FALSE(CampaignConfigLoaded());
    std::filesystem::remove(Host("fonts/campaign.cfg"));
    EXPECT_EQ(LoadCampaignConfig(kCampaignLevelCount, kCampaignSystemCount), 0);
}

TEST_F(CampaignConfigTest, TheShuffleNeverMovesTheLastEntry) {
    for (int32_t n : {2, 3, 7, 50}) {
        std::vector<int32_t> list(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) list[static_cast<size_t>(i)] = i;
        ShuffleList(list.data(), n);
        // With n = 2 this fixes the whole list, since the first entry has nowhere else to go. The
        // sorted copy below shows that longer lists lose and repeat nothing.
        EXPECT_EQ(list.back(), n - 1);
        std::vector<int32_t> sorted = list;
        std::sort(sorted.begin(), sorted.end());
        for (int32_t i = 0; i < n; ++i) EXPECT_EQ(sorted[static_cast<size_t>(i)], i);
    }
}

} // namespace
