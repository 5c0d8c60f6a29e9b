// The AI tank's death (explosion, debris, wreck fragments and its turret and barrel thrown off), its voice
// lines, and its saved record.
#include "audio/SoundManager.h"
#include "frame/DebugPrint.h"
#include "frame/SaveStream.h"
#include "objects/GunMount.h"
#include "objects/LocalRandom.h"
#include "objects/WreckDebris.h"
#include "render/BinaryModels.h"
#include "render/ModelArt.h"
#include "render/PockMarks.h"
#include "render/WreckModelRegistry.h"
#include "units/AITank.h"
#include "world/Geometry.h"
#include "world/HumanSideState.h"
#include "world/ObjectBank.h"
#include "world/ObjectKindTable.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/Projectile.h"
#include "world/RandomTable.h"
#include "world/StatRecords.h"
#include "world/TickLoop.h"

// Runs a tank's death, speaks for it and stores its state. Die drives the death in a set order:
// flames and debris first, then wreck fragments, then the turret and barrel through ThrowPart,
// last the crater. Announce serves the local player's side alone and shares one last-speech tick
// across that side. Save and Load walk the same fields in the same order, so a change to one needs
// the same change in the other. Load keeps the lead target as an id, which OnLoaded turns into a
// pointer.
int32_t gTankPartsNotThrown = 0;

namespace {

constexpr float kKillerSpeedShare = 0.7f;
constexpr float kDebrisLift = 30.0f, kDebrisRestLift = 40.0f;
constexpr int32_t kDebrisStep = 3;
constexpr float kMoleMineLift = 60.0f;
constexpr int32_t kReportSpacing = 288, kEngageSpacing = 96, kArrivalSpacing = 2;

constexpr int32_t kCraterRadius = 1024;

// A mount's record read for a tank that has no such mount (a side without the weapon).
void SkipMountRecord(SaveStream& stream) {
    int32_t ammo = 0, lastFire = 0;
    stream.ReadInt(ammo).ReadInt(lastFire);
}

// One of the rows first..first + count - 1, chosen by the machine's own generator.
int32_t LocalPick(int32_t first, int32_t count) {
    // Scales a 15-bit draw to the row count: with first 97 and count 5, a draw of 16384 gives 97 +
    // (81920 >> 15) = 99.
    return first + ((LocalRandom() * count) >> 15);
}

} // namespace

// Throws one model part as a wreck piece, taking its place from the world matrix and its collision
// spheres from the tank's own run starting at firstSphere. The part is dropped if its mesh is
// missing, no size class fits, the bank gives no piece or the tank has no side.
void AITank::ThrowPart(const ModelArt* node, const Matrix34& world, const int32_t* angles,
                       int16_t firstSphere, int16_t sphereCount, bool spins, bool moleLift) {
    const ModelMesh* mesh = node ? node->m_mesh : nullptr;
    // Without a mesh the class is one past the last, so the range test below rejects it.
    const int32_t sizeClass =
        mesh ? WreckPieceSizeClass(mesh->m_vertexCount, mesh->m_faceCount) : kWreckSizeClasses;
    // The velocity is drawn whether or not the piece can be thrown, so every machine reads alike.
    float v[3];
    v[0] = static_cast<float>(20 + RandomScaled(10));
    v[1] = static_cast<float>(30 + RandomScaled(10));
    v[2] = static_cast<float>(20 + RandomScaled(10));
    if (RandomScaled(2) == 1) v[0] = -v[0];
    if (RandomScaled(2) == 1) v[2] = -v[2];
    if (moleLift) v[1] += kMoleMineLift;
    // This draw too comes before the first return, so a rejected part uses as many random numbers
    // as a thrown one.
    const int32_t spin = spins ? 60 + RandomScaled(180) : 0;
    // There are only size classes 0 to 2: a part that none holds is not thrown.
    if (sizeClass < 0 || sizeClass >= kWreckSizeClasses) {
        DebugPrint("Tank part of %d vertices fits no wreck piece\n", mesh ? mesh->m_vertexCount : 0);
        ++gTankPartsNotThrown;
        return;
    }
    Player* side = SideOfId(m_id);
    auto* piece =
        static_cast<WreckDebris*>(ObjectBank::Take(kKindWreckPiece, static_cast<int16_t>(sizeClass)));
    if (!piece) return;
    if (!side) {
        // The piece is already out of the bank here and has no owner to add it to, so it has to go
        // back.
        ObjectBank::Return(piece);
        return;
    }
    const int32_t count = sphereCount < 0 ? 0 : sphereCount;
    piece->Start(mesh, count > 0 && m_spheres ? m_spheres + firstSphere : nullptr, count);
    // The fourth column of the matrix is the part's position.
    const float at[3] = {world.m[0][3], world.m[1][3], world.m[2][3]};
    piece->Launch(side->NewObjectId(), at, angles[0], angles[1], angles[2], v[0], v[1], v[2], 2, 200, 0, m_id,
                  0);
    piece->m_yawSpin = static_cast<int16_t>(spin);
    side->AddObject(piece);
}

