/*
 * Simulates, arms, draws and saves a human side's tank. Place resets it and builds its weapon
 * mounts; from then on HandleUniverseTick recharges, runs commands, predicts the pose in a network
 * game, applies liquid damage and fires the latched buttons. The simulation uses the pose fields
 * and the matrices from UpdateOrientation, while Draw uses a separate drawn pose and the art's
 * matrices; BuildPartMatrices serves both. The mounts belong to the Wraith, and the two selected
 * mounts merely point into m_mounts, so SelectMounts must follow any rebuilding of them.
 */
#include "tank/Wraith.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "audio/SoundManager.h"
#include "frame/SaveStream.h"
#include "frame/SineTable.h"
#include "objects/BeamShot.h"
#include "objects/Citadel.h"
#include "objects/GunMount.h"
#include "objects/Shot.h"
#include "objects/WeaponSpec.h"
#include "render/Art.h"
#include "render/DepthGrid.h"
#include "render/ModelArt.h"
#include "render/Terrain.h"
#include "sides/HumanPlayer.h"
#include "tank/GameMode.h"
#include "world/Geometry.h"
#include "world/MissionLink.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/StatRecords.h"
#include "world/TickLoop.h"
#include "world/WorldGrid.h"

const char* const kWraithSlotNames[kWraithSlotCount] = {
    "laser",    "missile", "rmt hlth", "spline", "helix", "cupid",    "grenade", "mine",
    "molemine", "flame",   "mine lyr", "disc",   "hive",  "tomahawk", "anvil"};

namespace {

constexpr float kCornerInset = 0.7f;
// Angles run 2048 to a full turn, so 256 is 45 degrees and eight feelers close the circle.
constexpr int32_t kFeelerStep = 256;
constexpr int32_t kRecoilTicks = 15;
constexpr float kRecoilStart = 100.0f;
constexpr float kRecoilFall = 6.6666665f;
constexpr int32_t kLeanWholeFrom = -112;
constexpr int32_t kLeanNoneBelow = -284;
constexpr float kLeanFade = 0.0058479533f; // 1/171
constexpr float kHazardReach = 80.0f;
constexpr int32_t kHazardPeriod = 16;
constexpr float kHazardDamage = 300.0f;
constexpr int16_t kSoundNone = -1;
constexpr int32_t kHazardSmoke = 6;

const Matrix34 kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};

// The out matrix must not be a or b, because its elements are written while theirs are still being
// read. The unstored fourth row is taken as 0 0 0 1, which is why just the last column gets a's
// translation.
void Multiply(Matrix34* out, const Matrix34& a, const Matrix34& b) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            float v = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c];
            if (c == 3) v += a.m[r][3];
            out->m[r][c] = v;
        }
    }
}

void Apply(const Matrix34& m, const float* in, float* out) {
    for (int r = 0; r < 3; ++r)
        out[r] = m.m[r][0] * in[0] + m.m[r][1] * in[1] + m.m[r][2] * in[2] + m.m[r][3];
}

// Folds an angle into -1023 to 1024, so that differences take the short way round: 2040 becomes
// -8, while 1024 stays 1024.
int16_t Signed11(int32_t angle) {
    angle &= 0x7ff;
    return static_cast<int16_t>(angle > 1024 ? angle - 2048 : angle);
}

// The model tree must have the turret as the hull's first child and the gun as the turret's first
// child. Art of another type, or without the part, gives null.
ModelArt* TurretPart(Art* art) {
    auto* body = dynamic_cast<ModelArt*>(art);
    return body ? body->m_firstChild : nullptr;
}

ModelArt* GunPart(Art* art) {
    ModelArt* turret = TurretPart(art);
    return turret ? turret->m_firstChild : nullptr;
}

} // namespace

BasicObject* CopyWraith(const BasicObject* prototype) {
    return new Wraith(static_cast<const Wraith*>(prototype));
}

Wraith::Wraith() {
    m_kind = kKindWraith;
    m_flags |= 0x8;
}

