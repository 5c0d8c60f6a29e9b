/*
 * Checks what NewCampaign draws for a campaign's universe and what wins, flag painting and spin
 * then do to it. The results live in the globals gCampaign and gCampaignCredits, so a test that
 * needs a fresh state calls NewCampaign again. The draws come from the C runtime's random
 * sequence: CrtSrand makes them repeatable, and drawn values are otherwise held to ranges or
 * tolerances. The last test does without the fixture and goes through platform start, resource
 * pack, configuration and campaign itself, then takes them down again.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "CampaignFixture.h"
#include "frame/ResourcePack.h"
#include "mission/LevelOverrides.h"
#include "render/ModelArt.h"
#include "render/SdfParser.h"

namespace {

using CampaignUniverseTest = CampaignFolder;

TEST_F(CampaignUniverseTest, ANewCampaignHasItsSevenSystemsAndTwentyMissions) {
    NewSampleCampaign();
    const Campaign& c = *gCampaign;
    EXPECT_EQ(c.name, "Andromeda");
    ASSERT_EQ(c.systems.size(), 7u);
    std::vector<int32_t> middle;
    int32_t missions = 0;
    for (size_t s = 0; s < c.systems.size(); ++s) {
        const StarSystem& system = *c.systems[s];
        EXPECT_EQ(system.planetCount, static_cast<int32_t>(system.planets.size()));
        // Systems 1 to 4 share the counts 4, 4, 4 and 5; they are gathered and sorted below so
        // that the check holds whichever of them has the fifth body.
        if (s >= 1 && s <= 4) middle.push_back(system.planetCount);
        EXPECT_EQ(system.unlocked, s == 0 ? 1 : 0);
        EXPECT_EQ(system.planets[0]->hasLevel, 0); // the star
        // The star is the parent in the orbit tree, and its child chain starts at the first
        // planet.
        EXPECT_EQ(system.planets[0]->firstChild, system.planets[1].get());
        // Index 0 is the star, so the planets start at 1; hasLevel is added as 0 or 1.
        for (size_t j = 1; j < system.planets.size(); ++j) missions += system.planets[j]->hasLevel;
    }
    std::sort(middle.begin(), middle.end());
    EXPECT_EQ(middle, (std::vector<int32_t>{4, 4, 4, 5}));
    EXPECT_EQ(c.systems[0]->planetCount, 4);
    EXPECT_EQ(c.systems[5]->planetCount, 4);
    EXPECT_EQ(c.systems[6]->planetCount, 2);
    // The counts above include each system's star. Without the stars they give 3 + (3 + 3 + 3 + 4)
    // + 3 + 1 = 20 missions.
    EXPECT_EQ(missions, kCampaignLevelCount);
    EXPECT_EQ(gCampaignCredits, kNewCampaignCredits);
    EXPECT_EQ(c.currentSystem, 0);
    EXPECT_EQ(c.currentPlanet, 1);
    EXPECT_EQ(c.systems[6]->planets[1]->angle, 47);
    // The last planet takes the one level of ranking 6, which pays nothing.
    EXPECT_STREQ(c.systems[6]->planets[1]->levelFile, "level6.lfl");
    EXPECT_EQ(c.systems[6]->planets[1]->reward, 0);
    EXPECT_STREQ(c.systems[6]->planets[1]->name, "LEVEL6");
    for (const auto& system : c.systems)
        for (size_t j = 1; j < system->planets.size(); ++j) {
            const Planet& p = *system->planets[j];
            EXPECT_TRUE(p.orbitRadius >= 7000.0f && p.orbitRadius <= 34000.0f);
            // The absolute value lets a planet spin either way: a negative period passes too.
            EXPECT_TRUE(std::fabs(p.spinPeriod) >= 2500.0f && std::fabs(p.spinPeriod) <= 6500.0f);
            EXPECT_EQ(p.spy.available, 1);
            EXPECT_EQ(p.probeAvailable, 1);
        }
}

TEST_F(CampaignUniverseTest, TheSameSeedDrawsTheSameFile) {
    NewSampleCampaign();
    plat::CrtSrand(5);
    NewCampaign();
    const std::vector<uint8_t> first = EncodeCampaign();
    // A different seed has to give different bytes, or the equality below would also hold for a
    // campaign that ignored the seed.
    plat::CrtSrand(6);
    NewCampaign();
    EXPECT_NE(first, EncodeCampaign());
    plat::CrtSrand(5);
    NewCampaign();
    EXPECT_EQ(first, EncodeCampaign());
}

TEST_F(CampaignUniverseTest, SecondWinsUnlockTheNextSystemsAndEachPlanetPaysOnce) {
    NewSampleCampaign();
    // Each case wins planets in one system of a new campaign and lists the systems that the second
    // win opens. System 2 opens only 3, and system 5 opens 6.
    struct Case {
        int32_t system;
        std::vector<int32_t> unlockedAfter; // besides system 0
    } cases[] = {{0, {1, 2}}, {1, {2, 3}}, {2, {3}}, {5, {6}}, {6, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        // A new campaign for each case, as credits and unlocks left by the case before would upset
        // the checks.
        NewCampaign();
        Campaign& campaign = *gCampaign;
        StarSystem& system = *campaign.systems[static_cast<size_t>(c.system)];
        const int32_t reward = system.planets[1]->reward;
        campaign.MarkPlanetWon(c.system, 1);
        // The same planet again: it must neither pay a second time nor count as the second win
        // that unlocks systems.
        campaign.MarkPlanetWon(c.system, 1);
        EXPECT_EQ(gCampaignCredits, kNewCampaignCredits + reward);
        EXPECT_EQ(campaign.LastUnlockedSystem(), 0);
        // System 6 has a star and a single planet, so it can have no second win and its case ends
        // here.
        if (system.planets.size() < 3) continue;
        campaign.MarkPlanetWon(c.system, 2);
        for (int32_t s = 1; s < kCampaignSystemCount; ++s) {
            const bool expected = std::count(c.unlockedAfter.begin(), c.unlockedAfter.end(), s) > 0;
            EXPECT_EQ(campaign.systems[static_cast<size_t>(s)]->unlocked, expected ? 1 : 0) << s;
        }
    }
    // A selection of -1 marks nothing.
    const int32_t before = gCampaignCredits;
    gCampaign->MarkPlanetWon(0, -1);
    gCampaign->MarkPlanetWon(-1, -1);
    EXPECT_EQ(gCampaignCredits, before);
}

TEST_F(CampaignUniverseTest, RewardsFollowTheRankingBase) {
    NewSampleCampaign();
    for (const auto& system : gCampaign->systems)
        for (size_t j = 1; j < system->planets.size(); ++j) {
            const Planet& p = *system->planets[j];
            // The ranking is the one digit at index 5: "level6.lfl" gives '6' - '0' = 6.
            const int32_t ranking = p.levelFile[5] - '0'; // "levelN.lfl"
            const int32_t base = kRewardBase[ranking];
            // The division is whole-number, so a base of 0 allows no spread and the reward must be
            // exactly 0.
            EXPECT_LE(std::abs(p.reward - base), base / 10) << p.levelFile;
            // For ranking 3 the spy may cost 2641 to 3359 and the probe 1731 to 1869.
            EXPECT_LE(std::abs(p.spy.cost - ranking * 1000), 359);
            EXPECT_LE(std::abs(p.probeCost - ranking * 600), 69);
        }
}

TEST_F(CampaignUniverseTest, FlagsPaintEverySeventhDrawOverTheCleanTexture) {
    NewSampleCampaign();
    Planet& planet = *gCampaign->systems[0]->planets[1];
    PlanetTexture* texture = TextureBitmap(planet.textureSlot);
    ASSERT_TRUE(texture && texture->pixels);
    const auto* pixels = static_cast<const uint8_t*>(texture->pixels);
    // Copies the top row out of the live texture, so that clean keeps its values while PaintFlag
    // changes the pixels.
    auto row = [&] { return std::vector<uint8_t>(pixels, pixels + kTestTextureSide); };
    const std::vector<uint8_t> clean = row();
    for (int32_t draw = 1; draw < kFlagPaintEvery; ++draw) {
        planet.PaintFlag();
        EXPECT_EQ(row(), clean) << draw;
    }
    planet.PaintFlag(); // the seventh: flag 1's colour where it is not transparent
    std::vector<uint8_t> painted = row();
    for (int32_t x = 0; x < kTestTextureSide; ++x)
        EXPECT_EQ(painted[static_cast<size_t>(x)], x < kTestTextureSide / 2 ? kTestTextureColour : 101) << x;
    EXPECT_EQ(planet.flagFrame, 2);
    planet.won = 1;
    // Another full round of seven draws, so that a painting one falls due; on a won planet it must
    // leave the clean texture, with the flag gone.
    for (int32_t draw = 0; draw < kFlagPaintEvery; ++draw) planet.PaintFlag();
    EXPECT_EQ(row(), clean);
}

TEST_F(CampaignUniverseTest, SpinTurnsModuloAWholeTurn) {
    NewSampleCampaign();
    // A pause of many turns leaves a carry of less than one step, never a runaway value.
    for (float ms : {16.0f, 1.0e6f, 3.0e9f}) {
        gCampaign->AdvancePlanetSpin(ms);
        for (size_t j = 1; j < gCampaign->systems[0]->planets.size(); ++j) {
            const float carry = gCampaign->systems[0]->planets[j]->spinCarry;
            EXPECT_TRUE(std::isfinite(carry));
            // One step is 360 / kAngleSteps degrees; the small extra allows for float rounding.
            EXPECT_LT(std::fabs(carry), 360.0f / kAngleSteps + 1e-3f);
        }
    }
}

TEST_F(CampaignUniverseTest, ANewCampaignsSetupRecordsHaveItsFundsAndEntry14Unset) {
    ResetCampaignPlayerSetup();
    for (const SetupRecord& record : gLocalSetupRecords) {
        EXPECT_EQ(record[kSetupEnergy], kCampaignSetupFunds);
        EXPECT_EQ(record[kCampaignSetupEntry], -1);
        EXPECT_EQ(record[kSetupLives], 5);
    }
}

// The sample data's planets have a model to draw, each face wearing the planet's own texture; the text
// model the map falls back on reads as well.
TEST(CampaignSampleData, EveryPlanetHasAModelInItsOwnTexture) {
    // The skip comes before the platform starts, so there is nothing to take down when the
    // fixtures are missing.
    const char* folder = std::getenv("HALVOREN_FIXTURES");
    if (!folder || !std::filesystem::exists(std::filesystem::path(folder) / "fonts" / "alien.sdf"))
        GTEST_SKIP() << "no generated fixtures";
    ASSERT_TRUE(plat::StartPlatform(plat::PlatformConfig{plat::Backend::Headless, 0, true, folder}));
    OpenResourcePackAt((std::string(folder) + "/halvoren.cln").c_str());
    plat::CrtSrand(5);
    ASSERT_EQ(LoadCampaignConfig(kCampaignLevelCount, kCampaignSystemCount), 1);
    NewCampaign();
    ASSERT_NE(gCampaign, nullptr);
    int32_t planets = 0;
    for (const auto& system : gCampaign->systems)
        for (const auto& planet : system->planets) {
            ++planets;
            // A model's root may carry no mesh of its own, so the search goes down the first
            // children to the first part that has one; it ends at null, and fails below, when none
            // has.
            const ModelArt* part = planet->model;
            while (part && !part->m_mesh) part = part->m_firstChild;
            ASSERT_NE(part, nullptr) << planet->name;
            ASSERT_GT(part->m_mesh->m_faceCount, 0);
            // Compares pointers: the face must use the very texture object in the planet's slot,
            // not one that merely looks the same.
            EXPECT_EQ(part->m_mesh->m_faces[0].texture, TextureBitmap(planet->textureSlot)) << planet->name;
            EXPECT_NE(TextureBitmap(planet->textureSlot)->pixels, nullptr) << planet->name;
        }
    EXPECT_EQ(planets, 27); // seven stars and twenty missions
    ModelArt* globe = LoadModelArt("fonts\\alien.sdf");
    ASSERT_NE(globe, nullptr);
    DestroyModelTree(globe);
    // Taken down in the opposite order to the setup: campaign, configuration, resource pack,
    // platform.
    FreeCampaign();
    FreeCampaignConfig();
    OpenResourcePackAt(nullptr);
    plat::StopPlatform();
}

} // namespace
