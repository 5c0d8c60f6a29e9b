/*
 * Scrolls a list smoothly, an item at a time, along either axis. Page measures the distance into
 * m_target and registers a per-frame tick; the ticks move the items, add to m_travelled and call
 * EndScroll once the two agree. A page request during a scroll first completes the old one through
 * Finish.
 */
#include "frame/TextListBox.h"

#include <cstdlib>

#include "frame/EventDispatcher.h"

TextListBox::TextListBox(int32_t id, int32_t flags, ListCallback callback)
    : ListBox(id, flags, callback, nullptr) {}

int32_t TextListBox::Activate() {
    if (m_active) return 1;
    ListBox::Activate();
    if (gDispatcher) {
        gDispatcher->AddHandler(this, kPageHorizontal,
                                static_cast<MessageMethod>(&TextListBox::PageHorizontal));
        gDispatcher->AddHandler(this, kPageVertical, static_cast<MessageMethod>(&TextListBox::PageVertical));
    }
    return 1;
}

void TextListBox::EndScroll() {
    m_smooth = 0;
    // Deactivating drops the per-frame entry; activating gives the list its regions again.
    Deactivate();
    Activate();
}

void TextListBox::Finish() {
    const int32_t rest = m_target - m_travelled;
    if (m_vertical)
        MoveItems(0, rest, 0);
    else
        MoveItems(rest, 0, 0);
    m_travelled = m_target;
    Repaint();
    EndScroll();
}

int32_t TextListBox::Page(int32_t direction, bool vertical) {
    // Finishing first puts the items at rest, so the distances below are not measured from
    // half-way positions.
    if (m_smooth) Finish();
    if (!m_first) return 0;
    Control* last = Last();
    auto lead = [&](const Control* c) { return vertical ? c->m_rect.top : c->m_rect.left; };
    auto trail = [&](const Control* c) { return vertical ? c->m_rect.bottom : c->m_rect.right; };
    const int32_t listLead = vertical ? m_rect.top : m_rect.left;
    const int32_t listTrail = vertical ? m_rect.bottom : m_rect.right;
    int32_t target = 0;
    if (direction < 0 && trail(last) > listTrail) {
        // The item after the first one that reaches past the leading edge comes to that edge.
        Control* crossing = m_first;
        while (crossing && trail(crossing) <= listLead) crossing = crossing->m_nextItem;
        // With the list's left at 0 and items at 0 to 50 and 50 to 100, the first item crosses the
        // edge and the target is 0 - 50 = -50.
        if (crossing && crossing->m_nextItem) target = listLead - lead(crossing->m_nextItem);
    } else if (direction > 0 && lead(m_first) < listLead) {
        // Going back takes the first item's size as the distance, whichever item stands at the
        // edge.
        target = direction * (trail(m_first) - lead(m_first));
    }
    if (target == 0) return 1;
    m_target = target;
    m_travelled = 0;
    m_smooth = 1;
    m_vertical = vertical;
    if (gDispatcher)
        gDispatcher->AddTickMethod(this,
                                   vertical ? static_cast<TickMethod>(&TextListBox::OnTickVertical)
                                            : static_cast<TickMethod>(&TextListBox::OnTickHorizontal),
                                   0);
    if (!vertical) PlaySound(m_scrollSound);
    return 1;
}

int32_t TextListBox::PageHorizontal(int32_t direction) {
    return Page(direction, false);
}

int32_t TextListBox::PageVertical(int32_t direction) {
    return Page(direction, true);
}

int32_t TextListBox::TickHorizontal(int32_t) {
    const int32_t left = std::abs(m_target) - std::abs(m_travelled);
    if (left <= 0) {
        EndScroll();
        return 1;
    }
    // A quarter of what is left, but at least 1, slows the list towards its end without
    // overshooting: 40 left moves 10, then 30 left moves 7.
    int32_t step = left / 4;
    if (step < 1) step = 1;
    if (m_target < 0) step = -step;
    MoveItems(step, 0, 0);
    m_travelled += step;
    Repaint();
    return 1;
}

int32_t TextListBox::TickVertical(int32_t) {
    const int32_t left = std::abs(m_target) - std::abs(m_travelled);
    if (left <= 0) {
        EndScroll();
        return 1;
    }
    // Below 12 the steps are 2, cut to 1 when 1 is left: 12, 9, 7, 5, 3, 1, 0.
    int32_t step = left > 11 ? left / 4 : 2;
    if (step > left) step = left;
    if (m_target < 0) step = -step;
    MoveItems(0, step, 0);
    m_travelled += step;
    Repaint();
    return 1;
}