Wraith::Wraith(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount,
               Art* art, int32_t bodySpheres, int32_t turretSpheres, const float* turretPivot,
               const float* gunPivot, const float* gunHinge)
    : AI(halfExtents, radius, spheres, sphereCount, art) {
    m_kind = kKindWraith;
    m_flags |= 0x8;
    const float ex = m_halfExtents[0], ey = m_halfExtents[1], ez = m_halfExtents[2];
    // The corners lie on the underside, drawn in along x and z: half extents of 100, 50 and 200
    // put the first at 70, -50, 140.
    const float corners[4][3] = {{kCornerInset * ex, -ey, kCornerInset * ez},
                                 {-kCornerInset * ex, -ey, kCornerInset * ez},
                                 {-kCornerInset * ex, -ey, -kCornerInset * ez},
                                 {kCornerInset * ex, -ey, -kCornerInset * ez}};
    for (int i = 0; i < 4; ++i)
        for (int a = 0; a < 3; ++a) m_hullCorners[i][a] = corners[i][a];
    // The splits are running ends in the sphere array, so the spheres must come in the order hull,
    // turret, gun. With 3 hull and 2 turret spheres they are 3 and 5: spheres 0 to 2 move with the
    // hull, 3 and 4 with the turret, the rest with the gun.
    m_sphereSplit0 = static_cast<int16_t>(bodySpheres);
    m_sphereSplit1 = static_cast<int16_t>(bodySpheres + turretSpheres);
    for (int a = 0; a < 3; ++a) {
        m_turretPivot[a] = turretPivot ? turretPivot[a] : 0.0f;
        m_gunPivot[a] = gunPivot ? gunPivot[a] : 0.0f;
        m_gunHinge[a] = gunHinge ? gunHinge[a] : 0.0f;
    }
    // The feelers ring the hull at its collision radius, level with its origin; feeler 0 points
    // straight ahead along z.
    for (int f = 0; f < 8; ++f) {
        m_feelers[f][0] = SinOf(f * kFeelerStep) * m_radius;
        m_feelers[f][1] = 0.0f;
        m_feelers[f][2] = CosOf(f * kFeelerStep) * m_radius;
    }
}

// Takes over the shape data and flags. The mounts are not copied, since they belong to one Wraith;
// Place makes new ones.
Wraith::Wraith(const Wraith* prototype) : AI(prototype) {
    m_kind = kKindWraith;
    m_flags = prototype->m_flags;
    for (int i = 0; i < 4; ++i)
        for (int a = 0; a < 3; ++a) m_hullCorners[i][a] = prototype->m_hullCorners[i][a];
    for (int f = 0; f < 8; ++f)
        for (int a = 0; a < 3; ++a) m_feelers[f][a] = prototype->m_feelers[f][a];
    for (int a = 0; a < 3; ++a) {
        m_turretPivot[a] = prototype->m_turretPivot[a];
        m_gunPivot[a] = prototype->m_gunPivot[a];
        m_gunHinge[a] = prototype->m_gunHinge[a];
    }
    m_sphereSplit0 = prototype->m_sphereSplit0;
    m_sphereSplit1 = prototype->m_sphereSplit1;
}

Wraith::~Wraith() {
    DeleteMounts();
}

HumanPlayer* Wraith::OwningSide() const {
    return dynamic_cast<HumanPlayer*>(SideOfId(m_id));
}

bool Wraith::IsLocal() const {
    return gLocalPlayer && SideOfId(m_id) == gLocalPlayer;
}

// A Wraith that its side still holds in m_wraith is just unregistered; AI::Remove is left for one
// that the side no longer points to.
void Wraith::Remove() {
    Unregister(this);
    const HumanPlayer* side = OwningSide();
    if (!side || side->m_wraith != this) AI::Remove();
}

void Wraith::Place(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll) {
    m_gunPitch = m_drawnGunPitch = 0;
    m_turretYaw = m_drawnTurretYaw = 0;
    m_recoilTick = 0;
    m_recoil = 0.0f;
    m_straightTicks = m_turningTicks = 0;
    m_gunPitchFollow = 0;
    ResetAxes();
    m_latched = m_held = 0;
    // Below zero means that no departure is under way; HandleUniverseTick runs Departure from 0
    // up.
    m_departureTick = -1;
    AI::Place(id, position, yaw, pitch, roll);

    m_wraithFlags = kWraithTurretLock;
    ApplyPowerShares(0.333333f, 0.333333f);
    // The weapons take the odd millionth, so that the three power shares add up to 1.
    m_weaponsShare = 0.333334f;
    m_turretLockChoice = m_savedTurretLockChoice = 1;
    m_lean = m_smoothedRoll = 0;
    m_groundNormal[0] = m_groundNormal[2] = 0.0f;
    m_groundNormal[1] = 1.0f;
    m_enginePitch = 1.0f;
    m_status |= kUnitPiloted;
    if (gNetworkGame) ResetPoseInterpolators();
    m_lastPropId = m_lastPropTick = m_lastPropCount = 0;

    // MakeMounts overwrites slots without freeing them and skips those without a weapon, so the
    // old mounts must go first. It also needs the side, which is found through m_id, and therefore
    // runs after AI::Place has been given the id.
    DeleteMounts();
    MakeMounts(OwningSide());
    SelectMounts();
    for (float& v : m_velocity) v = 0.0f;
    m_yawRate = 0;
    for (float& d : m_stateDelta) d = 0.0f;
    m_stateDeltaYaw = 0;
    // Starting the previous pose and the safe position at the new place keeps the old place from
    // showing up as movement.
    for (int a = 0; a < 3; ++a) m_previousPose[a] = m_lastSafePosition[a] = m_position[a];
    m_previousYaw = m_yaw;
    UpdateOrientation();
    UpdateCollisionShape();
}

