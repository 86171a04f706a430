/*
 * Makes the route pages known to the rest of the program: their layout tables by class name, the
 * Routes page by its window key, and the Edit Route page as a maker.
 */
#include "pages/routes/RoutePages.h"

#include "graphics/controls/LayoutTables.h"
#include "pages/routes/DisplayRouteDataPage.h"
#include "pages/routes/EditRoutePage.h"
#include "pages/routes/EditRouteWaypointsPage.h"
#include "pages/routes/RoutesPage.h"
#include "windows/registry/PageRegistry.h"

void RegisterRoutePages() {
    RegisterLayoutTable("tRoutesPage", tRoutesPage::LayoutTable());
    RegisterLayoutTable("tEditRoutePage", tEditRoutePage::LayoutTable());
    RegisterLayoutTable("tEditRouteWaypointsPage", tEditRouteWaypointsPage::LayoutTable());
    RegisterLayoutTable("tDisplayRouteDataPage", tDisplayRouteDataPage::LayoutTable());
    PageRegistry().RegisterPage(tRoutesPage::kKey, &tRoutesPage::Make);
    // The makers are read, changed and set as a whole, so the other entries keep their values.
    tPageRegistry::tMakers makers = PageRegistry().Makers();
    makers.editRoute = &tEditRoutePage::Make;
    PageRegistry().SetMakers(makers);
}
