// The earlier build keeps the campaign's configuration among its media.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestPack.h"
#include "frontend/CampaignConfig.h"
#include "frontend/CampaignPaths.h"
#include "platform/Platform.h"

namespace {

TEST(CampaignPyxen, TheConfigurationIsReadFromTheMediaFolder) {
    TempFolder folder("campaign-pyxen");
    ASSERT_FALSE(folder.Path().empty());
    // An ofstream creates no folders, so these must exist before the configuration is written
    // below.
    for (const char* sub : {"fonts", "media", "grids"})
        std::filesystem::create_directories(folder.Path() / sub);
    ASSERT_TRUE(
        plat::StartPlatform(plat::PlatformConfig{plat::Backend::Headless, 0, true, folder.Path().string()}));
    const char* config = "LEVELINFOS_BEGIN\nfirst.lfl\nLEVELINFOS_END\n";
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // load that follows.
    std::ofstream(folder.Path() / "fonts" / "campaign.cfg") << config;
    // The load must fail while only "fonts" holds the file; run after the media copy is written,
    // it could not tell which folder was read.
    EXPECT_EQ(LoadCampaignConfig(kCampaignLevelCount, kCampaignSystemCount), 0);
    std::ofstream(folder.Path() / "media" / "campaign.cfg") << config;
    EXPECT_EQ(LoadCampaignConfig(kCampaignLevelCount, kCampaignSystemCount), 1);
    EXPECT_STREQ(CampaignConfigPath(), "media\\campaign.cfg");
    // A null path here means there is no pack model, only the text one.
    EXPECT_EQ(PlanetPackModelPath(), nullptr);
    EXPECT_STREQ(PlanetTextModelPath(), "media\\models\\alien.sdf");
    FreeCampaignConfig();
    plat::StopPlatform();
}

} // namespace
