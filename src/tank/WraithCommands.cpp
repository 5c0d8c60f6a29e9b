// The Wraith's lock-step commands: the drawn pose and the power split go out as records, and every
// machine carries them out at their tick. Records from other machines are checked before use.
#include <algorithm>
#include <bit>
#include <cstring>

#include "objects/WeaponMount.h"
#include "objects/WeaponSpec.h"
#include "sides/HumanPlayer.h"
#include "tank/GameMode.h"
#include "tank/HudMessages.h"
#include "tank/HudSetUp.h"
#include "tank/Wraith.h"
#include "world/CommandNode.h"
#include "world/ContactRecord.h"
#include "world/MissionLink.h"
#include "world/Projectile.h"
#include "world/StatRecords.h"
#include "world/TickLoop.h"
#include "world/WorldGrid.h"

namespace {

// The world is 2^17 units wide. The state command relies on that: an x or z below this edge,
// halved, fits in 16 unsigned bits (131071 >> 1 is 65535).
constexpr float kWorldEdge = 131072.0f;
constexpr float kHeightLimit = 30000.0f;
constexpr uint8_t kMaskX = 0x1, kMaskY = 0x2, kMaskZ = 0x4, kMaskYaw = 0x8, kMaskPitch = 0x10,
                  kMaskRoll = 0x20, kMaskTurret = 0x40, kMaskGun = 0x80;

// Folds an angle of 2048 units a turn into -1023 to 1024, the form the simulated pitch, roll and
// gun pitch are kept in. 2000 becomes -48, while 1024 stays as it is.
int16_t Signed11(int32_t angle) {
    angle &= 0x7ff;
    return static_cast<int16_t>(angle > 1024 ? angle - 2048 : angle);
}

// Positions differ when their integer parts differ in any bit but the lowest.
bool Differs(float drawn, float simulated) {
    // Ignoring the lowest bit matches the halving of x and z on the way out: 1000 and 1001 both
    // travel as 500, so sending that change would move nothing. 1001 against 1002 does count.
    return ((static_cast<int32_t>(drawn) ^ static_cast<int32_t>(simulated)) & ~1) != 0;
}

float Word(const MediumCommandNode* r, int32_t i) {
    return std::bit_cast<float>(r->Word(i));
}

} // namespace

// Compares the drawn pose with the simulated one and packs just the fields that differ. The mask
// tells which fields are there, and the values follow without gaps, so the order of the tests
// below must stay the order in which ApplyStateCommand reads them.
int32_t Wraith::IssueState() {
    if (m_hitPoints <= 0) return 0;
    int16_t values[LargeCommandNode::kValueCount];
    int32_t count = 0;
    uint8_t mask = 0;
    // No bound is tested here: all eight fields can differ at once, so kValueCount must leave room
    // for eight values.
    auto add = [&](uint8_t bit, int32_t value) {
        mask |= bit;
        values[count++] = static_cast<int16_t>(value);
    };
    // x and z go out halved to fit 16 bits. 100001 becomes 50000, is stored as -15536, and the
    // receiver's unsigned cast and doubling give 100000.
    if (Differs(m_drawnPosition[0], m_position[0]))
        add(kMaskX, static_cast<uint16_t>(static_cast<int32_t>(m_drawnPosition[0]) >> 1));
    // Height can be negative but is held within 30000 either way, so it fits a signed 16-bit value
    // whole.
    if (Differs(m_drawnPosition[1], m_position[1])) add(kMaskY, static_cast<int32_t>(m_drawnPosition[1]));
    if (Differs(m_drawnPosition[2], m_position[2]))
        add(kMaskZ, static_cast<uint16_t>(static_cast<int32_t>(m_drawnPosition[2]) >> 1));
    if (m_drawnYaw != m_yaw) add(kMaskYaw, m_drawnYaw);
    if (m_drawnPitch != m_pitch) add(kMaskPitch, m_drawnPitch);
    if (m_drawnRoll != m_roll) add(kMaskRoll, m_drawnRoll);
    if (m_drawnTurretYaw != m_turretYaw) add(kMaskTurret, m_drawnTurretYaw);
    // The simulated gun pitch includes the follow angle while the drawn one leaves it out, so the
    // sum is both compared and sent.
    if (m_drawnGunPitch + m_gunPitchFollow != m_gunPitch) add(kMaskGun, m_drawnGunPitch + m_gunPitchFollow);
    // A snap goes out even with nothing changed: it ends the teleport that holds the controls.
    if (mask == 0 && !(m_wraithFlags & kWraithSnapPending)) return 0;
    // Code 1 marks a snap, which ExecuteCommand also copies back into the drawn pose; code 0 moves
    // the simulated pose alone.
    IssueCommandArray((m_wraithFlags & kWraithSnapPending) ? 1 : 0, mask, count, values);
    // A changed power split travels behind a state command, since the return above comes first.
    // The shares go as raw float bits, so the exact comparison can match again once the record has
    // been applied.
    if (m_shieldsShare != gPowerShares[kShareShields] || m_speedShare != gPowerShares[kShareSpeed])
        IssueCommandLongs(kWraithPower, std::bit_cast<int32_t>(gPowerShares[kShareShields]),
                          std::bit_cast<int32_t>(gPowerShares[kShareSpeed]));
    return 1;
}

