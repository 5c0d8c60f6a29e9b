#pragma once
#include <string>
#include <vector>

namespace plat {

enum class DriveType { Fixed, CdRom, Other };

struct Drive {
    std::string root; // as the system lists it: "D:\\"
    DriveType type;
    std::string label;  // volume label; empty when it cannot be read
    std::string folder; // the host folder that holds the drive's files
};

// The machine's drive roots. Empty by default: this machine has no CD drive; a set-up may add a folder
// that plays the game CD.
std::vector<Drive> ListDrives();
void SetDrives(std::vector<Drive> drives);

} // namespace plat
