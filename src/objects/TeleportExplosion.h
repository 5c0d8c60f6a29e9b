#pragma once
#include <cstdint>

#include "objects/Explosion.h"

// The effect that carries an object into the world, out of it, or moves the Wraith: 18 ticks after it
// begins the arriving object shows, the leaving one goes, or the Wraith arrives.
class TeleportExplosion : public Explosion {
public:
    enum Mode : int32_t { kIn = 0, kOut = 1, kMove = 2 };
    static constexpr int32_t kTransferTicks = 18;
    static constexpr float kAirLift = 3000.0f;

    TeleportExplosion();
    explicit TeleportExplosion(const TeleportExplosion* prototype);
    // A building carried out is held by nothing else: a mission that ends before it has gone takes
    // it along.
    ~TeleportExplosion() override;

    // The id's side is the side the transfer is made for.
    void Begin(int32_t id, const float* position, int32_t heading, BasicObject* target, int32_t mode,
               int32_t homeTowerId);
    void BeginMove(int32_t id, const float* destination, BasicObject* wraith);
    void Finish();
    void Remove() override;
    void HandleUniverseTick() override;

    int16_t m_heading = 0;
    BasicObject* m_target = nullptr;
    int32_t m_targetId = 0;
    int32_t m_homeTowerId = 0;
    int32_t m_mode = kIn;
    bool m_ownsTarget = false;
};

// The mode of a teleport effect (kIn arriving), -1 for any other object.
int32_t TeleportModeOf(const BasicObject* object);

// A teleport effect the bank gave, with its own id at a point, carrying an object in (kIn) or out
// (kOut). Without an effect the transfer is made at once, so the object still arrives or leaves.
void BeginTeleport(BasicObject* effect, int32_t id, const float* point, int32_t heading, BasicObject* object,
                   int32_t mode);

// What finishing a move does with the Wraith, and what a mission script's names learn of an object
// that left; the tank and the mission install theirs.
using TeleportArrival = void (*)(BasicObject* wraith, const float* point);
using TeleportedOutNotice = void (*)(int32_t id);
void SetTeleportHooks(TeleportArrival arrival, TeleportedOutNotice notice);
