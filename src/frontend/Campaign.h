#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/Planet.h"

// The campaign's universe: one galaxy of star systems, each a star (entry 0) and its planets, every
// planet one mission. Winning two planets of a system unlocks the next systems; rewards are the
// campaign's credits. There is one campaign at a time, gCampaign (null when none).

constexpr int32_t kNewCampaignCredits = 1200;
constexpr int32_t kCampaignSetupFunds = 2000;
constexpr int32_t kCampaignSetupEntry = 14; // of the per-player settings; -1 in a campaign
constexpr int16_t kLastSystemAngle = 47;

struct StarSystem {
    std::vector<std::unique_ptr<Planet>> planets; // 0 is the star
    int32_t planetCount = 0;
    std::string name;
    int32_t picture = 1;
    int32_t unlocked = 0;
};

class Campaign {
public:
    // The lookups give null outside the universe.
    StarSystem* GetSystem(int32_t system);
    Planet* GetPlanet(int32_t system, int32_t planet);
    // Credits the planet's reward once and unlocks the systems its second win opens; a planet
    // outside the universe marks nothing.
    void MarkPlanetWon(int32_t system, int32_t planet);
    // The last system of the unbroken run of unlocked systems from system 0; -1 when there is none.
    int32_t LastUnlockedSystem() const;
    // Turns every planet of the current system (not its star) by the time gone.
    void AdvancePlanetSpin(float elapsedMs);
    // Links each system's planets in order and hangs them from the star.
    void LinkPlanets();

    std::string name;
    std::vector<std::unique_ptr<StarSystem>> systems;
    int32_t systemCount = 0;
    int32_t savedSystem = -1;
    int32_t savedPlanet = -1;
    int32_t currentSystem = 0;
    int32_t currentPlanet = 1;
    int32_t fogOffset = 0;
};

extern Campaign* gCampaign;
extern int32_t gCampaignCredits;

// A new universe from the loaded configuration, made gCampaign (an old one is freed); credits 1200.
void NewCampaign();
// The four player set-up records as a new campaign starts them.
void ResetCampaignPlayerSetup();
void FreeCampaign();
// Puts a campaign in gCampaign's place, freeing the one there.
void ReplaceCampaign(Campaign* campaign);
