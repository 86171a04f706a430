// Where the emulator keeps its files on a Linux host. The settings file goes into the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config), the unit's store, its device images
// and the host map folder "Maps0" into the user's data folder ($XDG_DATA_HOME, else
// ~/.local/share), each into a folder of the program's own, so that they survive a rebuild or a
// fresh clone and a link started from anywhere finds the same unit. The world map belongs to the
// program: it lies beside the program file or in the installed data folder. The unit sees the
// names it always saw; start-up calls SetUpHostFiles, --help LocateHostFilesOf.
#pragma once

#include <cstdio>
#include <string>

#include "host/HostFileNames.h"

// The folder of the program's own under the configuration and data folders, and below an
// installation prefix's data folder.
extern const char kProgramFolder[];
inline constexpr const char kWorldMapFile[] = "BackGroundMap16.sp0";

// The environment the files are located by; values are taken as they stand.
struct tHostEnvironment {
    std::string configHome;  // XDG_CONFIG_HOME
    std::string dataHome;    // XDG_DATA_HOME
    std::string home;        // HOME, else the home folder of the password database

    static tHostEnvironment OfProcess();
};

// The executable's path as started: argv[0] when it names a folder; a bare name (found through
// the search path) is taken from the running program's own folder. The file name is kept as
// started, so a link named after a model selects that model.
std::string ExecutablePath(const char* argv0);
// The program file the started path resolves to, links followed; the path itself when it
// cannot be resolved.
std::string RealExecutable(const char* argv0);

// The names for an executable started as startedPath (its file name names the unit: one set of
// files per name) whose program file is realExecutable. Relative XDG folders are ignored, as
// the XDG rules ask; without them and without a home folder the files stay beside the started
// path.
tHostFileNames LocateHostFiles(const std::string& startedPath, const std::string& realExecutable,
                               const tHostEnvironment& environment);
// The same for this process's environment; nothing is made or moved.
tHostFileNames LocateHostFilesOf(const char* argv0);

// Makes the settings and data folders (mode 0700) and moves the files that earlier versions
// kept beside the executable (earlier, from DeriveHostFileNames) to their places in names: a
// file moves only while its new place is free, so this happens once. Every move, every file
// left behind and every folder that cannot be made is said on report. False when a folder
// cannot be made.
bool MoveEarlierHostFiles(const tHostFileNames& earlier, const tHostFileNames& names, FILE* report);

// Start-up: locates the files of argv[0], makes their folders, moves earlier files there and
// says on report when the world map is missing.
tHostFileNames SetUpHostFiles(const char* argv0, FILE* report);
