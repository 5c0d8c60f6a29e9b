/*
 * Passes object cues on to the HUD and the stick through one shared instance that
 * InstallObjectCues registers.
 */
#include "tank/ObjectCues.h"

#include "tank/HudMessages.h"
#include "tank/IForceKit.h"

namespace {
ObjectCues gObjectCues;
} // namespace

void InstallObjectCues() {
    SetLocalCues(&gObjectCues);
}

void ObjectCues::PostHudMessage(const char* text, int32_t kind) {
    // Without a message list the text is dropped.
    if (gHudMessages) gHudMessages->Post(text, kind);
}

bool ObjectCues::IsStickBound() {
    return gIForceBound != 0;
}

void ObjectCues::JoltStick(int32_t force, int32_t direction, int32_t milliseconds) {
    StartStickJolt(force, direction, milliseconds);
}
