#include "render/GlideStart.h"

#include "frame/Display.h"
#include "frame/ScreenFont.h"
#include "platform/present/CardScreen.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/GlideServices.h"
#include "render/SkyTexture.h"
#include "render/TexturePalette.h"

plat::Voodoo3D& GameCard() {
    // Made on first use: the card's buffers are a few megabytes that a test of something else
    // should not pay for.
    static plat::Voodoo3D card;
    return card;
}

// The board is found and its frames are shown on the screen; each mission opens its window. The
// frame's text goes through the card while a mission draws there, and releasing the display frees
// the card's overlays, with a board or without.
int32_t InitGlide() {
    SetCardTextDrawer(DrawCardText);
    SetCardOverlayRelease(FreeGlideOverlays);
    plat::Voodoo3D& card = GameCard();
    if (!card.BoardPresent()) return 0;
    plat::ShowCardFramesOnScreen(card);
    return 1;
}

int32_t OpenGlideWindow() {
    plat::Voodoo3D& card = GameCard();
    if (!card.Open()) return 0;
    // The fog table is loaded though nothing turns fog on; its colour is also the screen's clear colour.
    card.SetFogTable(plat::Voodoo3D::MakeExp2FogTable(0.00003f));
    card.SetFogColor(kFogColour);
    card.SetTextureFilter(plat::TexFilter::Bilinear);
    card.SetLodBias(0.5f);
    card.SelectNccTable(0);
    card.SetChromaKey(true);
    card.SetChromaValue(kChromaKey);
    card.SetAlphaReference(255);
    return 1;
}

int32_t OpenMissionGlide() {
    OpenGlideWindow();
    GameCard().Tmu().DownloadPalette(0, 255, reinterpret_cast<const uint8_t*>(gTexturePalette));
    return LoadSkyTexture(kSkyFileName);
}

int32_t CloseGlideWindow() {
    plat::Voodoo3D& card = GameCard();
    if (card.IsOpen()) card.Close();
    return 1;
}

// Called both after the shell and by the game's shutdown: the second call finds the card closed.
int32_t ShutdownGlide() {
    plat::Voodoo3D& card = GameCard();
    if (card.IsOpen()) card.Close();
    card.SetPresentHook(nullptr);
    return 1;
}
