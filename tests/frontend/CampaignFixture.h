#pragma once
// A game folder of its own for the campaign's files: a configuration, levels with their map texts,
// and a pack with planet textures and conquest flags, on the headless backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestPack.h"
#include "frontend/Campaign.h"
#include "frontend/CampaignConfig.h"
#include "frontend/CampaignFiles.h"
#include "platform/Platform.h"
#include "platform/process/CrtRandom.h"

constexpr int32_t kTestTextureSide = 8;
constexpr uint8_t kTestTextureColour = 30;

class CampaignFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_folder.Path().empty());
        for (const char* sub : {"fonts", "grids", "saves"})
            std::filesystem::create_directories(m_folder.Path() / sub);
        ASSERT_TRUE(plat::StartPlatform(
            plat::PlatformConfig{plat::Backend::Headless, 0, true, m_folder.Path().string()}));
        PackWriter pack;
        for (const char* name : {"alien0", "rock", "ice"})
            pack.Add(std::string("bitmaps\\planettex\\") + name + ".bmp",
                     SolidBmp(kTestTextureSide, kTestTextureSide, kTestTextureColour));
        // Flag i: its left half transparent, its right half colour 100 + i.
        for (int32_t i = 0; i < kFlagFrames; ++i)
            pack.Add("bitmaps\\planettex\\impflag" + std::to_string(i) + ".bmp",
                     PatternBmp(kTestTextureSide, kTestTextureSide, [i](int32_t x, int32_t) {
                         return x < kTestTextureSide / 2 ? kFlagTransparent : 100 + i;
                     }));
        AddPackEntries(pack);
        OpenPackIn(m_folder.Path(), pack);
        plat::CrtSrand(1);
    }
    void TearDown() override {
        FreeCampaign();
        FreeCampaignConfig();
        plat::StopPlatform();
    }

    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(m_folder.Path() / relative, std::ios::binary) << text;
    }
    // A level whose map text gives a ranking, a description and one spy report.
    void WriteLevel(const std::string& level, int32_t ranking) {
        const std::string stem = level.substr(0, level.find('.'));
        Write("grids/" + level, "title\nMAP_TEXT: " + stem + ".txt\nEND_LFL_FILE\n");
        Write("grids/" + stem + ".txt",
              "CAMPAIGN_RANKING\n" + std::to_string(ranking) + "\nDESCRIPTION_BEGIN\nAbout " + stem +
                  "DESCRIPTION_END\nSPYINFO_BEGIN\n1\nSpies on " + stem + "\nSPYINFO_END\n");
    }
    // The configuration of the sample data: names, three textures, one level of each ranking.
    void WriteSampleConfig() {
        std::string levels;
        for (int32_t r = 1; r <= 6; ++r) {
            const std::string name = "level" + std::to_string(r) + ".lfl";
            WriteLevel(name, r);
            levels += name + "\n";
        }
        Write("fonts/campaign.cfg", "GALAXYNAMES_BEGIN\nAndromeda\nGALAXYNAMES_END\n"
                                    "SYSTEMNAMES_BEGIN\nA\nB\nC\nD\nE\nF\nG\nSYSTEMNAMES_END\n"
                                    "PLANETNAMES_BEGIN\nP\nPLANETNAMES_END\n"
                                    "TEXTURES_BEGIN\nalien0\nrock\nice\nTEXTURES_END\n"
                                    "LEVELINFOS_BEGIN\n" +
                                        levels + "LEVELINFOS_END\n");
    }
    // A campaign drawn from the sample configuration with a fixed seed.
    void NewSampleCampaign(uint32_t seed = 7) {
        WriteSampleConfig();
        plat::CrtSrand(seed);
        ASSERT_EQ(LoadCampaignConfig(kCampaignLevelCount, kCampaignSystemCount), 1);
        NewCampaign();
        ASSERT_NE(gCampaign, nullptr);
    }
    std::filesystem::path Host(const std::string& relative) const { return m_folder.Path() / relative; }
    // Further entries of the pack, for a fixture that needs more than the textures and flags.
    virtual void AddPackEntries(PackWriter&) {}

    TempFolder m_folder{"campaign"};
};
