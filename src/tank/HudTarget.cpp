/*
 * Chooses what the player is aiming at, holds a lock on it, and draws its brackets, health bar,
 * picture and labels. Drawn objects are offered as candidates and the nearest one inside the
 * target window is kept; SelectTarget then accepts it if the view ray does not stop short of it.
 * One shared record carries the candidate, target, lock and aim point between these steps. The
 * candidate has to be cleared before a new round of offers, and must still exist when SelectTarget
 * reads it. Later readers get the target through HudTarget, which checks its id again.
 */
#include "tank/HudTarget.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundManager.h"
#include "frame/Display.h"
#include "frame/ScreenFont.h"
#include "frame/SineTable.h"
#include "objects/LocalRandom.h"
#include "objects/Scenery.h"
#include "render/Art.h"
#include "render/FrameRender.h"
#include "render/Glide2D.h"
#include "render/GlideServices.h"
#include "render/RectFills.h"
#include "render/Transform.h"
#include "sides/HumanPlayer.h"
#include "sides/Player.h"
#include "tank/CameraSet.h"
#include "tank/HudBitmaps.h"
#include "tank/HudDraw.h"
#include "tank/HudLayout.h"
#include "tank/TargetWindow.h"
#include "tank/VehicleCameras.h"
#include "units/CameraMount.h"
#include "world/LineTests.h"
#include "world/Mover.h"
#include "world/ObjectKinds.h"
#include "world/TickLoop.h"

namespace {

constexpr int32_t kColourAllied = 246;
constexpr int32_t kColourEnemyA = 153;
constexpr int32_t kColourEnemyB = 148;
constexpr int32_t kColourGroupFrame = 247;
constexpr int32_t kColourLabel = 246;
constexpr int32_t kBarFirstColour = 176;
// The blink adds 0 to 15 to this base, so the empty part of a bar runs through colours 144 to 159.
constexpr int32_t kBarBlinkBase = 144;

// The id is kept beside the pointer so that a target can be recognised as gone. An aim x of
// exactly -1 means there is no aim point; the readers test that component alone.
struct TargetState {
    BasicObject* target = nullptr;
    int32_t targetId = 0;
    int32_t locked = 0;
    int32_t lockTick = 0;
    BasicObject* candidate = nullptr;
    float candidateDepth = 0.0f;
    float aim[3] = {-1.0f, -1.0f, -1.0f};
};

TargetState gTarget;

// An object whose id differs from the recorded one counts as gone, even though the pointer is not
// null.
bool Alive(const BasicObject* object, int32_t id) {
    return object && object->m_id == id;
}

// Where an object is drawn: a mover's drawn position when it moves, else its position.
const float* ShownPosition(const BasicObject* object) {
    if (object->m_flags & kFlagMoves)
        if (const auto* mover = dynamic_cast<const Mover*>(object)) return mover->m_drawnPosition;
    return object->m_position;
}

// The translation of the object's model matrix, or its position when it has no art.
void ModelPoint(const BasicObject* object, float* out) {
    if (object->m_art) {
        // The fourth column of the model matrix holds the translation.
        for (int32_t i = 0; i < 3; ++i) out[i] = object->m_art->m_modelMatrix.m[i][3];
        return;
    }
    const float* p = ShownPosition(object);
    for (int32_t i = 0; i < 3; ++i) out[i] = p[i];
}

BasicObject* LocalViewObject() {
    HumanPlayer* side = LocalHumanSide();
    return side ? side->Viewer() : nullptr;
}

// Height is left out, so this is the distance over the ground.
float Horizontal(const float* a, const float* b) {
    const float dx = a[0] - b[0], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dz * dz);
}

