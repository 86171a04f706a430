// The names of the emulator's own files, fixed once at start-up and read by the storage
// subsystem, the window and the product models: the settings file <name>.ini (window position,
// port paths, card image), the unit's store <name>.dat and the device images derived from
// <name>.fl0, all named after the executable, the folder that holds the host map folder
// "Maps0", and the folder that holds the world map "BackGroundMap16.sp0".
#pragma once

#include <string>
#include <string_view>

struct tHostFileNames {
    std::string dataFile;      // <name>.dat
    std::string settingsFile;  // <name>.ini
    std::string imageStem;     // <name>.fl0
    std::string baseName;      // the executable's file name without folder and extension
    std::string mapsFolder;    // holds "Maps0"
    std::string romFolder;     // holds "BackGroundMap16.sp0"
};

// Every file beside the executable's path, as earlier versions kept them (and as tests lay
// out a unit in a folder of its own). Replaces the file name's own extension (a full stop in the
// last path component, not at its start) or appends when there is none; full stops in folder
// names ("./", "~/.local") are kept. Paths of any length are handled.
tHostFileNames DeriveHostFileNames(std::string_view executablePath);

// The folder of a path: the text before its last slash ("/" for a file at the root, "." for a
// path without a folder).
std::string HostFolderOf(std::string_view path);

// Start-up stores the names once; everything else reads them.
void SetHostFileNames(const tHostFileNames& names);
const tHostFileNames& HostFileNames();
