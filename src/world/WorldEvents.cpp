/*
 * Keeps the installed WorldEvents object and hands it out through Events.
 */
#include "world/WorldEvents.h"

#include "frame/Installed.h"

namespace {
constinit Installed<WorldEvents> gWorldEvents;
} // namespace

WorldEvents& Events() {
    return gWorldEvents.Get();
}

void SetWorldEvents(WorldEvents* events) {
    gWorldEvents.Set(events);
}
