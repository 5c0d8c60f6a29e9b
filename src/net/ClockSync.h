#pragma once
#include <cstdint>

// The start of a network mission: the machines agree on when tick 0 was, and how long to wait
// before play begins. Each returns 1, or 0 when the machines could not agree or the player left
// with Esc.
extern uint32_t gStartDelay;
int32_t HostClockSync();
int32_t ClientClockSync();
// The host's first step: 1 once every client has said it is ready, 0 on Esc.
int32_t HostWaitReady();

// The client's start time from an echoed ping: the client's clock in the echo, less the midpoint of
// the ping's departure and the echo's arrival in host ms since its start (rounded toward minus
// infinity).
int32_t ClientStartTime(int32_t echoClock, int32_t sentAt, int32_t arrivedAt);

// A start delay a host asks for is never waited on longer than this: the start wait has no other end.
constexpr uint32_t kLongestStartDelayMs = 60000;
// Esc held, or the program asked to end: every wait of the network start ends on it.
bool NetWaitAbandoned();
