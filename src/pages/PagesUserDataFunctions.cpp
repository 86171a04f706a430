/*
 * Links the window system to the pages. Three user-data calls are forwarded to the free functions
 * and the page that do the work, with arguments and results adapted where the two sides differ.
 * RegisterPages ties this together: it hands over one function object, enters layout tables under
 * page names, and gives the page registry the functions that build pages, partly here and partly
 * through the register functions of the page groups.
 */
#include "pages/PagesUserDataFunctions.h"

#include "graphics/controls/LayoutTables.h"
#include "pages/address/AddressPages.h"
#include "pages/create/CreatePages.h"
#include "pages/dialogs/EditAltitudePage.h"
#include "pages/dialogs/EditNamePage.h"
#include "pages/dialogs/EditPositionPage.h"
#include "pages/dialogs/TrailStylePage.h"
#include "pages/exits/ExitPages.h"
#include "pages/find/FindPages.h"
#include "pages/points/PointPages.h"
#include "pages/routes/RoutePages.h"
#include "pages/routes/RouteWaypointNames.h"
#include "pages/storage/StoragePages.h"
#include "pages/symbols/DeleteIconsPage.h"
#include "pages/symbols/SelectSymbolPage.h"
#include "pages/trails/EditTrailPage.h"
#include "pages/trails/TrailOptionsPage.h"
#include "pages/trails/TrailsPage.h"
#include "pages/transfer/TransferMyDataPage.h"
#include "pages/waypoints/CreateWaypointRecord.h"
#include "pages/waypoints/WaypointInfoPage.h"
#include "windows/registry/PageRegistry.h"

int32_t tPagesUserDataFunctions::CreateWaypointRecord(const tMailboxAddress* owner,
                                                      int32_t language, int32_t x, int32_t y,
                                                      int32_t altitude, int16_t* index,
                                                      tWaypoint* waypoint) {
    // The slot comes back unsigned while the caller's index is signed, so it passes through a
    // local. It is converted just for kWaypointCreated: slot 5 gives index 5, and with another
    // result the caller reads -1.
    uint16_t slot = 0;
    const int32_t result = ::CreateWaypointRecord(owner, language, y, x, altitude, &slot, waypoint);
    *index = result == kWaypointCreated ? static_cast<int16_t>(slot) : -1;
    return result;
}

// The leading :: selects the free function. Without it the name would find this member and the
// call would recurse without end.
void tPagesUserDataFunctions::UpdateRouteWaypointNames(int16_t route,
                                                       const tMailboxAddress* owner) {
    ::UpdateRouteWaypointNames(route, owner);
}

bool tPagesUserDataFunctions::OpenSymbolPicker(const tRefPtr<tWindow>& parent, int32_t symbol,
                                               tSymbolChosenFn chosen) {
    // Without a parent no page is made. True means that the page was made, not that a symbol was
    // picked.
    if (!parent) return false;
    MakeRef<tSelectSymbolPage>(parent, symbol, chosen);
    return true;
}

void RegisterPages() {
    // Static because its address is registered and must stay valid after this function returns.
    static tPagesUserDataFunctions functions;
    RegisterUserDataFunctions(&functions);
    RegisterLayoutTable("tEditAltitudePage", tEditAltitudePage::LayoutTable());
    RegisterLayoutTable("tEditNamePage", tEditNamePage::LayoutTable());
    RegisterLayoutTable("tEditPositionPage", tEditPositionPage::LayoutTable());
    RegisterLayoutTable("tTrailStylePage", tTrailStylePage::LayoutTable());
    RegisterLayoutTable("tDeleteIconsPage", tDeleteIconsPage::LayoutTable());
    RegisterLayoutTable("tTrailsPage", tTrailsPage::LayoutTable());
    RegisterLayoutTable("tEditTrailPage", tEditTrailPage::LayoutTable());
    RegisterLayoutTable("tTrailOptionsPage", tTrailOptionsPage::LayoutTable());
    RegisterLayoutTable("tTransferMyDataPage", tTransferMyDataPage::LayoutTable());
    RegisterLayoutTable("tWaypointInfoPage", tWaypointInfoPage::LayoutTable());
    PageRegistry().RegisterPage(tDeleteIconsPage::kKey, &tDeleteIconsPage::Make);
    RegisterStoragePages();
    RegisterExitPages();
    RegisterPointPages();
    RegisterAddressPages();
    PageRegistry().RegisterPage(tTrailsPage::kKey, &tTrailsPage::Make);
    PageRegistry().RegisterPage(tTransferMyDataPage::kKey, &tTransferMyDataPage::Make);
    RegisterRoutePages();
    // The set of makers is read, changed and written back whole. Starting from an empty tMakers
    // instead would drop makers that were set before.
    tPageRegistry::tMakers makers = PageRegistry().Makers();
    makers.waypointInfo = &tWaypointInfoPage::Make;
    makers.editTrail = &tEditTrailPage::Make;
    PageRegistry().SetMakers(makers);
    RegisterFindPages();
    RegisterCreatePages();
}
