/*
 * Flies a shell that bursts into smaller generations until m_generation reaches 0. A hit or a
 * landing on dry ground calls Impact for the explosion, then Split for the children, and Remove
 * last, because Split still needs the shell's id, spec and position. A landing in liquid makes
 * only the spray and ends the chain.
 */
#include "objects/MortarShell.h"

#include <cmath>

#include "frame/SineTable.h"
#include "objects/DebrisChunk.h"
#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"

namespace {

constexpr int32_t kPitchDrop = 113;
constexpr int32_t kLowestPitch = -70;
constexpr int32_t kUpright = 256;
constexpr int32_t kThirdOfATurn = 682;
constexpr float kGravityShare = 0.05f;
constexpr float kYawSpinRange = 56.0f, kPitchSpinRange = 170.0f;
constexpr int32_t kSprayChunks = 8;
constexpr float kBurstLift = 100.0f;

// A missing terrain or a point outside the world gives 0, which OnTerrainHit takes as dry ground.
// The world test must come before the cell lookup.
uint8_t CellFlagsUnder(const float* p) {
    if (!gTerrainCells || !IsWorldPoint(p[0], p[2])) return 0;
    return TerrainCellAt(static_cast<int32_t>(p[0]) >> kCellShift, static_cast<int32_t>(p[2]) >> kCellShift)
        .flags;
}

} // namespace

// Pitch 100 gives -13. Pitch 2000 becomes -48, then -161, and is held at -70.
int32_t MortarLaunchPitch(int32_t pitch) {
    int32_t p = static_cast<int16_t>(pitch);
    if (p > 1024) p -= 2048; // an angle of the turn's second half is a downward one
    p -= kPitchDrop;
    return p < kLowestPitch ? kLowestPitch : p;
}

MortarShell::MortarShell(const float* halfExtents, float radius, CollisionSphere* spheres,
                         int16_t sphereCount, Art* art)
    : Shot(halfExtents, radius, spheres, sphereCount, art) {
    m_kind = kKindMortarShell;
}

MortarShell::MortarShell(const MortarShell* prototype) : Shot(prototype) {
    m_kind = kKindMortarShell;
}

BasicObject* CopyMortarShell(const BasicObject* prototype) {
    return new MortarShell(static_cast<const MortarShell*>(prototype));
}

void MortarShell::LaunchFromMount(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll,
                                  WeaponSpec* spec, BasicObject* owner) {
    const int32_t p = MortarLaunchPitch(pitch);
    Shot::LaunchFromMount(id, point, yaw, p, roll, spec, owner);
    const float speed = Speed();
    // A draw of 0.5 gives 75 + 25 = 100, which adds half the shell's speed to its upward velocity.
    m_velocity[1] +=
        static_cast<float>(75 + static_cast<int32_t>(NextRandomValue() * 50.0f)) * speed * 0.005f;
    // The factor is 1 at pitch 0, about 1.21 at -70, and falls below 1 as the pitch rises, trading
    // ground speed for a steeper arc.
    const float flatten = 1.0f - SinOf(p);
    m_velocity[0] *= flatten;
    m_velocity[2] *= flatten;
    m_yawSpin = static_cast<int16_t>(NextRandomValue() * kYawSpinRange);
    m_pitchSpin = static_cast<int16_t>(NextRandomValue() * kPitchSpinRange);
    m_generation = kFiredGeneration;
    // Stands the shell up only after the launch has used p, so the flight path set above is
    // unchanged.
    m_pitch = kUpright;
}

void MortarShell::LaunchChild(int32_t id, const float* point, int32_t yaw, WeaponSpec* spec,
                              BasicObject* owner, int32_t generation) {
    Shot::LaunchFromMount(id, point, yaw, 0, 0, spec, owner);
    // The root is 1 for generation 1 and about 0.84 for generation 0, so the last shells hop less.
    // With a draw of 0.5 and speed 200, a generation 1 child gets 15 x 200 x 0.01 = 30 sideways
    // and 60 up.
    const float f = std::pow(static_cast<float>(generation + 1) * 0.5f, 0.25f) *
                    static_cast<float>(10 + static_cast<int32_t>(NextRandomValue() * 10.0f)) * Speed() *
                    0.01f;
    m_velocity[0] = SinOf(yaw) * f;
    m_velocity[1] = 2.0f * f;
    m_velocity[2] = CosOf(yaw) * f;
    m_rollSpin = static_cast<int16_t>(NextRandomValue() * kYawSpinRange);
    m_pitchSpin = static_cast<int16_t>(NextRandomValue() * kPitchSpinRange);
    m_pitch = kUpright;
    m_generation = generation;
}

void MortarShell::ApplyGravity() {
    // The pull grows with the shell's speed, as the launch lift does: at speed 200 each call takes
    // off 10.
    m_velocity[1] -= kGravityShare * Speed();
}

int32_t MortarShell::Split() {
    if (m_generation == 0) return 0;
    // The shell's own generation drops as well, so a repeated call can't make the same set of
    // children again.
    const int32_t next = m_generation - 1;
    const int32_t count = m_generation == kFiredGeneration ? 3 : 1;
    m_generation = next;
    Player* side = SideOfId(m_id);
    const auto model = static_cast<int16_t>(m_spec ? m_spec->m_shotModel : 0);
    int32_t made = 0;
    for (int32_t i = 0; i < count && side; ++i) {
        // Only shells the mission filed: the bank makes no prototype during play.
        auto* child = ObjectBank::FindPrototype(m_kind, model)
                          ? dynamic_cast<MortarShell*>(ObjectBank::Take(m_kind, model))
                          : nullptr;
        // With no prototype or no shell to be had, the loop ends and the children already made
        // stay.
        if (!child) break;
        // The mask keeps the yaw within one turn: from 1000 the three children leave at 1000, 1682
        // and 316.
        child->LaunchChild(side->NewObjectId(), m_position, (m_yaw + i * kThirdOfATurn) & 0x7ff, m_spec,
                           m_owner, next);
        side->AddObject(child);
        ++made;
    }
    return made;
}

void MortarShell::OnTerrainHit(const float* normal) {
    SpawnImpactSpray(this, kSprayChunks, 0.0f, 0.0f, 0.0f);
    if (!(CellFlagsUnder(m_position) & kTerrainLiquid)) {
        Impact(m_position, nullptr, 1);
        // The explosion uses the landing point, so the shell is moved only after it. Children
        // start 100 units out along the normal, clear of the ground: on level ground at height 50
        // they start at 150.
        m_position[1] = GetTerrainHeight(m_position[0], m_position[2]);
        for (int i = 0; i < 3; ++i) m_position[i] += kBurstLift * normal[i];
        Split();
    }
    Remove();
}

void MortarShell::TakeHit(BasicObject* hitter, float, float, float, const float* contact) {
    // A shell with no hit points left neither explodes nor splits again.
    if (m_hitPoints <= 0) return;
    Impact(contact ? contact : m_position, hitter, 0);
    Split();
    Remove();
}
