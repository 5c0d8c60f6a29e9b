/*
 * Opens a list over the screen as a modal choice and paints the picked item on the button's own
 * face. Open puts the current gDispatcher in m_saved and installs a fresh one, so m_saved being
 * non-null is what marks the list as open. Close undoes the swap and, given an item number above
 * 0, updates m_chosen, which Draw then renders. The chosen item still belongs to the list; the
 * button only points at it.
 */
#include "frame/ListButton.h"

#include "frame/AppWindow.h"
#include "frame/Display.h"
#include "frame/EventDispatcher.h"
#include "frame/ListBox.h"
#include "frame/Picture.h"
#include "frame/ScreenRegion.h"

namespace {
constexpr int32_t kDropDownFlags = kListRollover | kListClickSelect | kListScrollBar | kListSticky;
}

ListButton::ListButton(int32_t id, const char* normal, const char* rollover, const char* pressed,
                       const char* disabled, int32_t faceX, int32_t faceY, int32_t, const char* handleBitmap,
                       const char* frameBitmap, int32_t width, int32_t height, ListCallback callback)
    : BitmapButton(id), m_faceX(faceX), m_faceY(faceY) {
    LoadPictures(normal, rollover, pressed, disabled);
    m_upParam = -1;
    m_list = new ListBox(id + 1, kDropDownFlags, callback, handleBitmap);
    if (m_list) {
        m_list->SetWidth(width);
        m_list->SetHeight(height);
    }
    // This region spans 640 by 480 and carries the close message with parameter 0, so a click off
    // the list closes it and leaves m_chosen as it was.
    m_catcher = new ScreenRegion(id + 2, id, kListButtonClose, 0);
    if (m_catcher) m_catcher->SetRect(0, 0, 640, 480);
    m_frame = frameBitmap ? new Picture(frameBitmap) : new Picture(width, height, 0);
}

ListButton::~ListButton() {
    if (m_saved) {
        delete gDispatcher; // closed while open: the screen gets its dispatcher back
        gDispatcher = m_saved;
        m_saved = nullptr;
    }
    delete m_frame;
    delete m_list;
    delete m_catcher;
}

int32_t ListButton::MoveTo(int32_t x, int32_t y, int32_t depth) {
    BitmapButton::MoveTo(x, y, depth);
    // With the default offsets, a face at (100, 50) puts the frame at (96, 72) and the list at
    // (100, 74).
    if (m_frame) m_frame->MoveTo(m_faceX + m_frameOffsetX, m_faceY + m_frameOffsetY, depth + 1);
    if (m_list) m_list->MoveTo(m_faceX + m_listOffsetX, m_faceY + m_listOffsetY, depth + 2);
    return 1;
}

int32_t ListButton::Draw(plat::Surface8* target, int32_t unused0, int32_t unused1, const ScreenBox* clip) {
    BitmapButton::Draw(target, unused0, unused1, clip);
    if (!m_chosen) return 1;
    // The item is borrowed from the list for this drawing, so its place and state are kept here
    // and put back afterwards.
    const int32_t state = m_chosen->m_state, x = m_chosen->m_rect.left, y = m_chosen->m_rect.top,
                  depth = m_chosen->m_depth;
    m_chosen->MoveTo(m_faceX, m_faceY, depth);
    m_chosen->m_state = kStateRollover;
    // Read after the move, so the clip is the item's rectangle on the face, not in the list.
    const ScreenBox own = m_chosen->m_rect;
    m_chosen->Draw(GetBackSurface(), 0, 0, &own);
    m_chosen->MoveTo(x, y, depth);
    m_chosen->m_state = state;
    m_chosen->Validate();
    return 1;
}

int32_t ListButton::OnOpenTick(int32_t) {
    // Keeps the screen's dispatcher ticking while the modal one stands in for it.
    if (m_saved) m_saved->Tick();
    return 1;
}

int32_t ListButton::OnLButtonUp(int32_t, int32_t, uint32_t, int32_t) {
    return Open();
}

int32_t ListButton::Open() {
    if (m_saved || !gDispatcher || !m_list) return 0;
    if (m_state != kStateDisabled) {
        m_state = kStatePressed;
        Invalidate();
        ReportPress();
    }
    if (m_frame) m_frame->Show();
    m_list->Show();
    gFullRedraw = 1;
    auto* modal = new EventDispatcher;
    if (!modal) return 0;
    // The screen's dispatcher may be routing the release that opens the list: it returns straight after.
    m_saved = gDispatcher;
    // The swap precedes the Activate calls, which register with whichever dispatcher is current.
    gDispatcher = modal;
    modal->AddTickMethod(this, static_cast<TickMethod>(&ListButton::OnOpenTick), 0);
    if (m_catcher) m_catcher->Activate();
    m_list->Activate();
    modal->AddHandler(this, kListButtonClose, static_cast<MessageMethod>(&ListButton::Close));
    return 1;
}

int32_t ListButton::Close(int32_t itemNumber) {
    if (!m_saved) return 0;
    if (itemNumber > 0) {
        // Parameter 3 picks index 2; a number with no item keeps the earlier choice.
        Control* item = m_list->GetItem(itemNumber - 1);
        if (item) m_chosen = item;
    }
    EventDispatcher* modal = gDispatcher;
    Deactivate(); // from the modal dispatcher and the keyboard list; its regions on the screen's stay
    m_list->Deactivate();
    if (m_catcher) m_catcher->Deactivate();
    gDispatcher = m_saved;
    m_saved = nullptr;
    delete modal; // it is sending this message and returns straight after
    if (m_frame) m_frame->Hide();
    m_list->Hide();
    gFullRedraw = 1;
    // The button's regions on the screen's dispatcher were kept, so it counts as active again
    // after the Deactivate above.
    m_active = 1;
    Invalidate();
    return 1;
}
