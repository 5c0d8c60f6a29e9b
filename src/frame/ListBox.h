#pragma once
#include <cstdint>

#include "frame/Control.h"

class Picture;
class ListBox;
class EventDispatcher;

using ListCallback = int32_t (*)(ListBox* list, int32_t message, int32_t param);

// Flags of a list.
enum ListFlags : int32_t {
    kListRollover = 1,    // the item under the pointer rolls over
    kListClickSelect = 2, // a click selects an item
    kListScrollBar = 4,   // a vertical handle to drag or page with
    kListSticky = 8,      // the selected item stays pressed
};

constexpr int32_t kListCallbackMessage = 1001;

// The scrolling container of the menus: a chain of item controls placed one below the other (or
// side by side), the item under the pointer, the selected item, and a handle that can be dragged or
// paged. The list owns its items.
class ListBox : public Control {
public:
    ListBox(int32_t id, int32_t flags, ListCallback callback, const char* handleBitmap);
    ~ListBox() override;

    int32_t MoveBy(int32_t dx, int32_t dy, int32_t ddepth) override;
    int32_t MoveTo(int32_t x, int32_t y, int32_t depth) override;
    int32_t Draw(plat::Surface8* target, int32_t unused0, int32_t unused1, const ScreenBox* clip) override;
    int32_t OnMouseLeave(int32_t x, int32_t y, uint32_t keys, int32_t param) override;
    int32_t OnLButtonUp(int32_t x, int32_t y, uint32_t keys, int32_t param) override;
    int32_t OnLButtonDown(int32_t x, int32_t y, uint32_t keys, int32_t param) override;
    int32_t Press(int32_t x, int32_t y, uint32_t keys, int32_t param) override;
    int32_t Choose(int32_t x, int32_t y, uint32_t keys, int32_t param) override;
    int32_t Enable(int32_t ignored) override;
    int32_t Disable(int32_t ignored) override;
    int32_t Activate() override;
    virtual int32_t SetWidth(int32_t width);
    virtual int32_t SetHeight(int32_t height);

    void AddItem(Control* item);
    void AddItemBeside(Control* item, int32_t step);
    Control* ReplaceItem(Control* old, Control* replacement);
    void RemoveItem(Control* item);
    void Clear();
    Control* GetItem(int32_t index) const;
    void SetCurrent(Control* item);
    void Select(Control* item);
    void ScrollIntoView(Control* item);
    void ScrollBy(int32_t dx);
    void UpdateHandles();
    Control* ItemAt(int32_t x, int32_t y) const;

    int32_t OnMouseMove(int32_t x, int32_t y, uint32_t keys, int32_t param);
    int32_t OnTrackClick(int32_t x, int32_t y, uint32_t keys, int32_t param);
    int32_t OnHandleGrab(int32_t x, int32_t y, uint32_t keys, int32_t param);
    int32_t OnDragMove(int32_t x, int32_t y, uint32_t keys, int32_t param);
    int32_t OnDragEnd(int32_t x, int32_t y, uint32_t keys, int32_t param);
    int32_t OnDragTick(int32_t param);
    int32_t OnMessage1001(int32_t param);

    Control* m_hot = nullptr;
    Control* m_first = nullptr;
    Control* m_selected = nullptr;
    int32_t m_scrollBar = 0, m_clickSelect = 0, m_rollover = 0, m_sticky = 0;
    ScreenBox m_itemArea{0, 0, 1, 1};
    ScreenBox m_track{0, 0, 1, 1};
    int32_t m_verticalOverflow = 0, m_horizontalOverflow = 0;
    ListCallback m_callback = nullptr;
    Picture* m_handle = nullptr;
    ScreenBox m_handleRect{0, 0, 0, 0};
    int32_t m_handleHeight = 0, m_handleWidth = 0;
    Picture* m_sideHandle = nullptr;
    ScreenBox m_sideHandleRect{0, 0, 0, 0};
    int32_t m_sideHandleHeight = 0, m_sideHandleWidth = 0;
    int32_t m_scrollSound = kNoControlSound;

protected:
    Control* Last() const;
    // Links the item in at the end; returns the item it follows, null for the first.
    Control* Append(Control* item);
    void MoveItems(int32_t dx, int32_t dy, int32_t ddepth);
    void Recount();
    void PlaceAreas();
    void Repaint();
    // The drag's looping sound follows the pointer's speed; it stops when the pointer rests.
    void SoundTheDrag(int32_t y);
    void StopDragSound();
};
