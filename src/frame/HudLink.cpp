#include "frame/HudLink.h"

namespace {
HudLink gNoHud;
HudLink* gHudLink = &gNoHud;
} // namespace

HudLink& Hud() {
    return *gHudLink;
}

void SetHudLink(HudLink* link) {
    gHudLink = link ? link : &gNoHud;
}
