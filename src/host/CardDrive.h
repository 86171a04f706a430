// Finds the PC's removable card drive for the host drive device: the folder named in <name>.ini
// (section CARD DRIVE, key Path), else the first mounted removable volume. Its identity, which
// tells one card from another, comes from the filesystem UUID the system publishes for it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct tCardDriveVolume {
    std::string folder;    // where the volume is mounted
    std::string label;     // the volume label, empty when it has none
    int32_t identity = 0;  // 0 to 0x7FFFFFFE
};

// False when no card drive holds a volume.
bool FindCardDrive(tCardDriveVolume& out);
// Replaces the search (tests script insertions and removals); an empty function restores it.
void SetCardDriveFinder(std::function<bool(tCardDriveVolume&)> finder);

// A card identity from text that names the volume (a UUID): 0 to 0x7FFFFFFE.
int32_t CardIdentityOf(std::string_view text);
// Free bytes of the filesystem holding the folder, in 64 bits; 0 when unknown.
uint64_t HostFreeBytes(const std::string& folder);