// The laser, the twin laser and the missile always; each other weapon only when its side owns it.
void Wraith::MakeMounts(HumanPlayer* side) {
    if (!side) return;
    const PointList* ports =
        ObjectBank::GunPorts(kKindWraith, static_cast<int16_t>(side->GetStat(kKindWraith, kStatModel, 0)));
    // These stand in for gun ports the model does not give. Ports replace them from the front, so
    // a model with two ports sets the laser pair and leaves the second pair at its defaults.
    float muzzles[4][3] = {{-60, 0, 300}, {60, 0, 300}, {-80, 0, 200}, {80, 0, 200}};
    if (ports && ports->points)
        for (int32_t i = 0; i < 4 && i < ports->count; ++i)
            for (int a = 0; a < 3; ++a) muzzles[i][a] = ports->points[3 * i + a];
    const float ey = m_halfExtents[1], ez = m_halfExtents[2];
    WeaponSpec* const* specs = side->m_wraithSpecs;
    // A missing spec gives a null mount, so a slot stays empty when the side lacks the weapon.
    // Code that uses m_mounts must allow for that.
    auto gun = [&](WeaponSpec* spec, int16_t sound, const float* a, const float* b) -> WeaponMount* {
        return spec ? new GunMount(this, spec, sound, a, b, 1, 1, 1, 0, 0) : nullptr;
    };
    const float* laserA = muzzles[0];
    const float* laserB = muzzles[1];
    const float* pairA = muzzles[2];
    const float* pairB = muzzles[3];

    // The laser's mounts are silent: FireButton plays their sound at the laser's own volume.
    m_mounts[kSlotLaser] = gun(specs[0], kSoundNone, laserA, laserB);
    float twinA[3], twinB[3];
    for (int a = 0; a < 3; ++a) {
        twinA[a] = laserA[a];
        twinB[a] = laserB[a];
    }
    // The second laser pair is set apart from the first. With the default muzzles it moves out, up
    // and back, from -60, 0, 300 to -110, 150, 200 and from 60, 0, 300 to 110, 150, 200.
    if (laserA[0] <= 0.0f) {
        const float outA[3] = {-50, 150, -100}, outB[3] = {50, 150, -100};
        for (int a = 0; a < 3; ++a) {
            twinA[a] += outA[a];
            twinB[a] += outB[a];
        }
    } else {
        twinA[0] -= 30.0f;
        twinB[0] += 30.0f;
    }
    m_twinLaserMount = gun(specs[0], kSoundNone, twinA, twinB);
    m_mounts[kSlotMissile] = gun(specs[2], 17, pairA, pairB);
    if (specs[14]) m_mounts[kSlotRemoteHealth] = new DropMount(this, specs[14]);
    float discA[3], discB[3];
    for (int a = 0; a < 3; ++a) {
        discA[a] = laserA[a] - (a == 2 ? 200.0f : 0.0f);
        discB[a] = laserB[a] - (a == 2 ? 200.0f : 0.0f);
    }
    m_mounts[kSlotDisc] = gun(specs[1], 2, discA, discB);
    // One point is given for both muzzles, so the two sides fire from the same place.
    const float front[3] = {74, 0, 500};
    m_mounts[kSlotSpline] = gun(specs[3], 14, front, front);
    m_mounts[kSlotFlame] = gun(specs[11], kSoundNone, front, front);
    const float low[3] = {0, -0.5f * ey, 0.5f * ez};
    m_mounts[kSlotMoleMine] = gun(specs[4], 17, low, low);
    if (specs[6]) m_mounts[kSlotHelix] = new SpreadGunMount(this, specs[6], 17, pairA, pairB, 1, 1, 12, 5, 0);
    m_mounts[kSlotCupid] = gun(specs[5], 17, pairA, pairB);
    m_mounts[kSlotHive] = gun(specs[7], 17, pairA, pairB);
    m_mounts[kSlotTomahawk] = gun(specs[8], 17, pairA, pairB);
    m_mounts[kSlotAnvil] = gun(specs[9], 17, pairA, pairB);
    const float lob[3] = {0, 0.2f * ey, 0.2f * ez};
    m_mounts[kSlotGrenade] = gun(specs[10], 26, lob, lob);
    const float rear[3] = {0, 0, -0.5f * ez};
    if (side->m_mineWeapon) m_mounts[kSlotMine] = new AimedWeaponMount(this, side->m_mineWeapon, 3, rear);
    if (specs[15]) m_mounts[kSlotMineLayer] = new PointWeaponMount(this, specs[15], 125, lob);
    // New mounts start with the full magazine of their spec. The twin laser is not in m_mounts and
    // has to be filled separately.
    for (WeaponMount* m : m_mounts)
        if (m) m->m_ammo = m->m_spec->m_ammo;
    if (m_twinLaserMount) m_twinLaserMount->m_ammo = m_twinLaserMount->m_spec->m_ammo;
}