void Wraith::ExecuteCommand(CommandNode* record) {
    // A dead Wraith ignores whatever was still on its way to it when it died.
    if (!record || m_hitPoints < 1 || record->m_code > kWraithRepair) return;
    // The size class decides which record type the cast may assume. A record whose size does not
    // suit its code leaves the pointer null, and the cases that need its contents then do nothing.
    const auto* state = record->m_sizeClass == 2 ? static_cast<const LargeCommandNode*>(record) : nullptr;
    const auto* medium = record->m_sizeClass == 1 ? static_cast<const MediumCommandNode*>(record) : nullptr;
    switch (record->m_code) {
    case 0:
        // An empty mask is dropped here because applying it would still stamp the state tick and
        // settle contacts again.
        if (state && state->m_mask) ApplyStateCommand(state);
        break;
    case 1:
        if (!state) break;
        // For a snap even an empty mask is applied. The simulated pose, already clamped, then
        // overwrites the drawn one, the reverse of the usual flow from drawn to simulated.
        ApplyStateCommand(state);
        for (int a = 0; a < 3; ++a) m_drawnPosition[a] = m_position[a];
        m_drawnYaw = m_yaw;
        m_drawnPitch = m_pitch;
        m_drawnRoll = m_roll;
        m_drawnTurretYaw = m_turretYaw;
        m_drawnGunPitch = m_gunPitch;
        // ApplyStateCommand has just added this pose as one more sample. The interpolators are
        // restarted at it instead, so that prediction does not carry on from the place before the
        // jump.
        if (gNetworkGame) ResetPoseInterpolators();
        // ControlStep returns at once while the teleport flag is set, so clearing it here gives
        // the pilot the controls back.
        m_wraithFlags &= ~(kWraithTeleporting | kWraithSnapPending);
        break;
    case kWraithFire1On:
        m_latched |= kFire1Bit;
        break;
    case kWraithFire2On:
        m_latched |= kFire2Bit;
        break;
    // Each single off code skips the other button's block, and kWraithFireOff passes both tests
    // and releases both buttons.
    case kWraithFire1Off:
    case kWraithFire2Off:
    case kWraithFireOff:
        if (record->m_code != kWraithFire2Off) {
            m_latched &= ~kFire1Bit;
            ReleaseContinuousShot(m_primaryMount);
        }
        if (record->m_code != kWraithFire1Off) {
            m_latched &= ~kFire2Bit;
            ReleaseContinuousShot(m_secondaryMount);
        }
        break;
    case kWraithNextSecondary:
    case kWraithPreviousSecondary:
    case kWraithSelectSecondary:
        // The subtraction yields step 0, 1 or 2, which needs the next, previous and select codes
        // to stay consecutive in that order. The primary codes below depend on the same thing.
        ChangeSlot(&m_secondaryIndex, &m_secondaryMount, record->m_code - kWraithNextSecondary, medium);
        break;
    case kWraithNextPrimary:
    case kWraithPreviousPrimary:
    case kWraithSelectPrimary:
        ChangeSlot(&m_primaryIndex, &m_primaryMount, record->m_code - kWraithNextPrimary, medium);
        break;
    case kWraithPower: {
        if (!medium) break;
        const float s = Word(medium, 0), p = Word(medium, 1);
        // Shares from another machine must be a split the power screen could make; such a split is
        // taken as it stands, so that the Wraith's shares equal the screen's and it is sent once.
        if (!IsPowerSplit(s, p)) break;
        ApplyPowerShares(s, p);
        break;
    }
    case kWraithLockTurret:
        // The message is posted before the flag changes, so a repeated lock command stays silent.
        if (IsLocal() && !(m_wraithFlags & kWraithTurretLock) && gHudMessages)
            gHudMessages->Post("wraith turret locked forward", 1);
        m_wraithFlags |= kWraithTurretLock;
        // Drawn and simulated turret are both set to straight ahead, so IssueState finds no turret
        // difference to send. The matrices are then rebuilt before the spheres, as everywhere in
        // the driving code.
        m_turretYaw = m_drawnTurretYaw = 0;
        UpdateOrientation();
        UpdateModelMatrix();
        UpdateModelSpheres();
        break;
    case kWraithFreeTurret:
        if (IsLocal() && (m_wraithFlags & kWraithTurretLock) && gHudMessages)
            gHudMessages->Post("wraith turret free to rotate", 1);
        m_wraithFlags &= ~kWraithTurretLock;
        break;
    case kWraithGrabCitadel:
        GrabCitadel();
        break;
    case kWraithStop:
        // The continuous shots are released as well as the buttons, because clearing the latched
        // word alone does not go through the off codes that end them.
        ReleaseContinuousShot(m_primaryMount);
        ReleaseContinuousShot(m_secondaryMount);
        m_axis2 = m_axis3 = 0;
        m_latched = m_held = 0;
        break;
    case kWraithRepair:
        Repair();
        break;
    default:
        break;
    }
}

