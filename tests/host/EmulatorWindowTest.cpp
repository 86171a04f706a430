#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <string>
#include <utility>
#include <vector>

#include "QtTestApp.h"
#include "host/EmulatorHooks.h"
#include "host/EmulatorWindow.h"
#include "host/KeyHelpDialog.h"
#include "host/KeyTable.h"
#include "host/SkinRegion.h"
#include "host/WindowPlacement.h"
#include "kernel/tasks/Scheduler.h"

namespace {

std::vector<std::string> gEvents;

void _Press(int32_t key) {
    gEvents.push_back("press " + std::to_string(key) +
                      (InterruptNesting() > 0 ? "" : " outside the interrupt entry"));
}
void _Release(int32_t key) { gEvents.push_back("release " + std::to_string(key)); }

class EmulatorWindowTest : public testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        gEvents.clear();
        tEmulatorHooks hooks;
        hooks.keyPress = _Press;
        hooks.keyRelease = _Release;
        SetEmulatorHooks(hooks);
    }
    void TearDown() override { SetEmulatorHooks(tEmulatorHooks{}); }

    static void Key(QWidget* w, QEvent::Type type, int key, Qt::KeyboardModifiers mods = {},
                    bool repeat = false, quint64 time = 0) {
        QKeyEvent event(type, key, mods, QString(), repeat);
        event.setTimestamp(time);
        QCoreApplication::sendEvent(w, &event);
    }
    // A key's release reaches the unit a moment after Qt delivers it (it waits for a repeat
    // pair's press): runs the event loop until the unit has count key events, for at most two
    // seconds.
    static void WaitForKeyEvents(size_t count) {
        QDeadlineTimer deadline(2000);
        while (gEvents.size() < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        ASSERT_GE(gEvents.size(), count) << "waited two seconds for " << count << " key events";
    }
    static void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(w, &event);
    }
};

TEST_F(EmulatorWindowTest, HeldPcKeyGivesOnePressAndOneRelease) {
    tEmulatorWindow window(false, false, "WayfellTrek60");
    Key(&window, QEvent::KeyPress, Qt::Key_F1);
    for (int i = 0; i < 3; ++i) {
        Key(&window, QEvent::KeyRelease, Qt::Key_F1, {}, true);
        Key(&window, QEvent::KeyPress, Qt::Key_F1, {}, true);
    }
    tKeyButton* pages = window.Buttons()[2];
    EXPECT_TRUE(pages->ShownPressed());
    Key(&window, QEvent::KeyRelease, Qt::Key_F1);
    WaitForKeyEvents(2);
    EXPECT_FALSE(pages->ShownPressed());
    EXPECT_EQ(gEvents, (std::vector<std::string>{"press 8", "release 8"}));
}

// Under X11, Qt marks an auto-repeat pair only when the press is already queued as it reads the
// release; otherwise both come unmarked, the press at the release's own time. A held key stays
// one press and one release however its repeats come; a second press some time after a
// release is a new press.
TEST_F(EmulatorWindowTest, UnmarkedRepeatPairsKeepAHeldKeyDown) {
    struct tStep {
        QEvent::Type type;
        quint64 time;
    };
    const struct {
        const char* name;
        std::vector<tStep> steps;
        std::vector<std::string> beforeLastRelease;  // as the steps are delivered
        std::vector<std::string> unit;               // once the last release has waited
    } cases[] = {
        {"pairs at one time",
         {{QEvent::KeyPress, 1000},
          {QEvent::KeyRelease, 1500},
          {QEvent::KeyPress, 1500},
          {QEvent::KeyRelease, 1533},
          {QEvent::KeyPress, 1533},
          {QEvent::KeyRelease, 1566},
          {QEvent::KeyPress, 1566},
          {QEvent::KeyRelease, 2400}},
         {"press 11"},
         {"press 11", "release 11"}},
        {"press a few milliseconds after its release",
         {{QEvent::KeyPress, 1000},
          {QEvent::KeyRelease, 1500},
          {QEvent::KeyPress, 1504},
          {QEvent::KeyRelease, 2400}},
         {"press 11"},
         {"press 11", "release 11"}},
        {"a second press",
         {{QEvent::KeyPress, 1000},
          {QEvent::KeyRelease, 1100},
          {QEvent::KeyPress, 1300},
          {QEvent::KeyRelease, 1400}},
         {"press 11", "release 11", "press 11"},
         {"press 11", "release 11", "press 11", "release 11"}},
    };
    for (const auto& c : cases) {
        tEmulatorWindow window(false, false, "WayfellTrek60");
        tKeyButton* power = nullptr;
        for (tKeyButton* button : window.Buttons())
            if (button->Row().unitKey == kUnitKeyPower) power = button;
        ASSERT_NE(power, nullptr);
        gEvents.clear();
        for (const tStep& step : c.steps) {
            Key(&window, step.type, Qt::Key_End, {}, false, step.time);
            if (step.type == QEvent::KeyPress) {
                EXPECT_TRUE(power->ShownPressed()) << c.name;
            }
        }
        EXPECT_EQ(gEvents, c.beforeLastRelease) << c.name;
        WaitForKeyEvents(c.unit.size());
        EXPECT_EQ(gEvents, c.unit) << c.name;
        EXPECT_FALSE(power->ShownPressed()) << c.name;
    }
}

