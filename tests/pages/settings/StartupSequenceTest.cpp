// The start-up window and the display test: the fixed sound and units settings, the sequence
// of steps with and without sensors, the test patterns and their keys, the contrast trim, the
// backlight and the moving image of pattern 4.
#include <vector>

#include "SettingsPageFixture.h"
#include "base/settings/BaseSettings.h"
#include "events/audio/AudioClient.h"
#include "graphics/engine/DisplaySettings.h"
#include "graphics/engine/Graphics.h"
#include "graphics/pictures/SymbolSet.h"
#include "host/LcdDisplay.h"
#include "pages/settings/ContrastPopup.h"
#include "pages/settings/StartupWindow.h"

namespace {

using namespace settingstest;

// Keeps every child window the pages register, so that the test can press keys on them.
class tKeptWindows : public windowtest::tRecordingLinks {
public:
    int32_t RegisterWindow(tWindow* window, tCountedHandle* handle) override {
        // The counted reference keeps the child alive until the test has finished with it, and the
        // newest child is at the back.
        windows.push_back(tRefPtr<tWindow>(window));
        return tRecordingLinks::RegisterWindow(window, handle);
    }
    std::vector<tRefPtr<tWindow>> windows;
};

// Tests two windows: the display test alone, opened by its factory as mPage, and the whole
// start-up sequence, held in mStartup with its child windows in mKept. The popup's trim state and
// the host's contrast trim are shared by all popups, so they are reset around each test.
class StartupSequenceTest : public tSettingsPageTest {
protected:
    void SetUp() override {
        tSettingsPageTest::SetUp();
        // The trim step outlives a popup; without the reset the first press would continue the run
        // of an earlier test.
        tContrastPopup::ResetSharedState();
        SetHostContrastTrim(0);
        mStore.DeleteSettingsRecord(kDisplaySettingsRecord);
        // The pattern image's item, as the built-in pictures provide it.
        GraphicsAllocSymbolSet(tContrastPopup::kTestImageSet, tContrastPopup::kTestImageItem + 1,
                               1);
    }
    void TearDown() override {
        // The children are released first, then the start-up window that made them, and the base
        // fixture is torn down last.
        mKept.windows.clear();
        mStartup = nullptr;
        SetHostContrastTrim(0);
        mStore.DeleteSettingsRecord(kDisplaySettingsRecord);
        mStore.DeleteSettingsRecord(kAudioSettingsRecord);
        mStore.DeleteSettingsRecord(kUnitsRecord);
        tSettingsPageTest::TearDown();
    }
    void OpenPopup() { Open(&tContrastPopup::Make, tContrastPopup::kKey); }
    tContrastPopup& Popup() { return static_cast<tContrastPopup&>(*mPage); }
    // The keys of a script, each pressed and released: U D M L R N E.
    void Keys(const char* script) {
        for (const char* c = script; *c; ++c) {
            switch (*c) {
                case 'U':
                    Tap(kEventUp);
                    break;
                case 'D':
                    Tap(kEventDown);
                    break;
                case 'M':
                    Tap(kEventMenu);
                    break;
                case 'L':
                    Tap(kEventLeft);
                    break;
                case 'R':
                    Tap(kEventRight);
                    break;
                case 'N':
                    Tap(kEventEnter);
                    break;
                case 'E':
                    Tap(kEventExit);
                    break;
                default:
                    break;
            }
        }
    }
    // The commands of the opening are kept here, unlike in Open, because a test reads the first
    // push from them.
    void OpenStartup() {
        tWindowArgs args;
        args.key = tStartupWindow::kKey;
        args.mutex = &mMutex;
        args.context = mContext;
        mStartup = tStartupWindow::Make(args);
        mStartup->HandleEvent(kEventOpen);
    }
    tStartupWindow& Startup() { return static_cast<tStartupWindow&>(*mStartup); }
    // Presses EXIT on the newest child window and returns the commands that followed.
    std::string ExitNewest() {
        mGroupManager->Take();
        // A copy of the reference, since EXIT may register another window, which changes the back
        // of the vector and can move its elements.
        tRefPtr<tWindow> child = mKept.windows.back();
        child->HandleEvent(kEventOpen);
        // Drops the commands of the child's opening, so the returned text holds those of EXIT
        // alone.
        mGroupManager->Take();
        child->HandleEvent(kEventExit);
        child->HandleEvent(ReleaseEvent(kEventExit));
        return mGroupManager->Take();
    }

