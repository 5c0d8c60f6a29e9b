#pragma once
#include <cstddef>
#include <cstdint>

#include "frame/GameHeap.h"
#include "frame/Matrix34.h"

// Base of every drawable. Every world object owns one; the owner writes its pose into the model
// matrix, and the renderer reads it when the art draws itself into the frame's lists.
// Stand-in: built with the renderer's drawables. Art::SetLight and the earlier build's colour offsets come
// with them.
class Art {
public:
    Art();
    virtual ~Art() = default;
    virtual Art* Clone() const = 0;
    virtual void Draw() = 0;

    void SetTeamColors(const uint8_t* colours) {
        m_colours = colours;
        m_drawColours = colours;
    }

    GAME_HEAP_OPERATORS

    Matrix34 m_modelMatrix;
    const uint8_t* m_colours = nullptr;
    const uint8_t* m_drawColours = nullptr;
    uint8_t m_drawFlags = 0;
};
