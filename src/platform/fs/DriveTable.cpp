/*
 * Holds one process-wide drive list, copied out to readers and replaced whole.
 */
#include "platform/fs/DriveTable.h"

namespace plat {

static std::vector<Drive> gDrives;

std::vector<Drive> ListDrives() {
    return gDrives;
}
void SetDrives(std::vector<Drive> drives) {
    gDrives = std::move(drives);
}

} // namespace plat
