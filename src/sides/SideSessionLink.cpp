/*
 * Keeps the one session link in use, which callers fetch through SideSession().
 */
#include "sides/SideSessionLink.h"

#include "frame/Installed.h"

namespace {
// Constant-initialised, so the link can be set or fetched even while other globals are still being
// constructed.
constinit Installed<SideSessionLink> gLink;
} // namespace

SideSessionLink& SideSession() {
    return gLink.Get();
}

void SetSideSessionLink(SideSessionLink* link) {
    gLink.Set(link);
}
