// The campaign's whole road through the program with a universe drawn from a fixed seed: on the map
// a planet clicked in the system view, "slurt" typed on two planets (systems 1 and 2 open and the fog
// draws back), the third planet probed, a missile level bought on the technology screen, the third
// planet launched and its mission won by the recorded keys, with the bought level. On either road
// into the campaign, from the command line and from its opening (state 29 sent by the timeline), the
// mission's debriefing goes back to the map with the planet won and its credits paid; the next run
// from the command line takes the campaign back from the working copy the launch wrote.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "CampaignRoad.h"
#include "CampaignRoads.h"
#include "app/StartUp.h"
#include "frame/BitmapButton.h"
#include "frame/TextLabel.h"
#include "frontend/CampaignFiles.h"
#include "frontend/CampaignMapScreen.h"
#include "frontend/CustomizeItems.h"
#include "frontend/GalaxyMap.h"
#include "frontend/MissionPanel.h"
#include "frontend/ProbeSpy.h"
#include "frontend/TechnologyScreen.h"
#include "sides/HumanPlayer.h"

namespace {

namespace fs = std::filesystem;
using namespace campaignroad;

// When the map stands still, its fog drawn back: from the command line, and after the opening sent
// at kOpeningAt.
constexpr uint32_t kMapStillFromCommandLine = 2000, kOpeningAt = 100, kMapStillAfterOpening = 3500;
constexpr uint32_t kLookAfter = 300; // after a step, when its outcome is looked at
constexpr uint32_t kLeaveDebriefingAfter = 3000;
constexpr uint32_t kRunLimitMs = 90000;
constexpr int32_t kFogWithSystemZero = 112, kFogWithThree = 224;
constexpr int32_t kThirdPlanet = 3;

std::vector<uint8_t> Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

int32_t Missile() {
    return LocalPlayerSetupRecord()[kMissileEntry];
}

// What a road showed, each looked at when its step should have done its part.
struct Seen {
    int32_t fogAtStart = -1, selected = -1, secondWon = -1, firstWon = -1, drawingBack = -1, fogAfter = -1;
    int32_t creditsAtStart = -1, creditsAfterCodes = -1, rewards = -1;
    std::vector<int32_t> unlocked, awake; // systems 0 to 2: unlocked; their buttons answering
    std::string named, planetName, report;
    int32_t probeActive = -1, probeCost = -1, creditsAfterProbe = -1;
    int32_t techState = -1, missileBefore = -9, missileBought = -9, techCost = -1, creditsAfterTech = -1;
    int32_t stateBeforeLaunch = -1, missileInMission = -9, succeeded = -1, thirdWonAfter = -1;
    int32_t creditsAtLaunch = -1, thirdReward = -1, creditsAfter = -1;
    std::vector<uint8_t> atLaunch;
    std::vector<int32_t> states;
};

struct CampaignRoadRun : CampaignRoads {
    fs::path inMission;

    void SetUp() override {
        CampaignRoads::SetUp();
        gStartSeedFixed = true;
        gStartSeed = kSeed;
        inMission = root / "in-mission";
    }
    void TearDown() override {
        gStartSeedFixed = false;
        CampaignRoads::TearDown();
    }

    // The road's steps as the window's messages, `mapStill` ms from now.
    void PlayRoad(uint32_t mapStill) {
        for (const Step& s : MapRoad()) {
            if (s.kind == Step::Click) {
                ClickAt(mapStill + s.ms, s.at.x, s.at.y);
                continue;
            }
            uint32_t t = mapStill + s.ms;
            for (const char* c = s.text; *c; ++c, t += kKeyEveryMs)
                h->KeyAt(t, std::toupper(static_cast<unsigned char>(*c)), false, static_cast<uint32_t>(*c));
        }
    }

