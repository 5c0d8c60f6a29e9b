#pragma once
#include <cstdint>

// What the objects show and make felt on this machine only, never part of the shared world: a line on
// the HUD's message list, and a jolt of the force-feedback stick while one is bound. The HUD and the
// stick (tank/ObjectCues) put theirs in at start-up; without them (tests, tools) nothing is shown or
// felt.
class LocalCues {
public:
    virtual ~LocalCues() = default;
    virtual void PostHudMessage(const char* /*text*/, int32_t /*kind*/) {}
    virtual bool IsStickBound() { return false; }
    virtual void JoltStick(int32_t /*force*/, int32_t /*direction*/, int32_t /*milliseconds*/) {}
};

// The cues in use (do-nothing ones until the HUD installs its own). Null puts those back.
LocalCues& Cues();
void SetLocalCues(LocalCues* cues);
