#pragma once
#include <cstdint>

#include "frame/ListBox.h"

constexpr int32_t kPageHorizontal = 1011;
constexpr int32_t kPageVertical = 1013;

// A list that pages smoothly on messages: -1 toward the later items, +1 (or more) toward the
// earlier ones.
class TextListBox : public ListBox {
public:
    TextListBox(int32_t id, int32_t flags, ListCallback callback);

    int32_t Activate() override;
    virtual int32_t TickHorizontal(int32_t param);
    virtual int32_t TickVertical(int32_t param);
    int32_t PageHorizontal(int32_t direction);
    int32_t PageVertical(int32_t direction);
    int32_t OnTickHorizontal(int32_t param) { return TickHorizontal(param); }
    int32_t OnTickVertical(int32_t param) { return TickVertical(param); }

    int32_t m_smooth = 0;
    int32_t m_target = 0;
    int32_t m_travelled = 0;

private:
    bool m_vertical = false;
    void Finish();
    void EndScroll();
    int32_t Page(int32_t direction, bool vertical);
};