    // Looks at what each step did.
    void Look(uint32_t mapStill, Seen* seen) {
        auto at = [&](uint32_t ms, std::function<void()> look) { h->At(mapStill + ms, std::move(look)); };
        at(0, [seen] {
            ASSERT_EQ(GetShellState(), kShellCampaignMap);
            ASSERT_NE(gCampaign, nullptr);
            seen->fogAtStart = gCampaign->fogOffset;
            seen->creditsAtStart = gCampaignCredits;
        });
        at(kSecondPlanetAt + kLookAfter, [seen] {
            seen->selected = gCampaign->currentPlanet;
            if (gMissionPanel && gMissionPanel->m_nameLabel) seen->named = gMissionPanel->m_nameLabel->Text();
            seen->planetName = gCampaign->GetPlanet(0, 2)->name;
        });
        at(kFirstPlanetAt - 100, [seen] { seen->secondWon = gCampaign->GetPlanet(0, 2)->won; });
        at(kThirdPlanetAt - 100, [seen] {
            seen->firstWon = gCampaign->GetPlanet(0, 1)->won;
            seen->drawingBack = gGalaxyMap && gGalaxyMap->m_state == kGalaxyDrawingBack;
            seen->creditsAfterCodes = gCampaignCredits;
            seen->rewards = gCampaign->GetPlanet(0, 1)->reward + gCampaign->GetPlanet(0, 2)->reward;
        });
        at(kFogStillAt - 100, [seen] {
            seen->fogAfter = gCampaign->fogOffset;
            for (int32_t s = 0; s < 3; ++s) {
                seen->unlocked.push_back(gCampaign->systems[s]->unlocked);
                seen->awake.push_back(
                    gGalaxyMap && gGalaxyMap->m_buttons[s] ? gGalaxyMap->m_buttons[s]->m_active : -1);
            }
        });
        at(kProbeAt - 100, [seen] {
            const Planet* third = gCampaign->GetPlanet(0, kThirdPlanet);
            seen->probeCost = third->probeCost;
            seen->creditsAfterProbe = gCampaignCredits; // until the purchase
        });
        at(kProbeReportSeenAt, [seen] {
            seen->probeActive = gCampaign->GetPlanet(0, kThirdPlanet)->probeActive;
            seen->creditsAfterProbe -= gCampaignCredits;
            if (BuyWindowView().report && BuyWindowView().report->Text())
                seen->report = BuyWindowView().report->Text();
        });
        at(kMissileAt - 100, [seen] {
            seen->techState = GetShellState();
            seen->missileBefore = Missile();
        });
        at(kTechBuyAt - 50, [seen] {
            seen->techCost = gTechCost;
            seen->creditsAfterTech = gCampaignCredits;
        });
        at(kTechBuyAt + kLookAfter, [seen] {
            seen->missileBought = Missile();
            seen->creditsAfterTech -= gCampaignCredits;
        });
        at(kLaunchAt - 100, [seen] {
            seen->stateBeforeLaunch = GetShellState();
            seen->creditsAtLaunch = gCampaignCredits;
            if (gCampaign) seen->atLaunch = EncodeCampaign();
        });
    }