void AITank::Die(BasicObject* killer) {
    DieInFlames(killer);
    SpawnWreck(0.0f);
    Matrix34 turret, barrel;
    // The turret matrix is relative to the hull and the barrel matrix to the turret, so the
    // barrel's world matrix has to be built from the finished turret one.
    MultiplyMatrix34(&turret, &m_orientation, &m_turretMatrix);
    MultiplyMatrix34(&barrel, &turret, &m_barrelMatrix);
    int32_t turretAngles[3] = {0, 0, 0}, barrelAngles[3] = {0, 0, 0};
    MatrixToAngles(&turret, &turretAngles[0], &turretAngles[1], &turretAngles[2]);
    MatrixToAngles(&barrel, &barrelAngles[0], &barrelAngles[1], &barrelAngles[2]);
    const bool moleLift = killer && killer->m_kind == kKindMoleTorpedo;
    // The spheres lie in order, turret before barrel, and each run ends where the next begins:
    // with the turret at 4, the barrel at 6 and 9 in all, the turret takes 4 and 5 and the barrel
    // 6 to 8.
    ThrowPart(m_turretNode, turret, turretAngles, m_firstTurretSphere,
              static_cast<int16_t>(m_firstBarrelSphere - m_firstTurretSphere), true, moleLift);
    ThrowPart(m_barrelNode, barrel, barrelAngles, m_firstBarrelSphere,
              static_cast<int16_t>(m_sphereCount - m_firstBarrelSphere), false, moleLift);
    MarkCrater();
}

void AITank::MarkCrater() {
    AddPockMark(m_position[0], m_position[2], kCraterRadius);
}

void AITank::DieInFlames(BasicObject* killer) {
    CreditKill(killer);
    Explode(6, 5, -1);
    // -1 means that no lift sound is playing; resetting it keeps a second stop from reaching a
    // stale handle.
    if (m_liftSound != -1) gSoundManager.Stop(kSoundCitadelTurn, m_liftSound);
    m_liftSound = -1;
    // The tick's parity picks the sound, so no random number is drawn for it.
    gSoundManager.Play((gCurrentTick & 1) == 0 ? kSoundDeathEven : kSoundDeathOdd,
                       SoundDistanceSq(m_position), 1.0f, 0.0f, 0, 0);
    float v[3] = {0.0f, kDebrisRestLift, 0.0f};
    // The flag has to be tested before the cast, since a killer may be something other than a
    // projectile. Debris then follows the shot: a velocity of (100, -20, 0) gives (70, 16, 0). Any
    // other death sends it straight up at 40.
    if (killer && (killer->m_flags & kFlagProjectile)) {
        const float* kv = static_cast<Projectile*>(killer)->m_velocity;
        v[0] = kKillerSpeedShare * kv[0];
        v[1] = kKillerSpeedShare * kv[1] + kDebrisLift;
        v[2] = kKillerSpeedShare * kv[2];
    }
    ModelArt* root = dynamic_cast<ModelArt*>(m_art);
    if (root)
        SpawnDebris(root->m_mesh ? root->m_mesh : nullptr, &m_orientation, v[0], v[1], v[2], kDebrisStep, -1);
}

void AITank::SpawnWreck(float lift) {
    // The wreck of the tank's model level, when the level names one of the kind's models.
    Player* side = SideOfId(m_id);
    // -1 stands for a tank without a side and fails the range test below, which also keeps the
    // level a valid index for the wreck lookup.
    const int32_t level = side ? side->GetStat(m_kind, kStatModel, IsBoosted()) : -1;
    const ObjectKindEntry* entry = FindObjectKind(m_kind);
    if (entry && level >= 0 && level < entry->capacity)
        if (const WreckList* wreck = ObjectBank::WreckPieces(m_kind, static_cast<int16_t>(level)))
            SpawnFragments(wreck->count, wreck->pieces, 0.0f, lift, 0.0f);
}

// Picks a sound row for the event and plays it, unless the side spoke too recently. The choice
// uses the local generator because only the owner's machine gets this far; a shared draw here
// would put the machines out of step.
void AITank::Announce(int32_t event) {
    Player* owner = SideOfId(m_id);
    HumanSideState* side = owner ? owner->Human() : nullptr;
    if (!side || owner != gLocalPlayer) return;
    const int32_t since = gCurrentTick - side->m_lastSpeechTick;
    int32_t row = -1;
    switch (event) {
    case 0: {
        if (since <= kReportSpacing) return;
        const int32_t most = GetMaxHitPoints();
        // A maximum of zero or less counts as full health, which avoids the division. As an
        // example, 50 of 200 points is 0.25 and picks from kHurt, while 0.4 up to 0.8 picks rows
        // 103 to 105.
        const float health = most > 0 ? static_cast<float>(m_hitPoints) / static_cast<float>(most) : 1.0f;
        static const int32_t kHurt[5] = {106, 107, 108, 110, 111};
        if (health < 0.2f)
            row = 112;
        else if (health < 0.4f)
            row = kHurt[LocalPick(0, 5)];
        else if (health >= 0.8f)
            row = 102;
        else
            row = LocalPick(103, 3);
        break;
    }
    case 2:
        if (since <= kEngageSpacing) return;
        row = LocalPick(97, 5);
        break;
    case 3:
        if (since < kArrivalSpacing) return;
        row = LocalPick(113, 8);
        break;
    default:
        return;
    }
    gSoundManager.Play(row, 0.0f, 1.0f, 0.0f, 0, 0);
    // Stored only when a line was played, so a refused event doesn't push back the next one.
    side->m_lastSpeechTick = gCurrentTick;
    side->m_lastSpeech = static_cast<int16_t>(row);
}