void Wraith::DeleteMounts() {
    for (WeaponMount*& m : m_mounts) {
        delete m;
        m = nullptr;
    }
    delete m_twinLaserMount;
    m_twinLaserMount = nullptr;
    // These two point at mounts just deleted, so they are cleared as well.
    m_primaryMount = m_secondaryMount = nullptr;
}

// An index out of range falls back to the laser or the missile. An index in range may still name
// an empty slot, which leaves the selected mount null.
void Wraith::SelectMounts() {
    if (m_primaryIndex < 0 || m_primaryIndex >= kWraithSlotCount) m_primaryIndex = kSlotLaser;
    if (m_secondaryIndex < 0 || m_secondaryIndex >= kWraithSlotCount) m_secondaryIndex = kSlotMissile;
    m_primaryMount = m_mounts[m_primaryIndex];
    m_secondaryMount = m_mounts[m_secondaryIndex];
}

// The body turns by yaw, pitch and roll; the turret by its yaw about its pivot; the gun by the angle that
// levels the turret's forward axis plus its pitch, about its hinge, slid back by the recoil.
void Wraith::BuildPartMatrices(Matrix34* body, Matrix34* turret, Matrix34* gun, int32_t turretYaw,
                               int32_t gunPitch, float recoil) const {
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    // Both results are relative to the parent part, the turret to the hull and the gun to the
    // turret. Callers multiply the chain themselves to reach world space.
    MakePoseMatrix(turret, turretYaw, 0, 0, zero);
    for (int r = 0; r < 3; ++r) turret->m[r][3] = m_turretPivot[r];
    Matrix34 bodyTurret;
    Multiply(&bodyTurret, *body, *turret);
    const int32_t level = Signed11(AngleFromVector(bodyTurret.m[1][2], bodyTurret.m[1][1]));
    const int32_t angle = level + gunPitch;
    MakePoseMatrix(gun, 0, angle, 0, zero);
    // Turning about the hinge: p -> R (p - h) + h, then to the pivot.
    float turned[3];
    // The hinge's x is left out because a pitch turn does not change x. The recoil is taken off
    // along the gun's own forward axis, the third column, so the barrel slides back whichever way
    // it points.
    const float hinge[3] = {0.0f, m_gunHinge[1], m_gunHinge[2]};
    Apply(*gun, hinge, turned);
    for (int r = 0; r < 3; ++r) gun->m[r][3] = m_gunPivot[r] + hinge[r] - turned[r] - gun->m[r][2] * recoil;
}

void Wraith::MoveSpheres(const Matrix34& body, const Matrix34& turret, const Matrix34& gun,
                         float* out) const {
    // The caller's array needs three floats for each sphere, in the order of m_spheres.
    if (!out || !m_spheres) return;
    Matrix34 bodyTurret, bodyTurretGun;
    Multiply(&bodyTurret, body, turret);
    Multiply(&bodyTurretGun, bodyTurret, gun);
    for (int16_t i = 0; i < m_sphereCount; ++i) {
        const Matrix34& m = i < m_sphereSplit0 ? body : i < m_sphereSplit1 ? bodyTurret : bodyTurretGun;
        Apply(m, m_spheres[i].m_centre, out + 3 * i);
    }
}

void Wraith::UpdateOrientation() {
    MakePoseMatrix(&m_orientation, m_yaw, m_pitch, m_roll, m_position);
    // The recoil is 0 here, so the kick is seen in the model but moves neither the collision
    // spheres nor the frame that shots are fired along.
    BuildPartMatrices(&m_orientation, &m_turretMatrix, &m_gunMatrix, m_turretYaw, m_gunPitch, 0.0f);
}

// Reads the matrices that UpdateOrientation leaves, so it must run after it whenever the pose,
// turret or gun has changed.
void Wraith::UpdateCollisionShape() {
    MoveSpheres(m_orientation, m_turretMatrix, m_gunMatrix, m_worldSpheres);
}

