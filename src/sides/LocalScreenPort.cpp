#include "sides/LocalScreenPort.h"

#include "frame/Installed.h"

namespace {
constinit Installed<LocalScreenPort> gPort;
} // namespace

LocalScreenPort& LocalScreen() {
    return gPort.Get();
}

void SetLocalScreenPort(LocalScreenPort* port) {
    gPort.Set(port);
}

void LocalScreenPort::LocalEffect(int32_t, BasicObject*) {}

void LocalScreenPort::LocalText(const char*) {}

void LocalScreenPort::FollowWithTargetCamera(BasicObject*) {}

void LocalScreenPort::ShowCenterText(int32_t, const char*) {}

void LocalScreenPort::PlaySound(int32_t) {}

void LocalScreenPort::UpdateSpeech() {}

// Without the game's screen nothing is in sight.
BasicObject* LocalScreenPort::SightedObject(int32_t* recordedId) {
    if (recordedId) *recordedId = 0;
    return nullptr;
}

// Without the game's screen (the game installs it): nothing is shown.
void LocalScreenPort::ReportUpgradeResult(int32_t, int32_t) {}
