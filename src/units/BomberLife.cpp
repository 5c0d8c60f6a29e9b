// The bomber's end (shot down, or gone home), its engine and spoken lines, and its saved record.
#include <cmath>

#include "audio/SoundManager.h"
#include "frame/SaveStream.h"
#include "frame/SineTable.h"
#include "objects/GunMount.h"
#include "objects/LocalRandom.h"
#include "objects/WreckDebris.h"
#include "render/BinaryModels.h"
#include "render/ModelArt.h"
#include "render/ModelMesh.h"
#include "render/WreckModelRegistry.h"
#include "units/Bomber.h"
#include "units/MissionState.h"
#include "units/UnitClassRange.h"
#include "world/HumanSideState.h"
#include "world/ObjectBank.h"
#include "world/ObjectKindTable.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/Projectile.h"
#include "world/RandomTable.h"
#include "world/StatRecords.h"
#include "world/TickLoop.h"

namespace {

constexpr int32_t kReportSpacing = 96;
// The death sound is heard from a quarter of the distance: a sixteenth of its square.
constexpr float kDeathSoundDistanceShare = 1.0f / 16.0f;
constexpr float kKillerSpeedShare = 0.7f;
constexpr float kKillerLift = 60.0f;
constexpr int32_t kDebrisStep = 3, kDebrisLife = 3;
constexpr int32_t kFragmentChances = 4, kFragmentsAtOnce = 3;
constexpr int32_t kWreckLife = 2;
constexpr int32_t kWreckFlagsEven = 0x8f, kWreckFlagsOdd = 0x9f;
constexpr float kWreckPush = 40.0f;

// The local side's line, spoken everywhere, when more than 96 ticks passed since the clock's last one.
void Report(int32_t sideId, int32_t& clock, int16_t row) {
    Player* owner = SideOfId(sideId);
    HumanSideState* side = owner ? owner->Human() : nullptr;
    // The clock is shared between bombers, so one line silences the same kind from the others:
    // after a line at tick 100 the next can come at 197. A refused report leaves the clock alone.
    if (!side || owner != gLocalPlayer || gCurrentTick - clock <= kReportSpacing) return;
    clock = gCurrentTick;
    side->m_lastSpeechTick = gCurrentTick;
    side->m_lastSpeech = row;
    gSoundManager.Play(row, 0.0f, 1.0f, 0.0f, 0, 0);
}

int16_t Wrap1024(int32_t angle) {
    angle &= 0x7ff;
    return static_cast<int16_t>(angle > 1024 ? angle - 2048 : angle);
}

bool Finite(const float* values, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

} // namespace

// The channel has to be read straight after Play, before another sound changes m_lastChannel. A
// channel of -1 stands for no loop, and StopEngine and UpdateEngineVolume then leave the sound
// manager alone.
void Bomber::StartEngine() {
    gSoundManager.Play(kSoundBomberEngine, SoundDistanceSq(m_position), 1.0f, 0.0f, kSoundPlayLoop, 0);
    m_engineChannel = gSoundManager.m_enabled ? gSoundManager.m_lastChannel : -1;
}

// Resetting the channel means a second call does nothing, rather than stopping a loop that has
// since been given the same channel.
void Bomber::StopEngine() {
    if (m_engineChannel >= 0) gSoundManager.Stop(kSoundBomberEngine, m_engineChannel);
    m_engineChannel = -1;
}

void Bomber::UpdateEngineVolume() {
    if ((gCurrentTick & 3) == 0 || !gSoundManager.m_enabled || m_engineChannel < 0) return;
    if (!gSoundManager.IsPlaying(kSoundBomberEngine, m_engineChannel)) return;
    gSoundManager.SetVolumeAt(kSoundBomberEngine, SoundDistanceSq(m_position), m_engineChannel);
}

void Bomber::ReportArrival() {
    // The shifted value is 0 for draws below 16384 and 1 from there to 32767, an even choice of
    // the two lines. It does not come from NextRandomValue, whose sequence has to run alike on
    // every machine.
    const int16_t row = ((LocalRandom() * 2) >> 15) == 0 ? kSoundBomberArrivalB : kSoundBomberArrivalA;
    Report(m_id, gUnitsMission.lastArrivalReport, row);
}

void Bomber::ReportBombsAway() {
    Report(m_id, gUnitsMission.lastBombsAwayReport, kSoundBombsAway);
}

// Being shot at changes nothing in the flight: a shot from a side that is not allied brings a
// spoken line and no more.
void Bomber::OnShotAt(BasicObject* shooter, int32_t) {
    if (!shooter || AreAllied(Side(), shooter->Side())) return;
    Report(m_id, gUnitsMission.lastShotAtReport, kSoundBomberShotAt);
}

// Both ends come through here, and the health left tells them apart: none means lost, while 150 of
// 200 can be credited as a share of 0.75. The side is looked up by m_id and the layer, gun and
// threat are given up before AI::Remove ends the bomber's life, so a reused object carries nothing
// over.
void Bomber::Remove() {
    StopEngine();
    if (m_hitPoints <= 0) {
        Report(m_id, gUnitsMission.lastLostReport, kSoundBomberLost);
    } else if (LeavesOnItsOwn()) {
        const int32_t most = GetMaxHitPoints();
        if (Player* side = SideOfId(m_id); side && most > 0)
            side->CreditProductionTime(kKindBomber,
                                       static_cast<float>(m_hitPoints) / static_cast<float>(most));
    }
    ReleaseBomberLayer();
    delete m_tailGun;
    m_tailGun = nullptr;
    m_threat = nullptr;
    m_threatId = 0;
    AI::Remove();
}

// The debris takes the push and the wreck or fragments take the step, so a projectile's hit throws
// debris its own way while the body carries on along its heading.
void Bomber::Die(BasicObject* killer) {
    CreditKill(killer);
    Explode(0, 2, -1);
    gSoundManager.Play((gCurrentTick & 1) == 0 ? kSoundDeathEven : kSoundDeathOdd,
                       SoundDistanceSq(m_position) * kDeathSoundDistanceShare, 1.0f, 0.0f, 0, 0);
    float push[3] = {m_stepX, 0.0f, m_stepZ};
    if (killer && (killer->m_flags & kFlagProjectile)) {
        const float* v = static_cast<Projectile*>(killer)->m_velocity;
        // A projectile moving at (100, -50, 0) gives a push of (70, 25, 0): 0.7 of each part, plus
        // 60 upward. The flag test above is what allows the cast to Projectile.
        push[0] = kKillerSpeedShare * v[0];
        push[1] = kKillerSpeedShare * v[1] + kKillerLift;
        push[2] = kKillerSpeedShare * v[2];
    }
    const auto* root = dynamic_cast<ModelArt*>(m_art);
    const ModelMesh* mesh = root ? root->m_mesh : nullptr;
    SpawnDebris(mesh, &m_orientation, push[0], push[1], push[2], kDebrisStep, kDebrisLife);
    // The wreck keeps the bomber's speed along its heading.
    const float length = std::sqrt(m_stepX * m_stepX + m_stepY * m_stepY + m_stepZ * m_stepZ);
    // A step of 12 and 16 has a length of 20, which is laid along the yaw; that can differ from
    // the course while a turn is still going on.
    const float step[3] = {SinOf(m_yaw) * length, SinOf(m_pitch) * length, CosOf(m_yaw) * length};
    Player* side = SideOfId(m_id);
    const int32_t variant = side ? side->GetStat(kKindBomber, kStatModel, IsBoosted()) : 0;
    // About one death in four, a draw from 0.75 up, breaks up at once; the others go through
    // ThrowWreck.
    if (static_cast<int32_t>(NextRandomValue() * kFragmentChances) == kFragmentsAtOnce) {
        const ObjectKindEntry* entry = FindObjectKind(kKindBomber);
        if (entry && variant >= 0 && variant < entry->capacity)
            if (const WreckList* wreck = ObjectBank::WreckPieces(kKindBomber, static_cast<int16_t>(variant)))
                SpawnFragments(wreck->count, wreck->pieces, step[0], 0.0f, step[2]);
        return;
    }
    ThrowWreck(variant, step);
}

void Bomber::ThrowWreck(int32_t variant, const float* step) {
    const ObjectKindEntry* entry = FindObjectKind(kKindBomber);
    const WreckList* wreck = entry && variant >= 0 && variant < entry->capacity
                                 ? ObjectBank::WreckPieces(kKindBomber, static_cast<int16_t>(variant))
                                 : nullptr;
    const int32_t fragmentCount = wreck ? wreck->count : 0;
    const FragmentRecord* fragments = wreck ? wreck->pieces : nullptr;
    const auto* root = dynamic_cast<ModelArt*>(m_art);
    const ModelMesh* mesh = root ? root->m_mesh : nullptr;
    // Without a mesh the class is set just past the last one, which leads to fragments in the same
    // way as a model that is too large.
    const int32_t sizeClass =
        mesh ? WreckPieceSizeClass(mesh->m_vertexCount, mesh->m_faceCount) : kWreckSizeClasses;
    Player* side = SideOfId(m_id);
    // No wreck piece has room for a model larger than the largest class: the bomber breaks up at once
    // instead of falling whole.
    auto* piece =
        sizeClass >= 0 && sizeClass < kWreckSizeClasses && side
            ? dynamic_cast<WreckDebris*>(ObjectBank::Take(kKindWreckPiece, static_cast<int16_t>(sizeClass)))
            : nullptr;
    // Also reached when the bank gives no piece or the id has no side. Without a wreck list the
    // fragment count passed on is 0.
    if (!piece) {
        SpawnFragments(fragmentCount, fragments, step[0], 0.0f, step[2]);
        return;
    }
    piece->Start(mesh, m_spheres, m_sphereCount);
    const int32_t flags = (gCurrentTick & 3) == 0 ? kWreckFlagsEven : kWreckFlagsOdd;
    piece->Launch(side->NewObjectId(), m_position, m_yaw & 0x7ff, Wrap1024(m_pitch), Wrap1024(m_roll),
                  step[0], 0.0f, step[2], 0, kWreckLife, flags, m_id, 0);
    piece->SetSource(fragmentCount, fragments, kSoundBomb, 0.0f, kWreckPush, 0.0f);
    side->AddObject(piece);
}

// The order of the writes is the record's format, and Load reads in the same order. The tail gun
// comes last, behind a flag, since a bomber may have none. m_stepY is left out and is 0 after a
// load.
void Bomber::Save(SaveStream& stream) {
    AI::Save(stream);
    stream.WriteShort(m_wantYaw).WriteShort(m_bankHalf).WriteShort(m_turnLeft);
    stream.WriteFloatArray(m_attackPoint, 3);
    stream.WriteInt(m_pointAttack)
        .WriteInt(m_nextDropTick)
        .WriteInt(m_bombsLeft)
        .WriteInt(m_bombLoad)
        .WriteInt(m_arrivalTick)
        .WriteInt(m_reserved);
    stream.WriteFloat(m_layer).WriteFloat(m_flyHeight).WriteFloat(m_wantHeight);
    stream.WriteInt(m_lastClimbTick)
        .WriteInt(m_nextLookTick)
        .WriteInt(m_flaresLeft)
        .WriteInt(m_lastFlareTick);
    // A threat whose id has changed is saved as none, so a load cannot link to a stranger.
    stream.WriteLong(LinkHoldsThreat() ? m_threatId : 0);
    stream.WriteInt(m_tailGun ? 1 : 0);
    if (m_tailGun) m_tailGun->Save(stream);
    // Saving starts the engine afresh; the old channel is stopped first, so no loop is left playing
    // that nothing can stop.
    StopEngine();
    StartEngine();
}

bool Bomber::LinkHoldsThreat() const {
    return m_threat && m_threatId != 0 && m_threat->m_id == m_threatId;
}

// AI::Load has to come before MakeTailGun, which needs the id and boost of the loaded bomber. The
// bomber's own values go into locals first and are taken over only once the stream and the floats
// have passed the check.
int32_t Bomber::Load(SaveStream& stream) {
    delete m_tailGun;
    m_tailGun = nullptr;
    if (!AI::Load(stream)) return 0;
    MakeTailGun();
    int16_t wantYaw = 0, bankHalf = 0, turnLeft = 0;
    float point[3] = {0, 0, 0}, heights[3] = {0, 0, 0};
    int32_t pointAttack = 0, nextDrop = 0, bombsLeft = 0, bombLoad = 0, arrival = 0, reserved = 0;
    int32_t lastClimb = 0, nextLook = 0, flares = 0, lastFlare = 0, threatId = 0, hasGun = 0;
    stream.ReadShort(wantYaw).ReadShort(bankHalf).ReadShort(turnLeft);
    stream.ReadFloatArray(point, 3);
    stream.ReadInt(pointAttack)
        .ReadInt(nextDrop)
        .ReadInt(bombsLeft)
        .ReadInt(bombLoad)
        .ReadInt(arrival)
        .ReadInt(reserved);
    stream.ReadFloat(heights[0]).ReadFloat(heights[1]).ReadFloat(heights[2]);
    stream.ReadInt(lastClimb).ReadInt(nextLook).ReadInt(flares).ReadInt(lastFlare);
    stream.ReadLong(threatId);
    stream.ReadInt(hasGun);
    if (stream.m_failed || !Finite(point, 3) || !Finite(heights, 3)) {
        stream.m_failed = 1;
        return 0;
    }
    // The angles are brought back into the ranges the turn code works in. m_yaw takes over
    // m_wantYaw at the end of a turn, so it must lie within 0 to 2047.
    m_wantYaw = static_cast<int16_t>(wantYaw & 0x7ff);
    m_turnLeft = Wrap1024(turnLeft);
    m_bankHalf = static_cast<int16_t>(bankHalf < -1024 ? -1024 : bankHalf > 1024 ? 1024 : bankHalf);
    for (int i = 0; i < 3; ++i) m_attackPoint[i] = point[i];
    m_pointAttack = pointAttack ? 1 : 0;
    m_nextDropTick = nextDrop;
    // Counts read as negative mean none left.
    m_bombLoad = bombLoad < 0 ? 0 : bombLoad;
    m_bombsLeft = bombsLeft < 0 ? 0 : bombsLeft;
    m_arrivalTick = arrival;
    m_reserved = reserved;
    m_layer = heights[0];
    m_flyHeight = heights[1];
    m_wantHeight = heights[2];
    m_lastClimbTick = lastClimb;
    m_nextLookTick = nextLook;
    // ReleaseFlare stops at exactly 0, so a negative count would keep giving flares.
    m_flaresLeft = flares < 0 ? 0 : flares;
    m_lastFlareTick = lastFlare;
    m_threat = nullptr;
    m_threatId = threatId;
    m_stepY = 0.0f;
    // The flag says what the stream holds, m_tailGun what the side's weapons give now. With a
    // record but no gun, its two values are read and dropped to keep the stream in step; with a
    // gun but no record, the new gun stays as MakeTailGun made it.
    if (hasGun) {
        if (m_tailGun) {
            m_tailGun->Load(stream);
        } else {
            int32_t ammo = 0, lastFire = 0; // the record of a gun this side no longer gives its bombers
            stream.ReadInt(ammo).ReadInt(lastFire);
        }
        if (stream.m_failed) return 0;
    }
    // The layer was read with the bomber: a loaded one claims no new layer.
    StartEngine();
    return 1;
}

// The threat is looked up here and not in Load, where the object it names may not have been read
// yet. An id that finds nothing is cleared.
void Bomber::OnLoaded() {
    AI::OnLoaded();
    m_threat = m_threatId ? FindObjectById(m_threatId) : nullptr;
    if (!m_threat) m_threatId = 0;
}