float DistanceSq(const float* a, const float* b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// The screen box round the object's collision box, from its eight corners; false when any corner is
// behind the eye or nearer than the nearest depth.
bool ScreenBox(const BasicObject* object, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
    // Declared outside the branches because m may point at it throughout the corner loop.
    Matrix34 scratch;
    const Matrix34* m = nullptr;
    if (object->m_art)
        m = &object->m_art->m_modelMatrix;
    else if (const auto* mover = dynamic_cast<const Mover*>(object))
        m = &mover->DrawnPoseMatrix(&scratch);
    else {
        MakePoseMatrix(&scratch, object->m_yaw, object->m_pitch, object->m_roll, object->m_position);
        m = &scratch;
    }
    const float a = object->m_halfExtents[0], b = object->m_halfExtents[1], c = object->m_halfExtents[2];
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (int32_t corner = 0; corner < 8; ++corner) {
        // Each bit of the corner number picks the sign of one axis: corner 5 (binary 101) is +a,
        // -b, +c.
        const float local[3] = {corner & 1 ? a : -a, corner & 2 ? b : -b, corner & 4 ? c : -c};
        float world[3], screen[3];
        TransformPoint(m, local, world);
        ProjectToScreen(world, screen);
        // One corner too near gives up the whole box. The four results are written after the loop,
        // so on false the caller must not read them.
        if (screen[2] < kNearestCandidateDepth) return false;
        minX = std::min(minX, screen[0]);
        maxX = std::max(maxX, screen[0]);
        minY = std::min(minY, screen[1]);
        maxY = std::max(maxY, screen[1]);
    }
    *left = static_cast<int32_t>(minX);
    *right = static_cast<int32_t>(maxX);
    *top = static_cast<int32_t>(minY);
    *bottom = static_cast<int32_t>(maxY);
    return true;
}

// A level bar's fraction of a hit-point count; 0 for an object with no maximum.
float HealthFraction(BasicObject* object) {
    const int32_t maximum = object->GetMaxHitPoints();
    if (maximum <= 0) return 0.0f;
    // The clamp keeps a count above the maximum at a full bar and a negative one at an empty bar.
    return std::clamp(static_cast<float>(object->m_hitPoints) / static_cast<float>(maximum), 0.0f, 1.0f);
}

void Stroke(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour) {
    GlideDrawLine2D(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                    static_cast<float>(y1), colour);
}

// The word LOCK in dots, three rows high, with its top-left at (x, y).
void DrawLockWord(int32_t x, int32_t y) {
    static const char* const kRows[3] = {"X   XXX XXX X X", "X   X X X   XX ", "XXX XXX XXX X X"};
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; kRows[row][column]; ++column)
            if (kRows[row][column] == 'X') GlideDrawPoint2D(x + column, y + row, kColourAllied);
}

// The four corners: a quarter of the width across and a quarter of the height (no more than the
// quarter width) down; an enemy's corners are cut off diagonally by half that length.
void DrawCorners(int32_t left, int32_t top, int32_t right, int32_t bottom, bool allied, int32_t colour) {
    // For an enemy box 80 by 80, across and down are 20 and both cuts are 10: each corner has
    // strokes from 10 to 20 pixels along its sides, joined by a diagonal between the two 10-pixel
    // points.
    const int32_t across = (right - left) / 4;
    const int32_t down = std::min((bottom - top) / 4, across);
    const int32_t cut = allied ? 0 : across / 2;
    const int32_t cutDown = allied ? 0 : std::min(cut, down);
    for (int32_t sx : {-1, 1})
        for (int32_t sy : {-1, 1}) {
            // The sign is -1 at the left and top, so subtracting sign times length steps inward
            // from every corner.
            const int32_t cx = sx < 0 ? left : right, cy = sy < 0 ? top : bottom;
            Stroke(cx - sx * cut, cy, cx - sx * across, cy, colour);
            Stroke(cx, cy - sy * cutDown, cx, cy - sy * down, colour);
            if (!allied) Stroke(cx - sx * cut, cy, cx, cy - sy * cutDown, colour);
        }
}

} // namespace

void ConsiderTargetCandidate(BasicObject* object) {
    // During a lock no candidate is gathered, and the object the player views from can never
    // become its own target.
    if (!object || gTarget.locked || object == LocalViewObject()) return;
    float point[3], screen[3];
    ModelPoint(object, point);
    ProjectToScreen(point, screen);
    const ScreenWindow& w = TargetWindow;
    if (screen[0] < static_cast<float>(w.left) || screen[0] > static_cast<float>(w.right) ||
        screen[1] < static_cast<float>(w.top) || screen[1] > static_cast<float>(w.bottom))
        return;
    if (screen[2] <= kNearestCandidateDepth) return;
    // At equal depth the earlier candidate stays, so a later object must be strictly nearer to
    // replace it.
    if (gTarget.candidate && screen[2] >= gTarget.candidateDepth) return;
    gTarget.candidate = object;
    gTarget.candidateDepth = screen[2];
}