void Wraith::UpdateModelMatrix() {
    // While the hull moves the gun follows its pitch, so that it keeps its aim over bumps.
    if (std::abs(m_velocity[0]) > 5.0f || std::abs(m_velocity[2]) > 5.0f) {
        // The follow moves 2 units a call, or 1 when the hull is pitched 39 or more, and stops at
        // the hull's pitch: from 10 towards 11 it gives 11, not 12. Once the hull stands still it
        // keeps its last value.
        const int32_t step = std::abs(m_drawnPitch) >= 39 ? 1 : 2;
        if (m_gunPitchFollow < m_drawnPitch)
            m_gunPitchFollow = static_cast<int16_t>(std::min<int32_t>(m_gunPitchFollow + step, m_drawnPitch));
        else if (m_gunPitchFollow > m_drawnPitch)
            m_gunPitchFollow = static_cast<int16_t>(std::max<int32_t>(m_gunPitchFollow - step, m_drawnPitch));
    }
    Matrix34 body, turret, gun;
    MakePoseMatrix(&body, m_drawnYaw, m_drawnPitch, m_drawnRoll, m_drawnPosition);
    BuildPartMatrices(&body, &turret, &gun, m_drawnTurretYaw, m_drawnGunPitch + m_gunPitchFollow, m_recoil);
    if (!m_art) return;
    m_art->m_modelMatrix = body;
    if (ModelArt* t = TurretPart(m_art)) t->m_modelMatrix = turret;
    if (ModelArt* g = GunPart(m_art)) g->m_modelMatrix = gun;
}

void Wraith::UpdateModelSpheres() {
    Matrix34 body, turret, gun;
    // With a full model the matrices are taken from the art, so UpdateModelMatrix must have run
    // first. Otherwise they are built here from the same drawn pose.
    if (m_art && TurretPart(m_art) && GunPart(m_art)) {
        MoveSpheres(m_art->m_modelMatrix, TurretPart(m_art)->m_modelMatrix, GunPart(m_art)->m_modelMatrix,
                    m_drawnSpheres);
        return;
    }
    MakePoseMatrix(&body, m_drawnYaw, m_drawnPitch, m_drawnRoll, m_drawnPosition);
    BuildPartMatrices(&body, &turret, &gun, m_drawnTurretYaw, m_drawnGunPitch + m_gunPitchFollow, m_recoil);
    MoveSpheres(body, turret, gun, m_drawnSpheres);
}

// Relative to the hull, as GunMatrix is to the turret. The pointer leads into the art, so its
// contents change with the next UpdateModelMatrix; a missing part gives the identity, which leaves
// a product unchanged.
const Matrix34* Wraith::HeadMatrix() const {
    const ModelArt* t = TurretPart(m_art);
    return t ? &t->m_modelMatrix : &kIdentity;
}

const Matrix34* Wraith::GunMatrix() const {
    const ModelArt* g = GunPart(m_art);
    return g ? &g->m_modelMatrix : &kIdentity;
}

// Gives the half extents of the collision box, not a point in the world.
void Wraith::GetCollisionCentre(float* out) const {
    for (int i = 0; i < 3; ++i) out[i] = m_halfExtents[i];
}

int16_t Wraith::GetViewRollOffset() const {
    if (m_drawnGunPitch >= kLeanWholeFrom) return m_lean;
    if (m_drawnGunPitch < kLeanNoneBelow) return 0;
    return static_cast<int16_t>(static_cast<float>(m_lean) * static_cast<float>(-113 - m_drawnGunPitch) *
                                kLeanFade);
}

void Wraith::HandleUniverseTick() {
    // A dead Wraith does nothing. The test is repeated after the steps below that can kill it, so
    // that it does not go on to move or fire in the same tick.
    if (m_hitPoints == 0) return;
    if (m_departureTick >= 0) {
        Departure();
        if (m_hitPoints == 0) return;
    }
    // Taken before the commands and the prediction, which can move the Wraith, so it holds the
    // pose at the start of this tick.
    m_previousPose[0] = m_position[0];
    m_previousPose[1] = m_position[1];
    m_previousPose[2] = m_position[2];
    m_previousYaw = m_yaw;
    if (gCheatLevel != 0 && IsLocal()) m_hitPoints = GetMaxHitPoints();
    if (gUnlimitedAmmo && IsLocal())
        for (WeaponMount* m : m_mounts)
            if (m && m->m_spec->m_ammo >= 0) m->m_ammo = m->m_spec->m_ammo;
    Recharge();
    // The twin laser has no magazine of its own: its count is overwritten with the laser's, after
    // the recharge and before any shot.
    if (m_twinLaserMount && m_mounts[kSlotLaser]) m_twinLaserMount->m_ammo = m_mounts[kSlotLaser]->m_ammo;
    RunCommands();
    if (m_hitPoints == 0 || m_departureTick >= 0) return;
    // Between state commands a network game carries the pose on from the last ones; a Wraith out of the
    // world grid has no pose to carry.
    if (gNetworkGame && m_lastStateTick != gCurrentTick && m_prev) {
        // The Wraith leaves the grid before its position changes and goes back in just when
        // ClampAndCollide allows it.
        Unregister(this);
        PredictPose();
        if (ClampAndCollide()) Register(this);
        if (m_hitPoints == 0) return;
    }
    HazardGround();
    if (m_hitPoints == 0) return;
    if (m_latched & (kFire1Bit | kFire2Bit)) Fire();
}