// step 0: next, 1: previous, 2: the slot in the byte. An empty or out-of-range slot chosen by byte is
// the laser.
void Wraith::ChangeSlot(int32_t* index, WeaponMount** mount, int32_t step, const CommandNode* record) {
    // Choosing by byte needs the record's payload; stepping to the next or previous slot does not
    // read it.
    if (step == 2 && !record) return;
    WeaponMount* before = *mount;
    // A continuous shot must end while its mount is still the selected one: a later fire-off
    // command releases whatever mount is selected by then.
    if (before &&
        (before->m_spec->m_shotKind == kKindSplineShot || before->m_spec->m_shotKind == kKindFlameShot))
        ReleaseContinuousShot(before);
    int32_t i = *index;
    // Stepping forward skips empty slots. When none is left the index reaches kWraithSlotCount and
    // wraps to 0, which is taken without a test, so slot 0 is expected to hold a mount.
    if (step == 0) {
        i = i + 1;
        while (i < kWraithSlotCount && !m_mounts[i]) ++i;
        i %= kWraithSlotCount;
    } else if (step == 1) {
        // Adding the count less one steps back without a negative remainder: from slot 0 it gives
        // the last slot. The walk down also stops at slot 0 untested.
        i = (i + kWraithSlotCount - 1) % kWraithSlotCount;
        while (i > 0 && !m_mounts[i]) --i;
    } else {
        const int32_t slot = static_cast<const MediumCommandNode*>(record)->m_payload[0];
        i = slot < kWraithSlotCount && m_mounts[slot] ? slot : kSlotLaser;
    }
    *index = i;
    *mount = m_mounts[i];
}

