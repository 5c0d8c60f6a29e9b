/*
 * Holds the one installed copy function, null until one is set.
 */
#include "frame/CardImageCopy.h"

namespace {
CardImageCopy gCardImageCopy = nullptr;
} // namespace

void SetCardImageCopy(CardImageCopy copy) {
    gCardImageCopy = copy;
}

CardImageCopy GetCardImageCopy() {
    return gCardImageCopy;
}
