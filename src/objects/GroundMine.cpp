#include "objects/GroundMine.h"

#include "audio/SoundManager.h"
#include "frame/DebugPrint.h"
#include "frame/SaveStream.h"
#include "objects/DebrisChunk.h"
#include "objects/Explosion.h"
#include "objects/WeaponSpec.h"
#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "world/CitadelSideState.h"
#include "world/HumanSideState.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/TickLoop.h"

namespace {

// Second grid layer (though filed in the first, as the mole mine is), never a target.
constexpr uint32_t kMineFlags = 0xc00;
// The side's weapon-table entries of its own mines: normal and boosted.
constexpr int32_t kGeneralMineEntry = 9, kBoostedMineEntry = 10;
// The Wraith's weapon position of the drone's mines.
constexpr int32_t kDroneMinePosition = 17;
constexpr int32_t kSprayChunks = 10;

bool IsFiniteFloat(float v) {
    return v == v && v - v == 0.0f;
}

} // namespace

GroundMine::GroundMine(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount,
                       Art* art)
    : StaticObject(halfExtents, radius, spheres, sphereCount, art) {
    m_kind = kKindGroundMine;
    m_flags |= kMineFlags;
}

GroundMine::GroundMine(const GroundMine* prototype) : StaticObject(prototype) {
    m_kind = kKindGroundMine;
    m_flags |= kMineFlags;
}

BasicObject* CopyGroundMine(const BasicObject* prototype) {
    return new GroundMine(static_cast<const GroundMine*>(prototype));
}

WeaponSpec* MineSpecOf(Player* side, int32_t choice) {
    if (!side) return nullptr;
    switch (choice) {
    case kMineSpecGeneral:
        return side->m_weaponSpecs[kGeneralMineEntry - 1];
    case kMineSpecBoostedSatchel:
        return side->m_weaponSpecs[kBoostedMineEntry - 1];
    case kMineSpecLandMine: {
        const CitadelSideState* citadels = side->CitadelSide();
        return citadels ? citadels->m_mineWeapon : nullptr;
    }
    case kMineSpecDrone: {
        const HumanSideState* human = side->Human();
        return human ? human->m_wraithSpecs[kDroneMinePosition - 1] : nullptr;
    }
    default:
        return nullptr;
    }
}

int32_t MineSpecChoiceOf(Player* side, const WeaponSpec* spec) {
    // The boosted satchel has a choice of its own: as "any other" it would come back as the drone's.
    for (int32_t choice : {kMineSpecGeneral, kMineSpecLandMine, kMineSpecBoostedSatchel})
        if (spec && MineSpecOf(side, choice) == spec) return choice;
    return kMineSpecDrone;
}

int32_t GroundMine::Deploy(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll,
                           WeaponSpec* spec, int32_t placerKind) {
    // A point from a script or a peer may lie anywhere: placed outside the world, the mine would end
    // the program, as the world's grid has no square to file it in.
    if (!IsFiniteFloat(point[0]) || !IsFiniteFloat(point[2]) || !IsWorldPoint(point[0], point[2])) {
        DebugPrint("Ground mine at %g, %g lies outside the world; not laid\n", static_cast<double>(point[0]),
                   static_cast<double>(point[2]));
        return 0;
    }
    m_placerKind = static_cast<uint8_t>(placerKind);
    const float at[3] = {point[0], GetTerrainHeight(point[0], point[2]), point[2]};
    m_spec = spec;
    m_deployTick = gCurrentTick;
    Place(id, at, yaw, pitch, roll);
    return 1;
}

void GroundMine::TakeHit(BasicObject*, float, float, float, const float*) {
    if (m_hitPoints > 0) Detonate();
}

void GroundMine::HandleUniverseTick() {
    if (m_hitPoints <= 0 || !m_spec || m_spec->m_lifeTicks == 0) return;
    // In 64 bits: a life from the stat tables may be near the int's end.
    if (static_cast<int64_t>(gCurrentTick) >= static_cast<int64_t>(m_deployTick) + m_spec->m_lifeTicks)
        Detonate();
}

void GroundMine::Detonate() {
    Player* side = SideOfId(m_id);
    auto* blast = static_cast<Explosion*>(ObjectBank::Take(kKindExplosion, 0));
    const float* heard = m_position;
    if (blast && side) {
        const WeaponSpec* s = m_spec;
        blast->Detonate(side->NewObjectId(), m_position,
                        {.sourceKind = m_placerKind,
                         .sizeType = s ? s->m_blastSize : 0,
                         .width = s ? s->m_blastScale : 0.0f,
                         .secondSize = s ? s->m_blastScale : 0.0f,
                         .damage = s ? s->m_blastDamage : 0,
                         .damageClass = s ? s->m_blastClass : 0,
                         .flags = kBlastOnGround});
        side->AddObject(blast);
        heard = blast->m_position;
    } else {
        ObjectBank::Return(blast);
    }
    SpawnImpactSpray(this, kSprayChunks, 0.0f, 0.0f, 0.0f);
    if (m_spec) gSoundManager.Play(m_spec->m_impactSound, SoundDistanceSq(heard), 1.0f, 0.0f, 0, 0);
    Remove();
}

void GroundMine::Save(SaveStream& stream) {
    BasicObject::Save(stream);
    stream.WriteInt(m_deployTick).WriteChar(static_cast<char>(m_placerKind));
    stream.WriteUInt(kMineSaveMarker).WriteInt(MineSpecChoiceOf(SideOfId(m_id), m_spec));
}

int32_t GroundMine::Load(SaveStream& stream) {
    if (!BasicObject::Load(stream)) return 0;
    int32_t deployTick = 0;
    char placerKind = 0;
    uint32_t value = 0;
    stream.ReadInt(deployTick).ReadChar(placerKind).ReadUInt(value);
    int32_t choice = 0;
    if (value == kMineSaveMarker) {
        stream.ReadInt(choice);
    } else {
        // A record from before the marker: the value itself chooses.
        Player* side = SideOfId(m_id);
        choice = value != 0                            ? kMineSpecGeneral
                 : MineSpecOf(side, kMineSpecLandMine) ? kMineSpecLandMine
                                                       : kMineSpecDrone;
    }
    if (stream.m_failed) {
        DebugPrint("%s", "Saved ground mine is cut short\n");
        return 0;
    }
    m_deployTick = deployTick;
    m_placerKind = static_cast<uint8_t>(placerKind);
    // A number that names none of the side's mine weapons leaves the mine's weapon as it is. A side
    // without the weapon named gets a mine without one, as the mine that was saved had.
    if (choice >= kMineSpecGeneral && choice <= kMineSpecBoostedSatchel)
        m_spec = MineSpecOf(SideOfId(m_id), choice);
    return 1;
}

int32_t DeployGroundMine(BasicObject* mine, int32_t id, const float* position, WeaponSpec* spec,
                         int32_t ownerKind) {
    if (!mine) return 0;
    if (auto* groundMine = dynamic_cast<GroundMine*>(mine))
        return groundMine->Deploy(id, position, 0, 0, 0, spec, ownerKind);
    if (!IsWorldPoint(position[0], position[2])) return 0;
    mine->Place(id, position, 0, 0, 0);
    return 1;
}
