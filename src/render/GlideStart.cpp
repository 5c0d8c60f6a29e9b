#include "render/GlideStart.h"

#include "platform/present/CardScreen.h"
#include "platform/voodoo/Voodoo3D.h"

plat::Voodoo3D& GameCard() {
    // Made on first use: the card's buffers are a few megabytes that a test of something else
    // should not pay for.
    static plat::Voodoo3D card;
    return card;
}

// Stand-in: built with the renderer's window code. Until then the board's screen is opened here for the
// whole run, without the mission window's fog, filter and palette set-up.
int32_t InitGlide() {
    plat::Voodoo3D& card = GameCard();
    if (!card.BoardPresent()) return 0;
    if (!card.IsOpen() && !card.Open()) return 0;
    plat::ShowCardFramesOnScreen(card);
    return 1;
}

// Called both after the shell and by the game's shutdown: the second call finds the card closed.
int32_t ShutdownGlide() {
    plat::Voodoo3D& card = GameCard();
    if (card.IsOpen()) card.Close();
    card.SetPresentHook(nullptr);
    return 1;
}
