#include "render/CardPictureCopy.h"

#include <cstdint>

#include "frame/CardImageCopy.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/GlideBlits.h"
#include "render/GlideStart.h"

namespace {

// The source part of a locked picture to its place on the back buffer, in the card's image tiles at
// the depth given. A keyed picture leaves out the pixels the card keys; any other is copied whole.
bool CopyPictureToCard(const ScreenBox& source, const ScreenBox& destination, const CardImage& image,
                       float depth, bool keyed) {
    plat::Voodoo3D& card = GameCard();
    if (!card.IsOpen() || !image.pixels || image.pitch <= 0 || image.pitch > INT16_MAX ||
        image.rows > INT16_MAX)
        return false;
    if (!keyed) card.SetChromaKey(false);
    GlideBlitImageRect(
        BlitRect{source.left, source.top, source.right, source.bottom},
        BlitRect{destination.left, destination.top, destination.right, destination.bottom},
        BlitImage{static_cast<int16_t>(image.pitch), static_cast<int16_t>(image.rows), image.pixels}, depth);
    if (!keyed) card.SetChromaKey(true);
    return true;
}

} // namespace

void InstallCardPictureCopy() {
    SetCardImageCopy(CopyPictureToCard);
}

void RemoveCardPictureCopy() {
    SetCardImageCopy(nullptr);
}
