/*
 * Hooks the card's frame swaps to whichever presenter is current when each frame arrives, so one
 * installed later needs no new hook.
 */
#include "platform/present/CardScreen.h"

#include "platform/present/Presenter.h"
#include "platform/voodoo/Voodoo3D.h"

namespace plat {

void ShowCardFramesOnScreen(Voodoo3D& card) {
    card.SetPresentHook([](const uint16_t* pixels565, int strideBytes) {
        if (Presenter* presenter = Presenter::Current())
            presenter->Show3D(pixels565, Voodoo3D::kWidth, Voodoo3D::kHeight, strideBytes);
    });
}

} // namespace plat