void ClearTargetCandidate() {
    gTarget.candidate = nullptr;
    gTarget.candidateDepth = 0.0f;
}

// Runs after the candidates have been offered. A lock that still holds leaves both target and aim
// point untouched; otherwise the target is dropped and has to be earned again on this call.
void SelectTarget() {
    if (gTarget.locked) {
        // The lock ends when its object is gone or when more than kTargetLockTicks ticks have
        // passed since it was taken.
        if (Alive(gTarget.target, gTarget.targetId) && gCurrentTick - gTarget.lockTick <= kTargetLockTicks)
            return;
        gTarget.locked = 0;
    }
    gTarget.target = nullptr;
    gTarget.targetId = 0;
    if (!gCurrentCamera) {
        gTarget.aim[0] = gTarget.aim[1] = gTarget.aim[2] = -1.0f;
        return;
    }
    const float* eye = gCurrentCamera->m_eye;
    BasicObject* candidate = gTarget.candidate;
    // With a candidate the ray needs to go just as far as the candidate's distance over the
    // ground; without one it looks for an aim point up to the fixed reach.
    const float reach = candidate ? Horizontal(eye, ShownPosition(candidate)) : kAimRayReach;

    // The view ray: along the gun behind the turret, else along the camera.
    const float* start = eye;
    int32_t pitch = gCurrentCamera->m_pitch, yaw = gCurrentCamera->m_yaw;
    // The kind tells that the camera is an ObjectView, which is what makes the cast below valid.
    // With no vehicle attached the ray stays on the camera.
    if (gCurrentCamera->m_kind == kObjectView) {
        Mover* vehicle = static_cast<ObjectView*>(gCurrentCamera)->m_object;
        if (vehicle) {
            start = vehicle->m_drawnPosition;
            pitch = vehicle->m_pitch;
            yaw = vehicle->m_drawnYaw;
            if (const CameraMount* mount = MountOf(vehicle)) {
                pitch = mount->GunPitch();
                // The head's heading is relative to the body, so the body's drawn yaw is added to
                // get a heading in the world.
                yaw = vehicle->m_drawnYaw + mount->HeadHeading();
            }
        }
    }
    // The mask brings the summed yaw back into one turn of 2048: a body at 2000 with the head at
    // 100 gives 2100, which becomes 52.
    CastRayToDistance(start, pitch, yaw & 0x7ff, reach, gTarget.aim);

    // With nothing to choose, the new aim point still stands for the functions that return it.
    if (!candidate) return;
    // An aim x of -1 counts as nothing in the way. Otherwise the candidate must be no farther from
    // the eye than the aim point: a candidate 50 away with the ray ending at 30 compares 2500 with
    // 900 and is refused. Squared distances give the same order without a square root.
    if (gTarget.aim[0] == -1.0f ||
        DistanceSq(eye, ShownPosition(candidate)) <= DistanceSq(eye, gTarget.aim)) {
        gTarget.target = candidate;
        gTarget.targetId = candidate->m_id;
    }
}

void ToggleTargetLock() {
    if (gTarget.locked) {
        // Only the lock goes; the target stays until the next SelectTarget chooses afresh.
        gTarget.locked = 0;
        return;
    }
    if (!Alive(gTarget.target, gTarget.targetId)) return;
    gTarget.locked = 1;
    gTarget.lockTick = gCurrentTick;
    gSoundManager.Play(kSoundLock, 0.0f, 1.0f, 1.0f, 0, 0);
}

// Sets the target directly, without the window or ray test and without the lock sound. Null drops
// both target and lock.
void LockTargetOn(BasicObject* object) {
    gTarget.target = object;
    gTarget.targetId = object ? object->m_id : 0;
    gTarget.locked = object ? 1 : 0;
    gTarget.lockTick = gCurrentTick;
}

