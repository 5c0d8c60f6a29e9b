/*
 * Checks a human side's target lock and finds where the side looks from.
 */
#include "world/HumanSideState.h"

#include "world/BasicObject.h"

bool HumanSideState::IsTarget() const {
    // An object reused under a new id no longer matches.
    return m_target && m_target->m_id == m_targetId;
}

const float* HumanSideState::ViewPoint() const {
    const BasicObject* viewer = Viewer();
    return viewer ? viewer->m_position : nullptr;
}
