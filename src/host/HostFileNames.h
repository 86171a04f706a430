// The names of the emulator's own files, derived once at start-up from the executable's path:
// <exe>.dat (flash log), <exe>.ini (window position, port paths) and <exe>.fl0 (device images).
// Read by the storage subsystem, the window and the product models.
#pragma once

#include <string>
#include <string_view>

struct tHostFileNames {
    std::string dataFile;      // <exe>.dat
    std::string settingsFile;  // <exe>.ini
    std::string imageStem;     // <exe>.fl0
    std::string baseName;      // the file name without folder and extension
};

// Replaces the file name's own extension (a full stop in the last path component, not at its
// start) or appends when there is none; full stops in folder names ("./", "~/.local") are kept.
// Paths of any length are handled.
tHostFileNames DeriveHostFileNames(std::string_view executablePath);

// Start-up stores the names once; everything else reads them.
void SetHostFileNames(const tHostFileNames& names);
const tHostFileNames& HostFileNames();
