/*
 * Builds and keeps the one campaign held in gCampaign. NewCampaign draws a whole universe from the
 * loaded configuration tables and random numbers, links it, and only then puts it in the old one's
 * place. Play changes it through MarkPlanetWon, which pays into gCampaignCredits and opens later
 * systems, and AdvancePlanetSpin, which turns the current system's planets. The configuration has
 * to be loaded before NewCampaign, or the planets get empty names and no level.
 */
#include "frontend/Campaign.h"

#include <cmath>

#include "mission/LevelOverrides.h"
#include "platform/process/CrtRandom.h"
#include "render/ModelBitmapCache.h"

Campaign* gCampaign = nullptr;
// Kept outside the Campaign object, so freeing or replacing a campaign leaves the sum as it was.
int32_t gCampaignCredits = 0;

namespace {

constexpr float kStarOrbitRadius = 60000.0f;
constexpr float kStarSpinPeriod = -3000.0f;
constexpr int32_t kOrbitSteps = 23; // (30000 - 7000) / 1000
constexpr int32_t kSpinSteps = 9;   // (6500 - 2500) / 500 + 1
constexpr int32_t kLoneAngleSpread = 348;
constexpr int32_t kLoneAngleBase = 2000;
constexpr float kDegreesPerTurn = 360.0f;

// The planets' angles around their star by the number of entries (star included); an odd draw
// takes the first list.
void PickAngles(int32_t entries, int16_t* angles) {
    const int32_t r = plat::CrtRand();
    const bool odd = r % 2 != 0;
    static const int16_t kFiveOdd[] = {2000, 320, 320, 2000}, kFiveEven[] = {1119, 1876, 1677, 204};
    static const int16_t kFourOdd[] = {320, 320, 2000}, kFourEven[] = {1876, 1677, 204};
    static const int16_t kThreeOdd[] = {320, 2000}, kThreeEven[] = {1677, 204};
    const int16_t* list = nullptr;
    switch (entries) {
    case 5:
        list = odd ? kFiveOdd : kFiveEven;
        break;
    case 4:
        list = odd ? kFourOdd : kFourEven;
        break;
    case 3:
        list = odd ? kThreeOdd : kThreeEven;
        break;
    default:
        // Draws 2000 to 2347; the mask wraps a value past the end of the turn to a small angle,
        // which works only while kAngleSteps is a power of two.
        angles[0] = static_cast<int16_t>((r % kLoneAngleSpread + kLoneAngleBase) & (kAngleSteps - 1));
        return;
    }
    for (int32_t i = 0; i < entries - 1; ++i) angles[i] = list[i];
}

} // namespace

StarSystem* Campaign::GetSystem(int32_t system) {
    return system >= 0 && static_cast<size_t>(system) < systems.size()
               ? systems[static_cast<size_t>(system)].get()
               : nullptr;
}

Planet* Campaign::GetPlanet(int32_t system, int32_t planet) {
    StarSystem* s = GetSystem(system);
    return s && planet >= 0 && static_cast<size_t>(planet) < s->planets.size()
               ? s->planets[static_cast<size_t>(planet)].get()
               : nullptr;
}

void Campaign::MarkPlanetWon(int32_t system, int32_t planet) {
    Planet* p = GetPlanet(system, planet);
    if (!p || p->won) return;
    p->won = 1;
    gCampaignCredits += p->reward;
    int32_t wins = 0;
    for (const auto& each : systems[static_cast<size_t>(system)]->planets) wins += each->won ? 1 : 0;
    if (wins < 2) return;
    // System 0 opens 1 and 2, system 1 opens 2 and 3, system 2 opens only 3. Past the last system
    // GetSystem gives null and nothing opens.
    const int32_t opened = system % 3 == 2 ? 1 : 2;
    for (int32_t s = system + 1; s <= system + opened; ++s)
        if (StarSystem* next = GetSystem(s)) next->unlocked = 1;
}

int32_t Campaign::LastUnlockedSystem() const {
    int32_t last = -1;
    for (const auto& system : systems) {
        if (!system->unlocked) break;
        ++last;
    }
    return last;
}

