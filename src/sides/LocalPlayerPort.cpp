#include "sides/LocalPlayerPort.h"

#include "frame/Installed.h"

namespace {
constinit Installed<LocalPlayerPort> gPort;
} // namespace

LocalPlayerPort& LocalPlayer() {
    return gPort.Get();
}

void SetLocalPlayerPort(LocalPlayerPort* port) {
    gPort.Set(port);
}

void LocalPlayerPort::LocalEffect(int32_t, BasicObject*) {}

void LocalPlayerPort::LocalText(const char*) {}

void LocalPlayerPort::ShowCenterText(int32_t, const char*) {}

void LocalPlayerPort::PlaySound(int32_t) {}

void LocalPlayerPort::UpdateSpeech() {}

// Without the game's screen nothing is in sight.
BasicObject* LocalPlayerPort::SightedObject(int32_t* recordedId) {
    if (recordedId) *recordedId = 0;
    return nullptr;
}

// Without the game's screen (the game installs it): nothing is shown.
void LocalPlayerPort::ReportUpgradeResult(int32_t, int32_t) {}
