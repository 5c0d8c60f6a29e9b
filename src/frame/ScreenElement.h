#pragma once
#include <cstdint>

#include "frame/EventDispatcher.h"
#include "frame/ScreenObject.h"

namespace plat {
class Surface8;
}

// A rectangle of the 640 x 480 screen with a depth, shown through the game window's list and
// redrawn when dirty. Right and bottom are exclusive.
class ScreenElement : public ScreenObject {
public:
    explicit ScreenElement(int32_t id);
    ~ScreenElement() override;

    virtual int32_t MoveBy(int32_t dx, int32_t dy, int32_t ddepth);
    virtual int32_t MoveTo(int32_t x, int32_t y, int32_t depth);
    virtual int32_t Draw(plat::Surface8* surface, int32_t unused0, int32_t unused1, const ScreenBox* clip);
    virtual int32_t Show();
    virtual int32_t Hide();

    int32_t Invalidate();
    int32_t Validate();

    ScreenElement* m_next = nullptr;
    ScreenElement* m_previous = nullptr;
    int32_t m_stretch = 0;
    int32_t m_shown = 0;
    int32_t m_repaintBelow = 0;
    int32_t m_dirty = 0;
    ScreenBox m_rect{0, 0, 0, 0};
    ScreenBox m_repaintRect{0, 0, 0, 0};
    int32_t m_depth = 0;
};
