// The pages' registration in the running unit: in advanced mode a held ENTER on the main page
// opens Select Symbol over the whole screen, and the cell picked with the arrows and ENTER is
// saved as an icon of that symbol.
#include <atomic>
#include <chrono>

#include "FrameDriver.h"
#include "base/servers/KeyServer.h"
#include "storage/store/DataStorageClient.h"
#include "storage/userdata/Icon.h"

namespace {

using namespace emulator_driver;

enum : int {
    kPickerNotShown = 40,
    kPickerStillShown = 41,
    kIconNotStored = 42,
    kWrongSymbol = 43,
};

std::atomic<int32_t> gIconCount{-1};
std::atomic<int32_t> gIconSymbol{-1};

void _ReadIcons(int32_t) {
    tDataStorageClient store;
    uint16_t count = 0;
    store.GetIconCount(&count);
    tIcon icon;
    if (count > 0) store.ReadIcon(static_cast<int16_t>(count - 1), &icon);
    gIconSymbol.store(icon.mSymbol);
    gIconCount.store(count);
    ParkTask();
}

void _HeldEnterScenario() {
    WaitForFirstFrame();
    StartProbe();
    ToAdvancedMode(kPickerNotShown);

    // Held past the notice's second, ENTER asks for an icon on release.
    HoldKey(kKeyEnter, std::chrono::milliseconds(1600));
    if (TopPopup() != QRect(QPoint(0, 0), QPoint(179, 239))) _exit(kPickerNotShown);

    // Row 1, column 1 of the grid: "House".
    Keys("R D N");
    if (!TopPopup().isEmpty()) _exit(kPickerStillShown);
    RunAsTask(_ReadIcons, "ReadIcons");
    if (!WaitFor([] { return gIconCount.load() >= 0; }) || gIconCount.load() != 1)
        _exit(kIconNotStored);
    if (gIconSymbol.load() != 10007) _exit(kWrongSymbol);
    SwitchOff();
}

TEST(SymbolPickerSystemTest, HeldEnterOpensSelectSymbolAndSavesTheIcon) {
    ExpectScenarioPasses("symbol_picker", _HeldEnterScenario);
}

}  // namespace
