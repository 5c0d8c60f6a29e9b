/*
 * Reports a completed click to the owning value button as a step message carrying the arrow's
 * direction, and passes hover on to the owner's callbacks once Control has handled it.
 */
#include "frame/ArrowButton.h"

#include "frame/KeyNavList.h"

// The normal picture doubles as the disabled one. That works because pictures passed in as
// pointers are shared, so BitmapButton does not delete them.
ArrowButton::ArrowButton(TechButton* owner, Picture* normal, Picture* rollover, Picture* pressed,
                         int32_t direction)
    : BitmapButton(-1, normal, rollover, pressed, normal, owner ? owner->m_id : kNoReceiver, kStepMessage,
                   direction, kNoMessage, 0),
      m_owner(owner) {}

void CallWithCostTable(TechCallback callback, TechButton* button) {
    if (!callback || !button) return;
    if (button->m_tableA)
        callback(button, 0, button->m_tableA);
    else if (button->m_tableB)
        callback(button, 1, button->m_tableB);
}

int32_t ArrowButton::OnMouseEnter(int32_t x, int32_t y, uint32_t keys, int32_t param) {
    const int32_t result = Control::OnMouseEnter(x, y, keys, param);
    CallWithCostTable(m_onEnter, m_owner);
    return result;
}

int32_t ArrowButton::OnMouseLeave(int32_t x, int32_t y, uint32_t keys, int32_t param) {
    const int32_t result = Control::OnMouseLeave(x, y, keys, param);
    CallWithCostTable(m_onLeave, m_owner);
    return result;
}

// BitmapButton::Activate puts the button on the key list, so the removal has to come after it.
int32_t ArrowButton::Activate() {
    if (m_active) return 1;
    BitmapButton::Activate();
    if (gKeyNavList) gKeyNavList->Remove(this); // the keys move between values, not their arrows
    return 1;
}

void ArrowButton::SetHoverCallbacks(TechCallback enter, TechCallback leave) {
    m_onEnter = enter;
    m_onLeave = leave;
}
