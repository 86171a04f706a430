// Scenarios on a card: the card reader holds an image file that a test makes with the host's
// FAT tools (mkfs.fat, mcopy) in the scenario's folder before the unit starts.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "EmulatorDriver.h"

namespace emulator_driver {

// Runs a shell command with mtools' geometry check off; true when it exits with 0.
inline bool Shell(const std::string& command) {
    return std::system(("export MTOOLS_SKIP_CHECK=1; " + command).c_str()) == 0;
}

// Runs the driver on the card image "card.img" that prepare makes in the scenario's folder;
// check (may be null) reads the image after the unit has ended. Skips the test when the FAT
// tools are not installed.
inline void RunOnCardImage(const char* scenario, void (*driver)(),
                           bool (*prepare)(const std::string& folder),
                           void (*check)(const std::string& folder, const std::string& image)) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (!Shell("for t in mkfs.fat mcopy mlabel fsck.fat; do command -v $t >/dev/null || exit 1; "
               "done"))
        GTEST_SKIP() << "dosfstools and mtools are not installed";
    const pid_t parent = testing::internal::InDeathTestChild() ? getppid() : getpid();
    const std::string folder = std::string("/tmp/") + scenario + "_" + std::to_string(parent);
    const std::string exe = folder + "/WayfellTrek60";
    const std::string image = folder + "/card.img";
    if (!testing::internal::InDeathTestChild()) {
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_TRUE(prepare(folder));
        WriteScenarioSettings(exe, "[CARD READER]\nImage=" + image + "\n");
    }
    EXPECT_EXIT(RunEmulator(exe, driver), testing::ExitedWithCode(0), "");
    if (check) check(folder, image);
    // CARD_PAGES_FRAMES names a folder that keeps the card image, for a person to look at.
    if (const char* keep = std::getenv("CARD_PAGES_FRAMES"))
        Shell("cp '" + image + "' '" + keep + "/" + scenario + ".img'");
    Shell("rm -rf '" + folder + "'");
}

}  // namespace emulator_driver
