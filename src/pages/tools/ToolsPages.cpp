/*
 * Makes the tools pages known to the program by registering their layouts under names and their
 * factory functions under window keys.
 */
#include "pages/tools/ToolsPages.h"

#include "graphics/controls/LayoutTables.h"
#include "pages/tools/AlarmClockPage.h"
#include "pages/tools/DownTimerPage.h"
#include "pages/tools/TripCalculatorPage.h"
#include "pages/tools/UpTimerPage.h"
#include "windows/registry/PageRegistry.h"

// The two timer layouts come from tTimerPage, told apart by kind, while keys and Make functions
// belong to the separate pages. The names are plain strings that do not follow a class rename.
void RegisterToolsPages() {
    RegisterLayoutTable("tAlarmClockPage", tAlarmClockPage::LayoutTable());
    RegisterLayoutTable("tUpTimerPage", tTimerPage::LayoutTable(tTimerPage::kUp));
    RegisterLayoutTable("tDownTimerPage", tTimerPage::LayoutTable(tTimerPage::kDown));
    RegisterLayoutTable("tTripCalculatorPage", tTripCalculatorPage::LayoutTable());
    PageRegistry().RegisterPage(tAlarmClockPage::kKey, &tAlarmClockPage::Make);
    PageRegistry().RegisterPage(tUpTimerPage::kKey, &tUpTimerPage::Make);
    PageRegistry().RegisterPage(tDownTimerPage::kKey, &tDownTimerPage::Make);
    PageRegistry().RegisterPage(tTripCalculatorPage::kKey, &tTripCalculatorPage::Make);
}
