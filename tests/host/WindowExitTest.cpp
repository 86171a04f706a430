#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QScreen>
#include <cstdio>
#include <fstream>
#include <string>

#include "QtTestApp.h"
#include "host/EmulatorHooks.h"
#include "host/EmulatorWindow.h"
#include "host/HostFileNames.h"
#include "host/IniFile.h"

namespace {

// The whole window life in a child process: the position is read from <exe>.ini, the window
// opens, the exit flag ends it at once, and the position is written back before _exit.
class WindowExitTest : public testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The death-test child runs this again in a fresh process: both use the parent's id.
        const pid_t parent = testing::internal::InDeathTestChild() ? getppid() : getpid();
        mFolder = "/tmp/window_exit_" + std::to_string(parent) + "_" +
                  testing::UnitTest::GetInstance()->current_test_info()->name();
        if (!testing::internal::InDeathTestChild()) {
            ASSERT_EQ(mkdir(mFolder.c_str(), 0700), 0);
        }
        mExe = mFolder + "/WayfellTrek60";
        mIni = mExe + ".ini";
    }
    void TearDown() override {
        if (testing::internal::InDeathTestChild()) return;
        std::remove(mIni.c_str());
        rmdir(mFolder.c_str());
    }

    void RunWindow() {
        SetHostFileNames(DeriveHostFileNames(mExe));
        RequestEmulatorExit();
        static char name[] = "WayfellTrek60";
        static char* argv[] = {name, nullptr};
        EmulatorWindowMain(1, argv);
    }

    std::string mFolder, mExe, mIni;
};

TEST_F(WindowExitTest, UnsetPositionIsCentredAndWrittenAtExit) {
    std::ofstream(mIni) << "[WINDOW POSITION]\nX=2147483648\nY=2147483648\n";
    EXPECT_EXIT(RunWindow(), testing::ExitedWithCode(0), "");
    QtTestApp();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(tIniFile::GetInt32(mIni, "WINDOW POSITION", "X"), (screen.width() - 300) / 2);
    EXPECT_EQ(tIniFile::GetInt32(mIni, "WINDOW POSITION", "Y"), (screen.height() - 675) / 2);
}

TEST_F(WindowExitTest, SavedPositionIsRestoredAndKept) {
    std::ofstream(mIni) << "; mine\n[WINDOW POSITION]\nX=10\nY=20\n";
    EXPECT_EXIT(RunWindow(), testing::ExitedWithCode(0), "");
    EXPECT_EQ(tIniFile::GetInt32(mIni, "WINDOW POSITION", "X"), 10);
    EXPECT_EQ(tIniFile::GetInt32(mIni, "WINDOW POSITION", "Y"), 20);
    std::ifstream in(mIni);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "; mine");
}

}  // namespace
