#pragma once
#include <cstdint>

#include "objects/WeaponMount.h"

class Shot;

// A gun: one or two muzzles, bursts of shots a gap apart with the refire delay counted from a burst's
// end, convergent muzzles turned in toward the weapon's reach, alternating or together.
class GunMount : public WeaponMount {
public:
    GunMount(BasicObject* owner, WeaponSpec* spec, int16_t sound, const float* muzzleA, const float* muzzleB,
             int32_t converge, int32_t alternate, int32_t burstSize, int32_t burstGapTicks,
             int32_t ownerFlag);

    int32_t Fire(int32_t yaw, int32_t pitch, int32_t roll, const Matrix34* matrix) override;
    void Launch(const float* muzzle, const Matrix34* matrix, int32_t yaw, int32_t pitch,
                int32_t roll) override;
    // The AI units' way of firing at an object: a hit strikes at once at the target's first sphere (or its
    // position); a miss (hit 0) makes no shot but runs the timing and the sound. The ammunition is left.
    int32_t FireAt(BasicObject* target, int32_t hit);
    // The weapon's reach: its shots' life times their speed.
    float ReloadFraction() const;

    int32_t m_ownerFlag;
    float m_muzzleA[3];
    Matrix34 m_rotationA;
    float m_muzzleB[3];
    Matrix34 m_rotationB;
    int32_t m_converge;
    int32_t m_alternate;
    int32_t m_nextIsB = 0;
    int32_t m_burstMode = 1;
    int32_t m_burstSize;
    int32_t m_burstLeft;
    int32_t m_burstGapTicks;
    int32_t m_lastShotTick = 0;

protected:
    // A shot of the weapon's kind and model from the bank, or null (a kind that is no shot goes back).
    Shot* TakeShot() const;
    // Steps 1 to 3 of a firing: kFireFired when the mount may fire now.
    int32_t Readiness(bool testHidden);
    // The burst and refire bookkeeping and the sound after a shot.
    void Fired();
    // The launch warning's clock of this class.
    virtual uint32_t& LastWarning() const;
    virtual bool WarnsAnyOwner() const { return false; }
};

// Where a salvo's shot goes across its fan, 0 to 1 and back: with half = burst / 2 and k the shots left
// before this one less one, k / half up to half and 2 - k / half after. A burst of fewer than two has
// no fan.
float SpreadFraction(int32_t shotsLeft, int32_t burstSize);

// The missile salvo: a GunMount whose shots of a burst fan out across the spread, in and back out.
class SpreadGunMount : public GunMount {
public:
    using GunMount::GunMount;
    void Launch(const float* muzzle, const Matrix34* matrix, int32_t yaw, int32_t pitch,
                int32_t roll) override;

protected:
    uint32_t& LastWarning() const override;
    bool WarnsAnyOwner() const override { return true; }
};