void AITank::Save(SaveStream& stream) {
    stream.WriteShort(m_turretRelativeYaw).WriteShort(m_barrelPitch);
    AI::Save(stream);
    stream.WriteLong(0);
    stream.WriteInt(m_turretEnabled);
    stream.WriteFloat(m_barrelMotion).WriteFloat(m_turretMotion);
    stream.WriteInt(m_halfRate);
    // A pointer means nothing in a saved game, so the target's id is written, with 0 for none.
    stream.WriteLong(m_leadTarget && m_leadTarget->m_id ? m_leadTarget->m_id : 0);
    stream.WriteFloatArray(m_leadPosition, 3);
    stream.WriteShort(m_aimYawError).WriteShort(m_aimPitchError).WriteShort(m_heading);
    if (m_mainMount) {
        m_mainMount->Save(stream);
    } else {
        // Two zeros keep the record the same length with or without a mount.
        stream.WriteInt(0).WriteInt(0); // a mount's record: ammunition, last fire tick
    }
    stream.WriteInt(m_secondaryMount ? 1 : 0);
    if (m_secondaryMount) m_secondaryMount->Save(stream);
    for (int16_t a : m_errorAmplitudes) stream.WriteShort(a);
}

// Returns 1 on success and 0 once the stream has failed. Values are read into locals and checked
// before they reach the members.
int32_t AITank::Load(SaveStream& stream) {
    ResetTurret();
    int16_t relativeYaw = 0, pitch = 0;
    stream.ReadShort(relativeYaw).ReadShort(pitch);
    if (stream.m_failed || !AI::Load(stream)) return 0;
    int32_t reserved = 0, enabled = 0, halfRate = 0, leadId = 0;
    float barrelMotion = 0, turretMotion = 0, lead[3] = {0, 0, 0};
    int16_t yawError = 0, pitchError = 0, heading = 0;
    stream.ReadLong(reserved)
        .ReadInt(enabled)
        .ReadFloat(barrelMotion)
        .ReadFloat(turretMotion)
        .ReadInt(halfRate);
    stream.ReadLong(leadId);
    stream.ReadFloatArray(lead, 3);
    stream.ReadShort(yawError).ReadShort(pitchError).ReadShort(heading);
    if (stream.m_failed) return 0;
    m_turretRelativeYaw = m_drawnTurretRelativeYaw = relativeYaw;
    m_barrelPitch = m_drawnBarrelPitch = pitch;
    if (m_barrelPitch < BarrelMinPitch()) m_barrelPitch = BarrelMinPitch();
    if (m_barrelPitch > BarrelMaxPitch()) m_barrelPitch = BarrelMaxPitch();
    // Angles wrap at 2048: a relative yaw of 1900 on a hull at 300 gives 2200, kept as 152.
    m_turretYaw = static_cast<int16_t>((m_turretRelativeYaw + m_yaw) & 0x7ff);
    m_turretEnabled = enabled;
    // Motions are -1, 0 or +1: anything else read stops the part.
    auto motion = [](float v) { return v > 0.5f ? 1.0f : v < -0.5f ? -1.0f : 0.0f; };
    m_barrelMotion = motion(barrelMotion);
    m_turretMotion = motion(turretMotion);
    m_halfRate = halfRate ? 1 : 0;
    m_savedLeadId = leadId;
    for (int i = 0; i < 3; ++i) m_leadPosition[i] = lead[i];
    m_aimYawError = yawError;
    m_aimPitchError = pitchError;
    m_heading = static_cast<int16_t>(heading & 0x7ff);
    // The mounts have to exist before their records are read, or the data would be skipped instead
    // of loaded.
    if (m_kind != kKindCitadelTurret) CreateWeapons(SideOfId(m_id));
    if (m_mainMount) {
        m_mainMount->Load(stream);
    } else {
        SkipMountRecord(stream);
    }
    int32_t hasSecondary = 0;
    stream.ReadInt(hasSecondary);
    if (hasSecondary) {
        if (m_secondaryMount)
            m_secondaryMount->Load(stream);
        else
            SkipMountRecord(stream);
    }
    int16_t amplitudes[4] = {0, 0, 0, 0};
    for (int16_t& a : amplitudes) stream.ReadShort(a);
    if (stream.m_failed) return 0;
    for (int k = 0; k < 4; ++k) m_errorAmplitudes[k] = amplitudes[k];
    m_liftSound = -1;
    return 1;
}

void AITank::OnLoaded() {
    // Ids are looked up here and not in Load, when the target may not have been loaded yet.
    m_leadTarget = FindObjectById(m_savedLeadId);
    m_savedLeadId = 0;
    AI::OnLoaded();
}
