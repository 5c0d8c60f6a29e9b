// The Wraith's control step: the owner's machine turns the held controls into a velocity, moves the
// drawn pose over the ground and deflects it at obstacles. Nothing here draws from the shared table.
#include <algorithm>
#include <cmath>

#include "audio/SoundManager.h"
#include "frame/SineTable.h"
#include "render/Art.h"
#include "render/DepthGrid.h"
#include "render/Terrain.h"
#include "sides/HumanPlayer.h"
#include "tank/GameMode.h"
#include "tank/Wraith.h"

#include "objects/WorldProp.h"
#include "objects/WreckDebris.h"
#include "world/Geometry.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/TickLoop.h"
#include "world/WorldGrid.h"

namespace {

constexpr float kWorldEdge = 131072.0f;
constexpr float kHeightLimit = 30000.0f;
constexpr float kMarginPush = 100.0f;
constexpr float kSteepGrip = 1000.0f;
constexpr float kSteepSpeedLimit = 100.0f;
// Nine steps of 56 units turn the velocity by up to 504 units, nearly a quarter turn, to each
// side; nine of 28 tilt it by up to 252, about 44 degrees.
constexpr int32_t kDeflectTries = 9;
constexpr int32_t kDeflectTurn = 56;
constexpr int32_t kDeflectTilt = 28;
constexpr float kSin30 = 0.49823f; // sin 170
constexpr float kSin60 = 0.86551f; // sin 341
constexpr float kSlideSpeed = 32.0f;
constexpr float kFriction = 0.05f;
constexpr float kBrake = 40.0f;
constexpr int32_t kStrafeLean = 28;
constexpr int32_t kLeanStep = 7;
constexpr int32_t kLeanSettle = 5;
constexpr int16_t kTickCounterMost = 12;
// These limits hold for the gun pitch with the follow angle added, not for the drawn pitch alone.
constexpr int32_t kGunLowest = -398;
constexpr int32_t kGunHighest = 227;
constexpr int32_t kEngineChannel = 0;

// A latched control acts unless its opposite is held, so with both directions down neither pushes.
bool Acts(const TurretControl& c, uint32_t bit, uint32_t opposite) {
    return (c.m_latched & bit) && !(c.m_held & opposite);
}

// Moves by one step and stops at the target without passing it: 25 toward 28 in steps of 7 gives
// 28.
int16_t Toward(int32_t value, int32_t target, int32_t step) {
    if (value < target) return static_cast<int16_t>(std::min(value + step, target));
    return static_cast<int16_t>(std::max(value - step, target));
}

// Takes up to 40 units off a speed of either sign without reversing it: 55 becomes 15 and -30
// becomes 0.
float Brake(float s) {
    if (s > kBrake) return s - kBrake;
    if (s < -kBrake) return s + kBrake;
    return 0.0f;
}

// A prop the Wraith lets through after it was pushed against for a while: the trees and bushes.
constexpr int32_t kPropContactTicks = 20;
// The count must exceed this, so the fourth contact is the one that opens the way.
constexpr int32_t kPropContactsHeld = 3;

// The kind is tested before the cast, and the subtype's range before IsRockLike is asked about it.
bool IsTreeLikeProp(const BasicObject* o) {
    if (!o || o->m_kind != kKindSceneryProp) return false;
    const int32_t type = static_cast<const WorldProp*>(o)->m_subtype;
    return type >= 0 && type < WorldProp::kSubtypes && !WorldProp::IsRockLike(type);
}

// Cells are 512 units wide, so x = 1300 falls in cell 2. Without a loaded terrain no flag is set
// and no ground blocks.
uint8_t CellFlags(float x, float z) {
    if (!gTerrainCells) return 0;
    return TerrainCellAt(static_cast<int32_t>(x) >> 9, static_cast<int32_t>(z) >> 9).flags;
}

// The depth is negative where ground is deep, so adding it lets the hull sink below the surface
// there.
float Corner(float x, float z) {
    return GetUnitGroundHeight(x, z) + GetGroundDepth(x, z);
}

// n = u x v in the order the hull's corners give, normalised unless its length is 0 or 1.
void PlaneNormal(const float* u, const float* v, float* n) {
    n[0] = v[2] * u[1] - v[1] * u[2];
    n[1] = v[0] * u[2] - v[2] * u[0];
    n[2] = v[1] * u[0] - v[0] * u[1];
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Corners in one line give a zero normal, which is left undivided; IntegrateMotion then
    // rejects it because it does not point up.
    if (length != 0.0f && length != 1.0f)
        for (int a = 0; a < 3; ++a) n[a] /= length;
}

} // namespace