TEST_F(EmulatorWindowTest, PcKeysMapToUnitKeys) {
    const struct {
        int qtKey;
        Qt::KeyboardModifiers mods;
        int unitKey;  // -1: not a unit key
    } cases[] = {
        {Qt::Key_Return, {}, kUnitKeyEnter},
        {Qt::Key_Enter, Qt::KeypadModifier, kUnitKeyEnter},
        {Qt::Key_Escape, {}, kUnitKeyExit},
        {Qt::Key_F1, {}, kUnitKeyPages},
        {Qt::Key_F2, {}, kUnitKeyMenu},
        {Qt::Key_F3, {}, kUnitKeyWaypoint},
        {Qt::Key_Minus, Qt::KeypadModifier, kUnitKeyZoomOut},
        {Qt::Key_A, {}, kUnitKeyZoomOut},
        {Qt::Key_Plus, Qt::KeypadModifier, kUnitKeyZoomIn},
        {Qt::Key_Z, {}, kUnitKeyZoomIn},
        {Qt::Key_End, {}, kUnitKeyPower},
        {Qt::Key_Up, {}, kUnitKeyUp},
        {Qt::Key_Down, {}, kUnitKeyDown},
        {Qt::Key_Left, {}, kUnitKeyLeft},
        {Qt::Key_Right, {}, kUnitKeyRight},
        {Qt::Key_Minus, {}, -1},
        {Qt::Key_B, {}, -1},
        {Qt::Key_F4, {}, -1},
    };
    for (bool kind4 : {false, true}) {
        tEmulatorWindow window(kind4, false, "Unit");
        for (const auto& c : cases) {
            gEvents.clear();
            Key(&window, QEvent::KeyPress, c.qtKey, c.mods);
            Key(&window, QEvent::KeyRelease, c.qtKey, c.mods);
            std::vector<std::string> expected;
            if (c.unitKey >= 0)
                expected = {"press " + std::to_string(c.unitKey),
                            "release " + std::to_string(c.unitKey)};
            WaitForKeyEvents(expected.size());
            EXPECT_EQ(gEvents, expected) << "Qt key " << c.qtKey << " kind 4: " << kind4;
        }
    }
}

TEST_F(EmulatorWindowTest, ClickPressesAndDraggingOffReleasesOnce) {
    tEmulatorWindow window(false, false, "WayfellTrek60");
    tKeyButton* enter = window.Buttons()[6];
    ASSERT_STREQ(enter->Row().name, "ENTER");
    Mouse(enter, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    EXPECT_TRUE(enter->ShownPressed());
    Mouse(enter, QEvent::MouseMove, QPoint(10, 10), Qt::LeftButton);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"press 6"}));
    Mouse(enter, QEvent::MouseMove, QPoint(-3, 10), Qt::LeftButton);
    EXPECT_FALSE(enter->ShownPressed());
    Mouse(enter, QEvent::MouseButtonRelease, QPoint(-3, 10), Qt::NoButton);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"press 6", "release 6"}));
}

TEST_F(EmulatorWindowTest, SkinnedWindowHasButtonsAtTheirRectanglesAndTheCaseShape) {
    for (bool kind4 : {false, true}) {
        tEmulatorWindow window(kind4, false, "WayfellTrek60");
        EXPECT_EQ(window.windowTitle(), "WayfellTrek60 Emulator (Hold down power key to exit)");
        EXPECT_EQ(window.size(), QSize(300, 675));
        ASSERT_EQ(window.Buttons().size(), 12u);
        for (tKeyButton* button : window.Buttons()) {
            const tKeyRow& row = button->Row();
            EXPECT_EQ(button->geometry(), QRect(row.x, row.y, row.width, row.height));
            EXPECT_TRUE(window.SkinRegion().contains(button->geometry().center())) << row.name;
        }
        const QRegion& region = window.SkinRegion();
        EXPECT_FALSE(region.contains(QPoint(0, 0)));  // magenta corner
        EXPECT_FALSE(region.contains(QPoint(299, 674)));
        EXPECT_TRUE(region.contains(QPoint(150, 300)));  // the LCD
        EXPECT_TRUE(region.contains(QPoint(20, 300)));   // the case's side
    }
}

TEST_F(EmulatorWindowTest, StretchNameGivesThePlainWindowWithoutButtons) {
    tEmulatorWindow window(false, true, "WayfellTrek60Stretch");
    EXPECT_TRUE(window.StretchMode());
    EXPECT_EQ(window.windowTitle(), "WayfellTrek60Stretch Emulator");
    EXPECT_TRUE(window.Buttons().empty());
    EXPECT_TRUE(window.mask().isEmpty());
    // The keyboard still works.
    Key(&window, QEvent::KeyPress, Qt::Key_Escape);
    Key(&window, QEvent::KeyRelease, Qt::Key_Escape);
    WaitForKeyEvents(2);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"press 5", "release 5"}));
}

