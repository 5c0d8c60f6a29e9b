#include "frame/TechScreenLink.h"

TechModelButton* gSelectedTechItem = nullptr;

namespace {

// Stand-in: built with the front end. Until its technology screen installs itself, the item buttons
// count against a counter of their own and a selection refreshes nothing.
int32_t gOwnCredits = 0;
TechScreenLink gLink{&gOwnCredits, nullptr, nullptr, nullptr};

} // namespace

void InstallTechScreenLink(const TechScreenLink& link) {
    gLink = link;
    if (!gLink.credits) gLink.credits = &gOwnCredits;
}

const TechScreenLink& TechScreen() {
    return gLink;
}