// Inside a call-in square of its own side the laser and the missile fill by 2 every 4 ticks; elsewhere
// the laser by 1 every 8. A magazine above its maximum keeps what it has.
void Wraith::Recharge() {
    if (gCurrentTick % 4 != 0) return;
    // A count below zero is left alone, and growth stops at the maximum: 99 of 100 plus 2 gives
    // 100.
    auto grow = [](WeaponMount* m, int32_t by) {
        if (!m) return;
        const int32_t most = m->m_spec->m_ammo;
        if (m->m_ammo < 0 || m->m_ammo >= most) return;
        m->m_ammo = std::min(m->m_ammo + by, most);
    };
    bool inside = false;
    if (auto* side = OwningSide()) {
        for (Citadel* citadel : side->OwnedCitadels()) {
            // The square comes as lowest x, lowest z, highest x, highest z, and its edges count as
            // inside.
            float b[4];
            if (!CallInSquare(citadel, b)) continue;
            if (m_position[0] >= b[0] && m_position[2] >= b[1] && m_position[0] <= b[2] &&
                m_position[2] <= b[3])
                inside = true;
        }
    }
    if (inside) {
        grow(m_mounts[kSlotLaser], 2);
        grow(m_mounts[kSlotMissile], 2);
    } else if (gCurrentTick % 8 == 0) {
        grow(m_mounts[kSlotLaser], 1);
    }
}

void Wraith::HazardGround() {
    // Terrain cells are 512 units wide, so x = 1300 falls in column 2.
    const int32_t column = static_cast<int32_t>(m_position[0]) >> 9;
    const int32_t row = static_cast<int32_t>(m_position[2]) >> 9;
    const bool hazard = gTerrainCells && (TerrainCellAt(column, row).flags & kTerrainLiquidB);
    if (!hazard) {
        // The safe position follows the Wraith over any cell without the liquid flag, and so stays
        // at the last place before the liquid.
        for (int a = 0; a < 3; ++a) m_lastSafePosition[a] = m_position[a];
        return;
    }
    const float ey = m_halfExtents[1];
    // The height is measured from the underside of the hull, so a Wraith 80 or more above the
    // ground takes no harm and makes no smoke.
    if (m_position[1] - GetUnitGroundHeight(m_position[0], m_position[2]) - ey >= kHazardReach) return;
    if (gCurrentTick % kHazardPeriod == 0) {
        const float depth = GetGroundDepth(m_position[0], m_position[2]);
        // The depth is negative below the surface, hence the negative divisor. With a half height
        // of 60, a depth of -15 and a shield stat of 20 the damage is 300 * 15 / 30 - 20 = 130.
        const int32_t amount =
            std::max(1, static_cast<int32_t>(kHazardDamage * depth / (-0.5f * ey))) - m_shieldStat;
        TakeDamage(amount);
        if (m_hitPoints <= 0) {
            // Set to exactly 0 because the tick's checks compare with 0 and would let a negative
            // count through.
            m_hitPoints = 0;
            Die(nullptr);
            RemoveFromPlay();
            return;
        }
    }
    const auto* body = dynamic_cast<const ModelArt*>(m_art);
    if (body && body->m_mesh && body->m_mesh->m_vertexCount > 0) {
        // The smoke steps through the hull's vertices, one a tick, so that it rises from all over
        // the model in turn. The sizzle plays just when a puff was made.
        const int32_t vertex = gCurrentTick % body->m_mesh->m_vertexCount;
        float point[3];
        Apply(m_orientation, body->m_mesh->m_vertices + 3 * vertex, point);
        if (SpawnSmokePuff(point, kHazardSmoke, nullptr))
            gSoundManager.Play(kSoundSizzle, SoundDistanceSq(m_position), 1.0f, 0.0f, 0, 0);
    }
}

void Wraith::ReleaseContinuousShot(WeaponMount* mount) {
    // The shot kind picks which live shot the mount may be holding; other kinds have none to
    // release. The shot is let go, not deleted, and the pointer is cleared so that it is not
    // released twice.
    if (!mount) return;
    Shot** live = mount->m_spec->m_shotKind == kKindSplineShot  ? &m_splineShot
                  : mount->m_spec->m_shotKind == kKindFlameShot ? &m_flameShot
                                                                : nullptr;
    if (!live || !*live) return;
    if (auto* beam = dynamic_cast<BeamShot*>(*live)) beam->LetGo();
    *live = nullptr;
}

