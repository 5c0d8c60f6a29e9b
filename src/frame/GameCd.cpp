/*
 * Looks through the platform's drive list for the game's CD and reports its presence or its root
 * path.
 */
#include "frame/GameCd.h"

#include <cstring>
#include <strings.h>
#include <vector>

#include "frame/GameHeap.h"
#include "platform/Platform.h"
#include "platform/fs/DriveTable.h"

namespace {

// The result points into the given vector, so it is valid only while that vector lives.
const plat::Drive* FindGameCdDrive(const std::vector<plat::Drive>& drives) {
    for (const plat::Drive& d : drives)
        if (d.type == plat::DriveType::CdRom && !d.label.empty() &&
            strcasecmp(d.label.c_str(), plat::kGameCdLabel) == 0)
            return &d;
    return nullptr;
}

} // namespace

int32_t FindGameCd() {
    return FindGameCdDrive(plat::ListDrives()) ? 1 : 0;
}

char* GetGameCdRoot() {
    std::vector<plat::Drive> drives = plat::ListDrives();
    const plat::Drive* drive = FindGameCdDrive(drives);
    if (!drive) return nullptr;
    // One extra byte holds the closing zero: "D:\" takes 4.
    char* root = static_cast<char*>(GameAlloc(static_cast<uint32_t>(drive->root.size() + 1)));
    if (root) std::memcpy(root, drive->root.c_str(), drive->root.size() + 1);
    return root;
}