// Pushed against again and again, a tree-like prop lets the hull through: each contact within 20 frame
// ticks of the first counts.
void Wraith::NoteCollider(const BasicObject* found) {
    if (!IsTreeLikeProp(found)) return;
    // The tick is not renewed by repeats, so the window runs from the first contact. Contacts at
    // ticks 100, 105, 110 and 115 let the prop through until tick 120; at 121 it is solid again
    // and a new count begins.
    if (found->m_id == m_lastPropId && gFrameTick - m_lastPropTick <= kPropContactTicks) {
        ++m_lastPropCount;
        return;
    }
    m_lastPropId = found->m_id;
    m_lastPropTick = gFrameTick;
    m_lastPropCount = 1;
}

bool Wraith::PassesInSearch(const BasicObject* other) const {
    // What every mover passes comes first; the cases below can add to it but not take from it.
    if (Mover::PassesInSearch(other)) return true;
    switch (other->m_kind) {
    case kKindWreckPiece:
        return (static_cast<const WreckDebris*>(other)->m_wreckFlags & kWreckSplashed) != 0;
    case kKindMineLayerDrone:
        return other->Side() == Side();
    case kKindSoldier:
        // A soldier stops the hull in one case, when allied and with the Wraith on the ground.
        return !(AreAllied(other->Side(), Side()) != 0 && (m_wraithFlags & kWraithOnGround));
    default:
        return IsTreeLikeProp(other) && other->m_id == m_lastPropId &&
               gFrameTick - m_lastPropTick <= kPropContactTicks && m_lastPropCount > kPropContactsHeld;
    }
}

// Moves the drawn pose by the velocity left from the step before, works out the next velocity from
// the controls, then tests the moved hull. If it is blocked, Deflect picks another velocity and
// the whole pose goes back, so the hull stands still for this step and the new velocity takes
// effect in the next.
void Wraith::ControlStep(int32_t) {
    if (m_hitPoints < 1 || (m_wraithFlags & kWraithTeleporting) || m_departureTick >= 0) return;
    const float kept[3] = {m_drawnPosition[0], m_drawnPosition[1], m_drawnPosition[2]};
    const int16_t keptYaw = m_drawnYaw, keptPitch = m_drawnPitch, keptRoll = m_drawnRoll;
    const int16_t keptTurret = m_drawnTurretYaw, keptGun = m_drawnGunPitch;
    Matrix34 keptMatrices[3];
    // The matrices are kept beside the pose so that a blocked step can be undone without
    // rebuilding them.
    if (m_art) {
        keptMatrices[0] = m_art->m_modelMatrix;
        keptMatrices[1] = *HeadMatrix();
        keptMatrices[2] = *GunMatrix();
    }
    IntegrateMotion();

    const float margin = 2.0f * m_radius;
    const float* p = m_drawnPosition;
    if (p[1] < -kHeightLimit || p[1] > kHeightLimit || p[0] < margin || p[0] > kWorldEdge - margin ||
        p[2] < margin || p[2] > kWorldEdge - margin) {
        // 0x33 covers forward, back and the two strafe bits. Near the world's edge they are
        // dropped, and the velocity is set to push inward on each axis that is past the margin;
        // turning and aiming still work. The margin is the one ClampAndCollide clamps to.
        m_latched &= ~0x33u;
        m_held &= ~0x33u;
        for (int a = 0; a < 3; a += 2) {
            if (p[a] < margin) m_velocity[a] = kMarginPush;
            if (p[a] > kWorldEdge - margin) m_velocity[a] = -kMarginPush;
        }
    }

    // This must come before ApplyControls, which reads both factors.
    const bool steep = TestSteepClimb(kept);
    m_gripFactor = steep ? kSteepGrip : 1.0f;
    m_speedLimitFactor = steep ? kSteepSpeedLimit : 1.0f;

    ApplyControls();

    // The moved hull, at its drawn pose, against what stands round it.
    float contact[3];
    BasicObject* collider = FindColliderAround(kept, contact);
    const bool blocked = TestBlockedGround();
    if (!collider && !blocked) {
        m_wraithFlags &= ~kWraithObstructed;
        return;
    }
    m_wraithFlags |= kWraithObstructed;
    // Blocked ground alone gives no point to turn away from: the kept position stands in for it.
    if (!collider)
        for (int a = 0; a < 3; ++a) contact[a] = kept[a];
    // Deflect leaves the drawn pose at the last candidate it tried, so the kept pose can be put
    // back only after it.
    Deflect(kept, contact, collider);

    for (int a = 0; a < 3; ++a) m_drawnPosition[a] = kept[a];
    m_drawnYaw = keptYaw;
    m_drawnPitch = keptPitch;
    m_drawnRoll = keptRoll;
    m_drawnTurretYaw = keptTurret;
    m_drawnGunPitch = keptGun;
    if (m_art) {
        m_art->m_modelMatrix = keptMatrices[0];
        const_cast<Matrix34&>(*HeadMatrix()) = keptMatrices[1];
        const_cast<Matrix34&>(*GunMatrix()) = keptMatrices[2];
    } else {
        UpdateModelMatrix();
    }
    // The spheres still stand where the last candidate put them and must follow the restored
    // matrices.
    UpdateModelSpheres();
}