void Wraith::Fire() {
    Matrix34 bodyTurret, frame;
    Multiply(&bodyTurret, m_orientation, m_turretMatrix);
    Multiply(&frame, bodyTurret, m_gunMatrix);
    // A weapon run dry falls back: the first button to the laser, the second to the missile while it has
    // rounds.
    auto dry = [&](uint32_t bit, int32_t* index, WeaponMount** mount, int32_t fallback) {
        // Just a count of exactly 0 is dry; a negative one is not.
        if (!(m_latched & bit) || !*mount || (*mount)->m_ammo != 0) return;
        if (*index != kSlotLaser && *index != kSlotMissile && *index != kSlotCupid && IsLocal())
            gSoundManager.Play(kSoundNotAvailable, 0.0f, 1.0f, 0.0f, 0, 0);
        // Dropping the latch keeps the fallback weapon from firing in this call. The old mount's
        // beam has to be released before the mount is replaced.
        m_latched &= ~bit;
        ReleaseContinuousShot(*mount);
        *index = fallback;
        *mount = m_mounts[fallback];
    };
    dry(kFire1Bit, &m_primaryIndex, &m_primaryMount, kSlotLaser);
    // The second button goes to the laser if the missile is empty too, which covers the missile
    // itself running dry.
    const int32_t second =
        m_mounts[kSlotMissile] && m_mounts[kSlotMissile]->m_ammo != 0 ? kSlotMissile : kSlotLaser;
    dry(kFire2Bit, &m_secondaryIndex, &m_secondaryMount, second);
    if (m_latched & kFire1Bit) FireButton(m_primaryIndex, frame);
    if (m_latched & kFire2Bit) FireButton(m_secondaryIndex, frame);
}

void Wraith::FireButton(int32_t slot, const Matrix34& frame) {
    // The slot is used without a range check, so it must be an index that SelectMounts has
    // settled.
    WeaponMount* mount = m_mounts[slot];
    if (!mount) return;
    // With all power in the shields only the laser and the remote repair kits work.
    if ((m_wraithFlags & kWraithShieldsFull) && slot != kSlotLaser && slot != kSlotRemoteHealth) return;
    // The second laser pair joins in when the weapons hold the whole power share.
    const bool twin = mount->m_spec->m_shotKind == kKindLaserShot && m_weaponsShare == 1.0f;
    auto fire = [&](WeaponMount* m) {
        const int32_t fired = m->FireAlong(&frame);
        if (fired == kFireFired && (m == m_mounts[kSlotLaser] || m == m_twinLaserMount))
            gSoundManager.Play(kSoundLaserFire, SoundDistanceSq(m_position), gLaserFireVolume, 0.0f, 0, 0);
        return fired;
    };
    if (fire(mount) == kFireFired) {
        const uint8_t kind = mount->m_spec->m_shotKind;
        // The recoil is counted in frame ticks because Draw, which works out the slide, runs on
        // that clock.
        if (kind == kKindMissile || kind == kKindCupidMissile || kind == kKindHelixMissile)
            m_recoilTick = gFrameTick;
        // Backdating the twin by half a refire makes the pairs take turns: with a refire of 8 and
        // a shot at tick 100, the twin counts as fired at 96.
        if (twin && m_twinLaserMount)
            m_twinLaserMount->m_lastFireTick = gCurrentTick - mount->m_spec->m_refireTicks / 2;
    }
    // Tried even when the main pair did not fire, since the twin's turn falls between the main
    // pair's shots.
    if (twin && m_twinLaserMount) fire(m_twinLaserMount);
}

void Wraith::Draw() {
    // The slide starts at 100 and shrinks to nothing in 15 ticks; 6 ticks after the shot it is 100
    // - 40 = 60.
    if (gFrameTick > m_recoilTick + kRecoilTicks)
        m_recoil = 0.0f;
    else
        m_recoil = kRecoilStart - kRecoilFall * static_cast<float>(gFrameTick - m_recoilTick);
    auto* local = LocalHumanSide();
    // The Wraith the local side is driving keeps the drawn pose and model matrices it already has;
    // this method moves just the others.
    const bool driven = local && local->m_vehicle == this;
    if (!driven) {
        const float t = static_cast<float>(gAllowedTick - gFrameTick) + gTickAdvanceSmoothed;
        if (gNetworkGame && t > 1.0f) {
            // The drawn pose covers 1/t of the remaining gap, where t is the time left to the
            // allowed tick: a gap of 30 with t = 3 moves it by 10. With t at 1 or less it goes
            // straight to the real pose.
            const float k = 1.0f / t;
            for (int a = 0; a < 3; ++a) m_drawnPosition[a] += (m_position[a] - m_drawnPosition[a]) * k;
            auto chase = [k](int16_t& drawn, int16_t target, bool wrap) {
                // The signed difference turns the short way: from 2040 to 8 is +16, not -2032.
                // Headings are then wrapped to 0 to 2047, pitch and roll kept signed.
                const int32_t d = Signed11(target - drawn);
                const int32_t next = drawn + static_cast<int32_t>(static_cast<float>(d) * k);
                drawn = wrap ? static_cast<int16_t>(next & 0x7ff) : Signed11(next);
            };
            chase(m_drawnYaw, m_yaw, true);
            chase(m_drawnPitch, m_pitch, false);
            chase(m_drawnRoll, m_roll, false);
            chase(m_drawnTurretYaw, m_turretYaw, true);
            chase(m_drawnGunPitch, m_gunPitch, false);
        } else {
            for (int a = 0; a < 3; ++a) m_drawnPosition[a] = m_position[a];
            m_drawnYaw = m_yaw;
            m_drawnPitch = m_pitch;
            m_drawnRoll = m_roll;
            m_drawnTurretYaw = m_turretYaw;
            m_drawnGunPitch = m_gunPitch;
        }
        UpdateModelMatrix();
        UpdateModelSpheres();
    }
    if (m_art) m_art->Draw();
}

