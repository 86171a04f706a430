// The compass screen and the position screen's data fields in the running unit: the pages key
// brings them in turn, each window of its own class, and the compass screen shows its rose.
#include <atomic>
#include <cstdint>

#include "FrameDriver.h"
#include "plotter/pages/CompassPage.h"
#include "plotter/pages/DataFieldWindow.h"
#include "windows/groups/GroupManager.h"

namespace {

using namespace emulator_driver;

enum : int {
    kScreensNotFound = 50,
    kNoAnswer = 51,
    kPlaceholderShown = 52,
    kNoRose = 53,
};

// Bit 0: the shown group holds the compass page as its own class; bit 1: it holds data-field
// window 2005 as its own class; bit 2: one of them is there with another window.
std::atomic<int> gFound{-1};
std::atomic<int> gRoseX{0}, gRoseY{0}, gRoseRadius{0};

void _ReadGroup(int32_t) {
    int found = 0;
    tScreenGroup& group = GroupManager().Group();
    const int16_t compass = group.Find(tCompassPage::kKey);
    if (compass >= 0) {
        const tRefPtr<tWindow> window = WindowOfHandle(group.Entry(compass).mWindow);
        if (auto* page = dynamic_cast<tCompassPage*>(window.Get())) {
            found |= 1;
            gRoseX.store(page->RoseCentreX());
            gRoseY.store(page->RoseCentreY());
            gRoseRadius.store(page->RoseRadius());
        } else {
            found |= 4;
        }
    }
    const int16_t field = group.Find({kCategoryApplication, 2005});
    if (field >= 0) {
        const tRefPtr<tWindow> window = WindowOfHandle(group.Entry(field).mWindow);
        found |= dynamic_cast<tDataFieldWindow*>(window.Get()) ? 2 : 4;
    }
    gFound.store(found);
    ParkTask();
}

int _Group() {
    Settle();
    gFound.store(-1);
    RunAsTask(_ReadGroup, "ReadGroup");
    if (!WaitFor([] { return gFound.load() >= 0; })) _exit(kNoAnswer);
    return gFound.load();
}

// Steps through the screens until one holds what `wanted` names (bit 0 the compass page, bit
// 1 the data fields).
void _FindScreen(int wanted) {
    WaitForFirstFrame();
    StartProbe();
    constexpr int kMostGroups = 12;
    for (int step = 0; step <= kMostGroups; ++step) {
        const int found = _Group();
        if (found & 4) _exit(kPlaceholderShown);
        if (found & wanted & 1) {
            // The rim: the outer rings stand out from the disc and from the page around it.
            const QImage frame = RepaintedFrame();
            const int x = gRoseX.load(), y = gRoseY.load(), r = gRoseRadius.load();
            const QRgb disc = frame.pixel(x, y + 10);
            const QRgb outside = frame.pixel(x, y - r - 8);
            bool rim = false;
            for (int d = 1; d <= 3; ++d)
                rim |= frame.pixel(x, y - r - d) != disc && frame.pixel(x, y - r - d) != outside;
            if (!rim) _exit(kNoRose);
        }
        if (found & wanted) {
            SwitchOff();
            return;
        }
        Keys("P");
    }
    _exit(kScreensNotFound);
}

void _CompassScenario() { _FindScreen(1); }
void _DataFieldsScenario() { _FindScreen(2); }

}  // namespace

TEST(CompassAndDataFieldsSystem, ThePagesKeyBringsTheCompassScreen) {
    // A model with the compass and barometer sensors.
    ExpectScenarioPasses("compass_screen", _CompassScenario, "WayfellTrek60C");
}

TEST(CompassAndDataFieldsSystem, ThePagesKeyBringsThePositionScreensDataFields) {
    // A model that starts in the normal mode, whose main group has the position screen.
    ExpectScenarioPasses("data_fields_screen", _DataFieldsScenario, "WayfellMarine8");
}
