/*
 * Shows a chain of controls inside a rectangle, scrolls them and passes the mouse to the one under
 * the pointer. No scroll position is stored: scrolling moves the items themselves, UpdateHandles
 * derives the handle's place from the first item's, and OnDragMove goes the other way, from handle
 * to items. A new item is linked, placed, measured by Recount and then followed by UpdateHandles,
 * in that order, since the handle depends on the measured overflow. The list owns the items it
 * holds, and Clear deletes them.
 */
#include "frame/ListBox.h"

#include "frame/AppWindow.h"
#include "frame/EventDispatcher.h"
#include "frame/HandleDrag.h"
#include "frame/Picture.h"
#include "platform/clock/Clock.h"

namespace {

constexpr const char* kDefaultHandle = "media\\dibs\\misc\\scrollbar.bmp";
constexpr const char* kSideHandle = "media\\dibs\\misc\\scrollsw.bmp";

// The right and bottom edges are left out, so neighbours do not share a pixel: with items at 0 to
// 20 and 20 to 40, y = 20 belongs to the second.
bool Holds(const ScreenBox& r, int32_t x, int32_t y) {
    return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

// Boxes that merely touch do not meet, in keeping with the open edges in Holds.
bool Meets(const ScreenBox& a, const ScreenBox& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The drag's sound: it loops while the handle moves, its pitch rising with the pointer's speed, and
// stops once the pointer has rested for half a second. One drag at a time.
constexpr int32_t kMaxDragSpeed = 10;
// A speed of 1 pixel gives a pitch of about 0.28, and the top speed of 10 gives about 0.97.
constexpr float kPitchPerPixel = 0.07692308f;
constexpr float kLowestPitch = 0.2f;
constexpr float kDragVolume = 0.9f;
constexpr uint32_t kRestMs = 500;
struct DragSound {
    int32_t lastY = 0;
    int32_t moved = 0;
    int32_t playing = 0;
    uint32_t time = 0;
    int32_t channel = 0;
};
// Shared by all list boxes, so only the one that owns the drag may stop the sound.
DragSound gDragSound;

// Makes sense only for boxes that meet; otherwise the edges cross. Draw tests Meets before using
// it on items.
ScreenBox Intersect(const ScreenBox& a, const ScreenBox& b) {
    return {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
            a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}

} // namespace

ListBox::ListBox(int32_t id, int32_t flags, ListCallback callback, const char* handleBitmap)
    : Control(id), m_scrollBar((flags & kListScrollBar) != 0), m_clickSelect((flags & kListClickSelect) != 0),
      m_rollover((flags & kListRollover) != 0), m_sticky((flags & kListSticky) != 0), m_callback(callback) {
    // A one-pixel box until the owner sets a size.
    m_rect = m_repaintRect = {0, 0, 1, 1};
    if (m_scrollBar) {
        m_repaintBelow = 1;
        m_handle = new Picture(handleBitmap ? handleBitmap : kDefaultHandle);
        m_sideHandle = new Picture(kSideHandle);
        if (m_handle) {
            m_handleWidth = m_handle->GetWidth();
            m_handleHeight = m_handle->GetHeight();
        }
        if (m_sideHandle) {
            m_sideHandleWidth = m_sideHandle->GetWidth();
            m_sideHandleHeight = m_sideHandle->GetHeight();
        }
    }
    // The areas and handles use the picture sizes read above, so this comes last.
    PlaceAreas();
    UpdateHandles();
}

ListBox::~ListBox() {
    // Without the owner test, closing one list would silence a drag going on in another. The drag
    // must also be given up before the items go, because its callbacks point into this object.
    if (HandleDragOwner() == this) StopDragSound();
    AbandonHandleDrag(this); // closed in the middle of a drag
    Clear();
    delete m_handle;
    delete m_sideHandle;
}

// Walks the whole chain, so adding an item costs time in proportion to the list. Null when the
// list is empty.
Control* ListBox::Last() const {
    Control* last = m_first;
    while (last && last->m_nextItem) last = last->m_nextItem;
    return last;
}

void ListBox::Repaint() {
    // Stays set until the next Draw clears it.
    m_repaintBelow = 1;
    Invalidate();
}

void ListBox::PlaceAreas() {
    m_itemArea = m_rect;
    if (m_scrollBar) {
        // With a right edge of 200 and a 16-pixel handle, items end at 184, or at 183 once active,
        // and the track starts at 185.
        m_itemArea.right = m_rect.right - m_handleWidth - (m_active ? 1 : 0);
        if (m_active) m_itemArea.bottom = m_rect.bottom - 1;
    }
    m_track = {m_rect.right - m_handleWidth + 1, m_rect.top, m_rect.right, m_rect.bottom};
}

void ListBox::MoveItems(int32_t dx, int32_t dy, int32_t ddepth) {
    for (Control* c = m_first; c; c = c->m_nextItem) c->MoveBy(dx, dy, ddepth);
}

void ListBox::Recount() {
    Control* last = Last();
    if (!m_first) {
        m_verticalOverflow = m_horizontalOverflow = 0;
        return;
    }
    // Measured from the first item's top to the last one's bottom, so scrolling, which moves all
    // items alike, does not change it. Items 500 high in a box of 200 give 300; zero or less means
    // everything fits.
    m_verticalOverflow = (last->m_rect.bottom - m_first->m_rect.top) - (m_rect.bottom - m_rect.top);
    m_horizontalOverflow = (last->m_rect.right - m_first->m_rect.left) - (m_rect.right - m_rect.left);
}

int32_t ListBox::MoveBy(int32_t dx, int32_t dy, int32_t ddepth) {
    // The frame moves first, then the areas derived from it, then the items. The handles come
    // last, since they compare the frame with the first item.
    ScreenElement::MoveBy(dx, dy, ddepth);
    PlaceAreas();
    MoveItems(dx, dy, ddepth);
    UpdateHandles();
    return 1;
}

int32_t ListBox::MoveTo(int32_t x, int32_t y, int32_t depth) {
    // Taken before the base call, which overwrites m_rect; afterwards the distance would be lost.
    const int32_t dx = x - m_rect.left, dy = y - m_rect.top;
    ScreenElement::MoveTo(x, y, depth);
    PlaceAreas();
    MoveItems(dx, dy, 0);
    UpdateHandles();
    return 1;
}

// Only the edge changes here. Recount measures against it, so a size is best set before items are
// added.
int32_t ListBox::SetWidth(int32_t width) {
    m_rect.right = m_rect.left + width;
    return 1;
}

int32_t ListBox::SetHeight(int32_t height) {
    m_rect.bottom = m_rect.top + height;
    return 1;
}

// Enable and Disable park the list 1000 pixels to the left and bring it back, and the sign of the
// left edge tells which state it is in. A list at 120 goes to -880 and returns to 120. This works
// for left edges from 1 to 999.
int32_t ListBox::Enable(int32_t) {
    if (m_rect.left >= 0) return 0;
    MoveBy(1000, 0, 0);
    m_state = kStateNormal;
    Invalidate();
    return 1;
}

int32_t ListBox::Disable(int32_t) {
    if (m_rect.left <= 0) return 0;
    MoveBy(-1000, 0, 0);
    m_state = kStateDisabled;
    Invalidate();
    return 1;
}

int32_t ListBox::Activate() {
    if (m_active || !gDispatcher) return 1;
    // Set before PlaceAreas runs below, because an active list's item area is one pixel smaller.
    m_active = 1;
    auto add = [&](const ScreenBox* rect, int32_t event,
                   int32_t (ListBox::*method)(int32_t, int32_t, uint32_t, int32_t)) {
        gDispatcher->AddMouseRegion(this, rect, event, static_cast<MouseMethod>(method), 0);
    };
    // The flags given to the constructor decide which areas listen; a list without them ignores
    // the mouse there.
    if (m_clickSelect) {
        add(&m_itemArea, kEventButtonDown, &ListBox::OnLButtonDown);
        add(&m_itemArea, kEventButtonUp, &ListBox::OnLButtonUp);
    }
    if (m_rollover) {
        add(&m_itemArea, kEventMouseMove, &ListBox::OnMouseMove);
        add(&m_itemArea, kEventPointerEnters, &ListBox::OnMouseEnter);
        add(&m_itemArea, kEventPointerLeaves, &ListBox::OnMouseLeave);
    }
    if (m_scrollBar) {
        PlaceAreas();
        UpdateHandles();
        // The newest region is tried first: a press on the handle drags, elsewhere on the track pages.
        add(&m_track, kEventButtonDown, &ListBox::OnTrackClick);
        add(&m_handleRect, kEventButtonDown, &ListBox::OnHandleGrab);
    }
    if (m_callback)
        gDispatcher->AddHandler(this, kListCallbackMessage,
                                static_cast<MessageMethod>(&ListBox::OnMessage1001));
    return 1;
}

int32_t ListBox::OnMessage1001(int32_t param) {
    return m_callback ? m_callback(this, kListCallbackMessage, param) : 0;
}

// Returns the item that was last before, which callers use to place the new one. The item's own
// link is cleared, so it must not be part of another list.
Control* ListBox::Append(Control* item) {
    Invalidate();
    Control* last = Last();
    if (last)
        last->m_nextItem = item;
    else
        m_first = item;
    item->m_nextItem = nullptr;
    return last;
}

void ListBox::AddItem(Control* item) {
    if (!item) return;
    const Control* last = Append(item);
    // Goes directly below the previous item, wherever scrolling has taken that one, so the rows
    // stay joined.
    item->MoveTo(m_itemArea.left, last ? last->m_rect.bottom : m_itemArea.top, m_depth);
    Recount();
    UpdateHandles();
}

// Places the item on the previous one's row, step pixels to the right of its left edge, which
// builds a list that runs sideways.
void ListBox::AddItemBeside(Control* item, int32_t step) {
    if (!item) return;
    const Control* last = Append(item);
    if (last)
        item->MoveTo(last->m_rect.left + step, last->m_rect.top, m_depth);
    else
        item->MoveTo(m_itemArea.left, m_itemArea.top, m_depth);
    Recount();
    UpdateHandles();
}

// The old item is returned unlinked and not deleted, so it becomes the caller's. The replacement
// takes its top left corner; the items after it do not move, and the overflow is not measured
// again.
Control* ListBox::ReplaceItem(Control* old, Control* replacement) {
    if (!old || !replacement) return nullptr;
    // Following the address of each link lets the first item be handled like the others.
    Control** link = &m_first;
    while (*link && *link != old) link = &(*link)->m_nextItem;
    if (!*link) return nullptr;
    *link = replacement;
    replacement->m_nextItem = old->m_nextItem;
    old->m_nextItem = nullptr;
    replacement->MoveTo(old->m_rect.left, old->m_rect.top, m_depth);
    if (m_hot == old) {
        m_hot = replacement;
        // The pointer is already over this place, so no move would bring the enter call; it is
        // sent here to light the new item.
        replacement->OnMouseEnter(0, 0, static_cast<uint32_t>(-1), -1);
    }
    if (m_selected == old) m_selected = replacement;
    Repaint();
    return old;
}

// Unlinks without deleting, so the item becomes the caller's. The items after it keep their
// places.
void ListBox::RemoveItem(Control* item) {
    Control** link = &m_first;
    while (*link && *link != item) link = &(*link)->m_nextItem;
    if (!*link) return;
    *link = item->m_nextItem;
    item->m_nextItem = nullptr;
    // Both pointers must let go of the item, or a later mouse event would reach one that is no
    // longer here.
    if (m_hot == item) m_hot = nullptr;
    if (m_selected == item) m_selected = nullptr;
    Recount();
}

void ListBox::Clear() {
    for (Control* c = m_first; c;) {
        // Read before the delete, as the link lies inside the item.
        Control* next = c->m_nextItem;
        delete c;
        c = next;
    }
    m_first = m_hot = m_selected = nullptr;
    m_verticalOverflow = m_horizontalOverflow = 0;
    Repaint();
}

// Counts from 0; a negative index or one past the end gives null.
Control* ListBox::GetItem(int32_t index) const {
    if (index < 0) return nullptr;
    Control* c = m_first;
    while (c && index-- > 0) c = c->m_nextItem;
    return c;
}

Control* ListBox::ItemAt(int32_t x, int32_t y) const {
    for (Control* c = m_first; c; c = c->m_nextItem)
        if (Holds(c->m_rect, x, y)) return c;
    return nullptr;
}

void ListBox::SetCurrent(Control* item) {
    if (item == m_hot) return;
    m_hot = item;
    Invalidate();
}

// Changes the look without calling the item's press handlers, unlike OnLButtonDown. Disabled items
// keep their state.
void ListBox::Select(Control* item) {
    if (m_selected != item && m_selected && m_selected->m_state != kStateDisabled)
        m_selected->SetState(kStateNormal);
    if (m_selected == item) return;
    m_selected = item;
    if (item && item->m_state != kStateDisabled) item->SetState(kStatePressed);
    Repaint();
}

void ListBox::ScrollIntoView(Control* item) {
    if (!item) return;
    int32_t dy = 0;
    // Items move by the least that brings the edge in: with a box bottom of 300 and an item bottom
    // of 340, everything moves up by 40. An item already inside does not move the list.
    if (item->m_rect.bottom > m_rect.bottom)
        dy = m_rect.bottom - item->m_rect.bottom;
    else if (item->m_rect.top < m_rect.top)
        dy = m_rect.top - item->m_rect.top;
    if (dy) {
        MoveItems(0, dy, 0);
        Repaint();
    }
    UpdateHandles();
}

void ListBox::ScrollBy(int32_t dx) {
    MoveItems(dx, 0, 0);
    Repaint();
}

void ListBox::UpdateHandles() {
    // How far the first item has gone above the box, which is the scroll position.
    const int32_t vertical = m_first ? m_rect.top - m_first->m_rect.top : 0;
    const int32_t horizontal = m_first ? m_rect.left - m_first->m_rect.left : 0;
    const int32_t height = m_rect.bottom - m_rect.top, width = m_rect.right - m_rect.left;
    int32_t top = m_rect.top;
    // The scrolled share of the overflow becomes the same share of the handle's travel: with a box
    // 200 high, a handle of 20 and an overflow of 300, a scroll of 150 gives 150 * 180 / 300 = 90
    // pixels down. The 64-bit product keeps long lists from overflowing, and the test above avoids
    // dividing by zero.
    if (m_verticalOverflow > 0)
        top += static_cast<int32_t>(int64_t{vertical} * (height - m_handleHeight) / m_verticalOverflow);
    m_handleRect = {m_rect.right - m_handleWidth, top, m_rect.right, top + m_handleHeight};
    int32_t left = m_rect.left;
    if (m_horizontalOverflow > 0)
        left +=
            static_cast<int32_t>(int64_t{horizontal} * (width - m_sideHandleWidth) / m_horizontalOverflow);
    m_sideHandleRect = {left, m_rect.bottom - m_sideHandleHeight, left + m_sideHandleWidth, m_rect.bottom};
}

int32_t ListBox::Draw(plat::Surface8* target, int32_t, int32_t, const ScreenBox* clip) {
    for (Control* c = m_first; c; c = c->m_nextItem) {
        if (!Meets(c->m_rect, *clip)) continue;
        // Items scrolled partly out are cut to the clip, so they do not paint outside it.
        const ScreenBox own = Intersect(c->m_rect, *clip);
        c->Draw(target, 0, 0, &own);
    }
    // Drawn after the items, so the handles lie on top. The side handle appears only when the
    // items are too wide, the other one even when they fit.
    if (m_scrollBar) {
        if (m_handle && Meets(m_handleRect, *clip)) {
            m_handle->MoveTo(m_handleRect.left, m_handleRect.top, m_depth);
            const ScreenBox own = Intersect(m_handle->m_rect, *clip);
            m_handle->Draw(target, 0, 0, &own);
        }
        if (m_sideHandle && m_horizontalOverflow > 0 && Meets(m_sideHandleRect, *clip)) {
            m_sideHandle->MoveTo(m_sideHandleRect.left, m_sideHandleRect.top, m_depth);
            const ScreenBox own = Intersect(m_sideHandle->m_rect, *clip);
            m_sideHandle->Draw(target, 0, 0, &own);
        }
    }
    m_repaintBelow = 0;
    return 1;
}

// Mouse

int32_t ListBox::OnMouseMove(int32_t x, int32_t y, uint32_t, int32_t) {
    Control* item = ItemAt(x, y);
    // In a sticky list the selected item keeps its pressed look, so it gets neither enter nor
    // leave calls, though it can still become the hot item.
    const auto keep = [&](Control* c) { return m_sticky && c == m_selected; };
    if (item == m_hot) return 0;
    if (item) {
        if (m_hot && !keep(m_hot)) m_hot->OnMouseLeave(x, y, static_cast<uint32_t>(-1), -1);
        m_hot = item;
        if (!keep(item)) item->OnMouseEnter(x, y, static_cast<uint32_t>(-1), -1);
        Invalidate();
    } else if (m_hot) {
        // Over a gap the sticky selection also stays the hot item.
        if (keep(m_hot)) return 0;
        m_hot->OnMouseLeave(x, y, static_cast<uint32_t>(-1), -1);
        m_hot = nullptr;
        Invalidate();
    }
    return 1;
}

int32_t ListBox::OnMouseLeave(int32_t x, int32_t y, uint32_t, int32_t) {
    if (!m_hot) return 0;
    Invalidate();
    // The hot item is forgotten either way, but a sticky selection is not told, so it stays
    // pressed.
    if (!(m_sticky && m_hot == m_selected)) m_hot->OnMouseLeave(x, y, static_cast<uint32_t>(-1), -1);
    m_hot = nullptr;
    return 1;
}

int32_t ListBox::OnLButtonDown(int32_t x, int32_t y, uint32_t keys, int32_t param) {
    Control* item = ItemAt(x, y);
    // Pressing the item already selected does nothing in a sticky list; otherwise it is pressed
    // again.
    if (!item || (m_sticky && item == m_selected)) return 0;
    if (m_selected && m_selected->m_state != kStateDisabled) m_selected->SetState(kStateNormal);
    m_selected = item;
    item->OnLButtonDown(x, y, keys, param);
    Repaint();
    // A sticky list finishes the click at once and then sets the pressed look again. That is why
    // OnLButtonUp ignores sticky lists: the item has already had its release.
    if (m_sticky) {
        item->OnLButtonUp(x, y, keys, param);
        item->SetState(kStatePressed);
    }
    return 1;
}

int32_t ListBox::OnLButtonUp(int32_t x, int32_t y, uint32_t keys, int32_t param) {
    if (m_sticky) return 0;
    Control* item = ItemAt(x, y);
    // A release counts only on the item that was pressed, so sliding off it before letting go
    // cancels the click.
    if (!item || item != m_selected) return 0;
    item->OnLButtonUp(x, y, keys, param);
    // The pointer is still over the item, so its highlight is asked for again after the release.
    if (item == m_hot) item->OnMouseEnter(x, y, static_cast<uint32_t>(-1), -1);
    Repaint();
    return 1;
}

int32_t ListBox::Press(int32_t x, int32_t y, uint32_t keys, int32_t param) {
    Control* item = ItemAt(x, y);
    // Works on the selected item alone, whereas Choose below takes whichever item lies there and
    // selects it.
    if (!item || item != m_selected) return 0;
    Invalidate();
    return item->Press(x, y, keys, param);
}

int32_t ListBox::Choose(int32_t x, int32_t y, uint32_t keys, int32_t param) {
    Control* item = ItemAt(x, y);
    if (!item) return 0;
    if (m_selected && m_selected->m_state != kStateDisabled) m_selected->SetState(kStateNormal);
    m_selected = item;
    item->Choose(x, y, keys, param);
    Invalidate();
    return 1;
}

// Scrolling by the handle

int32_t ListBox::OnTrackClick(int32_t, int32_t y, uint32_t, int32_t) {
    if (m_verticalOverflow < 1) return 0;
    const int32_t travel = (m_rect.bottom - m_rect.top) - m_handleHeight;
    if (travel <= 0) return 0;
    // List pixels per pixel of handle travel: an overflow of 300 over a travel of 180 gives 1.67.
    // A press below a 20-pixel handle then moves the items by -33.
    const double ratio = static_cast<double>(m_verticalOverflow) / travel;
    double distance = 0;
    if (y >= m_handleRect.bottom) {
        // The step is one handle height or what is left of the track, whichever is less, so paging
        // does not run past the end.
        const int32_t room = m_rect.bottom - m_handleRect.bottom;
        distance = -ratio * (m_handleHeight < room ? m_handleHeight : room);
    } else if (y < m_handleRect.top) {
        const int32_t above = m_handleRect.top - m_rect.top;
        distance = ratio * (above < m_handleHeight ? above : m_handleHeight);
    }
    const auto dy = static_cast<int32_t>(distance);
    if (dy == 0) return 0;
    MoveItems(0, dy, 0);
    Repaint();
    UpdateHandles();
    return 1;
}

int32_t ListBox::OnHandleGrab(int32_t x, int32_t y, uint32_t, int32_t) {
    if (m_verticalOverflow <= 0) return 0;
    // The last two arguments record where inside the handle it was taken, so it does not jump to
    // the pointer on the first move.
    if (!BeginHandleDrag(this, static_cast<MouseMethod>(&ListBox::OnDragMove),
                         static_cast<MouseMethod>(&ListBox::OnDragEnd),
                         static_cast<TickMethod>(&ListBox::OnDragTick), x - m_handleRect.left,
                         y - m_handleRect.top))
        return 0;
    // Reset only once the drag is granted. lastY starts at the grab point, so the first move's
    // speed is measured from there.
    gDragSound = DragSound{};
    gDragSound.lastY = y;
    return 1;
}

int32_t ListBox::OnDragMove(int32_t, int32_t y, uint32_t, int32_t) {
    const int32_t travel = (m_rect.bottom - m_rect.top) - m_handleHeight;
    if (m_verticalOverflow <= 0 || travel <= 0 || !m_first) return 0;
    int32_t top = y - HandleDragGrabY();
    // Held inside the box, so the pointer may leave the track without scrolling past either end.
    if (top < m_rect.top) top = m_rect.top;
    if (top + m_handleHeight > m_rect.bottom) top = m_rect.bottom - m_handleHeight;
    m_handleRect.top = top;
    m_handleRect.bottom = top + m_handleHeight - 1;
    // The reverse of UpdateHandles: a handle 90 pixels down gives -90 * 300 / 180 = -150, so the
    // first item belongs 150 above the box. Moving by the difference from where it is now keeps
    // rounding from adding up over a long drag.
    const int32_t firstTop =
        m_rect.top + static_cast<int32_t>(int64_t{m_rect.top - top} * m_verticalOverflow / travel);
    MoveItems(0, firstTop - m_first->m_rect.top, 0);
    Repaint();
    if (m_scrollSound != kNoControlSound) SoundTheDrag(y);
    return 1;
}

void ListBox::SoundTheDrag(int32_t y) {
    // Noted before the speed is tested, so a sideways move, whose speed is 0, still counts as
    // movement and keeps a sound going.
    gDragSound.moved = 1;
    gDragSound.time = plat::NowMs();
    int32_t speed = y > gDragSound.lastY ? y - gDragSound.lastY : gDragSound.lastY - y;
    if (speed > kMaxDragSpeed) speed = kMaxDragSpeed;
    gDragSound.lastY = y;
    if (speed == 0) return;
    const float pitch = static_cast<float>(speed) * kPitchPerPixel + kLowestPitch;
    // The first real movement starts the loop; later ones only change its pitch on the same
    // channel.
    if (!gDragSound.playing) {
        gDragSound.channel = PlayLoopingSound(m_scrollSound, kDragVolume, pitch);
        gDragSound.playing = 1;
    } else {
        SetSoundPitch(m_scrollSound, pitch, gDragSound.channel);
    }
}

void ListBox::StopDragSound() {
    if (!gDragSound.playing) return;
    StopSound(m_scrollSound, gDragSound.channel);
    gDragSound.playing = 0;
}

int32_t ListBox::OnDragTick(int32_t) {
    // The drag has taken over the tick, so whatever was ticking before is called from here and
    // keeps running.
    TickBeneathHandleDrag();
    // Tested before the flag is cleared below, so a rest of 500 ms clears it and the following
    // tick stops the sound.
    if (!gDragSound.moved) StopDragSound();
    const uint32_t now = plat::NowMs();
    if (now - gDragSound.time >= kRestMs) {
        gDragSound.moved = 0;
        gDragSound.time = now;
    }
    return 1;
}

int32_t ListBox::OnDragEnd(int32_t, int32_t, uint32_t, int32_t) {
    StopDragSound();
    EndHandleDrag(this);
    // Places the handle afresh from where the items ended up.
    UpdateHandles();
    return 1;
}