    // The whole run: the road from `mapStill`, the mission's keys once it has started, and after it
    // the debriefing left for the map when there is one.
    void Play(std::vector<std::string> args, uint32_t mapStill, Seen* seen) {
        std::string why;
        const std::string keys = MissionEntries(__FILE__, mapStill, inMission.string(), &why);
        ASSERT_FALSE(keys.empty()) << why;
        ASSERT_TRUE(h->AddScript(keys));
        PlayRoad(mapStill);
        Look(mapStill, seen);
        bool leaving = false;
        std::function<void()> follow = [&] {
            if (gGamePhase == kPhaseMission && gLocalPlayer) {
                if (!fs::exists(inMission)) {
                    std::ofstream(inMission) << "";
                    if (HumanPlayer* human = LocalHumanSide())
                        seen->missileInMission = human->m_levels[kMissileEntry];
                }
                seen->succeeded = gLocalPlayer->m_stats.m_succeeded;
            }
            if (GetShellState() == kShellDebriefing && !leaving) {
                leaving = true;
                ClickAt(kLeaveDebriefingAfter, kPastBriefing.x, kPastBriefing.y);
            }
            if (leaving && GetShellState() == kShellCampaignMap && gCampaign) {
                seen->thirdWonAfter = gCampaign->GetPlanet(0, kThirdPlanet)->won;
                seen->thirdReward = gCampaign->GetPlanet(0, kThirdPlanet)->reward;
                seen->creditsAfter = gCampaignCredits;
                h->At(200, [] { plat::GameWindow().PostQuit(0); });
                return;
            }
            h->At(32, follow);
        };
        h->At(mapStill + kLaunchAt, follow);
        h->At(kRunLimitMs, [] { plat::GameWindow().PostQuit(0); });
        Run(std::move(args));
        seen->states = States();
        EndRun();
    }
};

void ExpectTheMapRoad(const Seen& s) {
    EXPECT_EQ(s.fogAtStart, kFogWithSystemZero);
    EXPECT_EQ(s.creditsAtStart, kNewCampaignCredits);
    // The planet clicked in the system view is selected and named in the panel.
    EXPECT_EQ(s.selected, 2);
    EXPECT_EQ(s.named, s.planetName);
    // "slurt" wins the selected planet and pays its reward; two won open systems 1 and 2.
    EXPECT_EQ(s.secondWon, 1);
    EXPECT_EQ(s.firstWon, 1);
    EXPECT_EQ(s.creditsAfterCodes, s.creditsAtStart + s.rewards);
    EXPECT_EQ(s.drawingBack, 1);
    EXPECT_EQ(s.fogAfter, kFogWithThree);
    EXPECT_EQ(s.unlocked, (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(s.awake, (std::vector<int32_t>{1, 1, 1}));
    // The probe is paid and reports on the planet's level file.
    EXPECT_EQ(s.probeActive, 1);
    EXPECT_EQ(s.creditsAfterProbe, s.probeCost);
    EXPECT_TRUE(s.report == "UNSUCCESSFUL" || s.report == "Probe destroyed by the Imperium") << s.report;
    // The missile's next level is bought on the technology screen, and the map comes back.
    EXPECT_EQ(s.techState, kShellTechnology);
    EXPECT_EQ(s.missileBought, s.missileBefore + 1);
    EXPECT_GT(s.techCost, 0);
    EXPECT_EQ(s.creditsAfterTech, s.techCost);
    EXPECT_EQ(s.stateBeforeLaunch, kShellCampaignMap);
    // The third planet's mission is won by the recorded keys.
    EXPECT_NE(std::find(s.states.begin(), s.states.end(), kShellBriefing), s.states.end());
    EXPECT_EQ(s.succeeded, 1);
    // The mission has the bought level; its debriefing goes back to the map with the planet won and
    // its credits paid.
    EXPECT_EQ(s.missileInMission, s.missileBought);
    EXPECT_NE(std::find(s.states.begin(), s.states.end(), kShellDebriefing), s.states.end());
    EXPECT_EQ(s.thirdWonAfter, 1);
    EXPECT_GT(s.thirdReward, 0);
    EXPECT_EQ(s.creditsAfter, s.creditsAtLaunch + s.thirdReward);
}

TEST_F(CampaignRoadRun, FromTheCommandLineAndFromItsOpeningTheWonMissionAdvancesTheMap) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    Seen line;
    Play({"gotocampaign.lfl"}, kMapStillFromCommandLine, &line);
    ExpectTheMapRoad(line);
    // The launch wrote the working copy; the map after the mission keeps its win in memory until
    // the next launch writes it.
    EXPECT_FALSE(line.atLaunch.empty());
    EXPECT_EQ(Bytes(root / "saves" / "temp"), line.atLaunch);

    // Again from the command line: the same universe, credits and bought level from the working copy.
    Restart();
    std::vector<uint8_t> again;
    int32_t credits = -1, missile = -9;
    h->At(kLookAfter, [&] {
        ASSERT_NE(gCampaign, nullptr);
        again = EncodeCampaign();
        credits = gCampaignCredits;
        missile = Missile();
        plat::GameWindow().PostQuit(0);
    });
    Run({"gotocampaign.lfl"});
    EndRun();
    EXPECT_EQ(again, line.atLaunch);
    EXPECT_EQ(credits, line.creditsAtLaunch);
    EXPECT_EQ(missile, line.missileBought);

    // From the campaign's opening, sent by the timeline: a new campaign of the same universe, and
    // the mission with the bought level; its debriefing goes back to the map with the planet won.
    fs::remove(inMission);
    Restart();
    ASSERT_TRUE(
        h->AddScript("state:" + std::to_string(kShellCampaignIntro) + "@" + std::to_string(kOpeningAt)));
    Seen opening;
    Play({"-dontshowintro"}, kMapStillAfterOpening, &opening);
    ExpectTheMapRoad(opening);
}

} // namespace
