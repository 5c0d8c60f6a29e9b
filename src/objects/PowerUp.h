#pragma once
#include <cstdint>

#include "world/Projectile.h"

// The power-up types, in the order of the model table.
constexpr int32_t kPowerUpTypes = 9;
// Ticks a timed power-up lies before it leaves in a teleport flash, when the level does not say.
constexpr int32_t kDefaultPowerUpLifespan = 3750;
// The level's lifespan; the mission sets it from the level file.
extern int32_t gPowerUpLifespan;

// Flags of a power-up's placing.
enum : uint8_t {
    kPowerUpFalling = 0x1,
    kPowerUpTimed = 0x2,
};

// A pick-up lying on the ground (kind 16): a small model of its type that beeps every 32 ticks and
// rewards the Wraith that touches it (the Wraith gives the reward). A dropped one falls from 7200 above
// its resting place for exactly 60 ticks and lands in its resting tilt; a timed one leaves in a
// teleport flash after the level's lifespan.
class PowerUp : public Projectile {
public:
    static constexpr int32_t kMostSpheres = 20;

    PowerUp();
    explicit PowerUp(const PowerUp* prototype);

    // Sets it up at a point (flags: kPowerUpFalling, kPowerUpTimed). A type outside the table keeps
    // no model and gives its amount unchanged.
    void PlacePowerUp(int32_t id, const float* point, int32_t type, int32_t amount, int32_t flags);
    void UpdateOrientation() override;
    void Remove() override;
    int32_t CollidesWith(BasicObject* other, float* contact) override;
    void TakeHit(BasicObject* hitter, float vx, float vy, float vz, const float* contact) override;
    void HandleUniverseTick() override;
    void Draw() override;
    void UpdateModelMatrix() override;

    int32_t m_type = 0;
    int32_t m_amount = 0;
    uint8_t m_placeFlags = 0;
    int32_t m_lifeStart = 0;
    float m_restHeight = 0.0f;

private:
    // The type's model, spheres and sizes; a type without a loaded model keeps none.
    void SetModel(int32_t type);
    void ClearModel();
    float RestHeightAt(float x, float z) const;
};

// The amount a type gives, by the type's rule.
int32_t PowerUpAmount(int32_t type, int32_t amount);
// Loads the model of a type into the table (once); 0 for a type outside 0 to 8 (nothing is touched)
// or a model that does not load.
int32_t LoadPowerUpModel(int32_t type);
void FreePowerUpModels();

// A power-up object the bank gave, placed with its id at a point: a power-up of a type and amount
// (mode 3 dropped: falling and timed; 2 placed: timed), any other object plainly.
void PlacePowerUp(BasicObject* powerUp, int32_t id, const float* point, int32_t type, int32_t amount,
                  int32_t mode);

BasicObject* MakePowerUpPrototype(int16_t modelIndex);
BasicObject* CopyPowerUp(const BasicObject* prototype);
