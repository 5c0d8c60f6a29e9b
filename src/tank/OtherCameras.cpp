#include "tank/OtherCameras.h"

#include <cmath>
#include <cstdlib>

#include "frame/AppState.h"
#include "frame/SineTable.h"
#include "platform/process/CrtRandom.h"
#include "render/AngleTables.h"
#include "render/Terrain.h"
#include "tank/CameraSet.h"
#include "tank/HudMessages.h"
#include "units/AI.h"
#include "units/CameraMount.h"
#include "world/BasicObject.h"
#include "world/Mover.h"
#include "world/ObjectKinds.h"
#include "world/TickLoop.h"
#include "world/WorldGrid.h"

namespace {

constexpr int32_t kTargetHoldFrames = 16;
constexpr int32_t kOrbitStep = 20;    // per tick while circling: a lap in about 3.3 seconds
constexpr int32_t kOrbitReturn = 80;  // per tick while swinging back behind the turret
constexpr int32_t kLongGapTicks = 10; // a longer gap between two frames counts as one tick
constexpr float kMovingSpeed = 1.0f;
constexpr int16_t kOrbitPitch = 199; // about 35 degrees down
constexpr float kOrbitDistance = 1.75f;
constexpr float kTargetClearance = 25.0f;
constexpr int32_t kMessageKindView = 1;

constexpr float kTickFraction = 0.014285714f; // the float nearest 1/70
constexpr float kRadiusBase = 1300.0f;
constexpr float kRadiusPerDraw = 0.0823974609375f; // 2700 / 32768
constexpr float kHeightPerDraw = 0.0335693359375f; // 1100 / 32768
constexpr float kHeightBelow = 100.0f;
constexpr int32_t kRingStep = 341;
constexpr float kFineSine = 0.9f;
constexpr float kFineScale = 20479.996f;

// The cubic Bezier curve q0..q3 as coefficients a, b, c, d of a t^3 + b t^2 + c t + d.
void BezierCoefficients(const float* q0, const float* q1, const float* q2, const float* q3, float* out) {
    for (int i = 0; i < 3; ++i) {
        out[i] = q3[i] - 3.0f * q2[i] + 3.0f * q1[i] - q0[i];
        out[3 + i] = 3.0f * q2[i] - 6.0f * q1[i] + 3.0f * q0[i];
        out[6 + i] = 3.0f * q1[i] - 3.0f * q0[i];
        out[9 + i] = q0[i];
    }
}

void EvaluateCubic(const float* coefficients, float t, float* out) {
    for (int i = 0; i < 3; ++i)
        out[i] =
            ((coefficients[i] * t + coefficients[3 + i]) * t + coefficients[6 + i]) * t + coefficients[9 + i];
}

int32_t TableIndex(float value) {
    const int32_t i = static_cast<int32_t>(value);
    return i < 0 ? 0 : (i > 2048 ? 2048 : i);
}

} // namespace

TargetView::TargetView(Mover* vehicle) : ObjectView(vehicle), m_target(vehicle) {
    m_kind = kTargetView;
}

void TargetView::SetTarget(BasicObject* object) {
    if (object == m_target) return;
    m_orbit = 0;
    m_holdCount = object && object->m_kind == kKindWraith ? kTargetHoldFrames : 0;
    m_target = object;
}

void TargetView::SwingBack(int32_t ticks) {
    if (m_orbit == 0) return;
    // The shorter way round, stopping exactly behind the turret.
    int32_t o = m_orbit > 1024 ? m_orbit - 2048 : m_orbit;
    if (o > 0) {
        o -= kOrbitReturn * ticks;
        if (o <= 0) o = 0;
    } else {
        o += kOrbitReturn * ticks;
        if (o >= 0) o = 0;
    }
    m_orbit = static_cast<int16_t>(o & 0x7ff);
}

void TargetView::Apply() {
    int32_t ticks = gFrameTick - m_lastTick;
    // A long gap, or a clock that went back with a new mission, counts as one tick.
    if (ticks > kLongGapTicks || ticks < 0) ticks = 1;
    m_lastTick = gFrameTick;
    if (!m_target || m_target == m_object)
        ApplyTurned(m_orbit);
    else
        ApplyOrbit();
    if (gPaused) return;
    if (m_target && m_target->m_kind == kKindCitadelTurret) {
        m_orbit = static_cast<int16_t>((m_orbit + kOrbitStep * ticks) & 0x7ff);
        return;
    }
    const CameraMount* mount = MountOf(m_object);
    const bool moving = mount && (std::fabs(mount->VelocityX()) > kMovingSpeed ||
                                  std::fabs(mount->VelocityZ()) > kMovingSpeed || mount->TurnRate() != 0);
    if (moving) {
        m_holdCount = kTargetHoldFrames;
        SwingBack(ticks);
    } else if (m_holdCount != 0) {
        // Counted in frames, not ticks.
        if (m_orbit == 0)
            --m_holdCount;
        else
            SwingBack(ticks);
    } else {
        m_orbit = static_cast<int16_t>((m_orbit + kOrbitStep * ticks) & 0x7ff);
    }
}