int32_t Wraith::Checksum() {
    // The raw bits are summed so that differences too small to survive a conversion to int still
    // count.
    auto bits = [](float f) {
        uint32_t i;
        std::memcpy(&i, &f, sizeof i);
        return i;
    };
    // A wrapping sum: the object's sum and the deltas' raw bits pass the ends of an int.
    uint32_t sum = static_cast<uint32_t>(AI::Checksum());
    for (int32_t v : {int32_t{m_turretYaw}, int32_t{m_gunPitch}, int32_t{m_stateDeltaYaw}, m_departureTick})
        sum += static_cast<uint32_t>(v);
    for (float d : m_stateDelta) sum += bits(d);
    return static_cast<int32_t>(sum);
}

// The record is the unit's, each mount's and the two selected slots. What it leaves out (the turret
// and gun, the motion, the drawn pose) stays as the Wraith was placed at the mission's start.
void Wraith::Save(SaveStream& stream) {
    AI::Save(stream);
    // Empty slots write nothing and leave no mark, so Load must have the same mounts in the same
    // order or the later reads shift. The twin laser is left out, as its count comes from the
    // laser.
    for (WeaponMount* m : m_mounts)
        if (m) m->Save(stream);
    stream.WriteInt(m_primaryIndex).WriteInt(m_secondaryIndex);
}

// A return of 0 can come after part of the record has been taken in, so the Wraith is then not in
// its former state.
int32_t Wraith::Load(SaveStream& stream) {
    Unregister(this);
    if (!AI::Load(stream)) return 0;
    // Which mounts the record holds follows from what the side owns, as at placement.
    if (m_hitPoints > 0 && !m_mounts[kSlotLaser]) {
        DeleteMounts();
        MakeMounts(OwningSide());
    } else if (m_hitPoints <= 0) {
        DeleteMounts();
    }
    for (WeaponMount* m : m_mounts)
        if (m && !m->Load(stream)) return 0;
    // Read into locals first, so that a failed stream does not change the selected slots.
    int32_t primary = 0, secondary = 0;
    stream.ReadInt(primary).ReadInt(secondary);
    if (stream.m_failed) return 0;
    UpdateOrientation();
    UpdateCollisionShape();
    UpdateModelMatrix();
    UpdateModelSpheres();
    // A saved slot that names no weapon of this Wraith falls back to the laser and the missile.
    m_primaryIndex = MountAt(primary) ? primary : kSlotLaser;
    m_secondaryIndex = MountAt(secondary) ? secondary : kSlotMissile;
    SelectMounts();
    // The loaded position also becomes the previous one, so the jump to it does not count as
    // movement.
    for (int a = 0; a < 3; ++a) m_previousPose[a] = m_position[a];
    m_previousYaw = m_yaw;
    return 1;
}

// The choice flips at once, but the lock itself is changed through a command; m_wraithFlags is not
// touched here.
void Wraith::ToggleTurretLock() {
    m_turretLockChoice = !m_turretLockChoice;
    IssueCommand(m_turretLockChoice ? kWraithLockTurret : kWraithFreeTurret);
}

// Pairs with RestoreTurretLock. A second call before the restore would save the freed state over
// the player's choice and lose it.
void Wraith::FreeTurretForOuterView() {
    m_savedTurretLockChoice = m_turretLockChoice;
    m_turretLockChoice = 0;
    IssueCommand(kWraithFreeTurret);
}

void Wraith::RestoreTurretLock() {
    IssueCommand(m_savedTurretLockChoice == 1 ? kWraithLockTurret : kWraithFreeTurret);
    m_turretLockChoice = m_savedTurretLockChoice;
}