// A candidate velocity is free when the hull moved by it meets neither an object nor blocked ground.
// The last object met is tried first.
int32_t Wraith::TestCandidate(const float* kept, const float* v, BasicObject** collider) {
    // The trial starts from the kept position but keeps this step's new yaw and tilt. It
    // overwrites the drawn position, because the spheres and TestBlockedGround work from that.
    for (int a = 0; a < 3; ++a) m_drawnPosition[a] = kept[a] + v[a];
    UpdateModelMatrix();
    UpdateModelSpheres();
    float contact[3];
    BasicObject* found = FindCollider(kept, contact, *collider);
    // The object found is handed back to be tried first next time, since neighbouring candidates
    // often meet the same one.
    if (found) *collider = found;
    return !found && !TestBlockedGround();
}

// Turn the velocity aside in 56-unit steps one way, then the other, then tilt it upward in 28-unit
// steps; when nothing is free it is reversed.
void Wraith::Deflect(const float* kept, const float* contact, BasicObject* collider) {
    BasicObject* last = collider;
    // The controls may already have turned the velocity away from the obstacle; then it stays and
    // just this step's move is lost.
    if (TestCandidate(kept, m_velocity, &last)) return;
    const float* v0 = m_velocity;
    // The sign tells on which side of the velocity the contact lies, and the first sweep turns
    // away from it. Heading along +z with the contact at -x, the cross is positive and the
    // velocity turns toward +x. A contact equal to the kept position gives 0, and the negative
    // turn goes first.
    const float cross = (contact[2] - kept[2]) * v0[0] - (contact[0] - kept[0]) * v0[2];
    const float c = CosOf(kDeflectTurn);
    for (const float sign : {cross > 0.0f ? 1.0f : -1.0f, cross > 0.0f ? -1.0f : 1.0f}) {
        const float s = sign * SinOf(kDeflectTurn);
        // Each sweep starts again from the undeflected velocity, and within a sweep the steps add
        // up. The vertical part is left alone.
        float v[3] = {v0[0], v0[1], v0[2]};
        for (int32_t i = 0; i < kDeflectTries; ++i) {
            const float x = v[0] * c + s * v[2];
            const float z = -s * v[0] + v[2] * c;
            v[0] = x;
            v[2] = z;
            if (TestCandidate(kept, v, &last)) {
                for (int a = 0; a < 3; ++a) m_velocity[a] = v[a];
                return;
            }
        }
    }
    // Tilting needs a horizontal heading, so a velocity without one goes straight to the reversal.
    if (v0[0] != 0.0f || v0[2] != 0.0f) {
        const int32_t h = AngleFromVector(v0[0], v0[2]);
        const float sh = SinOf(h), ch = CosOf(h);
        const float st = SinOf(kDeflectTilt), ct = CosOf(kDeflectTilt);
        float v[3] = {v0[0], v0[1], v0[2]};
        for (int32_t i = 0; i < kDeflectTries; ++i) {
            // Turn by -h so the velocity points along +z, tilt about x, turn back by h.
            const float x1 = v[0] * ch - v[2] * sh;
            const float z1 = v[0] * sh + v[2] * ch;
            const float y2 = v[1] * ct + z1 * st;
            const float z2 = -v[1] * st + z1 * ct;
            v[0] = x1 * ch + z2 * sh;
            v[1] = y2;
            v[2] = -x1 * sh + z2 * ch;
            if (TestCandidate(kept, v, &last)) {
                for (int a = 0; a < 3; ++a) m_velocity[a] = v[a];
                return;
            }
        }
    }
    // The reversed velocity is not tested here; the next step's collision test judges it.
    for (float& a : m_velocity) a = -a;
}