void TargetView::ApplyOrbit() {
    // The distance comes from the local Wraith's size, whatever the target's.
    const float v[3] = {kOrbitDistance * m_offset[0], kOrbitDistance * m_offset[1],
                        kOrbitDistance * m_offset[2]};
    m_pitch = kOrbitPitch;
    m_roll = 0;
    m_yaw = static_cast<int16_t>(m_orbit & 0x7ff);
    // Twice the offset turned by the pitch, then the heading (camera to world), from the target's
    // simulated position.
    const float w[3] = {2.0f * v[0], 2.0f * v[1], 2.0f * v[2]};
    PlaceEyeAround(m_target->m_position, w, kTargetClearance);
    Publish(0, 0, true);
}

void ObjectEyeView::Apply() {
    if (!m_object || m_object->m_hitPoints <= 0) {
        // This frame keeps the view the last good frame left.
        if (gHudMessages) gHudMessages->Post("Wraith view", kMessageKindView);
        if (gPreviousCamera) SetCurrentCamera(gPreviousCamera);
        return;
    }
    for (int i = 0; i < 3; ++i) m_eye[i] = m_object->m_position[i];
    KeepAboveTerrain();
    // The tank family looks along its turret rather than its hull. The satellite dish carries the aim
    // height too, but it is no unit and has no turret: it looks along its body.
    const uint32_t flags = m_object->m_flags;
    const int32_t yaw = (flags & kFlagAimHeight) && (flags & kFlagUnit)
                            ? static_cast<const AI*>(m_object)->WorldTurretHeading()
                            : m_object->m_yaw;
    m_yaw = static_cast<int16_t>(yaw & 0x7ff);
    m_pitch = static_cast<int16_t>(m_object->m_pitch & 0x7ff);
    m_roll = static_cast<int16_t>(m_object->m_roll & 0x7ff);
    Publish(m_roll, 0, true);
}

void FreeView::Set(const float* position, int16_t yaw, int16_t pitch) {
    SetVector3(m_eye, position[0], position[1], position[2]);
    m_yaw = yaw;
    m_pitch = pitch;
}

void FreeView::Apply() {
    m_roll = 0;
    Publish(0, 0, true);
}

void ChaseView::Follow(const float* start, const float* centre, int16_t heading, float height) {
    SetVector3(m_start, start[0], start[1], start[2]);
    SetVector3(m_centre, centre[0], centre[1], centre[2]);
    // Six ring points, the first straight behind the centre as seen along the heading.
    static const int32_t kRingSlots[6] = {1, 2, 4, 5, 7, 8};
    // The draws are seeded by the tick the flight starts on: the heading the Wraith comes back with is
    // the camera's, so a recorded game must fly the same loop again.
    plat::CrtRandom draws(static_cast<uint32_t>(gCurrentTick));
    for (int32_t k = 0; k < 6; ++k) {
        const int32_t angle = heading + 1024 + kRingStep * k;
        const float r = kRadiusBase + draws.Next() * kRadiusPerDraw;
        float* p = m_points[kRingSlots[k]];
        p[0] = m_centre[0] + SinOf(angle) * r;
        p[2] = m_centre[2] + CosOf(angle) * r;
        p[1] = GetTerrainHeight(p[0], p[2]) + (draws.Next() * kHeightPerDraw - kHeightBelow) + height;
    }
    // Each joint is the midpoint of its neighbours, so the loop has no kink.
    for (int32_t j : {0, 3, 6}) {
        const float* before = m_points[(j + 8) % 9];
        const float* after = m_points[j + 1];
        for (int i = 0; i < 3; ++i) m_points[j][i] = (before[i] + after[i]) * 0.5f;
    }
    for (int32_t s = 0; s < 3; ++s)
        BezierCoefficients(m_points[3 * s], m_points[3 * s + 1], m_points[3 * s + 2],
                           m_points[(3 * s + 3) % 9], m_segments[s]);
    BezierCoefficients(m_start, m_points[1], m_points[2], m_points[3], m_entry);
    m_entering = 1;
    m_startTick = gFrameTick;
}

void ChaseView::PathPoint(int32_t elapsed, float* out) {
    // A clock that went back counts as the start of the flight.
    const int32_t m = elapsed < 0 ? 0 : elapsed % kChaseLapTicks;
    const int32_t segment = m / kChaseSegmentTicks;
    const float t = static_cast<float>(m % kChaseSegmentTicks) * kTickFraction;
    if (segment != 0) m_entering = 0;
    EvaluateCubic(m_entering ? m_entry : m_segments[segment], t, out);
}

int16_t PitchFromElevationSine(float s) {
    // A centre above the eye gives a negative pitch: looking up.
    if (s > kFineSine)
        return static_cast<int16_t>(-gArcSinFineTable[TableIndex((s - kFineSine) * kFineScale)]);
    if (s < -kFineSine) return gArcSinFineTable[TableIndex((-kFineSine - s) * kFineScale)];
    return static_cast<int16_t>(-gArcSinTable[TableIndex(s * 1024.0f + 1024.0f)]);
}

void ChaseView::Apply() {
    PathPoint(gFrameTick - m_startTick, m_eye);
    KeepAboveTerrain();
    const float d[3] = {m_centre[0] - m_eye[0], m_centre[1] - m_eye[1], m_centre[2] - m_eye[2]};
    // Straight above or on the centre the direction is undefined: the last heading and pitch stay.
    if (d[0] != 0.0f || d[2] != 0.0f) m_yaw = static_cast<int16_t>(AngleFromVector(d[0], d[2]) & 0x7ff);
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length > 0.0f) m_pitch = PitchFromElevationSine(d[1] / length);
    Publish(0, 0, true);
}
