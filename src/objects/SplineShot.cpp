/*
 * Flies, heals and draws one segment of a weaving beam stream. Launch draws the weave's reach and
 * period from the shared random table, and Steer adds that weave to the straight step on each
 * call. Drain turns the damage done to a surviving victim into hit points for the owner. Draw
 * takes the curve's four points from the beam base and gives them to SplineArt with three ring
 * directions twisted by the current tick.
 */
#include "objects/SplineShot.h"

#include "audio/SoundManager.h"
#include "frame/NumberTable.h"
#include "frame/SineTable.h"
#include "objects/SplineArt.h"
#include "world/ObjectKinds.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"

namespace {

constexpr int32_t kTwistMask = 31; // the tube turns once every 32 ticks
// 32 steps of 64 make 2048 angle units, one full turn, so the twist wraps without a jump.
constexpr int32_t kTwistStep = 64;

// Compares the id as well as the pointer, because an object may have been taken again under
// another id. Id 0 never matches.
bool Holds(const BasicObject* object, int32_t id) {
    return object && id != 0 && object->m_id == id;
}

} // namespace

SplineShot::SplineShot() : BeamShot(kKindSplineShot, new SplineArt()) {}

BasicObject* MakeSplineShotPrototype(int16_t) {
    return new SplineShot();
}

BasicObject* CopySplineShot(const BasicObject* prototype) {
    return new SplineShot(static_cast<const SplineShot*>(prototype));
}

void SplineShot::LaunchFromMount(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll,
                                 WeaponSpec* spec, BasicObject* owner) {
    BeamShot::LaunchFromMount(id, point, yaw, pitch, roll, spec, owner);
    m_weaveSign = 1;
    // For random values from 0 to 1 the side reach runs from -700 to 700, the upward reach from
    // -200 to 200 and the period from 4 to 20. A value of 0.5 gives 0, 0 and 12.
    m_weaveSide = static_cast<float>(static_cast<int32_t>(NextRandomValue() * 1400.0f) - 700);
    m_weaveUp = static_cast<float>(static_cast<int32_t>(NextRandomValue() * 400.0f) - 200);
    m_weavePeriod = static_cast<int16_t>(static_cast<int32_t>(NextRandomValue() * 16.0f) + 4);
}

void SplineShot::Steer() {
    AimAtTarget();
    const float speed = Speed();
    float step[3] = {m_dir[0] * speed, m_dir[1] * speed, m_dir[2] * speed};
    // The oldest segment of a stream flies straight; the others weave, turning every half period.
    if (m_older && m_weavePeriod > 0) {
        const int32_t half = m_weavePeriod / 2;
        // A period of 9 turns the weave every 4 ticks. The sign is kept as 1 or 0, with 0 standing
        // for minus.
        if (half > 0 && (gCurrentTick - m_launchTick) % half == 0) m_weaveSign = m_weaveSign ? 0 : 1;
        // With a side reach of 700 and a period of 14 the step is 50 units a tick, or 350 in the 7
        // ticks before it turns.
        const float a = (m_weaveSign == 1 ? 1.0f : -1.0f) / static_cast<float>(m_weavePeriod);
        // Cosine on x and minus sine on z point across the heading, so the weave is sideways
        // whatever the yaw.
        step[0] += a * m_weaveSide * CosOf(m_yaw);
        step[1] += a * m_weaveUp;
        step[2] -= a * m_weaveSide * SinOf(m_yaw);
    }
    StepBy(step);
}

void SplineShot::Drain(BasicObject* victim) {
    if (victim->m_hitPoints <= 0) return; // a killing touch feeds nobody
    const int32_t dealt =
        DamageFrom(static_cast<float>(Damage()) * GetPropValue(DamageClass(), victim->m_armourLevel));
    // Dealt 30 against a reduction of 10 gains 20; an owner at 95 of 100 then stops at 100. The
    // sums are 64-bit so that they cannot overflow before the cap.
    const int64_t gain = static_cast<int64_t>(dealt) - victim->m_damageReduction;
    if (gain <= 0 || !Holds(m_owner, m_ownerId) || m_owner->m_hitPoints == 0) return;
    const int64_t most = m_owner->GetMaxHitPoints();
    const int64_t healed = m_owner->m_hitPoints + gain;
    m_owner->m_hitPoints = static_cast<int32_t>(healed < most ? healed : most);
}

void SplineShot::Caught() {
    gSoundManager.Play(kSoundLaserFire, SoundDistanceSq(m_position), 1.0f, 0.0f, 0, 0);
}

void SplineShot::Draw() {
    Mover::Draw();
    float s[3], h[3], t[3], e[3];
    BeamPoints(s, h, t, e);
    // The ring's three directions turned by the twist about the beam, then by the segment's heading.
    const int32_t twist = (gCurrentTick & kTwistMask) * kTwistStep;
    const float ct = CosOf(twist), st = SinOf(twist), cy = CosOf(m_yaw), sy = SinOf(m_yaw);
    // Three unit directions 120 degrees apart, across the beam, which runs along z before the
    // turn.
    const float base[3][3] = {{0.866f, 0.5f, 0.0f}, {-0.866f, 0.5f, 0.0f}, {0.0f, -1.0f, 0.0f}};
    float turned[3][3];
    for (int k = 0; k < 3; ++k) {
        const float x = ct * base[k][0] - st * base[k][1];
        const float y = st * base[k][0] + ct * base[k][1];
        const float z = base[k][2];
        turned[k][0] = cy * x + sy * z;
        turned[k][1] = y;
        turned[k][2] = -sy * x + cy * z;
    }
    if (auto* art = dynamic_cast<SplineArt*>(m_art))
        art->DrawBeam(s, h, t, e, turned[0], turned[1], turned[2]);
}
