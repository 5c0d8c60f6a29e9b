#pragma once
#include <cstdint>

// Where the view in use stands and how it is turned: the eye in world coordinates, and the heading,
// pitch (positive looks down) and roll it was last placed with. The game's cameras are view poses;
// the drawing and the sounds read the one in use, so they see a camera's pose the moment it changes.
class ViewPose {
public:
    int16_t m_yaw = 0;
    int16_t m_pitch = 0;
    int16_t m_roll = 0;
    float m_eye[3] = {65536.0f, 0.0f, 65536.0f};

protected:
    ~ViewPose() = default;
};

// The pose of the camera in use; null when there is none (outside a mission, and after the cameras
// are freed), where the readers take angle 0 and distance 0.
extern const ViewPose* gCurrentView;
