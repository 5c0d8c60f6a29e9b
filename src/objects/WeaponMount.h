#pragma once
#include <cstdint>

#include "frame/GameHeap.h"
#include "frame/Matrix34.h"

class BasicObject;
class SaveStream;
class WeaponSpec;

// The answers of Fire and FireAt.
enum FireResult : int32_t {
    kFireNoAmmo = 0,
    kFireNotReady = 1,
    kFireCannotPay = 2,
    kFireFired = 3,
};

// A weapon carried by an object: one spec bound to an owner, with the firing sound, the muzzle
// offsets, the refire timing, the ammunition and, for some of the Wraith's weapons, a price a shot.
// Mounts are plain heap objects their owners make and delete; every decision reads the tick, the
// side's credits and the weapon's values, so all machines fire the same shots. The shot takes an id of the
// side being updated, which is the owner's while it fires.
class WeaponMount {
public:
    WeaponMount(BasicObject* owner, WeaponSpec* spec, int16_t sound);
    virtual ~WeaponMount() = default;
    WeaponMount(const WeaponMount&) = delete;
    WeaponMount& operator=(const WeaponMount&) = delete;

    GAME_HEAP_OPERATORS

    // Fires with the turn of a 3 x 4 matrix (the owner's or its turret's).
    virtual int32_t FireAlong(const Matrix34* matrix);
    // Fires with the given angles; the matrix places the muzzles in the world.
    virtual int32_t Fire(int32_t yaw, int32_t pitch, int32_t roll, const Matrix34* matrix) = 0;
    // Makes and launches one shot from one muzzle offset (owner's model space).
    virtual void Launch(const float* muzzle, const Matrix34* matrix, int32_t yaw, int32_t pitch,
                        int32_t roll) = 0;
    // The ammunition, then the tick the last burst ended. Load leaves the mount as it was (and answers 0)
    // when the record does not read.
    virtual void Save(SaveStream& stream);
    virtual int32_t Load(SaveStream& stream);

    // Ready once the refire delay has passed since the last burst ended.
    bool IsReady() const;
    bool OwnerHidden() const;
    void PlaySound() const;

    BasicObject* m_owner;
    int32_t m_lastFireTick = 0;
    int32_t m_ammo;
    int16_t m_sound;
    WeaponSpec* m_spec;
    int32_t m_pending = 0; // a drop under way (DropMount)
};

// The world point of a muzzle: the matrix's turn applied to the offset, plus its translation.
void MuzzlePoint(const Matrix34* matrix, const float* muzzle, float* out);
// The stick's jolt for a shot the player fires (the Wraith's, or a manned citadel turret's).
void JoltStickForShot(const BasicObject* owner);
// Uses up one round: at the last one a warning to the local player (at most every 126 ticks by the
// class's own clock), when `warn` says the owner is one that is warned.
void SpendRound(int32_t& ammo, bool warn, uint32_t& lastWarning);

// The land-mine dropper: a mine a shot, paid in credits.
class AimedWeaponMount : public WeaponMount {
public:
    AimedWeaponMount(BasicObject* owner, WeaponSpec* spec, int16_t sound, const float* muzzle);
    int32_t Fire(int32_t yaw, int32_t pitch, int32_t roll, const Matrix34* matrix) override;
    void Launch(const float* muzzle, const Matrix34* matrix, int32_t yaw, int32_t pitch,
                int32_t roll) override;

    float m_muzzle[3];
};

// The mine-layer launcher: a drone a shot, paid in credits.
class PointWeaponMount : public WeaponMount {
public:
    PointWeaponMount(BasicObject* owner, WeaponSpec* spec, int16_t sound, const float* muzzle);
    int32_t Fire(int32_t yaw, int32_t pitch, int32_t roll, const Matrix34* matrix) override;
    void Launch(const float* muzzle, const Matrix34* matrix, int32_t yaw, int32_t pitch,
                int32_t roll) override;

    float m_muzzle[3];
};

// The remote repair kit: drops one health pick-up near the owner, then waits for a new mount.
class DropMount : public WeaponMount {
public:
    DropMount(BasicObject* owner, WeaponSpec* spec);
    int32_t FireAlong(const Matrix34* matrix) override;
    int32_t Fire(int32_t, int32_t, int32_t, const Matrix34*) override { return kFireNoAmmo; }
    void Launch(const float*, const Matrix34*, int32_t, int32_t, int32_t) override {}
};
