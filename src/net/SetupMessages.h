#pragma once
#include <cstddef>
#include <cstdint>

// The set-up messages that pass between host and clients from the join to the mission start.
constexpr size_t kSetupBufferSize = 256;
extern uint8_t gSetupBuffer[kSetupBufferSize];

// A message from the session itself (a player came or went) and one from a player, in the set-up
// buffer; 1 when handled.
int32_t HandleSetupSystemMessage(const uint8_t* message, size_t size);
int32_t HandleSetupMessage(uint32_t sender, const uint8_t* message, size_t size);
// After a join: the level and settings are not final yet, and no side has been told to start.
void ClearSetupStartFlags();
