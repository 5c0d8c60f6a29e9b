/*
 * Keeps one replaceable HUD link, so callers need no null check.
 */
#include "frame/HudLink.h"

#include "frame/Installed.h"

namespace {
constinit Installed<HudLink> gHudLink;
} // namespace

HudLink& Hud() {
    return gHudLink.Get();
}

void SetHudLink(HudLink* link) {
    gHudLink.Set(link);
}
