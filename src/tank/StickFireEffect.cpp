/*
 * Runs the joystick's shake through one shaker owned here; starting and stopping do nothing while
 * it is not open.
 */
#include <memory>

#include "objects/WeaponMount.h"
#include "objects/WeaponSpec.h"
#include "platform/forcekit/StickShaker.h"
#include "sides/HumanPlayer.h"
#include "tank/GameMode.h"
#include "tank/Hud.h"
#include "tank/Wraith.h"

// The joystick's shake while a fire button is held: as strong as the weapon's shot is hard and as
// quick as it refires.

namespace {

constexpr int32_t kMagnitudePerDamage = 20;
constexpr int32_t kPeriodUsPerRefireTick = 32000;

std::unique_ptr<plat::StickShaker> gShaker;

// Button 0 gives the primary mount and any other number the secondary. Null when there is no local
// side or its m_wraith is not a Wraith.
const WeaponMount* FireButtonMount(int32_t fireButton) {
    HumanPlayer* side = LocalHumanSide();
    const auto* wraith = side ? dynamic_cast<const Wraith*>(side->m_wraith) : nullptr;
    if (!wraith) return nullptr;
    return fireButton == 0 ? wraith->m_primaryMount : wraith->m_secondaryMount;
}

} // namespace

bool OpenStickFireEffect() {
    gShaker.reset(plat::OpenStickShaker());
    return gShaker != nullptr;
}

void CloseStickFireEffect() {
    gShaker.reset();
}

bool StickFireEffectOpen() {
    return gShaker != nullptr;
}

void StartStickFireEffect(int32_t fireButton) {
    const WeaponMount* mount = FireButtonMount(fireButton);
    if (!gShaker || !mount || !mount->m_spec) return;
    // Damage 10 gives magnitude 200, and a refire time of 5 ticks gives a period of 160000.
    gShaker->Start(mount->m_spec->m_damage * kMagnitudePerDamage,
                   mount->m_spec->m_refireTicks * kPeriodUsPerRefireTick);
}

void StopStickFireEffect() {
    if (gShaker) gShaker->Stop();
}
