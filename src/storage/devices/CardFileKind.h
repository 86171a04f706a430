// Card file kinds: what a file of a storage device is (map, chart, user data, picture...),
// derived from its extension. Every device reports the kind of its files through GetFileKind.
#pragma once

#include <cstdint>

#include "base/text/String.h"

enum tCardFileKind : int32_t {
    kCardFileUnknown = 0,
    kCardFileBackgroundMap = 1,
    kCardFileSonarLog = 2,
    kCardFileUserDataBackup = 3,
    kCardFileText = 4,
    kCardFileApplication = 5,
    kCardFileUserData = 6,
    kCardFileBootApplication2 = 7,
    kCardFileBootApplication1 = 8,
    kCardFileAutoLoad = 9,
    kCardFileMap = 10,
    kCardFileReprogramming = 11,
    kCardFileVectorChart = 12,
    kCardFileSonarColours = 13,
    kCardFileRasterMap = 14,
    kCardFileDemoSonarLog = 15,
    kCardFileMapRegistry = 16,
    kCardFileMapLibrary = 17,
    kCardFilePng = 18,
    kCardFileJpg = 19,
    kCardFileWav = 20,
    kCardFileOgg = 21,
    kCardFileWma = 22,
    kCardFileMp3 = 23,
    kCardFileAac = 24,
    kCardFileUpdate = 25,
};

// The kind of an extension given without its full stop, in any letter case; 0 when unknown.
int32_t GetFileKindByExtension(tString extension);
// The kind of a file name from its last three characters (0 for names of three or fewer).
int32_t GetFileKindOfName(const tString& name);
