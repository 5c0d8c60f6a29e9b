#pragma once
#include <cstdint>

#include "world/StaticObject.h"

// The visible pad of a teleporter (kind 161): it lies on the terrain, tilted to it, in the colours
// of the side the teleporter serves. It cannot be hurt.
class TeleporterPad : public StaticObject {
public:
    using StaticObject::StaticObject;

    void Place(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll) override;
    void TakeHit(BasicObject*, float, float, float, const float*) override {}
};
