// The GPS pages in the running unit: the satellite page's hidden Down sequence opens the GPS
// status page over the whole screen, whose Down release brings the satellite page back.
#include <atomic>
#include <cstdint>

#include "FrameDriver.h"
#include "pages/gps/GpsStatusPage.h"
#include "plotter/pages/SatellitePage.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/PageRegistry.h"

namespace {

using namespace emulator_driver;

enum : int {
    kNotRegistered = 60,
    kPopupNotShown = 61,
    kStatusNotShown = 62,
    kStatusNotClosed = 63,
};

void _OpenPopup(int32_t) {
    tGroupManagerClient().PostOpenWindow(tSatellitePage::kPopupKey);
    ParkTask();
}

void _StatusPageScenario() {
    WaitForFirstFrame();
    StartProbe();
    if (!PageRegistry().HasPage(tGpsStatusPage::kKey)) _exit(kNotRegistered);
    RunAsTask(_OpenPopup, "OpenSatellites");
    const QRect popup(QPoint(0, 20), QPoint(179, 220));
    if (TopPopup() != popup) _exit(kPopupNotShown);
    Keys("D3");
    if (TopPopup() != QRect(QPoint(0, 0), QPoint(179, 239))) _exit(kStatusNotShown);
    Keys("D");
    if (TopPopup() != popup) _exit(kStatusNotClosed);
    SwitchOff();
}

}  // namespace

TEST(GpsPagesSystem, SatelliteDownSequenceOpensAndDownClosesTheStatusPage) {
    ExpectScenarioPasses("gps_status_page", _StatusPageScenario);
}
