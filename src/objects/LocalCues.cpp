/*
 * Keeps the one set of cues that callers fetch and replace.
 */
#include "objects/LocalCues.h"

#include "frame/Installed.h"

namespace {
constinit Installed<LocalCues> gCues;
} // namespace

LocalCues& Cues() {
    return gCues.Get();
}

void SetLocalCues(LocalCues* cues) {
    gCues.Set(cues);
}
