#include "frame/TechScreenLink.h"

TechModelButton* gSelectedTechItem = nullptr;

namespace {

// Until the front end's technology screen installs itself (with the shared controls), the item
// buttons count against a counter of their own and a selection refreshes nothing.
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
