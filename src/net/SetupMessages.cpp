#include "net/SetupMessages.h"

uint8_t gSetupBuffer[kSetupBufferSize] = {};

// Stand-in: built with the set-up messages. Nothing answers yet, so a join waits for the host in vain.
int32_t HandleSetupSystemMessage(const uint8_t*, size_t) {
    return 0;
}

int32_t HandleSetupMessage(uint32_t, const uint8_t*, size_t) {
    return 0;
}

void ClearSetupStartFlags() {}
