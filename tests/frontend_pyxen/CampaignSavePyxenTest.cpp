// The earlier build's campaign file: its planets' probe reports travel in the second report block.
#include <algorithm>
#include <cstring>
#include <string>

#include "frame/LittleEndian.h"
#include "frontend/CampaignFixture.h"
#include "frontend/CampaignPaths.h"
#include "frontend/ProbeSpy.h"

namespace {

class CampaignSavePyxen : public CampaignFolder {
protected:
    // The sample campaign, each level's map text adding its own probe report.
    void NewCampaignWithProbeReports() {
        WriteSampleConfig();
        std::filesystem::create_directories(Host("media"));
        std::filesystem::copy_file(Host("fonts/campaign.cfg"), Host("media/campaign.cfg"));
        ASSERT_STREQ(CampaignConfigPath(), "media\\campaign.cfg");
        for (int32_t r = 1; r <= 6; ++r) {
            const std::string stem = "level" + std::to_string(r);
            Write("grids/" + stem + ".txt",
                  "CAMPAIGN_RANKING\n" + std::to_string(r) + "\nSPYINFO_BEGIN\n1\nSpies on " + stem +
                      "\nSPYINFO_END\nPROBEINFO_BEGIN\nProbed " + stem + "\nguns: 3\nPROBEINFO_END\n");
        }
        plat::CrtSrand(7);
        ASSERT_EQ(LoadCampaignConfig(kCampaignLevelCount, kCampaignSystemCount), 1);
        NewCampaign();
        ASSERT_NE(gCampaign, nullptr);
    }
};

TEST_F(CampaignSavePyxen, ProbeReportsComeBackFromTheFileInTheirOwnBlock) {
    NewCampaignWithProbeReports();
    Planet& first = *gCampaign->systems[0]->planets[1];
    ASSERT_TRUE(first.hasLevel);
    const std::string stem = std::string(first.levelFile).substr(0, 6);
    ASSERT_EQ(first.probeReport, "Probed " + stem + "\nguns: 3\n");
    first.probeActive = 1;
    first.spy.sent = 1;
    ASSERT_EQ(SaveCampaign(nullptr, 1), 1);
    const std::vector<uint8_t> bytes = EncodeCampaign();

    // The spy's block, then the probe's: its text, zeros to the end of its 1040 bytes, then the
    // probe's three numbers.
    const std::string spyText = "Spies on " + stem + "\n";
    const auto found = std::search(bytes.begin(), bytes.end(), spyText.begin(), spyText.end());
    ASSERT_NE(found, bytes.end());
    const size_t spyAt = static_cast<size_t>(found - bytes.begin());
    ASSERT_GE(bytes.size(), spyAt + 2 * sizeof(SpyReport) + 12);
    EXPECT_EQ(std::memcmp(bytes.data() + spyAt, first.spy.text, kSpyTextBytes), 0);
    EXPECT_EQ(Le32(bytes.data() + spyAt + kSpyTextBytes), 1u); // sent
    const uint8_t* probe = bytes.data() + spyAt + sizeof(SpyReport);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(probe)), first.probeReport);
    for (size_t i = first.probeReport.size(); i < sizeof(SpyReport); ++i) ASSERT_EQ(probe[i], 0) << i;
    EXPECT_EQ(Le32(probe + sizeof(SpyReport) + 4), 1u); // probe active

    // Read back: every planet has its report, the spy's block its own place.
    std::vector<std::string> reports;
    for (const auto& system : gCampaign->systems)
        for (const auto& planet : system->planets) reports.push_back(planet->probeReport);
    FreeCampaign();
    ASSERT_EQ(LoadCampaign(), 1);
    size_t k = 0;
    for (const auto& system : gCampaign->systems)
        for (const auto& planet : system->planets) EXPECT_EQ(planet->probeReport, reports[k++]);
    const Planet& loaded = *gCampaign->systems[0]->planets[1];
    EXPECT_STREQ(loaded.spy.text, spyText.c_str());
    EXPECT_EQ(loaded.spy.sent, 1);
    EXPECT_EQ(PanelReports(loaded),
              "PROBE RESULTS:\nProbed " + stem + "\nguns: 3\nSPY SHIP REPORT:\n" + spyText);
    EXPECT_EQ(EncodeCampaign(), bytes);
}

// A report block without a terminator keeps its first 1023 characters, and writes back as read.
TEST_F(CampaignSavePyxen, AnUnterminatedProbeBlockIsCutInsideIt) {
    NewCampaignWithProbeReports();
    gCampaign->systems[0]->planets[1]->probeReport = "@@marker@@";
    std::vector<uint8_t> bytes = EncodeCampaign();
    const std::string marker = "@@marker@@";
    const auto found = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
    ASSERT_NE(found, bytes.end());
    std::fill(found, found + kSpyTextBytes, static_cast<uint8_t>('q'));
    ASSERT_EQ(DecodeCampaign(bytes.data(), bytes.size()), 1);
    EXPECT_EQ(gCampaign->systems[0]->planets[1]->probeReport, std::string(kSpyTextBytes - 1, 'q'));
    const std::vector<uint8_t> again = EncodeCampaign();
    ASSERT_EQ(DecodeCampaign(again.data(), again.size()), 1);
    EXPECT_EQ(EncodeCampaign(), again);
}

// The probe reads its planet's level file: a level named outside the levels' folder finds nothing.
TEST_F(CampaignSavePyxen, TheProbeReadsNoLevelOutsideTheLevelsFolder) {
    const std::string level = "title\nIMP_TANK_TL: 4\nEND_LFL_FILE\n";
    Write("grids/probed.lfl", level);
    Write("secret.lfl", level); // the bait, one folder above "grids"
    char report[kSpyTextBytes];
    plat::CrtSrand(3);
    ProbeReport("probed.lfl", report, sizeof report);
    ASSERT_STREQ(report, "Imperium has level 5 tanks\n");
    for (const char* bait : {"..\\secret.lfl", "../secret.lfl"}) {
        plat::CrtSrand(3);
        ProbeReport(bait, report, sizeof report);
        EXPECT_STREQ(report, "UNSUCCESSFUL") << bait;
    }
}

} // namespace
