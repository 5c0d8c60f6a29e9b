/*
 * Starts a drawable at the identity pose: unrotated, at the origin.
 */
#include "render/Art.h"

#include "frame/GameHeap.h"

Art::Art() : m_modelMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}} {}
