// The gunship's death (fragments or a falling wreck), its voice lines and its saved record.
#include <cmath>

#include "audio/SoundManager.h"
#include "frame/DebugPrint.h"
#include "frame/SaveStream.h"
#include "frame/SineTable.h"
#include "objects/GunMount.h"
#include "objects/LocalRandom.h"
#include "objects/WreckDebris.h"
#include "render/BinaryModels.h"
#include "render/ModelArt.h"
#include "units/Aav.h"
#include "world/HumanSideState.h"
#include "world/ObjectBank.h"
#include "world/ObjectKindTable.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/Projectile.h"
#include "world/RandomTable.h"
#include "world/StatRecords.h"
#include "world/TickLoop.h"

// Ends a gunship's life and carries its state through a saved game. Die silences the hum, credits
// the kill and throws debris, then either breaks the craft into fragments or hands a falling wreck
// to the owner's side, and only the wreck path goes on to Announce. Save and Load walk the same
// fields in the same order, so a change to one needs the same change in the other. Load makes the
// weapons before it reads their records. The counter below grows when no wreck size fits the model
// or the craft has no owner.
int32_t gAavWrecksNotMade = 0;

namespace {

constexpr float kKillerSpeedShare = 0.7f, kKillerLift = 60.0f;
constexpr int32_t kDebrisStep = 3, kDebrisLife = 3;
constexpr int32_t kFragmentChances = 4;
constexpr float kMostWreckDrop = 10.0f, kWreckPush = 40.0f;
// The two values differ only in bit 0x10, which the parity of the death tick switches.
constexpr int32_t kWreckFlagsEven = 0x8f, kWreckFlagsOdd = 0x9f;
constexpr int32_t kWreckLife = 2;
constexpr int32_t kReportSpacing = 288;
constexpr int32_t kLastAttackDirection = 7;

// An angle brought into -1023..1024.
int32_t Signed(int32_t angle) {
    // A full turn is 2048 units, so the mask also wraps negative angles: -1 becomes 2047 and comes
    // back as -1, while 1500 becomes -548.
    angle &= 0x7ff;
    return angle > 1024 ? angle - 2048 : angle;
}

// One of the rows first..first + count - 1, chosen by the machine's own generator.
int32_t LocalPick(int32_t first, int32_t count) {
    // The shift divides by 32768, so a draw of 0..32767 stays inside the rows: with 76 and 4, a
    // draw of 20000 gives 80000 >> 15 = 2, hence row 78.
    return first + ((LocalRandom() * count) >> 15);
}

// Reads past the two integers of a mount that does not exist here, so that the next field is read
// from its right place.
void SkipMountRecord(SaveStream& stream) {
    int32_t ammo = 0, lastFire = 0;
    stream.ReadInt(ammo).ReadInt(lastFire);
}

} // namespace

