/*
 * Each pointer call asks the buttons one after another and returns the one that answered, or null.
 * Drawing, moving and rescaling go through the whole list instead, and the slide calls pick out
 * the sliding buttons by their Kind.
 */
#include "tank/HotSpotList.h"

bool HotSpotList::Add(std::unique_ptr<HotSpot> button) {
    if (!button || Count() >= kHotSpotListLimit) return false;
    m_buttons.push_back(std::move(button));
    return true;
}

void HotSpotList::RemoveAt(int32_t index) {
    if (index < 0 || index >= Count()) return;
    // Erasing destroys the button and moves the later ones down an index, so a pointer to it
    // obtained from At must not be used afterwards.
    m_buttons.erase(m_buttons.begin() + index);
}

HotSpot* HotSpotList::At(int32_t index) const {
    return index >= 0 && index < Count() ? m_buttons[index].get() : nullptr;
}

HotSpot* HotSpotList::Press(int32_t x, int32_t y) {
    for (auto& b : m_buttons)
        if (b->Press(x, y)) return b.get();
    return nullptr;
}

HotSpot* HotSpotList::Hover(int32_t x, int32_t y) {
    // The search ends at a button the pointer has just entered; the hover state of the buttons
    // after it is not updated in that call.
    for (auto& b : m_buttons)
        if (b->HoverTest(x, y)) return b.get();
    return nullptr;
}

HotSpot* HotSpotList::Release(int32_t x, int32_t y) {
    for (auto& b : m_buttons)
        if (b->Release(x, y)) return b.get();
    return nullptr;
}

void HotSpotList::Draw() {
    for (auto& b : m_buttons) b->Draw();
}

void HotSpotList::Rescale(int32_t up) {
    for (auto& b : m_buttons) b->Rescale(up);
}

void HotSpotList::Move(int32_t dx, int32_t dy) {
    for (auto& b : m_buttons) b->MoveBy(dx, dy);
}

void HotSpotList::Slide(int32_t dx, int32_t dy) {
    for (auto& b : m_buttons)
        if (b->Kind() == kSlidingHotSpot) static_cast<SlidingHotSpot&>(*b).AddMove(dx, dy);
}

void HotSpotList::FinishSlides() {
    for (auto& b : m_buttons)
        if (b->Kind() == kSlidingHotSpot) static_cast<SlidingHotSpot&>(*b).FinishMove();
}

void HotSpotList::ClearButtonStates() {
    for (auto& b : m_buttons) b->ClearPressed();
}

void HotSpotList::SetTooltipPosition(int32_t x, int32_t y) {
    for (auto& b : m_buttons) b->SetTooltipPosition(x, y);
}
