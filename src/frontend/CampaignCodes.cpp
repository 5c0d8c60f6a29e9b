#include "frontend/CampaignCodes.h"

#include <cstring>

#include "frontend/Campaign.h"
#include "frontend/CampaignFiles.h"
#include "frontend/CampaignMapScreen.h"
#include "frontend/GalaxyMap.h"
#include "frontend/MissionPanel.h"
#include "platform/clock/Clock.h"

namespace {

constexpr int32_t kRingSize = 16;
constexpr uint32_t kRingLifeMs = 3000;
constexpr int32_t kSystemsUnlocked = 3;
// The codes, as the player types them.
const char kUnlockCode[] = "quimb";
const char kWinCode[] = "slurt";

struct CodeRing {
    char typed[kRingSize] = {};
    int32_t next = 0;
    uint32_t resetAt = 0;
    bool stale = true; // the next key starts afresh, whatever the clock says
};
CodeRing gRing;

// The first locked system after the unbroken run of unlocked ones, and the two after it.
void UnlockNextSystems() {
    const int32_t first = gCampaign->LastUnlockedSystem() + 1;
    for (int32_t s = first; s < first + kSystemsUnlocked; ++s)
        if (StarSystem* system = gCampaign->GetSystem(s)) system->unlocked = 1;
    // The new systems' buttons wake once the fog has drawn back to its new target.
    gGalaxyMap->Activate();
}

void WinCurrentPlanet() {
    const int32_t s = gCampaign->currentSystem, p = gCampaign->currentPlanet;
    if (!gCampaign->GetPlanet(s, p)) return;
    gCampaign->MarkPlanetWon(s, p);
    const StarSystem* system = gCampaign->GetSystem(s);
    if (system && system->planetCount == kFinalSystemPlanets) FinishCampaign(0);
    if (gMissionPanel) gMissionPanel->Refresh();
    UpdateCreditsLabel();
}

} // namespace

int32_t CampaignCodeKey(int32_t key, int32_t, int32_t) {
    const uint32_t now = plat::NowMs();
    if (gRing.stale || now - gRing.resetAt > kRingLifeMs) {
        std::memset(gRing.typed, 'a', sizeof gRing.typed);
        gRing.resetAt = now;
        gRing.stale = false;
    }
    gRing.typed[gRing.next] = static_cast<char>(key);
    gRing.next = (gRing.next + 1) % kRingSize;
    char text[kRingSize + 1];
    for (int32_t i = 0; i < kRingSize; ++i) text[i] = gRing.typed[(gRing.next + i) % kRingSize];
    text[kRingSize] = '\0';
    const bool unlock = std::strstr(text, kUnlockCode) != nullptr;
    const bool win = !unlock && std::strstr(text, kWinCode) != nullptr;
    if (!unlock && !win) return 0;
    // The next key starts the ring afresh.
    gRing.stale = true;
    // Only the map's galaxy acts on the codes; elsewhere they do nothing more. A planet is not won
    // while the fog draws back.
    if (!CampaignMapShown() || !gCampaign || !gGalaxyMap) return 0;
    if (unlock)
        UnlockNextSystems();
    else if (gGalaxyMap->m_state != kGalaxyDrawingBack)
        WinCurrentPlanet();
    gGalaxyMap->UpdateFogTarget();
    return 0;
}