    tKeptWindows mKept;
    tRefPtr<tWindow> mStartup;
};

TEST_F(StartupSequenceTest, OpeningWritesTheFixedSoundAndUnitsSettings) {
    // Each sound and unit value set here differs from the fixed one expected below, so none can
    // match unless the window wrote it.
    tAudioClient().SetAudioSettings({0, 0, 2, 256});
    const int32_t metric[kUnitChoices] = {2, 2, 1, 1, 1, 0};
    SaveUnitsSettings(nullptr, metric);
    OpenStartup();
    tAudioSettings sound;
    tAudioClient().GetAudioSettings(&sound);
    EXPECT_EQ(sound.keySounds, 1);
    EXPECT_EQ(sound.alarmSounds, 1);
    EXPECT_EQ(sound.soundStyle, 0);
    EXPECT_EQ(sound.volume, 1024);
    int32_t units[kUnitChoices] = {};
    LoadUnitsSettings(nullptr, units);
    const int32_t fixed[kUnitChoices] = {0, 0, 0, 0, 0, 1};
    for (int32_t i = 0; i < kUnitChoices; ++i) EXPECT_EQ(units[i], fixed[i]) << i;
}

TEST_F(StartupSequenceTest, WithoutSensorsTheSequenceEndsAfterTheDisplayTest) {
    // The second flag is the one for sensors; without them no compass window follows the display
    // test.
    UseProduct({0, false});
    OpenStartup();
    EXPECT_NE(mGroupManager->Take().find("push 1/14"), std::string::npos);
    // The step is 1 while the display test is open and goes back to 0 when the sequence ends.
    EXPECT_EQ(Startup().Step(), 1);
    const std::string after = ExitNewest();
    EXPECT_EQ(after.find("push"), std::string::npos) << after;
    EXPECT_NE(after.find("close 1/14"), std::string::npos) << after;
    EXPECT_EQ(Startup().Step(), 0);
}

TEST_F(StartupSequenceTest, WithSensorsTheTwoWindowsAlternateOnExit) {
    UseProduct({0, true});
    OpenStartup();
    struct tStep {
        const char* opens;
        int16_t step;
    };
    // Opening has already pushed the display test, so the first EXIT leads to the compass window,
    // 1/34, with step 0, and the second leads back to 1/14 with step 1.
    const tStep steps[] = {{"push 1/34", 0}, {"push 1/14", 1}, {"push 1/34", 0}};
    for (const tStep& step : steps) {
        const std::string after = ExitNewest();
        EXPECT_NE(after.find(step.opens), std::string::npos) << after;
        EXPECT_EQ(Startup().Step(), step.step);
    }
}

TEST_F(StartupSequenceTest, PatternKeys) {
    struct tCase {
        const char* keys;
        int32_t pattern;
    };
    // A new popup starts at pattern 2. Up and Down move by one and wrap between 1 and 4, so UU
    // goes 2, 1, 4 and DDD goes 2, 3, 4, 1. Menu goes to pattern 1 from wherever it is pressed, as
    // DDM shows from 4.
    const tCase cases[] = {
        {"", 2}, {"M", 1}, {"MU", 4}, {"UU", 4}, {"DD", 4}, {"DDD", 1}, {"DDM", 1}, {"U", 1},
    };
    for (const tCase& c : cases) {
        OpenPopup();
        Keys(c.keys);
        EXPECT_EQ(Popup().Pattern(), c.pattern) << c.keys;
    }
}

TEST_F(StartupSequenceTest, ReleaseWithoutAPressDoesNothing) {
    OpenPopup();
    for (int32_t key : {kEventDown, kEventMenu}) {
        // The popup has seen no press of this key, so the release alone must leave pattern 2 in
        // place.
        Key(key, false);
        EXPECT_EQ(Popup().Pattern(), 2) << key;
    }
}

TEST_F(StartupSequenceTest, TrimStepsGrowWhileHeldAndRestartOnReversal) {
    OpenPopup();
    struct tStep {
        int32_t key;
        bool pressed;
        int16_t trim;
    };
    // After the release the steps are 3, 6, 9 and 12, which takes the trim from -10 to -13, -19,
    // -28 and -40. Turning round at -52 adds 3 and then 6, giving -49 and -43.
    const tStep steps[] = {
        {kEventLeft, true, -10},   // the first press of the run: 10
        {kEventLeft, false, -10},  // a release sets the step to 0
        {kEventLeft, true, -13},  {kEventLeft, true, -19}, {kEventLeft, true, -28},
        {kEventLeft, true, -40},  {kEventLeft, true, -52},  // stays at 12
        {kEventRight, true, -49},                           // reversing restarts at 3
        {kEventRight, true, -43},
    };
    for (const tStep& step : steps) {
        Key(step.key, step.pressed);
        EXPECT_EQ(HostContrastTrim(), step.trim);
        // The slider runs on a scale 20 times that of the trim: -13 shows as -260.
        EXPECT_EQ(Popup().SliderValue(), step.trim * 20);
    }
}

TEST_F(StartupSequenceTest, TrimStopsAtTheLastValueInsideTheRange) {
    struct tCase {
        int32_t key;
        int16_t last;
    };
    // Held from the start of a run the step stays 10: the last value inside is 290.
    const tCase cases[] = {{kEventLeft, -290}, {kEventRight, 290}};
    for (const tCase& c : cases) {
        // Both the shared step and the host's trim must be reset, or the second direction would
        // start from where the first one stopped.
        tContrastPopup::ResetSharedState();
        SetHostContrastTrim(0);
        OpenPopup();
        // Forty presses are more than enough: 29 steps of 10 reach 290, and the remaining 11
        // change nothing. The step to 300 is refused as a whole, not cut to a limit.
        for (int i = 0; i < 40; ++i) Key(c.key, true);
        EXPECT_EQ(HostContrastTrim(), c.last);
        EXPECT_EQ(Popup().SliderValue(), c.last * 20);
    }
}

TEST_F(StartupSequenceTest, EveryTrimWritesContrastTen) {
    tDisplaySettings settings;
    LoadDisplaySettings(&settings);
    // A starting value other than 10 shows that the trim key itself wrote the 10.
    settings.contrast = 4;
    SaveDisplaySettings(settings);
    OpenPopup();
    Tap(kEventRight);
    LoadDisplaySettings(&settings);
    EXPECT_EQ(settings.contrast, 10);
}

TEST_F(StartupSequenceTest, EnterTogglesThePopupsBacklight) {
    OpenPopup();
    EXPECT_TRUE(Popup().BacklightOn());
    // Tap sends a press and a release; the light must change on just one of them, or it would be
    // back on here.
    Tap(kEventEnter);
    EXPECT_FALSE(Popup().BacklightOn());
    Tap(kEventEnter);
    EXPECT_TRUE(Popup().BacklightOn());
}

TEST_F(StartupSequenceTest, FactoryFormExitOnlyCloses) {
    OpenPopup();
    Tap(kEventExit);
    // The exact match shows that a popup without a start-up parent closes and does not move any
    // sequence on.
    EXPECT_EQ(mGroupManager->Take(), "close 1/14");
}

TEST_F(StartupSequenceTest, PatternsDrawTheirPictures) {
    OpenPopup();
    Paint();
    // Pattern 2: four grey bands of colour values 0, 8, 7 and 15, stored as greys 0, 4, 11, 15.
    const int bands[][2] = {{20, 0}, {60, 4}, {100, 11}, {160, 15}};
    for (const auto& band : bands) {
        // Top, middle and bottom rows are sampled, so each band must run the full height of the
        // screen.
        for (int y : {0, 120, 239}) EXPECT_EQ(Pixel(band[0], y), band[1]) << band[0];
    }
    Keys("D");  // pattern 3: one colour everywhere
    Paint();
    // The colour itself is not fixed by the test; the corner pixel serves as the reference for the
    // others.
    const int fill = Pixel(0, 0);
    for (int x : {0, 90, 179})
        for (int y : {0, 120, 239}) EXPECT_EQ(Pixel(x, y), fill);
}

TEST_F(StartupSequenceTest, PatternOneCrossesTheScreenInTheMiddle) {
    // A user palette with the fill (logical colour 1) white and the pen (2) black.
    uint8_t values[kPaletteColors] = {};
    values[1] = 15;
    values[2] = 0;
    Graphics().SetUserPaletteColors(values, kPaletteColors);
    tDisplaySettings display;
    display.displayMode = kUserPalette;
    SaveDisplaySettings(display);
    OpenPopup();
    Keys("M");
    Paint();
    // This point lies off both lines, which run along row 120 and column 90, so it gives the fill
    // colour.
    const int fill = Pixel(40, 60);
    const int line = Pixel(40, 120);
    EXPECT_NE(fill, line);
    // Samples next to both edges show that the line spans the whole width, and the loop below does
    // the same for the height.
    for (int x : {1, 40, 140, 178}) EXPECT_EQ(Pixel(x, 120), line) << x;
    for (int y : {1, 60, 200, 238}) EXPECT_EQ(Pixel(90, y), line) << y;
    for (int y : {60, 200}) EXPECT_EQ(Pixel(140, y), fill) << y;
    SaveDisplaySettings(tDisplaySettings());
}

TEST_F(StartupSequenceTest, PatternFourMovesOneColumnPerFrameEvent) {
    OpenPopup();
    Keys("DD");
    ASSERT_EQ(Popup().Pattern(), 4);
    Paint();
    std::vector<int> before;
    // Keeps 64 columns of one row, two full periods of the 32-column pattern, hence 2 * 8 = 16
    // dark ones.
    for (int x = 0; x < 64; ++x) before.push_back(Pixel(x, 50));
    int dark = 0;
    for (int value : before) dark += value == 0 ? 1 : 0;
    EXPECT_EQ(dark, 16);  // 8 of every 32 columns
    // An open event delivered to the popup while pattern 4 is showing advances the image. The
    // count is 1 although OpenPopup also sent an open event.
    mPage->DeliverEvent(kEventOpen);
    EXPECT_EQ(Popup().FrameCount(), 1);
    Paint();
    // The image moves left, so column x now shows what column x + 1 held. The loop ends at 62
    // because the column after 63 was not recorded.
    for (int x = 0; x < 63; ++x) EXPECT_EQ(Pixel(x, 50), before[x + 1]) << x;
}

}  // namespace