TEST_F(EmulatorWindowTest, DoubleClickTogglesTheTwoModes) {
    tEmulatorWindow window(false, false, "WayfellTrek60");
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(150, 100), QPointF(150, 100),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &click);
    EXPECT_TRUE(window.StretchMode());
    EXPECT_TRUE(window.mask().isEmpty());
    EXPECT_EQ(window.windowTitle(), "WayfellTrek60 Emulator");
    QCoreApplication::sendEvent(&window, &click);
    EXPECT_FALSE(window.StretchMode());
    EXPECT_EQ(window.mask(), window.SkinRegion());
    EXPECT_EQ(window.size(), QSize(300, 675));
}

// Help > Keys names every PC key of the key table, the letters too, and that End is held.
TEST(KeyHelpDialog, NamesEveryPcKeyAndThatTheEndKeyIsHeld) {
    QtTestApp();
    tKeyHelpDialog dialog(nullptr);
    const auto* grid = dialog.findChild<QGridLayout*>();
    ASSERT_NE(grid, nullptr);
    std::vector<std::pair<std::string, std::string>> rows;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const auto text = [](QLayoutItem* item) {
            const auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
            return label ? label->text().toStdString() : std::string();
        };
        QLayoutItem* first = grid->itemAtPosition(row, 0);
        QLayoutItem* second = grid->itemAtPosition(row, 1);
        // A line without a tab spans both columns.
        rows.emplace_back(text(first), second == first ? std::string() : text(second));
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"ENT", "Enter"},
        {"EXIT", "Esc"},
        {"PAGES", "F1"},
        {"MENU", "F2"},
        {"WPT", "F3"},
        {"ZOUT", "- (Number pad minus) or A"},
        {"ZIN", "+ (Number pad plus) or Z"},
        {"PWR", "End (hold it down for a second to switch off)"},
        {"", ""},
        {"The arrow keys control the arrow rocker key.", ""},
    };
    EXPECT_EQ(rows, expected);
}

// The window (300 x 675) opens wholly on the work area it overlaps most when it fits there,
// else with its top-left corner on it; a position off every screen, or none, is centred on the
// primary screen first.
TEST(WindowPlacement, TheWindowOpensWhollyOnAScreenWhenItFitsElseWithItsCornerOnIt) {
    const QSize size(300, 675);
    const QRect wide(0, 0, 1920, 1080);
    const QList<QRect> twoScreens = {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
    // A laptop screen, or a larger one under QT_SCALE_FACTOR=2: the window is taller.
    const QRect low(0, 0, 1024, 600);
    const QList<QRect> lowScreen = {QRect(0, 0, 1024, 576)};
    const QPoint centred((1920 - 300) / 2, (1080 - 675) / 2);
    const struct {
        std::optional<int32_t> x, y;
        const QList<QRect>* work;
        const QRect* screen;
        QPoint expected;
    } cases[] = {
        {100, 200, &twoScreens, &wide, QPoint(100, 200)},           // wholly on the first: kept
        {2500, 300, &twoScreens, &wide, QPoint(2500, 300)},         // wholly on the second: kept
        {-250, 10, &twoScreens, &wide, QPoint(0, 10)},              // partly off the left edge
        {100, 900, &twoScreens, &wide, QPoint(100, 1040 - 675)},    // over the panel below
        {1800, 300, &twoScreens, &wide, QPoint(1920, 300)},         // mostly on the second
        {1700, 300, &twoScreens, &wide, QPoint(1920 - 300, 300)},   // mostly on the first
        {2500, 600, &twoScreens, &wide, QPoint(2500, 1024 - 675)},  // below the second's end
        {3100, -600, &twoScreens, &wide, QPoint(3200 - 300, 0)},    // a corner on the second
        {-301, 10, &twoScreens, &wide, centred},                    // off every screen
        {3200, 10, &twoScreens, &wide, centred},
        {100, -676, &twoScreens, &wide, centred},
        {100, 1100, &twoScreens, &wide, centred},
        {std::nullopt, 10, &twoScreens, &wide, centred},  // unset, as "2147483648" reads
        {100, std::nullopt, &twoScreens, &wide, centred},
        {INT32_MAX, INT32_MAX, &twoScreens, &wide, centred},
        {INT32_MIN, INT32_MIN, &twoScreens, &wide, centred},
        {100, 100, &lowScreen, &low, QPoint(100, 0)},  // too tall: the top on it
        {900, -200, &lowScreen, &low, QPoint(1024 - 300, 0)},
        {1500, 800, &lowScreen, &low, QPoint((1024 - 300) / 2, 0)},  // off it, centred, top on
        {std::nullopt, std::nullopt, &lowScreen, &low, QPoint((1024 - 300) / 2, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlaceEmulatorWindow(c.x, c.y, *c.work, *c.screen, size), c.expected)
            << (c.x ? *c.x : -1) << "," << (c.y ? *c.y : -1);
    }
}

}  // namespace
