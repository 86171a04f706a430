/*
 * Checks that DeriveHostFileNames turns one program path into its .dat, .ini and .fl0 names and a
 * bare base name.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/HostFileNames.h"

namespace {

struct tCase {
    const char* path;
    const char* stem;  // the expected path without extension
    const char* baseName;
};

// The rows with dots give the rule: only the last dot of the last path part starts an extension,
// and not when it is that part's first character. So /a.b/c.d/Unit.v2.bin has the stem
// /a.b/c.d/Unit.v2, while /x/.hidden keeps its whole name.
TEST(HostFileNames, ExtensionOfTheFileNameOnlyIsReplaced) {
    const tCase cases[] = {
        {"/opt/emu/WayfellTrek60", "/opt/emu/WayfellTrek60", "WayfellTrek60"},
        {"./WayfellTrek60", "./WayfellTrek60", "WayfellTrek60"},
        {"../bin/WayfellTrek60.exe", "../bin/WayfellTrek60", "WayfellTrek60"},
        {"/home/u/.local/bin/Wayfell", "/home/u/.local/bin/Wayfell", "Wayfell"},
        {"/a.b/c.d/Unit.v2.bin", "/a.b/c.d/Unit.v2", "Unit.v2"},
        {"WayfellTrek60", "WayfellTrek60", "WayfellTrek60"},
        {"/x/.hidden", "/x/.hidden", ".hidden"},
        {"/path with blanks/My Unit.exe", "/path with blanks/My Unit", "My Unit"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.path);
        const tHostFileNames names = DeriveHostFileNames(c.path);
        EXPECT_EQ(names.dataFile, std::string(c.stem) + ".dat");
        EXPECT_EQ(names.settingsFile, std::string(c.stem) + ".ini");
        EXPECT_EQ(names.imageStem, std::string(c.stem) + ".fl0");
        EXPECT_EQ(names.baseName, c.baseName);
    }
}

TEST(HostFileNames, PathsLongerThanAnyFixedBufferAreKeptWhole) {
    // The folder alone is 5001 characters, more than Linux's usual PATH_MAX of 4096, so a cut path
    // would show in dataFile.
    const std::string folder = "/" + std::string(5000, 'f');
    const tHostFileNames names = DeriveHostFileNames(folder + "/Unit.exe");
    EXPECT_EQ(names.dataFile, folder + "/Unit.dat");
    EXPECT_EQ(names.baseName, "Unit");
}

}  // namespace