// Stores the split, then works out top speed, shield stat and the laser's delay and damage from
// the side's stats. The weapons get what the other two shares leave.
void Wraith::ApplyPowerShares(float shields, float speed) {
    m_shieldsShare = shields;
    m_speedShare = speed;
    m_weaponsShare = 1.0f - (shields + speed);
    if (shields == 1.0f)
        m_wraithFlags |= kWraithShieldsFull;
    else
        m_wraithFlags &= ~kWraithShieldsFull;
    HumanPlayer* side = OwningSide();
    // Without a side there are no stats to start from: the shares and the flag are set, and speed,
    // shields and laser stay as they were.
    if (!side) return;
    const float v = static_cast<float>(side->GetStat(kKindWraith, kStatSpeed, 0));
    const int32_t g = side->GetWeaponStat(kKindLaserShot, kKindWraith, kWeaponRefireDelay);
    const int32_t l = side->GetWeaponStat(kKindLaserShot, kKindWraith, kWeaponDamage);
    const int32_t o = side->GetStat(kKindWraith, kStatDamageReduction, 0);
    const float w = m_weaponsShare, s = shields, p = speed;
    const float fg = static_cast<float>(g), fl = static_cast<float>(l), fo = static_cast<float>(o);
    int32_t refire, damage;
    // A share of exactly 1.0 has its own row of factors, and the general formula serves every
    // mixed split.
    if (p == 1.0f) {
        m_speed = 5.0f * v;
        // Subtracting a negative part lengthens the delay: 10 ticks become 16. With all power in
        // the weapons the part is positive, and 10 ticks become 6.
        refire = g - static_cast<int32_t>(fg * -0.6f);
        damage = l;
        m_shieldStat = o + static_cast<int32_t>(fo * -0.9f);
    } else if (w == 1.0f) {
        m_speed = 0.75f * v;
        refire = g - static_cast<int32_t>(fg * 0.4f);
        damage = l + static_cast<int32_t>(fl * 0.7f);
        m_shieldStat = o - o;
    } else if (s == 1.0f) {
        m_speed = 0.55f * v;
        refire = g - static_cast<int32_t>(fg * -0.6f);
        damage = l;
        m_shieldStat = o + o;
    } else {
        // With even thirds the speed is 1.1 times the stat. A refire delay of 20 falls to 16, a
        // damage of 100 rises to 120 and a shield stat of 50 to 63, as each cast drops the
        // fraction.
        m_speed = (1.0f + 0.3f * p) * v;
        refire = g - static_cast<int32_t>(fg * w * 0.6f);
        damage = l + static_cast<int32_t>(fl * w * 0.6f);
        m_shieldStat = o + static_cast<int32_t>(fo * s * 0.8f);
    }
    if (WeaponSpec* laser = side->m_wraithSpecs[0]) {
        laser->m_refireTicks = refire;
        laser->m_damage = damage;
    }
}

void Wraith::ApplyStateCommand(const LargeCommandNode* record) {
    m_lastStateTick = gCurrentTick;
    // The Wraith leaves the world grid before its position changes and is registered again at the
    // new one. If the contacts destroy it, ClampAndCollide answers 0 and it stays out.
    Unregister(this);
    int32_t next = 0;
    // Takes the next packed value if the field's bit is set, so the calls below must keep
    // IssueState's order. A field past the end of the array reads as 0.
    auto value = [&](uint8_t bit, int32_t* out) {
        if (!(record->m_mask & bit)) return false;
        *out = next < LargeCommandNode::kValueCount ? record->m_values[next++] : 0;
        return true;
    };
    int32_t v = 0;
    if (value(kMaskX, &v)) m_position[0] = static_cast<float>(static_cast<uint16_t>(v)) * 2.0f;
    if (value(kMaskY, &v)) m_position[1] = static_cast<float>(static_cast<int16_t>(v));
    if (value(kMaskZ, &v)) m_position[2] = static_cast<float>(static_cast<uint16_t>(v)) * 2.0f;
    // Yaw and turret are kept as 0 to 2047, while pitch, roll and gun are folded to signed angles
    // so that they can be compared with limits on both sides of level.
    if (value(kMaskYaw, &v)) m_yaw = static_cast<int16_t>(v & 0x7ff);
    if (value(kMaskPitch, &v)) m_pitch = Signed11(v);
    if (value(kMaskRoll, &v)) m_roll = Signed11(v);
    if (value(kMaskTurret, &v)) m_turretYaw = static_cast<int16_t>(v & 0x7ff);
    if (value(kMaskGun, &v)) m_gunPitch = Signed11(v);
    if (ClampAndCollide()) {
        Register(this);
        if (gNetworkGame) AddPoseSamples();
    }
}

