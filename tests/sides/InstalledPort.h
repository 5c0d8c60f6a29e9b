#pragma once
// A port of the test's own, put in for as long as it lives; the default comes back after.
#include "sides/LocalScreenPort.h"
#include "sides/WraithPort.h"

template <typename Port, void (*Install)(Port*)> class InstalledPort : public Port {
public:
    InstalledPort() { Install(this); }
    ~InstalledPort() override { Install(nullptr); }
};

using TestLocalScreen = InstalledPort<LocalScreenPort, SetLocalScreenPort>;
using TestWraith = InstalledPort<WraithPort, SetWraithPort>;
