// Which of the local side's citadels a building key buys for, and what the player is told of the
// outcome of an upgrade request.
#include <cstdio>

#include "objects/Citadel.h"
#include "sides/HumanPlayer.h"
#include "tank/GameMode.h"
#include "tank/Hud.h"

namespace {

constexpr const char* kUpgradeTexts[kUpgradeTypeCount] = {
    nullptr,
    "infantry building",
    "tank building",
    "aav building",
    "bomber building",
    "ksat building",
    "infantry booster building",
    "tank booster building",
    "aav booster building",
    "bomber booster building",
    "energy building",
};

} // namespace

// The citadel remembered from the tower the player manned when the map opened comes first; otherwise
// the nearest own citadel that takes the type, the first of the table on a tie.
int32_t NearestOwnedCitadel(int32_t type) {
    HumanPlayer* side = LocalHumanSide();
    if (!side) return -1;
    if (side->m_overheadMapOpen && side->m_rememberedCitadel != -1) {
        Citadel* current = CitadelByNumber(side->m_rememberedCitadel);
        if (current && current->m_owner == side) return side->m_rememberedCitadel;
    }
    const BasicObject* viewer = side->m_viewed ? side->m_viewed : side->m_wraith;
    if (!viewer) return -1;
    int32_t best = -1;
    float bestDistance = 0.0f;
    for (int32_t n = 0; n < CitadelCount(); ++n) {
        Citadel* c = CitadelByNumber(n);
        int32_t slot = -1;
        if (!c || c->m_owner != side || (type != 0 && c->CanInstall(type, &slot) != kInstallDone)) continue;
        float centre[3];
        CitadelCentre(c, centre);
        const float dx = centre[0] - viewer->m_position[0], dz = centre[2] - viewer->m_position[2];
        const float distance = dx * dx + dz * dz;
        if (best < 0 || distance < bestDistance) {
            best = n;
            bestDistance = distance;
        }
    }
    return best;
}

void ShowUpgradeResult(int32_t status, int32_t type) {
    char text[96];
    switch (status) {
    case kInstallDone:
        PostInputText(type > 0 && type < kUpgradeTypeCount ? kUpgradeTexts[type] : "upgrading something???");
        return;
    case kInstallNoRoom:
        std::snprintf(text, sizeof text, "no room for this upgrade");
        break;
    case kInstallCannotPay: {
        HumanPlayer* side = LocalHumanSide();
        std::snprintf(text, sizeof text, "upgrade costs $%d\n", side ? side->GetUpgradePrice(type) : 0);
        break;
    }
    case kInstallNoTower:
        std::snprintf(text, sizeof text, "command bunker needs main tower");
        break;
    case kInstallNoPrerequisite: {
        HumanPlayer* side = LocalHumanSide();
        const char* needs = side ? side->PrerequisiteText(type) : nullptr;
        std::snprintf(text, sizeof text, "Upgrade requires: %s", needs ? needs : "");
        break;
    }
    default:
        return;
    }
    PlayInputSound(kSoundRefuse);
    PostInputText(text);
}
