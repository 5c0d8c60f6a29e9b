/*
 * Holds the installed set-up link that the network code calls through.
 */
#include "net/SetupLink.h"

#include "frame/Installed.h"

static Installed<SessionSetupLink> gSetupLink;

SessionSetupLink& SetupLink() {
    return gSetupLink.Get();
}

void SetSetupLink(SessionSetupLink* link) {
    gSetupLink.Set(link);
}
