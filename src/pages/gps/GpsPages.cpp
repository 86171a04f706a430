/*
 * Makes the GPS windows known to the program in one call: layout tables go in under class names,
 * and Make functions under window keys. Opening one of these windows through the registry depends
 * on this having run first.
 */
#include "pages/gps/GpsPages.h"

#include "graphics/controls/LayoutTables.h"
#include "pages/gps/AltitudeCalibrationPage.h"
#include "pages/gps/GpsAlarmsPage.h"
#include "pages/gps/GpsStatusPage.h"
#include "pages/gps/InitializeGpsPage.h"
#include "pages/gps/PositionPopup.h"
#include "pages/gps/PowerSavePage.h"
#include "pages/gps/PowerStatusPopup.h"
#include "pages/gps/SimulatorOverlay.h"
#include "pages/gps/SimulatorPage.h"
#include "pages/gps/UseIndoorsPage.h"
#include "windows/registry/PageRegistry.h"

void RegisterGpsPages() {
    // The names are plain strings that the compiler cannot check against the classes, so renaming
    // a class means changing its string here too.
    RegisterLayoutTable("tUseIndoorsPage", tUseIndoorsPage::LayoutTable());
    RegisterLayoutTable("tPowerSavePage", tPowerSavePage::LayoutTable());
    RegisterLayoutTable("tGpsStatusPage", tGpsStatusPage::LayoutTable());
    RegisterLayoutTable("tGpsAlarmsPage", tGpsAlarmsPage::LayoutTable());
    RegisterLayoutTable("tInitializeGpsPage", tInitializeGpsPage::LayoutTable());
    RegisterLayoutTable("tSimulatorPage", tSimulatorPage::LayoutTable());
    RegisterLayoutTable("tSimulatorOverlay", tSimulatorOverlay::LayoutTable());
    RegisterLayoutTable("tAltitudeCalibrationPage", tAltitudeCalibrationPage::LayoutTable());
    // Key and Make come from the same class, so a changed key is picked up here. A new page needs
    // a line in this group besides its layout table above.
    PageRegistry().RegisterPage(tUseIndoorsPage::kKey, &tUseIndoorsPage::Make);
    PageRegistry().RegisterPage(tPowerSavePage::kKey, &tPowerSavePage::Make);
    PageRegistry().RegisterPage(tGpsStatusPage::kKey, &tGpsStatusPage::Make);
    PageRegistry().RegisterPage(tGpsAlarmsPage::kKey, &tGpsAlarmsPage::Make);
    PageRegistry().RegisterPage(tInitializeGpsPage::kKey, &tInitializeGpsPage::Make);
    PageRegistry().RegisterPage(tSimulatorPage::kKey, &tSimulatorPage::Make);
    PageRegistry().RegisterPage(tSimulatorOverlay::kKey, &tSimulatorOverlay::Make);
    PageRegistry().RegisterPage(tAltitudeCalibrationPage::kKey, &tAltitudeCalibrationPage::Make);
    // The two popups register no layout table above. The position popup goes in under two keys
    // that share one Make.
    PageRegistry().RegisterPage(tPositionPopup::kKey, &tPositionPopup::Make);
    PageRegistry().RegisterPage(tPositionPopup::kSecondKey, &tPositionPopup::Make);
    PageRegistry().RegisterPage(tPowerStatusPopup::kKey, &tPowerStatusPopup::Make);
}