void ResetTargetLock() {
    // A fresh record also drops the candidate and puts the aim point back to -1.
    gTarget = TargetState{};
}

BasicObject* HudTarget(int32_t* recordedId) {
    // The id is checked on every call, so a target that went away after SelectTarget is reported
    // as null with id 0.
    const bool alive = Alive(gTarget.target, gTarget.targetId);
    if (recordedId) *recordedId = alive ? gTarget.targetId : 0;
    return alive ? gTarget.target : nullptr;
}

int32_t TargetLocked() {
    // This is the bare flag: it can still be 1 after the target has gone, until SelectTarget or a
    // toggle clears it. Ask HudTarget whether there is an object.
    return gTarget.locked;
}

const float* AimPoint() {
    return gTarget.aim;
}

// The live target comes first, then the aim point. With neither, the result is 0 and x and z are
// left unwritten.
int32_t GetTargetPoint(float* x, float* z) {
    if (BasicObject* target = HudTarget(nullptr)) {
        // As the player sees it: a building's aim point nearest the view.
        const HumanPlayer* side = LocalHumanSide();
        float p[3];
        target->GetPosition(p, side ? side->ViewPoint() : nullptr);
        *x = p[0];
        *z = p[2];
        return 1;
    }
    if (gTarget.aim[0] == -1.0f) return 0;
    *x = gTarget.aim[0];
    *z = gTarget.aim[2];
    return 1;
}

int32_t GetGroundTargetPoint(float* x, float* z) {
    BasicObject* target = HudTarget(nullptr);
    // A flying target's position is passed over in favour of the aim point, so these two kinds
    // give 0 when there is none.
    if (target && target->m_kind != kKindAav && target->m_kind != kKindBomber) return GetTargetPoint(x, z);
    if (gTarget.aim[0] == -1.0f) return 0;
    *x = gTarget.aim[0];
    *z = gTarget.aim[2];
    return 1;
}

void DrawLevelBar(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t firstColour,
                  int32_t blinkBase, float fraction) {
    // Clipped to the clip rectangle (right and bottom outside it).
    left = std::max(left, gClipLeft);
    top = std::max(top, gClipTop);
    // The clipped right edge is kept apart from the original, so cutting the bar on the right does
    // not move the split between its full and empty parts.
    const int32_t x1 = std::min(right, gClipRight - 1);
    bottom = std::min(bottom, gClipBottom - 1);
    if (left > x1 || top > bottom) return;
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    // An unclipped bar from 10 to 50 at 0.5 has its end at 30: the ramp covers 10 to 30 and
    // finishes 7 colours above the first, and the blinking part covers 31 to 50.
    const int32_t end = left + static_cast<int32_t>(static_cast<float>(right - left) * fraction);
    if (fraction > 0.0f) {
        GlideFillGradientRect(left, top, std::min(end, x1), bottom, firstColour,
                              firstColour + static_cast<int32_t>(15.0f * fraction));
    }
    if (fraction < 1.0f) {
        // An empty bar blinks from its very left edge; otherwise the blink starts one pixel after
        // the filled part, so that it does not cover it.
        const int32_t from = fraction > 0.0f ? end + 1 : left;
        if (from <= x1) GlideFillRect2D(from, top, x1, bottom, blinkBase + BlinkLevel16(gCurrentTick));
    }
}

