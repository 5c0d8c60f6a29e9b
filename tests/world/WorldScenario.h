#pragma once
// A small lock-step world for the tests and the benchmark: tanks that wander and lob shells at
// random, on six sides, with the visibility grid and the shared random table in play.
#include <cstdint>
#include <vector>

#include "frame/GameHeap.h"
#include "frame/ObjectPool.h"
#include "mission/MissionLoop.h"
#include "net/NetSession.h"
#include "objects/DebrisChunk.h"
#include "objects/EffectSequences.h"
#include "objects/Explosion.h"
#include "objects/FireEffect.h"
#include "objects/GunMount.h"
#include "objects/ParticleSpray.h"
#include "objects/Shot.h"
#include "objects/SmokePuff.h"
#include "objects/WeaponSpec.h"
#include "objects/WreckDebris.h"
#include "render/AngleTables.h"
#include "render/Art.h"
#include "render/ModelArt.h"
#include "sides/Player.h"
#include "units/AI.h"
#include "world/CommandNode.h"
#include "world/ContactRecord.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"
#include "world/VisibilityGrid.h"
#include "world/WorldGrid.h"

namespace scenario {

class TestArt : public Art {
public:
    Art* Clone() const override { return new TestArt(); }
    void Draw() override { ++m_draws; }
    int32_t m_draws = 0;
};

// The tanks' gun: lobbed shells that burst into a small explosion with a blast of its own.
inline WeaponSpec& ShellSpec() {
    static WeaponSpec spec;
    spec.m_shotKind = kKindMortarShell;
    spec.m_damage = 300;
    spec.m_damageClass = 1;
    spec.m_speed = 60.0f;
    spec.m_refireTicks = 30;
    spec.m_lifeTicks = 120;
    spec.m_ammo = -1;
    spec.m_blastSize = 2;
    spec.m_blastDamage = 60;
    spec.m_blastClass = 1;
    spec.m_impactSound = -1;
    spec.m_blastScale = 240.0f;
    return spec;
}

// A shot that falls: a mortar shell.
class Shell : public Shot {
public:
    using Shot::Shot;
    explicit Shell(const Shell* prototype) : Shot(prototype) {}
    void ApplyGravity() override { m_velocity[1] -= 4.0f; }
};

// The fragment every tank breaks into: wreck model 0 of the registry, thrown out and up.
inline const FragmentRecord* TankFragments() {
    static const FragmentRecord records[1] = {{0, {0, 40, 0}, 0, 0, 0, 0.0f, 1}};
    return records;
}

class Wanderer : public AI {
public:
    using AI::AI;
    explicit Wanderer(const Wanderer* prototype) : AI(prototype) { m_kind = kKindAITank; }
    ~Wanderer() override { delete m_gun; }

    void Move() override {
        const float previous[3] = {m_position[0], m_position[1], m_position[2]};
        const int16_t previousYaw = m_yaw;
        Unregister(this);
        m_yaw = static_cast<int16_t>((m_yaw + RandomScaled(33) - 16) & 0x7ff);
        m_position[0] += m_speed * SinOf(m_yaw);
        m_position[2] += m_speed * CosOf(m_yaw);
        if (m_position[0] < m_low || m_position[0] > m_high || m_position[2] < m_low ||
            m_position[2] > m_high) {
            m_position[0] = previous[0];
            m_position[2] = previous[2];
            m_yaw = static_cast<int16_t>((m_yaw + 1024) & 0x7ff);
        }
        UpdateOrientation();
        UpdateCollisionShape();
        const int32_t blocked = CollideWithNeighbours(previous);
        ReleaseContacts();
        if (blocked) {
            for (int i = 0; i < 3; ++i) m_position[i] = previous[i];
            m_yaw = previousYaw;
            UpdateOrientation();
            UpdateCollisionShape();
        }
        Register(this);
        if (RandomScaled(50) == 0) Fire();
    }

    // Lobs a burst of three shells up and ahead from the gun on its roof.
    void Fire() {
        const float muzzle[3] = {0.0f, 260.0f, 0.0f};
        if (!m_gun) m_gun = new GunMount(this, &ShellSpec(), -1, muzzle, muzzle, 0, 0, 3, 2, 0);
        m_gun->Fire(m_yaw, -300 + RandomScaled(200), 0, &m_orientation);
    }

    // Blown up: its side loses it, and it leaves explosions, debris and a burning wreck.
    void Die(BasicObject* killer) override {
        CreditKill(killer);
        BasicObject::Die(killer);
        if (const ModelMesh* mesh = WreckModelMesh(0))
            SpawnDebris(mesh, &m_orientation, 0.0f, 40.0f, 0.0f, 2, -1);
        SpawnFragments(1, TankFragments(), 0.0f, 20.0f, 0.0f);
    }

