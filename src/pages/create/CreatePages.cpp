/*
 * Registers the layout tables of the three waypoint-making pages.
 */
#include "pages/create/CreatePages.h"

#include "graphics/controls/LayoutTables.h"
#include "pages/create/AverageWaypointPage.h"
#include "pages/create/CreateWaypointPage.h"
#include "pages/create/ProjectWaypointPage.h"
#include "windows/registry/PageRegistry.h"

void RegisterCreatePages() {
    RegisterLayoutTable("tCreateWaypointPage", tCreateWaypointPage::LayoutTable());
    RegisterLayoutTable("tAverageWaypointPage", tAverageWaypointPage::LayoutTable());
    RegisterLayoutTable("tProjectWaypointPage", tProjectWaypointPage::LayoutTable());
    // Of the three, only this page also gets a maker here, under its window key.
    PageRegistry().RegisterPage(tCreateWaypointPage::kKey, &tCreateWaypointPage::Make);
}