void DrawTargetBrackets() {
    BasicObject* target = HudTarget(nullptr);
    if (target) {
        int32_t left, top, right, bottom;
        if (ScreenBox(target, &left, &top, &right, &bottom)) {
            const int32_t w = right - left;
            // The bar sits over the middle half of the box: for a box from 100 to 180 it runs from
            // 121 to 159.
            DrawLevelBar(left + w / 4 + 1, top - 4, right - w / 4 - 1, top - 2, kBarFirstColour,
                         kBarBlinkBase, HealthFraction(target));
            // With no local player every target is drawn as an enemy, in two colours that
            // alternate with the frame tick.
            const bool allied = gLocalPlayer && AreAllied(gLocalPlayer->m_side, target->Side());
            const int32_t colour =
                allied ? kColourAllied : ((gFrameTick & 1) ? kColourEnemyA : kColourEnemyB);
            // The word is 15 dots wide, so 7 to the left centres it. Its three rows end at top -
            // 6, clear of the bar that begins at top - 4.
            if (gTarget.locked) DrawLockWord((left + right) / 2 - 7, top - 8);
            DrawCorners(left, top, right, bottom, allied, colour);
        }
    }
    // The followers: a plain frame round each member in view.
    HumanPlayer* side = LocalHumanSide();
    if (!side) return;
    for (int32_t i = 0; i < side->m_groupCount; ++i) {
        BasicObject* member = side->m_groupUnits[i];
        // A member whose id no longer matches is skipped, and its slot in the group is left as it
        // is.
        if (!Alive(member, side->m_groupIds[i])) continue;
        int32_t left, top, right, bottom;
        if (ScreenBox(member, &left, &top, &right, &bottom))
            GlideDrawFrame2D(left, top, right, bottom, kColourGroupFrame);
    }
}

// Tank, bomber, AAV and soldier generators and upgrades share the picture of their unit. The
// subtype matters for scenery buildings alone, and a kind not listed falls back to kIdKsat.
int32_t TargetPictureIndex(int32_t kind, int32_t subtype) {
    switch (kind) {
    case kKindWraith:
    case kKindAITank:
    case kKindTankGenerator:
    case kKindTankUpgrade:
        return kIdTank;
    case kKindTurret:
    case kKindLightTurret:
        return kIdLightTurret;
    case kKindCitadelTurret:
        return kIdCitadelTurret;
    case kKindSamSite:
        return kIdSams;
    case kKindBomber:
    case kKindBomberGenerator:
    case kKindBomberUpgrade:
        return kIdBomber;
    case kKindAav:
    case kKindAavGenerator:
    case kKindAavUpgrade:
        return kIdAav;
    case kKindHeavyTurret:
        return kIdHeavyTurret;
    case kKindConvoyTruck:
        return kIdConvoy;
    case kKindSoldier:
    case kKindSoldierGenerator:
    case kKindInfantryUpgrade:
        return kIdSoldier;
    case kKindSceneryBuilding:
        return subtype == 2 ? kIdTech : subtype == 3 ? kIdPowerPlant : kIdKsat;
    case kKindInfantryBooster:
        return kIdSoldierBooster;
    case kKindTankBooster:
        return kIdTankBooster;
    case kKindAavBooster:
        return kIdAavBooster;
    case kKindBomberBooster:
        return kIdBomberBooster;
    case kKindEnergyBuilding:
        return kIdEnergy;
    default:
        return kIdKsat;
    }
}

const char* TargetKindName(int32_t kind, int32_t subtype) {
    switch (kind) {
    case kKindWraith:
        return "wraith";
    case kKindAITank:
        return "tank";
    case kKindTurret:
        return "med turt";
    case kKindCitadelTurret:
        return "cit turt";
    case kKindSamSite:
        return "sam site";
    case kKindLightTurret:
        return "lt. turt";
    case kKindBomber:
        return "bomber";
    case kKindAav:
        return "aav";
    case kKindHeavyTurret:
        return "hvy turt";
    case kKindConvoyTruck:
        return "convoy";
    case kKindSoldier:
        return "infantry";
    case kKindSoldierGenerator:
        return "inf bldg";
    case kKindAavGenerator:
        return "aav bldg";
    case kKindTankGenerator:
        return "tank bldg";
    case kKindBomberGenerator:
        return "bomb bldg";
    case kKindSceneryBuilding: {
        static const char* const kNames[4] = {"genrtr", "needle", "techcenter", "powerplant"};
        // The range check guards the table: a subtype outside 0 to 3 is named as a warehouse.
        return subtype >= 0 && subtype < 4 ? kNames[subtype] : "warehouse";
    }
    case kKindInfantryUpgrade:
        return "inf upgd";
    case kKindTankUpgrade:
        return "tank upgd";
    case kKindAavUpgrade:
        return "aav upgd";
    case kKindBomberUpgrade:
        return "bomb upgd";
    case kKindInfantryBooster:
        return "inf bstr";
    case kKindTankBooster:
        return "tank bstr";
    case kKindAavBooster:
        return "aav bstr";
    case kKindBomberBooster:
        return "bomb bstr";
    case kKindEnergyBuilding:
        return "enrg blg";
    case kKindKsatDish:
        return "ksat upgd";
    default:
        return "big mama";
    }
}

