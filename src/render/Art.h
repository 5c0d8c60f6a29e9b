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
    // The terrain light (0 to 4) at the drawable's position. This build shades through the side's
    // colour record and ignores it.
    void SetLight(int32_t) {}

    GAME_HEAP_OPERATORS

    Matrix34 m_modelMatrix;
    const uint8_t* m_colours = nullptr;
    const uint8_t* m_drawColours = nullptr;
    uint8_t m_drawFlags = 0;
};
