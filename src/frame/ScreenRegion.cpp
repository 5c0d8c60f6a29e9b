/*
 * Turns a click inside a rectangle into a message or a function call. Activate registers the
 * region with the global dispatcher for button down and button up over m_rect, and Deactivate
 * withdraws it. OnButtonUp does the work; the other handlers answer 0.
 */
#include "frame/ScreenRegion.h"

#include "frame/Control.h"

ScreenRegion::ScreenRegion(int32_t id, int32_t receiverId, int32_t messageId, int32_t param)
    : ScreenObject(id), m_receiverId(receiverId), m_messageId(messageId), m_param(param) {}

ScreenRegion::ScreenRegion(int32_t id, RegionCallback callback) : ScreenObject(id), m_callback(callback) {}

ScreenRegion::~ScreenRegion() {
    // The dispatcher was given this object's address and that of m_rect, so the registrations go
    // before the object does.
    Deactivate();
}

int32_t ScreenRegion::OnButtonDown(int32_t, int32_t, uint32_t, int32_t) {
    return 0;
}

int32_t ScreenRegion::OnSecond(int32_t, int32_t, uint32_t, int32_t) {
    return 0;
}

int32_t ScreenRegion::OnThird(int32_t, int32_t, uint32_t, int32_t) {
    return 0;
}

void ScreenRegion::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    m_rect = {left, top, right, bottom};
}

void ScreenRegion::Activate() {
    // With no dispatcher m_active stays 0, so a later call can still register; a second call while
    // active adds nothing.
    if (m_active || !gDispatcher) return;
    m_active = 1;
    gDispatcher->AddMouseRegion(this, &m_rect, kEventButtonUp,
                                static_cast<MouseMethod>(&ScreenRegion::OnButtonUp), 0);
    // OnButtonDown is virtual, so the member pointer reaches a derived class's override.
    gDispatcher->AddMouseRegion(this, &m_rect, kEventButtonDown,
                                static_cast<MouseMethod>(&ScreenRegion::OnButtonDown), 0);
}

void ScreenRegion::Deactivate() {
    if (!m_active) return;
    if (gDispatcher) gDispatcher->RemoveOwner(this, 0);
    m_active = 0;
}

int32_t ScreenRegion::OnButtonUp(int32_t, int32_t, uint32_t, int32_t) {
    // The callback constructor leaves m_messageId at -1, which leads past the message to
    // m_callback.
    if (m_messageId != kRegionUsesCallback)
        return gDispatcher ? gDispatcher->Send(m_receiverId, m_messageId, m_param) : 0;
    if (m_callback) return m_callback(this, kEventButtonUp, -1);
    return 0;
}