int32_t TargetSubtype(const BasicObject* target) {
    const auto* building = dynamic_cast<const Scenery*>(target);
    // Anything that is not Scenery reports subtype 0.
    return building ? building->m_subtype : 0;
}

void DrawTargetPicture() {
    BasicObject* target = HudTarget(nullptr);
    if (!target) return;
    DrawHudSprite(IdPicture(TargetPictureIndex(target->m_kind, TargetSubtype(target))),
                  gHudLayout.idPicture.x, gHudLayout.idPicture.y);
}

void DrawTargetLabels() {
    BasicObject* target = HudTarget(nullptr);
    if (!target) return;
    // All labels are offsets from the picture's corner, so they move with it when the layout
    // changes.
    const int32_t px = gHudLayout.idPicture.x, py = gHudLayout.idPicture.y;
    Player* side = SideOfId(target->m_id);
    SetTextColor(kColourLabel);
    PrintTextAt(px + 23, py + 4, "tech");
    // Levels count from 0 but are shown from 1; a target without a side also shows 1.
    PrintTextAt(px + 40, py + 4, "%d", (side ? side->GetLevel(target->m_kind) : 0) + 1);
    PrintTextAt(px + 3, py + 20, "%s", TargetKindName(target->m_kind, TargetSubtype(target)));
    // Sides 5 and 4 have fixed names and are tested before the cast; any other side that is not a
    // human player leaves the name blank.
    const char* name = "";
    if (target->Side() == 5)
        name = "native";
    else if (target->Side() == 4)
        name = "imperium";
    else if (auto* human = dynamic_cast<HumanPlayer*>(side))
        name = human->m_name;
    PrintTextAt(px + 3, py + 27, "%s", name);
    GlideFillRect2D(px + 26, py + 15, px + 43, py + 16, side ? side->m_colours[0] : 0);
}

void ReactToHit(const float* contact, int32_t, int32_t damage) {
    HumanPlayer* side = LocalHumanSide();
    // The shake belongs to the view from the Wraith, so a hit seen through another camera does
    // nothing.
    if (!side || !side->m_wraith || !gCurrentCamera || gCurrentCamera != gMountedView) return;
    BasicObject* wraith = side->m_wraith;
    const float dx = wraith->m_position[0] - contact[0], dz = wraith->m_position[2] - contact[2];
    const float c = CosOf(wraith->m_yaw), s = SinOf(wraith->m_yaw);
    // A radius of zero or less is replaced by 1, which keeps the divisions below defined.
    const float radius = wraith->m_radius > 0.0f ? wraith->m_radius : 1.0f;
    // The strength alternates between 15 % more and 15 % less every 16 ticks, so hits at different
    // moments do not all shake alike.
    const float swing = (gCurrentTick & 16) ? 1.15f : 0.85f;
    // The offset from contact to Wraith is turned by the yaw into the Wraith's own axes and
    // measured in radii, so the shake follows the side that was hit whichever way the Wraith
    // faces.
    const float h = (dx * c - dz * s) / radius * swing;
    const float m = (dx * s + dz * c) / radius * swing;
    // The minus sign turns the shake toward the contact. For 10 damage the strength is -5, and an
    // h of 0.575 gives -2.875.
    const float strength = -static_cast<float>(damage) / 2.0f;
    const float r = static_cast<float>(LocalRandom());
    // The third part is random and independent of the damage: an r of 0 gives -2 and an r of 16384
    // gives 0.
    const float shake[3] = {h * strength, m * strength * 0.4f, (r / 32768.0f - 0.5f) * 4.0f};
    gCurrentCamera->StartShake(shake);
}
