#pragma once
#include <cstdint>

// The camera of the campaign's small 3D windows (the system view, the model view): an eye and three
// angles in 2048ths of a turn, and a glide that carries them to a target over a given time. Every
// change rebuilds the renderer's view matrix from them.

constexpr int32_t kCameraAtRest = 10;
constexpr int32_t kCameraGliding = 12;
constexpr int32_t kGlideEnded = 11;

class CampaignCamera {
public:
    void Set(float x, float y, float z, int16_t yaw, int16_t pitch, int16_t roll);
    // Adds both steps, each kept within one turn.
    void Turn(int32_t yawStep, int32_t pitchStep);
    void MoveEye(float dx, float dy, float dz);
    const float* GetEye() const { return m_eye; }
    // The view matrix and the traversal flag from the stored values.
    void Rebuild() const;
    // Prepares a glide to the target; the yaw goes the short way round when the turn is above half.
    void StartGlide(const float target[3], int16_t roll, int16_t pitch, int16_t yaw, int32_t durationMs);
    // Moves the glide on by the time gone (all of what is left with `finish`); kGlideEnded when it
    // has arrived, else the state.
    int32_t StepGlide(int32_t elapsedMs, bool finish);

    float m_eye[3] = {0, 0, 0};
    int16_t m_yaw = 0, m_pitch = 0, m_roll = 0;
    int32_t m_moveDuration = 0;
    int32_t m_moveElapsed = 0;
    int16_t m_yawChange = 0, m_pitchChange = 0, m_rollChange = 0;
    float m_eyeChange[3] = {0, 0, 0};
    int32_t m_moveState = kCameraAtRest;
};
