#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "tank/HotSpot.h"

// The buttons of one screen. Pointer events go to the buttons in list order and stop at the first
// that takes them, so overlapping buttons are resolved by that order. The list owns its buttons.
constexpr int32_t kHotSpotListLimit = 256;

class HotSpotList {
public:
    // Deletes every button.
    void Clear() { m_buttons.clear(); }
    // The list takes the button; a full list refuses it (false) and the button is freed.
    bool Add(std::unique_ptr<HotSpot> button);
    void RemoveAt(int32_t index);
    HotSpot* At(int32_t index) const;
    int32_t Count() const { return static_cast<int32_t>(m_buttons.size()); }

    HotSpot* Press(int32_t x, int32_t y);
    HotSpot* Hover(int32_t x, int32_t y);
    HotSpot* Release(int32_t x, int32_t y);
    void Draw();
    void Rescale(int32_t up);
    void Move(int32_t dx, int32_t dy);
    // The sliding buttons' moves: queued, or made at once.
    void Slide(int32_t dx, int32_t dy);
    void FinishSlides();
    void ClearButtonStates();
    void SetTooltipPosition(int32_t x, int32_t y);

private:
    std::vector<std::unique_ptr<HotSpot>> m_buttons;
};