void Campaign::AdvancePlanetSpin(float elapsedMs) {
    StarSystem* system = GetSystem(currentSystem);
    if (!system) return;
    for (size_t j = 1; j < system->planets.size(); ++j) {
        Planet& p = *system->planets[j];
        if (p.spinPeriod == 0.0f || !std::isfinite(p.spinPeriod)) continue;
        // A long pause turns the planet by what is left over after its whole turns.
        const float step =
            std::fmod(elapsedMs / p.spinPeriod * kDegreesPerTurn + p.spinCarry, kDegreesPerTurn);
        if (!std::isfinite(step)) continue;
        // The cast drops the fraction of an angle step; spinCarry keeps it in degrees for the next
        // call, so that short frames still add up.
        const auto a = static_cast<int16_t>(step * kAngleSteps / kDegreesPerTurn);
        p.spinCarry = step - static_cast<float>(a) * kDegreesPerTurn / kAngleSteps;
        p.Turn(a);
    }
}

void Campaign::LinkPlanets() {
    for (const auto& system : systems) {
        auto& planets = system->planets;
        for (size_t j = 0; j < planets.size(); ++j) {
            // These are raw pointers to planets the vector owns, so the links must be made again
            // whenever planets are added or removed.
            planets[j]->next = j + 1 < planets.size() ? planets[j + 1].get() : nullptr;
            planets[j]->firstChild = nullptr;
        }
        if (planets.size() > 1) planets[0]->firstChild = planets[1].get();
    }
}

// Takes ownership of the new campaign. The old one is deleted first, so the argument must not be
// the pointer gCampaign already holds.
void ReplaceCampaign(Campaign* campaign) {
    delete gCampaign;
    gCampaign = campaign;
}

void FreeCampaign() {
    ReplaceCampaign(nullptr);
}

void NewCampaign() {
    ResetModelBitmapCache();
    auto* campaign = new Campaign;
    campaign->name = RandomGalaxyName();
    campaign->systemCount = kCampaignSystemCount;
    gCampaignCredits = kNewCampaignCredits;
    const float centre[3] = {0, 0, 0};
    // Counts planets across all systems, stars left out; it picks each planet's name, texture and
    // level.
    int32_t k = 0;
    for (int32_t s = 0; s < kCampaignSystemCount; ++s) {
        auto system = std::make_unique<StarSystem>();
        system->name = SystemName(s);
        const int32_t entries = PlanetsInSystem(s) + 1;
        system->planetCount = entries;
        system->picture = SystemPicture(s);
        system->planets.push_back(std::make_unique<Planet>(system->name.c_str(), centre, 0.0f, int16_t{0},
                                                           kStarOrbitRadius, 0, 1.0f, kStarSpinPeriod));
        plat::CrtRand(); // drawn and let go
        int16_t angles[4] = {};
        PickAngles(entries, angles);
        // PickAngles has still made its draw, so the fixed angle does not shift the random
        // sequence for what follows.
        if (s == kCampaignSystemCount - 1) angles[0] = kLastSystemAngle;
        for (int32_t j = 1; j < entries; ++j) {
            // Planet 1 gets 8000 to 30000 in steps of 1000, and each later planet's range lies
            // 1000 further out.
            const float radius = static_cast<float>(j * 1000 + (plat::CrtRand() % kOrbitSteps) * 1000 + 7000);
            const float direction = plat::CrtRand() % 2 != 0 ? 1.0f : -1.0f;
            const float period = static_cast<float>((plat::CrtRand() % kSpinSteps) * 500 + 2500) * direction;
            // With four entries, planets 1, 2 and 3 get -100, 300 and 700; the last planet of a
            // system is at 700 whatever the count.
            const float offset = static_cast<float>(700 - 400 * (entries - j - 1));
            auto planet = std::make_unique<Planet>(PlanetName(k), centre, offset, angles[j - 1], radius,
                                                   TextureOrder(k), 1.0f, period);
            if (const LevelInfo* level = LevelForPlanet(k)) planet->AssignLevel(*level);
            system->planets.push_back(std::move(planet));
            ++k;
        }
        campaign->systems.push_back(std::move(system));
    }
    campaign->LinkPlanets();
    FreeModelBitmapCache();
    campaign->currentSystem = 0;
    campaign->currentPlanet = 1;
    // MarkPlanetWon opens only later systems, so without this line the first would stay locked.
    campaign->systems[0]->unlocked = 1;
    ReplaceCampaign(campaign);
}

void ResetCampaignPlayerSetup() {
    for (int32_t index = 0; index < kSetupRecordCount; ++index) {
        InitPlayerSetupRecord(index);
        gLocalSetupRecords[index][kSetupEnergy] = kCampaignSetupFunds;
        gLocalSetupRecords[index][kCampaignSetupEntry] = -1;
    }
}
