/*
 * Makes the settings pages known to the rest of the program: their layout tables go in by class
 * name, and their Make functions go into the page registry by window key. No page is built here,
 * as only function pointers are handed over.
 */
#include "pages/settings/SettingsPages.h"

#include "graphics/controls/LayoutTables.h"
#include "pages/settings/CompassCalibrationPage.h"
#include "pages/settings/ContrastPopup.h"
#include "pages/settings/LanguagePage.h"
#include "pages/settings/ScreenPage.h"
#include "pages/settings/SoundsPage.h"
#include "pages/settings/StartupWindow.h"
#include "pages/settings/SystemInfoPage.h"
#include "pages/settings/UnitsPage.h"
#include "windows/registry/PageRegistry.h"

void RegisterSettingsPages() {
    RegisterLayoutTable("tScreenPage", tScreenPage::LayoutTable());
    RegisterLayoutTable("tSoundsPage", tSoundsPage::LayoutTable());
    RegisterLayoutTable("tLanguagePage", tLanguagePage::LayoutTable());
    RegisterLayoutTable("tUnitsPage", tUnitsPage::LayoutTable());
    RegisterLayoutTable("tSystemInfoPage", tSystemInfoPage::LayoutTable());
    RegisterLayoutTable("tCompassCalibrationPage", tCompassCalibrationPage::LayoutTable());
    RegisterLayoutTable("tContrastPopup", tContrastPopup::LayoutTable());
    // The start-up window has an entry here but none among the layout tables, as it declares no
    // LayoutTable(). Each key must be paired with the Make() of the same class, or the key would
    // open another page.
    PageRegistry().RegisterPage(tStartupWindow::kKey, &tStartupWindow::Make);
    PageRegistry().RegisterPage(tContrastPopup::kKey, &tContrastPopup::Make);
    PageRegistry().RegisterPage(tScreenPage::kKey, &tScreenPage::Make);
    PageRegistry().RegisterPage(tSoundsPage::kKey, &tSoundsPage::Make);
    PageRegistry().RegisterPage(tLanguagePage::kKey, &tLanguagePage::Make);
    PageRegistry().RegisterPage(tUnitsPage::kKey, &tUnitsPage::Make);
    PageRegistry().RegisterPage(tSystemInfoPage::kKey, &tSystemInfoPage::Make);
    PageRegistry().RegisterPage(tCompassCalibrationPage::kKey, &tCompassCalibrationPage::Make);
}