    GunMount* m_gun = nullptr;
    float m_speed = 40.0f;
    float m_low = 0.0f;
    float m_high = 0.0f;
};

// Every side answers the same stat record: 2000 hit points (tenths), reduction 20, armour 1.
// A wreck fragment for the registry: six corners, the farthest exactly the radius out, no faces.
inline ModelArt* FragmentNode(float radius) {
    auto* node = new ModelArt("shot");
    auto* mesh = new ModelMesh("fragment");
    const float h = radius / 2;
    const float corners[6][3] = {{radius, 0, 0}, {-radius, 0, 0}, {0, h, 0},
                                 {0, -h, 0},     {0, 0, h},       {0, 0, -h}};
    mesh->m_vertexCount = 6;
    mesh->m_vertices = static_cast<float*>(GameAlloc(sizeof corners));
    for (int32_t i = 0; i < 6; ++i)
        for (int32_t a = 0; a < 3; ++a) mesh->m_vertices[3 * i + a] = corners[i][a];
    mesh->ComputeExtents();
    node->SetMesh(mesh);
    return node;
}

inline UnitStatRecord* TankRecord() {
    static int32_t words[44] = {2000, 20, 1};
    return reinterpret_cast<UnitStatRecord*>(words);
}

template <typename Base> class ScenarioSide : public Base {
public:
    explicit ScenarioSide(int32_t side) : Base(side) {}
    UnitStatRecord* GetStatRecord(int32_t kind) override {
        return kind == kKindAITank ? TankRecord() : nullptr;
    }
    void EarnBounty(int32_t amount) override { m_bounty += amount; }
    int32_t m_bounty = 0;
};

inline CollisionSphere* TankSpheres() {
    auto* s = static_cast<CollisionSphere*>(GameAlloc(2 * sizeof(CollisionSphere)));
    s[0] = CollisionSphere{{60, 60, 60}, {0, 0, -70}, 90};
    s[1] = CollisionSphere{{60, 60, 60}, {0, 0, 70}, 90};
    return s;
}

// The world every test starts from: angle tables, pools, a refilled random table, six sides
// and an empty grid. Stop() takes it all down again.
inline void StartWorld() {
    static bool tables = false;
    if (!tables) {
        InitAngleTables();
        BuildViewConeTable();
        tables = true;
    }
    gCurrentTick = 0;
    gRandomIndex = 0;
    gRandomSeed = 0;
    for (float& v : gRandomTable) v = 0.0f;
    RefillRandomTable();
    gContactPool.Init(5, 0, 5);
    gWeaponSpecPool.Init(1, 5, 1);
    gCommandPoolSmall.InitTyped(6, 1, 4, 0);
    gCommandPoolMedium.InitTyped(6, 2, 4, 0);
    gCommandPoolLarge.InitTyped(3, 3, 1, 0);
    for (int32_t i = 0; i < 4; ++i) gPlayerTable[i] = new ScenarioSide<HumanPlayer>(i);
    gPlayerTable[4] = new ScenarioSide<ImperiumPlayer>(4);
    gPlayerTable[5] = new ScenarioSide<NativePlayer>(5);
    gPlayerList = nullptr;
    for (int32_t i = 0; i < 6; ++i) {
        for (int32_t j = 0; j < 6; ++j) gAlliances[i][j] = i == j;
        gPlayerTable[i]->SetActive();
        gPlayerTable[i]->SetColour(i);
        gPlayerTable[i]->m_next = gPlayerList;
        gPlayerList = gPlayerTable[i];
    }
    gLocalPlayer = gPlayerTable[0];
    gNetworkGame = 0;
    gFrameTick = 0;
    gAllowedTick = 0;
    gTickAdvanceSmoothed = 0.0f;
    gTickLagSmoothed = 0.0f;
    gPaused = 0;
    gPauseStart = 0;
    gLeaveLoopPosted = 0;
}

inline void StopWorld() {
    for (Player*& side : gPlayerTable) {
        if (!side) continue;
        for (BasicObject* head : {&side->m_otherMovers, &side->m_units, &side->m_statics})
            while (head->m_sideNext) delete head->m_sideNext;
        delete side;
        side = nullptr;
    }
    gPlayerList = gLocalPlayer = gCurrentPlayer = nullptr;
    gWorldGrid.DeleteAllObjects();
    ObjectBank::FreeAll();
    for (ObjectPool* pool :
         {&gContactPool, &gWeaponSpecPool, &gCommandPoolSmall, &gCommandPoolMedium, &gCommandPoolLarge})
        pool->DeleteAll();
}

inline BasicObject* CopyWanderer(const BasicObject* p) {
    return new Wanderer(static_cast<const Wanderer*>(p));
}
inline BasicObject* CopyShell(const BasicObject* p) {
    return new Shell(static_cast<const Shell*>(p));
}

template <typename T> BasicObject* CopyOf(const BasicObject* prototype) {
    return new T(static_cast<const T*>(prototype));
}

// The effects' prototypes with sequences made from their numbers alone (the world has no sprite
// files), and the tanks' wreck fragment in the registry. The bank frees them all.
inline void FileEffects() {
    MakeShapedSequences(kExplosionSequenceSpecs, kExplosionSequenceCount, gExplosionSequences);
    MakeShapedSequences(kEarthSequenceSpecs, kEarthSequences, gDebrisSequences);
    MakeShapedSequences(kMetalSequenceSpecs, kMetalSequences, gDebrisSequences + kEarthSequences);
    MakeShapedSequences(kBodySequenceSpecs, kBodySequences,
                        gDebrisSequences + kEarthSequences + kMetalSequences);
    MakeShapedSequences(kSmokeSequenceSpecs, kSmokeSequenceCount, gSmokeSequences);
    MakeShapedSequences(&kFireSequenceSpec, 1, &gFireSequence);
    ObjectBank::AddPrototype(kKindExplosion, 0, new Explosion(), CopyOf<Explosion>);
    ObjectBank::AddPrototype(kKindDebrisChunk, 0, new DebrisChunk(), CopyOf<DebrisChunk>);
    ObjectBank::AddPrototype(kKindSmokePuff, 0, new SmokePuff(), CopyOf<SmokePuff>);
    ObjectBank::AddPrototype(kKindFire, 0, new FireEffect(), CopyOf<FireEffect>);
    ObjectBank::AddPrototype(kKindParticleSpray, 0, new ParticleSpray(), CopyOf<ParticleSpray>);
    for (int16_t size = 0; size < kWreckSizeClasses; ++size)
        ObjectBank::AddPrototype(kKindWreckPiece, size, new WreckDebris(size), CopyOf<WreckDebris>);
    InitWreckModelTable();
    RegisterWreckModel(FragmentNode(60.0f), 0);
}

// Files the prototypes and places `movers` tanks in the middle `span` units of the world.
inline void Populate(int32_t movers, float span) {
    FileEffects();
    const float tankExtents[3] = {120.0f, 100.0f, 160.0f};
    auto* tank = new Wanderer(tankExtents, 170.0f, TankSpheres(), 2, new TestArt());
    tank->m_kind = kKindAITank;
    tank->m_flags |= kFlagUnit | 0x2000;
    ObjectBank::AddPrototype(kKindAITank, 0, tank, CopyWanderer);
    const float shellExtents[3] = {10.0f, 10.0f, 30.0f};
    auto* shell = new Shell(shellExtents, 30.0f, nullptr, 0, new TestArt());
    shell->m_kind = kKindMortarShell;
    ObjectBank::AddPrototype(kKindMortarShell, 0, shell, CopyShell);

    const float low = 65536.0f - span / 2, high = 65536.0f + span / 2;
    for (int32_t i = 0; i < movers; ++i) {
        auto* w = static_cast<Wanderer*>(ObjectBank::Take(kKindAITank, 0));
        w->m_low = low;
        w->m_high = high;
        Player* side = gPlayerTable[i % 6];
        const float at[3] = {low + span * NextRandomValue(), 100.0f, low + span * NextRandomValue()};
        w->Place(side->NewObjectId(), at, RandomScaled(2048), 0, 0);
        side->AddObject(w);
        if (i < 4) {
            auto* human = static_cast<HumanPlayer*>(side);
            human->m_present = 1;
            human->m_viewed = human->m_vehicle = w;
        }
    }
}

// Runs `ticks` ticks one at a time and returns the checksum of every 128th, taken where the
// session takes it: at the end of the tick, before the tick count moves on.
inline std::vector<int32_t> Run(int32_t ticks) {
    std::vector<int32_t> sums;
    for (int32_t t = 0; t < ticks; ++t) {
        const bool sample = (gCurrentTick & 127) == 0;
        RunTicksUntil(gCurrentTick + 1);
        if (sample) sums.push_back(ComputeWorldChecksum());
    }
    return sums;
}

inline int32_t CountLive(uint8_t kind) {
    int32_t n = 0;
    for (Player* side : gPlayerTable)
        for (BasicObject* head : {&side->m_otherMovers, &side->m_units})
            for (BasicObject* o = head->NextLiveInList(); o; o = o->NextLiveInList()) n += o->m_kind == kind;
    return n;
}

} // namespace scenario