void Aav::Die(BasicObject* killer) {
    if (m_humChannel != -1) gSoundManager.Stop(kSoundCitadelTurn, m_humChannel);
    // -1 means no channel is held, so the hum cannot be stopped a second time through a stale
    // number.
    m_humChannel = -1;
    CreditKill(killer);
    Explode(0, 2, -1);
    gSoundManager.Play((gCurrentTick & 1) == 0 ? kSoundDeathEven : kSoundDeathOdd,
                       SoundDistanceSq(m_position), 1.0f, 0.0f, 0, 0);
    // Copied before the step is rewritten below, so the debris follows the real motion at death
    // and not the recomputed heading.
    float push[3] = {m_stepX, m_stepY, m_stepZ};
    if (killer && (killer->m_flags & kFlagProjectile)) {
        // A projectile replaces the craft's own motion as the source of the push: a velocity of
        // (100, 0, 50) gives about (70, 60, 35). The cast relies on kFlagProjectile being set only
        // on Projectile objects.
        const float* kv = static_cast<Projectile*>(killer)->m_velocity;
        push[0] = kKillerSpeedShare * kv[0];
        push[1] = kKillerSpeedShare * kv[1] + kKillerLift;
        push[2] = kKillerSpeedShare * kv[2];
    }
    // Art that is not a ModelArt gives null here, and without a mesh there is neither debris nor a
    // falling wreck.
    auto* root = dynamic_cast<ModelArt*>(m_art);
    const ModelMesh* mesh = root ? root->m_mesh : nullptr;
    if (mesh) SpawnDebris(mesh, &m_orientation, push[0], push[1], push[2], kDebrisStep, kDebrisLife);

    // The fall goes on along the heading at the speed it had.
    const float speed = std::sqrt(m_stepX * m_stepX + m_stepY * m_stepY + m_stepZ * m_stepZ);
    // The speed has to be taken from all three old components before the first of them is
    // overwritten.
    m_stepX = SinOf(m_yaw) * speed;
    m_stepY = SinOf(m_pitch) * speed;
    m_stepZ = CosOf(m_yaw) * speed;
    Player* side = SideOfId(m_id);
    // Without an owner the variant is -1, which fails the range test below and leaves the fragment
    // list empty; the test also keeps the variant within the kind's capacity before it is used as
    // an index.
    const int32_t variant = side ? side->GetStat(kKindAav, kStatModel, IsBoosted()) : -1;
    const ObjectKindEntry* entry = FindObjectKind(kKindAav);
    const WreckList* fragments = entry && variant >= 0 && variant < entry->capacity
                                     ? ObjectBank::WreckPieces(kKindAav, static_cast<int16_t>(variant))
                                     : nullptr;
    const int32_t fragmentCount = fragments ? fragments->count : 0;
    const FragmentRecord* pieces = fragments ? fragments->pieces : nullptr;
    // One value out of the four possible draws breaks the craft up at once; the others go on to
    // try a wreck.
    if (RandomScaled(kFragmentChances) == kFragmentChances - 1) {
        SpawnFragments(fragmentCount, pieces, m_stepX, m_stepY, m_stepZ);
        return;
    }
    // A missing mesh is given the first number past the valid classes, so the test below sends it
    // down the same path as a model that is too big.
    const int32_t sizeClass =
        mesh ? WreckPieceSizeClass(mesh->m_vertexCount, mesh->m_faceCount) : kWreckSizeClasses;
    // A model that no wreck size holds cannot fall whole: it breaks up at once instead.
    if (sizeClass < 0 || sizeClass >= kWreckSizeClasses || !side) {
        DebugPrint("AAV model of %d vertices fits no wreck piece\n", mesh ? mesh->m_vertexCount : 0);
        ++gAavWrecksNotMade;
        SpawnFragments(fragmentCount, pieces, m_stepX, m_stepY, m_stepZ);
        return;
    }
    auto* wreck =
        static_cast<WreckDebris*>(ObjectBank::Take(kKindWreckPiece, static_cast<int16_t>(sizeClass)));
    if (!wreck) return;
    wreck->Start(mesh, m_spheres, m_sphereCount);
    // The cap on the vertical step works on one side only: 25 is cut to 10, while -30 passes
    // unchanged.
    wreck->Launch(side->NewObjectId(), m_position, Signed(m_yaw), Signed(m_pitch), Signed(m_roll), m_stepX,
                  std::fmin(m_stepY, kMostWreckDrop), m_stepZ, 0, kWreckLife,
                  (gCurrentTick & 1) == 0 ? kWreckFlagsEven : kWreckFlagsOdd, m_id, 0);
    // The wreck takes the fragment list with it, so the pieces not spawned here stay available to
    // it.
    wreck->SetSource(fragmentCount, pieces, kSoundBomb, 0.0f, kWreckPush, 0.0f);
    side->AddObject(wreck);
    Announce(1);
}

// Speaks only for the local player's own craft, and only for event 0 or 1; other calls leave the
// speech state untouched.
void Aav::Announce(int32_t event) {
    Player* owner = SideOfId(m_id);
    HumanSideState* side = owner ? owner->Human() : nullptr;
    if (!side || owner != gLocalPlayer) return;
    if (event != 0 && event != 1) return;
    // The last tick is kept on the side, so all gunships of one player share the pause. After a
    // line at tick 1000, tick 1288 is still silent and 1289 may speak.
    if (gCurrentTick - side->m_lastSpeechTick <= kReportSpacing) return;
    side->m_lastSpeechTick = gCurrentTick;
    const int32_t row = event == 0 ? LocalPick(76, 4) : LocalPick(80, 3);
    gSoundManager.Play(row, 0.0f, 1.0f, 0.0f, 0, 0);
    side->m_lastSpeech = static_cast<int16_t>(row);
}

