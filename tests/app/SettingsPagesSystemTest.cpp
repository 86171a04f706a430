// The display test in the running unit: started with "LCDTEST" the LCD shows its pattern of
// four grey bands and ENT switches the backlight; started with "TEST" the start-up window
// opens it as the first step of its sequence.
#include <string>

#include "FrameDriver.h"

namespace {

using namespace emulator_driver;

enum : int {
    kNoBands = 40,
    kBacklightUnchanged = 41,
};

// The four bands of pattern 2: each column block one colour from top to bottom, the four
// blocks all different.
bool ShowsFourBands(const QImage& frame) {
    const int columns[] = {20, 60, 100, 160};
    QRgb colours[4];
    for (int i = 0; i < 4; ++i) {
        colours[i] = frame.pixel(columns[i], 0);
        for (int y : {0, 60, 120, 239})
            if (frame.pixel(columns[i], y) != colours[i]) return false;
        for (int j = 0; j < i; ++j)
            if (colours[j] == colours[i]) return false;
    }
    // Each band is full width: its edges sit at 44/45, 89/90 and 134/135.
    return frame.pixel(44, 100) == colours[0] && frame.pixel(45, 100) == colours[1] &&
           frame.pixel(134, 100) == colours[2] && frame.pixel(135, 100) == colours[3];
}

void _LcdTestScenario() {
    _ComposedFrame();
    StartProbe();
    const QImage bands = Frame();
    if (!ShowsFourBands(bands)) _exit(kNoBands);
    Keys("N");
    if (Frame() == bands) _exit(kBacklightUnchanged);
    Keys("N");
    if (!ShowsFourBands(Frame())) _exit(kNoBands);
    SwitchOff();
}

void _FactoryTestScenario() {
    _ComposedFrame();
    StartProbe();
    if (!ShowsFourBands(Frame())) _exit(kNoBands);
    SwitchOff();
}

[[noreturn]] void RunWithWord(const std::string& exe, const char* word, void (*driver)()) {
    static std::string path;
    static std::string test;
    path = exe;
    test = word;
    UseScenarioFolder(exe);
    static char* argv[] = {path.data(), test.data(), nullptr};
    RunEmulatorProcess(2, argv, driver);
    _exit(kNoFirstFrame);
}

void ExpectWordScenarioPasses(const char* scenario, const char* word, void (*driver)()) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const pid_t parent = testing::internal::InDeathTestChild() ? getppid() : getpid();
    const std::string folder = std::string("/tmp/") + scenario + "_" + std::to_string(parent);
    if (!testing::internal::InDeathTestChild()) {
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    }
    const std::string exe = folder + "/WayfellTrek60";
    EXPECT_EXIT(RunWithWord(exe, word, driver), testing::ExitedWithCode(0), "");
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

TEST(SettingsPagesSystemTest, LcdTestShowsTheGreyBandsAndEnterSwitchesTheBacklight) {
    ExpectWordScenarioPasses("lcd_test", "LCDTEST", _LcdTestScenario);
}

TEST(SettingsPagesSystemTest, FactoryTestOpensTheDisplayTestFirst) {
    ExpectWordScenarioPasses("factory_test", "TEST", _FactoryTestScenario);
}

}  // namespace
