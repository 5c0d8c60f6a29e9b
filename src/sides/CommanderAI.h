#pragma once
#include <cstdint>

#include "world/BasicObject.h"

struct Citadel;
class SaveStream;

// Bits of the strategist's task mask that the side reads.
constexpr uint32_t kStrategistKeepsSideInPlay = 1u << 8;
constexpr uint32_t kStrategistSideDefeated = 1u << 13;

// The Imperium's strategist: an object of side 4 by its id, kept in none of the side's lists.
// Stand-in: built with the Imperium's strategist. It takes its id and keeps a task mask.
class CommanderAI : public BasicObject {
public:
    // Takes the strategist's id; a level without the natives plays the Imperium's preset from here on.
    virtual void Start(int32_t id);
    virtual void Think() {}
    virtual void NoteAttack(Citadel*, BasicObject*) {}
    // Stand-in: built with the Imperium's strategist. The id, the task mask and the base-area maps.
    void Save(SaveStream& stream) override;
    // Stand-in: built with the Imperium's strategist. Refuses an id of another side and more base-area
    // maps than the mission has citadels.
    int32_t Load(SaveStream& stream) override;
    int32_t Checksum() override { return static_cast<int32_t>(m_taskMask); }

    uint32_t m_taskMask = 0;
};