void Wraith::IntegrateMotion() {
    float* p = m_drawnPosition;
    const float ey = m_halfExtents[1];
    const float d = GetGroundDepth(p[0], p[2]);
    if (d == 0.0f) {
        p[0] += m_velocity[0];
        p[2] += m_velocity[2];
    } else {
        // Deep ground slows the hull down to a third. With a half height of 40, a depth of -10
        // leaves two thirds of the speed, and from -20 on it stays at one third.
        const float f = std::max(0.3333f, 1.0f - (d * -0.66666f) / (0.5f * ey));
        const float x = p[0] + m_velocity[0] * f, z = p[2] + m_velocity[2] * f;
        // In deep ground the hull only moves where the ground is no deeper.
        if (d > -0.5f * ey || GetGroundDepth(x, z) >= d) {
            p[0] = x;
            p[2] = z;
        }
    }
    // Keeps the centre inside the terrain for the height lookups that follow; the wider margin is
    // ControlStep's concern.
    p[0] = std::clamp(p[0], 1.0f, kWorldEdge - 1.0f);
    p[2] = std::clamp(p[2], 1.0f, kWorldEdge - 1.0f);
    m_drawnYaw = static_cast<int16_t>((m_drawnYaw + m_yawRate) & 0x7ff);

    const float cy = CosOf(m_drawnYaw), sy = SinOf(m_drawnYaw);
    float corner[4][3];
    // Turns the hull's corners by the new yaw and sets each on the ground beneath it; the hull's
    // tilt and height come from these four points.
    for (int i = 0; i < 4; ++i) {
        const float px = m_hullCorners[i][0], pz = m_hullCorners[i][2];
        corner[i][0] = p[0] + px * cy + pz * sy;
        corner[i][2] = p[2] - px * sy + pz * cy;
        corner[i][1] = Corner(corner[i][0], corner[i][2]);
    }
    const float* A = corner[0];
    const float* B = corner[1];
    const float* C = corner[2];
    const float* D = corner[3];
    float u[3], v[3], n[3];
    for (int a = 0; a < 3; ++a) {
        u[a] = A[a] - B[a];
        v[a] = C[a] - B[a];
    }
    PlaneNormal(u, v, n);
    // Four corners seldom lie in one plane. If D stands above the plane of A, B and C it would
    // poke through the hull, so the plane through B, C and D is used instead.
    if ((D[0] - B[0]) * n[0] + (D[1] - B[1]) * n[1] + (D[2] - B[2]) * n[2] > 0.0f) {
        for (int a = 0; a < 3; ++a) {
            u[a] = B[a] - C[a];
            v[a] = D[a] - C[a];
        }
        PlaneNormal(u, v, n);
    }
    // A normal that does not point up is replaced by the last ground normal; the height below is
    // divided by its y part.
    if (!(n[1] > 0.0f && n[1] <= 1.0f))
        for (int a = 0; a < 3; ++a) n[a] = m_groundNormal[a];
    // The ground under the centre: the plane of that normal through B, which both planes hold.
    const float dot = B[0] * n[0] + B[1] * n[1] + B[2] * n[2];
    // The half height is measured square to the plane, so dividing by n[1] makes it longer on a
    // slope: 40 units with n[1] at 0.8 put the centre 50 above the plane.
    const float h = (dot - p[2] * n[2] - p[0] * n[0] + ey) / n[1];

    const bool fast = gCheatLevel == 2;
    const float* tilt = n;
    // If the fall would still end above the ground, the hull is in the air and keeps the tilt of
    // the ground it left.
    if (p[1] + m_velocity[1] > h) {
        p[1] += m_velocity[1];
        m_wraithFlags &= ~kWraithOnGround;
        tilt = m_groundNormal;
    } else {
        const float speedSq =
            m_velocity[0] * m_velocity[0] + m_velocity[1] * m_velocity[1] + m_velocity[2] * m_velocity[2];
        // The landing sound needs the on-ground flag still clear, so it plays at touchdown and not
        // while driving.
        if (!(m_wraithFlags & kWraithOnGround) && m_velocity[1] < -80.0f &&
            speedSq > (fast ? 38400.0f : 19200.0f)) {
            if (CellFlags(p[0], p[2]) & kTerrainLiquid) {
                gSoundManager.Play(kSoundSplash, 0.0f, 1.0f, 0.0f, 0, 0);
            } else {
                // The volume reaches 1.0 at a fall of 160 or more and does not go below 0.85,
                // which holds for falls up to 148.
                const float volume =
                    std::max(0.85f, std::abs((std::max(m_velocity[1], -160.0f) + 80.0f) * -0.0125f));
                gSoundManager.Play(kSoundBoom1, 0.0f, volume, 0.0f, 0, 0);
            }
        }
        const float rest = fast ? -16.0f : -4.0f;
        // A small downward speed keeps the hull on the ground when that falls away slightly. A gap
        // still open is added: 3 units above h gives -7 with a rest of -4. It must be read before
        // the height is set to h.
        m_velocity[1] = p[1] <= h ? rest : rest - (p[1] - h);
        p[1] = h;
        m_wraithFlags |= kWraithOnGround;
        for (int a = 0; a < 3; ++a) m_groundNormal[a] = n[a];
    }

    const float s = SinOf(m_drawnYaw), c = CosOf(m_drawnYaw);
    // Splits the ground normal along the heading: the first angle is the sideways tilt, the second
    // the tilt along the hull. At yaw 0 they come from the normal's x and z parts. The two
    // quotients give the same value, and the second avoids dividing by a zero sine.
    const float t1 = std::clamp(s * tilt[2] - c * tilt[0], -1.0f, 1.0f);
    const int32_t a1 = ArcSinAngle(t1);
    const float ca1 = CosOf(a1);
    float t2 = s != 0.0f ? (tilt[0] + c * t1) / (s * ca1) : (tilt[2] - s * t1) / (c * ca1);
    // Over nothing the quotient is held at the end of the range; nothing over nothing (a normal lying
    // flat) is no number, which cannot become a table index, and counts as level.
    if (t2 != t2) t2 = 0.0f;
    const int32_t a2 = ArcSinAngle(std::clamp(t2, -1.0f, 1.0f));
    // Each step goes a quarter of the way: from 0 toward 40 the roll runs 10, 17, 22. Integer
    // division stops it up to three units short.
    m_smoothedRoll = static_cast<int16_t>((3 * m_smoothedRoll + a1) / 4);
    m_drawnPitch = static_cast<int16_t>((3 * m_drawnPitch + a2) / 4);
    // The lean is added after the smoothing and kept out of m_smoothedRoll, or it would feed back
    // into the next average.
    m_drawnRoll = static_cast<int16_t>(m_smoothedRoll + GetViewRollOffset());

    int32_t g = m_axis2;
    const int32_t look = static_cast<int32_t>(m_valueD * 12.0f);
    if (Acts(*this, 0x40, 0x80)) g -= look;
    if (Acts(*this, 0x80, 0x40)) g += look;
    const int32_t turn = m_axis3;
    if (g != 0 || turn != 0) {
        m_drawnTurretYaw = static_cast<int16_t>((m_drawnTurretYaw + turn) & 0x7ff);
        // The limits apply with the follow angle included. With a follow of 20, a drawn pitch of
        // 200 and a move of 30, the sum 250 is cut to 227 and 207 is stored.
        const int32_t aimed = std::clamp(m_drawnGunPitch + g + m_gunPitchFollow, kGunLowest, kGunHighest);
        m_drawnGunPitch = static_cast<int16_t>(aimed - m_gunPitchFollow);
    }
    UpdateModelMatrix();
    UpdateModelSpheres();
}

