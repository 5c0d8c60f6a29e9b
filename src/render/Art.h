#pragma once
#include <cstddef>
#include <cstdint>

#include "frame/GameHeap.h"
#include "frame/Matrix34.h"

// Base of every drawable. Every world object owns one; the owner writes its pose into the model
// matrix, and the renderer reads it when the art draws itself into the frame's lists.
class Art {
public:
    Art();
    virtual ~Art() = default;
    virtual Art* Clone() const = 0;
    virtual void Draw() = 0;

    // The owner side's colour record; both pointers always hold the same record, and the drawers read
    // the second.
    void SetTeamColors(const uint8_t* colours) {
        m_colours = colours;
        m_drawColours = colours;
    }
    // The earlier build shades through colour offsets instead: the side's offset, and the offset the
    // drawers read, which follows the terrain light.
    void SetTeamColorOffset(int32_t offset) { m_colourOffset = offset; }
    // The terrain light (0 to 4) at the drawable's position. Halvoren shades through the side's
    // colour record and ignores it; the earlier build adds level x 256 to the side's offset (a level
    // outside 0 to 4 taken as the nearer end, so the offset stays within the side's tables).
    void SetLight(int32_t level);
    // The table the drawers shade through: Halvoren's side colour record; the earlier build's side
    // shading table at the drawn offset.
    const uint8_t* ShadeTable() const;

    GAME_HEAP_OPERATORS

    Matrix34 m_modelMatrix;
    const uint8_t* m_colours = nullptr;
    const uint8_t* m_drawColours = nullptr;
    uint8_t m_drawFlags = 0;
    int32_t m_colourOffset = 0; // the earlier build's colour fields
    int32_t m_drawOffset = 0;
};
