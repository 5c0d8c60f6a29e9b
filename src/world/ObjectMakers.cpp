/*
 * Files makers in a table indexed by the kind byte, so a look-up is one array access, and keeps
 * the release routines in the order they were filed.
 */
#include "world/ObjectMakers.h"

namespace {

constexpr int32_t kKinds = 256;
// More than the folders that file makers.
constexpr int32_t kMostReleases = 8;

ObjectMaker gRows[kKinds];
bool gFiled[kKinds] = {};
ObjectMaker::Make gPlainUnit = nullptr;
void (*gReleases[kMostReleases])() = {};
int32_t gReleaseCount = 0;

} // namespace

void AddObjectMakers(std::span<const ObjectMaker> rows, void (*release)()) {
    for (const ObjectMaker& row : rows) {
        gRows[row.kind] = row;
        gFiled[row.kind] = true;
    }
    if (!release) return;
    // The rows above were simply written again, and a known routine stops here, so a folder filed
    // twice is still released once.
    for (int32_t i = 0; i < gReleaseCount; ++i)
        if (gReleases[i] == release) return;
    if (gReleaseCount < kMostReleases) gReleases[gReleaseCount++] = release;
}

const ObjectMaker* FindObjectMaker(uint8_t kind) {
    return gFiled[kind] ? &gRows[kind] : nullptr;
}

void SetPlainUnitMaker(ObjectMaker::Make make) {
    gPlainUnit = make;
}

ObjectMaker::Make PlainUnitMaker() {
    return gPlainUnit;
}

void ReleaseMakersLoads() {
    for (int32_t i = 0; i < gReleaseCount; ++i) gReleases[i]();
}
