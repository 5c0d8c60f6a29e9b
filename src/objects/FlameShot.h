#pragma once
#include <cstdint>

#include "objects/BeamShot.h"
#include "world/ObjectKinds.h"

// A segment of the Wraith's flame stream (kind 15), drawn as a widening, spinning cone of fire from
// its newer neighbour (or the nozzle) to its older one (or what the stream hit). A looped burning
// sound follows the local player's stream.
class FlameShot : public BeamShot {
public:
    // With its own beam art; tools and tests may give any art.
    FlameShot();
    explicit FlameShot(Art* art) : BeamShot(kKindFlameShot, art) {}
    explicit FlameShot(const FlameShot* prototype) : BeamShot(prototype) {}
    void Draw() override;

protected:
    void StreamStarted() override;
    void OldestMoved() override;
    void HeadRemoved() override;
};

BasicObject* MakeFlameShotPrototype(int16_t modelIndex);
BasicObject* CopyFlameShot(const BasicObject* prototype);
