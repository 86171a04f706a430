/*
 * Makes the set-up pages known to two registries: one holds layout tables under a class name, the
 * other maps a window key to a function that creates the page. A page needs the second entry just
 * when it is opened by key.
 */
#include "pages/setup/SetupPages.h"

#include "graphics/controls/LayoutTables.h"
#include "pages/setup/ComPortPage.h"
#include "pages/setup/ConfigureDgpsPage.h"
#include "pages/setup/ConfigureLoranPage.h"
#include "pages/setup/ConfigureMapFixPage.h"
#include "pages/setup/ConfigureNmeaPage.h"
#include "pages/setup/CoordSystemPage.h"
#include "pages/setup/DaylightSavingPage.h"
#include "pages/setup/DgpsStatusPage.h"
#include "pages/setup/MapDatumPage.h"
#include "pages/setup/TimeSettingsPage.h"
#include "windows/registry/PageRegistry.h"

void RegisterSetupPages() {
    // Each name is paired by hand with the table of the same class; the compiler cannot notice a
    // mismatch.
    RegisterLayoutTable("tComPortPage", tComPortPage::LayoutTable());
    RegisterLayoutTable("tConfigureNmeaPage", tConfigureNmeaPage::LayoutTable());
    RegisterLayoutTable("tConfigureDgpsPage", tConfigureDgpsPage::LayoutTable());
    RegisterLayoutTable("tDgpsStatusPage", tDgpsStatusPage::LayoutTable());
    RegisterLayoutTable("tCoordSystemPage", tCoordSystemPage::LayoutTable());
    RegisterLayoutTable("tMapDatumPage", tMapDatumPage::LayoutTable());
    RegisterLayoutTable("tConfigureLoranPage", tConfigureLoranPage::LayoutTable());
    RegisterLayoutTable("tConfigureMapFixPage", tConfigureMapFixPage::LayoutTable());
    RegisterLayoutTable("tTimeSettingsPage", tTimeSettingsPage::LayoutTable());
    RegisterLayoutTable("tDaylightSavingPage", tDaylightSavingPage::LayoutTable());
    // The NMEA, DGPS configuration, Loran, map fix and daylight-saving pages get a layout above
    // but no key here.
    PageRegistry().RegisterPage(tComPortPage::kKey, &tComPortPage::Make);
    PageRegistry().RegisterPage(tDgpsStatusPage::kKey, &tDgpsStatusPage::Make);
    // One Make serves both keys; the key reaches the page through the window arguments.
    PageRegistry().RegisterPage(tCoordSystemPage::kMainKey, &tCoordSystemPage::Make);
    PageRegistry().RegisterPage(tCoordSystemPage::kSecondKey, &tCoordSystemPage::Make);
    PageRegistry().RegisterPage(tMapDatumPage::kKey, &tMapDatumPage::Make);
    PageRegistry().RegisterPage(tTimeSettingsPage::kKey, &tTimeSettingsPage::Make);
}
