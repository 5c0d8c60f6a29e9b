#pragma once
#include <cstdint>

class BasicObject;

// The HUD's target: the nearest object drawn inside the targeting window round the screen centre,
// unless the terrain hides it; a lock keeps it for a while. Display and aiming help of this machine
// only: nothing here draws from the shared random table.

// How long a lock holds, in ticks.
constexpr int32_t kTargetLockTicks = 320;
// How far the view ray looks for the ground when nothing is in the window.
constexpr float kAimRayReach = 8192.0f;
// Nearer than this depth an object never becomes the candidate.
constexpr float kNearestCandidateDepth = 10.0f;

// Called by the frame for every object it draws; cleared at the start of each frame.
void ConsiderTargetCandidate(BasicObject* object);
void ClearTargetCandidate();
// Once a frame after the objects: keeps a live lock, else takes the candidate or the terrain point.
void SelectTarget();
// The target-lock key: unlocks, or locks a live target (the lock sound).
void ToggleTargetLock();
// Sets the target and locks it at once (the side's target search); null clears it.
void LockTargetOn(BasicObject* object);
// Mission start: no target, no lock, no aim point.
void ResetTargetLock();

// The target and the id it had when chosen; null (and 0) when there is none or it was recycled.
BasicObject* HudTarget(int32_t* recordedId);
int32_t TargetLocked();
// The point to aim at: the live target's position, else where the view ray met the ground; 0 when
// neither exists. The ground form passes over AAV and bomber targets.
int32_t GetTargetPoint(float* x, float* z);
int32_t GetGroundTargetPoint(float* x, float* z);
// Where the view ray last met the ground; x is -1.0 when it did not.
const float* AimPoint();

// The target's brackets with its health bar, and the frames round the local group's members.
void DrawTargetBrackets();
// The target panel: the id picture, and its texts and side bar.
void DrawTargetPicture();
void DrawTargetLabels();
// The index of a kind's id picture and the name the panel gives it (kind 119 by its subtype).
int32_t TargetPictureIndex(int32_t kind, int32_t subtype);
const char* TargetKindName(int32_t kind, int32_t subtype);
// The subtype the panel names and pictures a target by: a scenery building's own, else 0.
int32_t TargetSubtype(const BasicObject* target);

// A horizontal level bar: a ramp from the first colour over the filled part, the rest blinking from
// the base colour. Clipped to the clip rectangle.
void DrawLevelBar(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t firstColour,
                  int32_t blinkBase, float fraction);

// A hit on the local Wraith shakes the tank camera (contact point, hitter kind, damage).
void ReactToHit(const float* contact, int32_t hitterKind, int32_t damage);
