#pragma once
#include <cstdint>

#include "frame/Matrix34.h"
#include "world/Mover.h"

class FireEffect;
class ModelArt;
struct Upgrade;

// A hard-point building with moving parts (the energy building and the killer-satellite dish): a
// mover, so that its drawn pose is kept apart from its simulated one, with the upgrade link and the
// switched-off bit of the named buildings.
class MovingStructure : public Mover {
public:
    static constexpr uint8_t kSwitchedOff = 0x1;

    using Mover::Mover;
    explicit MovingStructure(const MovingStructure* prototype) : Mover(prototype) {}

    void Remove() override;
    int32_t GetDamageReduction() override;
    int32_t GetArmourLevel() override;
    void Save(SaveStream& stream) override;
    int32_t Load(SaveStream& stream) override;

    // Stores the link and clears the state; with fit, the caller's point is set on the terrain at
    // the height of the building's centre.
    virtual void PlaceWithUpgrade(int32_t id, float* position, int32_t yaw, int32_t pitch, int32_t roll,
                                  Upgrade* upgrade, int32_t fit);
    // Leaves the world with no announcement and no word to the upgrade.
    virtual void RemoveQuietly();
    virtual const char* GetName() const = 0;
    void SetSwitchedOff(int32_t off);

    Upgrade* m_upgrade = nullptr;
    uint8_t m_state = 0;

protected:
    // Poses the moving parts from their new angles and trades contact hits with whatever they touch.
    void PoseAndPush();

    // The first half of a destruction: the kill is credited, the building blows up with five more
    // blasts, the death sound plays, debris flies from every third vertex of the base (pushed on by a
    // shot that killed it) and the kind's wreck fragments burst out.
    void BlowUp(BasicObject* killer);
    // A moving part flung off by the blast as a wreck piece of its mesh's size, from its world pose.
    // The draws are taken whether or not the piece can be made, so every machine reads alike; a piece
    // that keeps no life of its own (life 0) takes no life draw and blows up where it lands.
    void ThrowPiece(const ModelArt* node, const Matrix34& pose, int32_t yaw, int32_t pitch,
                    int32_t firstSphere, int32_t sphereCount, int32_t bounces, bool withLife);

    // The fires a building keeps on its fire points: lit from the bank for its side, burnt out when
    // the damage is repaired, stopped at once when it leaves, and carried along with moving parts.
    void LightFire(FireEffect*& fire, const float* point, float width, float height);
    static void BurnOutFire(FireEffect*& fire);
    static void StopFire(FireEffect*& fire);
    static void CarryFire(FireEffect* fire, const float* point);
    // Smoke rises from the first fire on the first tick of every four and from the second on the third.
    void SmokeFromFires(const FireEffect* first, const FireEffect* second);
};
