#pragma once
#include <cstdint>

#include "objects/EffectSequences.h"
#include "world/Projectile.h"

class BasicObject;
class SaveStream;
class Sequence;
class SequenceArt;
struct SprayParams;

// Chunk flags.
enum : uint8_t {
    kChunkRests = 0x1,    // lies on the ground for a while when out of bounces
    kChunkResting = 0x2,  // set by the chunk while it lies
    kChunkSplashes = 0x4, // makes a splash when it comes down in water or lava
    kChunkTurns = 0x8,    // its frame is turned about the vertical axis by its yaw
};

// The debris looks: type 0 earth (a snow level's own set), type 1 metal, type 2 bodies.
constexpr int32_t kDebrisTypes = 3;
constexpr int32_t kEarthSequences = 3;
constexpr int32_t kMetalSequences = 3;
constexpr int32_t kBodySequences = 6;
constexpr int32_t kDebrisSequenceCount = kEarthSequences + kMetalSequences + kBodySequences;
extern const EffectSequenceSpec kEarthSequenceSpecs[kEarthSequences];
extern const EffectSequenceSpec kSnowSequenceSpecs[kEarthSequences];
extern const EffectSequenceSpec kMetalSequenceSpecs[kMetalSequences];
extern const EffectSequenceSpec kBodySequenceSpecs[kBodySequences];
// Earth, then metal, then bodies.
extern Sequence* gDebrisSequences[kDebrisSequenceCount];

// The level's environment (mission/LevelSettings.h's numbers): it chooses the earth set (snow has its
// own) and the colours of a splash on hot ground (lava has its own). Set before the debris prototype.
void SetEffectsEnvironment(int32_t environment);
int32_t EffectsEnvironment();
void LoadDebrisSequences();
void FreeDebrisSequences();
// One shared-table value picks a sequence of the type; another type gives none and draws nothing.
const Sequence* PickDebrisSequence(int32_t type);

// The splash sets: water, lava and mud.
extern const SprayParams kWaterSplash;
extern const SprayParams kLavaSplash;
extern const SprayParams kMudSplash;

// A small flying sprite (kind 5): clods of earth thrown up by a shell, pieces of a vehicle, a
// soldier's body parts. It falls, bounces two to four times with losses, then lies for 90 ticks or
// vanishes; landing in water or lava may make a splash.
class DebrisChunk : public Projectile {
public:
    static constexpr int32_t kRestTicks = 90;
    using Projectile::Launch;

    DebrisChunk(); // the prototype
    explicit DebrisChunk(const DebrisChunk* prototype);

    void Start(int32_t id, const float* position, int32_t yaw, const Sequence* sequence, float width,
               float vx, float vy, float vz, int32_t bounces, int32_t ownerId, int32_t chunkFlags);
    void StartWithSequence(int32_t id, const float* position, const Sequence* sequence, float width, float vx,
                           float vy, float vz, int32_t bounces, int32_t ownerId, int32_t chunkFlags);
    void StartRandom(int32_t id, const float* position, int32_t type, float width, float vx, float vy,
                     float vz, int32_t bounces, int32_t ownerId, int32_t chunkFlags);
    // The world core's names for a start and a life: Launch is StartRandom with the variant as the
    // bounces; the life is kept but ends nothing (a chunk goes when its bounces and its rest are over).
    void Launch(int32_t id, const float* point, int32_t style, int32_t size, float xSpeed, float ySpeed,
                float zSpeed, int32_t variant, int32_t ownerId, int32_t chunkFlags);
    void SetLife(int32_t life) { m_life = static_cast<int16_t>(life); }
    void SetBounceSound(int16_t row) { m_bounceSound = row; }

    void UpdateOrientation() override;
    void Remove() override;
    void TakeHit(BasicObject* hitter, float, float, float, const float*) override;
    void HandleUniverseTick() override;
    void Draw() override;
    void Save(SaveStream&) override {}
    int32_t Load(SaveStream&) override { return 1; }
    void OnTerrainHit(const float* normal) override; // the landing
    void Move() override;
    void UpdateModelMatrix() override;

    SequenceArt* Look() const;

    int32_t m_bounces = 0;
    int16_t m_bounceSound = -1;
    int32_t m_ownerId = 0;
    uint8_t m_chunkFlags = 0;
    int32_t m_restTick = 0;
    int16_t m_life = 0;
};

// A random handful of earth chunks thrown up at an impact (up to `maximum`, seven table values a
// chunk besides the chunk's own); a splash instead over water or lava. Nothing where no side sees.
void SpawnImpactSpray(BasicObject* source, int32_t maximum, float vx, float vy, float vz);
// The spray and the sound of something coming down in water or lava (by the cell's type bits).
void SpawnImpactSplash(int32_t cellFlags, BasicObject* object);
