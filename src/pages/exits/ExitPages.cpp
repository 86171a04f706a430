/*
 * Makes Find Exit available under its window key and gives the registry the function that creates
 * highway exit pages.
 */
#include "pages/exits/ExitPages.h"

#include "graphics/controls/LayoutTables.h"
#include "pages/exits/ExitServicesPage.h"
#include "pages/exits/FindExitPage.h"
#include "pages/exits/HighwayExitPage.h"
#include "windows/registry/PageRegistry.h"

void RegisterExitPages() {
    RegisterLayoutTable("tFindExitPage", tFindExitPage::LayoutTable());
    RegisterLayoutTable("tHighwayExitPage", tHighwayExitPage::LayoutTable());
    RegisterLayoutTable("tExitServicesPage", tExitServicesPage::LayoutTable());
    tPageRegistry& registry = PageRegistry();
    registry.RegisterPage(tFindExitPage::kKey, &tFindExitPage::Make);
    // The makers are copied, changed in one member and set again, so the other makers keep their
    // values.
    tPageRegistry::tMakers makers = registry.Makers();
    makers.highwayExit = &tHighwayExitPage::Make;
    registry.SetMakers(makers);
}
