#pragma once
#include <cstdint>

// Reads the session's latency and speed, takes the host role when `host` allows it and this machine
// hosts, and joins the session; non-zero when joined.
int32_t NetGetCaps(int32_t host);