void Aav::Save(SaveStream& stream) {
    AI::Save(stream);
    stream.WriteFloat(m_stepY).WriteShort(m_wantYaw).WriteShort(m_wantPitch).WriteFloat(m_cruiseY);
    stream.WriteFloatArray(m_targetSeenAt, 3);
    stream.WriteInt(m_hovering).WriteFloat(m_climbOffset).WriteInt(m_climbing).WriteInt(m_lastAttackDir);
    stream.WriteFloat(m_closeRange).WriteFloat(m_standoffRange);
    // The first weapon has no presence flag, so its two integers must be written even when it is
    // missing; the other two write a flag and add a record only when it is 1.
    if (m_weaponA) {
        m_weaponA->Save(stream);
    } else {
        stream.WriteInt(0).WriteInt(0); // a mount's record: ammunition, last fire tick
    }
    for (GunMount* mount : {m_weaponB, m_weaponC}) {
        stream.WriteInt(mount ? 1 : 0);
        if (mount) mount->Save(stream);
    }
}

int32_t Aav::Load(SaveStream& stream) {
    if (!AI::Load(stream)) return 0;
    // The fields are read into locals and copied over only once the stream is known to be good, so
    // a short record does not leave half of them changed.
    float stepY = 0, cruiseY = 0, climbOffset = 0, closeRange = 0, standoff = 0, seenAt[3] = {0, 0, 0};
    int16_t wantYaw = 0, wantPitch = 0;
    int32_t hovering = 0, climbing = 0, lastDir = -1;
    stream.ReadFloat(stepY).ReadShort(wantYaw).ReadShort(wantPitch).ReadFloat(cruiseY);
    stream.ReadFloatArray(seenAt, 3);
    stream.ReadInt(hovering).ReadFloat(climbOffset).ReadInt(climbing).ReadInt(lastDir);
    stream.ReadFloat(closeRange).ReadFloat(standoff);
    if (stream.m_failed) return 0;
    m_stepY = stepY;
    // The mask brings whatever was read into 0..2047.
    m_wantYaw = static_cast<int16_t>(wantYaw & 0x7ff);
    m_wantPitch = wantPitch;
    m_cruiseY = cruiseY;
    for (int i = 0; i < 3; ++i) m_targetSeenAt[i] = seenAt[i];
    m_hovering = hovering ? 1 : 0;
    m_climbOffset = climbOffset;
    m_climbing = climbing ? 1 : 0;
    // The last direction indexes the table of eight: anything else read counts as none.
    m_lastAttackDir = lastDir >= 0 && lastDir <= kLastAttackDirection ? lastDir : -1;
    m_closeRange = closeRange;
    m_standoffRange = standoff;
    m_nearObstacle = m_obstacleTick = 0;
    // A sound channel means nothing after a load, and -1 keeps Die from stopping a sound that
    // belongs to something else.
    m_humChannel = -1;
    // Must come before the records, since each is loaded into an existing mount or skipped if
    // there is none.
    MakeWeapons(SideOfId(m_id));
    if (m_weaponA)
        m_weaponA->Load(stream);
    else
        SkipMountRecord(stream);
    for (GunMount* mount : {m_weaponB, m_weaponC}) {
        int32_t present = 0;
        stream.ReadInt(present);
        // Any other flag shows that reading has lost its place, so the whole stream is marked as
        // failed.
        if (stream.m_failed || (present != 0 && present != 1)) {
            DebugPrint("AAV record names a weapon that is neither present nor absent (%d)\n", present);
            stream.m_failed = true;
            return 0;
        }
        if (!present) continue;
        if (mount)
            mount->Load(stream);
        else
            SkipMountRecord(stream);
    }
    return stream.m_failed ? 0 : 1;
}
