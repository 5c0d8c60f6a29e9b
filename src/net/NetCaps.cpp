/*
 * Reads the session's capabilities first, then returns the join's result.
 */
#include "net/NetCaps.h"

#include "net/SessionLayer.h"

int32_t NetGetCaps(int32_t host) {
    ReadSessionCaps(host);
    return JoinSession();
}