// Turns the controls into the velocity and yaw rate that the next IntegrateMotion applies. Column
// 0 of the pose matrix serves as the sideways axis, column 1 as up and column 2 as forward.
void Wraith::ApplyControls() {
    Matrix34 local;
    const Matrix34* m = &DrawnPoseMatrix(&local);
    const float m00 = m->m[0][0], m20 = m->m[2][0];
    const float m01 = m->m[0][1], m21 = m->m[2][1];
    const float m02 = m->m[0][2], m22 = m->m[2][2];
    const bool fast = gCheatLevel == 2;

    // The horizontal length of the up axis is the sine of the hull's tilt. f is 0 up to about 30
    // degrees and 1 at about 60, so a sine of 0.682 gives half the grip on ordinary ground.
    const float k = std::sqrt(m01 * m01 + m21 * m21);
    const float e = std::max(0.0f, k - kSin30);
    const float f = e / (kSin60 - kSin30);
    const float grip = std::clamp(1.0f - f * m_gripFactor, 0.0f, 1.0f);
    float* v = m_velocity;
    const bool forward = Acts(*this, 0x1, 0x2), back = Acts(*this, 0x2, 0x1);
    const bool right = Acts(*this, 0x10, 0x20), left = Acts(*this, 0x20, 0x10);

    // In free air gravity alone acts, without drive, friction or braking. An obstructed hull
    // counts as supported, so the pilot can still drive it off what holds it.
    if (!(m_wraithFlags & (kWraithObstructed | kWraithOnGround))) {
        v[1] -= fast ? 16.0f : 4.0f;
    } else {
        for (int a = 0; a < 3; a += 2)
            if (std::abs(v[a]) > 0.2f) v[a] *= 1.0f - kFriction * grip;
        // The up axis leans downhill, so its horizontal part gives the direction of the slide,
        // which grows with the slope.
        v[0] += m01 * f * kSlideSpeed;
        v[2] += m21 * f * kSlideSpeed;
        const float push = m_valueA * grip * (fast ? 96.0f : 12.0f);
        if (forward) {
            v[0] += m02 * push;
            v[2] += m22 * push;
        }
        if (back) {
            v[0] -= m02 * push;
            v[2] -= m22 * push;
        }
        // The latched bits are tested and not Acts: with both directions latched the hull neither
        // drives nor brakes.
        if (!(m_latched & 0x3)) {
            const float s = m02 * v[0] + m22 * v[2];
            // The cut is the part of the forward speed that the brake takes away, so the sideways
            // speed is untouched: at 55 it is 40, at 30 the whole 30.
            const float cut = s - Brake(s);
            v[0] -= m02 * cut;
            v[2] -= m22 * cut;
        }
        const float side = m_valueB * grip * (fast ? 160.0f : 20.0f);
        if (right) {
            // Column 0 points to the hull's left, so moving right subtracts it.
            v[0] -= m00 * side;
            v[2] -= m20 * side;
            m_lean = Toward(m_lean, kStrafeLean, kLeanStep);
        }
        if (left) {
            v[0] += m00 * side;
            v[2] += m20 * side;
            m_lean = Toward(m_lean, -kStrafeLean, kLeanStep);
        }
        if (!(m_latched & 0x30)) {
            const float s = m00 * v[0] + m20 * v[2];
            const float cut = s - Brake(s);
            v[0] -= m00 * cut;
            v[2] -= m20 * cut;
        }
    }

    int32_t r = m_axis1;
    const int32_t keyTurn = static_cast<int32_t>(m_valueC * 18.0f);
    if (Acts(*this, 0x8, 0x4)) r += keyTurn;
    if (Acts(*this, 0x4, 0x8)) r -= keyTurn;
    if (r != 0) {
        m_yawRate = static_cast<int16_t>(r);
        m_turningTicks = std::min<int16_t>(m_turningTicks + 1, kTickCounterMost);
        m_straightTicks = 0;
        // A turn made by the keys alone leans the hull by half the turn rate, with opposite sign:
        // a rate of 18 takes the lean from 0 to -7, then to -9.
        if (m_axis1 == 0)
            m_lean = Toward(m_lean, -static_cast<int32_t>(static_cast<float>(r) * 0.5f), kLeanStep);
    } else {
        m_yawRate = 0;
        // While a strafe bit is latched the lean does not settle, as it would pull against the
        // strafe's own lean above.
        if (!(m_latched & 0x30)) {
            m_straightTicks = std::min<int16_t>(m_straightTicks + 1, kTickCounterMost);
            m_lean = Toward(m_lean, 0, kLeanSettle);
            m_turningTicks = std::max<int16_t>(m_turningTicks - 1, 0);
        }
    }

    const float most = m_speed;
    const float q = std::sqrt(v[0] * v[0] + v[2] * v[2]);
    // The limit falls with the slope to no less than a tenth of top speed and applies to
    // horizontal speed, leaving falls alone. The test compares squares, so 64 stands for eight
    // times the speed.
    const float limit = most * std::clamp(1.0f - m_speedLimitFactor * f, 0.1f, 1.0f);
    if (q * q > (fast ? 64.0f : 1.0f) * limit * limit && q > 0.0f) {
        v[0] *= limit / q;
        v[2] *= limit / q;
    }

    // A side whose Wraith has no top speed in its stats would divide by nothing: the engine keeps 1.0.
    const float target = !(m_wraithFlags & kWraithOnGround) ? 1.2f
                         : most > 0.0f                      ? 1.0f + 0.2f * std::min(q, most) / most
                                                            : 1.0f;
    auto* pilot = LocalHumanSide();
    // The engine sound belongs to the local pilot sitting in this Wraith, so no other changes it.
    // The pitch moves by 0.01 a step, taking some 20 steps from 1.0 to 1.2.
    if (target != m_enginePitch && pilot && pilot->m_wraith == this && pilot->m_vehicle == this) {
        m_enginePitch = target > m_enginePitch ? std::min(m_enginePitch + 0.01f, target)
                                               : std::max(m_enginePitch - 0.01f, target);
        gSoundManager.SetPitch(kSoundTankEngine, m_enginePitch, kEngineChannel);
    }
}

// Answers 1 when a feeler over a flagged cell now stands on higher ground than the same feeler did
// at the old position, so driving down or along such a slope is not held back. The offsets are not
// turned by the yaw.
int32_t Wraith::TestSteepClimb(const float* oldPosition) {
    const float* p = m_drawnPosition;
    if (p[0] == oldPosition[0] && p[1] == oldPosition[1] && p[2] == oldPosition[2]) return 0;
    for (const auto& feeler : m_feelers) {
        const float x = p[0] + feeler[0], z = p[2] + feeler[2];
        if (!(CellFlags(x, z) & kTerrainTankB)) continue;
        if (GetUnitGroundHeight(x, z) >
            GetUnitGroundHeight(oldPosition[0] + feeler[0], oldPosition[2] + feeler[2]))
            return 1;
    }
    return 0;
}

// One feeler over a blocked cell is enough. It reads the drawn position, so the pose to be tested
// has to be written there first.
int32_t Wraith::TestBlockedGround() {
    for (const auto& feeler : m_feelers)
        if (CellFlags(m_drawnPosition[0] + feeler[0], m_drawnPosition[2] + feeler[2]) & kTerrainTankA)
            return 1;
    return 0;
}
