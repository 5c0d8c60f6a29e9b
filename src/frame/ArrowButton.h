#pragma once
#include <cstdint>

#include "frame/BitmapButton.h"
#include "frame/TechButton.h"

// One of a value button's two arrows: a button that tells its owner's callbacks when the pointer
// comes onto it and leaves it, and that keyboard navigation skips.
class ArrowButton : public BitmapButton {
public:
    ArrowButton(TechButton* owner, Picture* normal, Picture* rollover, Picture* pressed, int32_t direction);

    int32_t OnMouseEnter(int32_t x, int32_t y, uint32_t keys, int32_t param) override;
    int32_t OnMouseLeave(int32_t x, int32_t y, uint32_t keys, int32_t param) override;
    int32_t Activate() override;
    void SetHoverCallbacks(TechCallback enter, TechCallback leave);

    TechButton* m_owner;
    TechCallback m_onEnter = nullptr;
    TechCallback m_onLeave = nullptr;
};

// Calls a value button's callback with its cost table: (button, 0, table A) when it has one, else
// (button, 1, table B); no call without either.
void CallWithCostTable(TechCallback callback, TechButton* button);