int32_t Wraith::ClampAndCollide() {
    const float margin = 2.0f * m_radius;
    for (int a = 0; a < 3; a += 2) m_position[a] = std::clamp(m_position[a], margin, kWorldEdge - margin);
    m_position[1] = std::clamp(m_position[1], -kHeightLimit, kHeightLimit);
    // The deltas are taken after the clamp, so they hold the move that was really made and not the
    // one asked for.
    for (int a = 0; a < 3; ++a) m_stateDelta[a] = m_position[a] - m_previousPose[a];
    m_stateDeltaYaw = static_cast<int16_t>(m_yaw - m_previousYaw);
    // Orientation and collision shape must follow the new pose before the neighbours are tested
    // against it.
    UpdateOrientation();
    UpdateCollisionShape();
    CollideWithNeighbours(m_position);
    for (auto* c = m_contacts; c; c = static_cast<ContactRecord*>(c->m_next)) {
        // The flag is tested before the cast, and anything that is no projectile strikes with zero
        // velocity. Each contact then hits both parties, the Wraith first.
        BasicObject* other = c->m_other;
        const auto* projectile =
            (other->m_flags & kFlagProjectile) ? dynamic_cast<Projectile*>(other) : nullptr;
        const float zero[3] = {0.0f, 0.0f, 0.0f};
        const float* speed = projectile ? projectile->m_velocity : zero;
        TakeHit(other, speed[0], speed[1], speed[2], c->m_point);
        other->TakeHit(this, 0.0f, 0.0f, 0.0f, c->m_point);
        if (m_hitPoints == 0) return 0;
    }
    ReleaseContacts();
    return 1;
}

// All eight channels restart at the same tick, so the parts of the pose stay together.
void Wraith::ResetPoseInterpolators() {
    const int32_t t = gCurrentTick;
    m_poseX.Reset(m_position[0], t);
    m_poseY.Reset(m_position[1], t);
    m_poseZ.Reset(m_position[2], t);
    m_poseYaw.Reset(m_yaw, t);
    m_posePitch.Reset(m_pitch, t);
    m_poseRoll.Reset(m_roll, t);
    m_poseTurret.Reset(m_turretYaw, t);
    m_poseGun.Reset(m_gunPitch, t);
}

void Wraith::AddPoseSamples() {
    const int32_t t = gCurrentTick;
    m_poseX.AddSample(m_position[0], t);
    m_poseY.AddSample(m_position[1], t);
    m_poseZ.AddSample(m_position[2], t);
    m_poseYaw.AddSample(m_yaw, t);
    m_posePitch.AddSample(m_pitch, t);
    m_poseRoll.AddSample(m_roll, t);
    m_poseTurret.AddSample(m_turretYaw, t);
    m_poseGun.AddSample(m_gunPitch, t);
}

// Puts the interpolators' value for the current tick into the simulated pose. The grid entry,
// orientation and spheres are not updated here.
void Wraith::PredictPose() {
    const int32_t t = gCurrentTick;
    m_position[0] = m_poseX.Evaluate(t);
    m_position[1] = m_poseY.Evaluate(t);
    m_position[2] = m_poseZ.Evaluate(t);
    // Yaw and turret pass from 2047 to 0 in ordinary turning and so use the angle interpolator.
    // Pitch, roll and gun have their seam at half a turn, so a plain one serves them and the
    // result is folded afterwards.
    m_yaw = static_cast<int16_t>(m_poseYaw.Evaluate(t) & 0x7ff);
    m_turretYaw = static_cast<int16_t>(m_poseTurret.Evaluate(t) & 0x7ff);
    m_pitch = Signed11(static_cast<int32_t>(m_posePitch.Evaluate(t)));
    m_roll = Signed11(static_cast<int32_t>(m_poseRoll.Evaluate(t)));
    m_gunPitch = Signed11(static_cast<int32_t>(m_poseGun.Evaluate(t)));
}
