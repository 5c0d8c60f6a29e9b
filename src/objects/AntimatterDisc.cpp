/*
 * Launches the disc and steers its skimming flight: LaunchFromMount sets its heading and bounce
 * cap, and ApplyGravity then turns, slows, sinks or bounces it. The bounce cap is the state that
 * links the two: a launch resets it and each bounce cuts it.
 */
#include "objects/AntimatterDisc.h"

#include <algorithm>
#include <cmath>

#include "objects/WeaponMount.h"
#include "objects/WraithWeapons.h"
#include "render/Terrain.h"
#include "world/ObjectKinds.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"

AntimatterDisc::AntimatterDisc(const float* halfExtents, float radius, CollisionSphere* spheres,
                               int16_t sphereCount, Art* art)
    : Shot(halfExtents, radius, spheres, sphereCount, art) {
    m_kind = kKindAntimatterDisc;
}

AntimatterDisc::AntimatterDisc(const AntimatterDisc* prototype) : Shot(prototype) {
    m_kind = kKindAntimatterDisc;
}

BasicObject* CopyAntimatterDisc(const BasicObject* prototype) {
    return new AntimatterDisc(static_cast<const AntimatterDisc*>(prototype));
}

void AntimatterDisc::LaunchFromMount(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll,
                                     WeaponSpec* spec, BasicObject* owner) {
    // Held down, the disc leaves at the first tick its mount is ready again and wanders off the aim;
    // fired after a pause it flies true. The mount marks the fire tick only after the launch.
    if (const auto* wraith = dynamic_cast<const WraithWeapons*>(owner)) {
        const WeaponMount* mount = wraith->MountAt(kSlotDisc);
        // The sum is made in 64 bits, so a late fire tick plus the refire time cannot overflow.
        if (mount && mount->m_spec &&
            static_cast<int64_t>(mount->m_lastFireTick) + mount->m_spec->m_refireTicks == gCurrentTick)
            yaw += static_cast<int32_t>(NextRandomValue() * (2.0f * kSpreadInFire)) - kSpreadInFire;
    }
    pitch = std::max(pitch, kSteepestPitch);
    Shot::LaunchFromMount(id, point, yaw, pitch, roll, spec, owner);
    m_bounceCap = kFirstBounceCap;
}

void AntimatterDisc::ApplyGravity() {
    m_roll = 0;
    m_pitch = 0;
    m_velocity[0] *= kDrag;
    m_velocity[2] *= kDrag;
    // The mask keeps the yaw within 0 to 2047: 1900 + 184 = 2084 becomes 36.
    m_yaw = static_cast<int16_t>((m_yaw + kTurnPerTick) & 0x7ff);
    // The height is taken where the present horizontal velocity would bring the disc, so it
    // answers to a rise before it is inside it.
    const float ground =
        GetTerrainHeight(m_position[0] + m_velocity[0], m_position[2] + m_velocity[2]) + kSkimHeight;
    if (ground <= m_position[1]) {
        m_velocity[1] -= kFall;
        return;
    }
    const float r = NextRandomValue();
    // A first bounce out of a fall of 30 keeps 22 and adds the draw; the cap is then 16.5 for the
    // second and 12.375 for the third.
    m_velocity[1] = std::min(std::fabs(m_velocity[1]), m_bounceCap) +
                    static_cast<float>(static_cast<int32_t>(r * kBounceDraw));
    m_bounceCap *= kBounceKeep;
    m_position[1] = ground;
}
