#pragma once

// One collision shape of a prototype, in model space: a box and the sphere round it.
struct CollisionSphere {
    float m_halfExtents[3];
    float m_centre[3];
    float m_radius;
};
