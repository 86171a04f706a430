/*
 * Makes the map set-up and customisation pages reachable by handing their layout tables, window
 * keys and constructors to shared registries. It must run before a page is opened by key.
 */
#include "pages/mapsetup/MapSetupPages.h"

#include "graphics/controls/LayoutTables.h"
#include "pages/mapsetup/CustomizeWindowPage.h"
#include "pages/mapsetup/DataViewerPage.h"
#include "pages/mapsetup/MapCategoriesPage.h"
#include "pages/mapsetup/MapDataPage.h"
#include "pages/mapsetup/MapOrientationPage.h"
#include "windows/registry/PageRegistry.h"

void RegisterMapSetupPages() {
    RegisterLayoutTable("tMapDataPage", tMapDataPage::LayoutTable());
    RegisterLayoutTable("tMapOrientationPage", tMapOrientationPage::LayoutTable());
    RegisterLayoutTable("tMapCategoriesPage", tMapCategoriesPage::LayoutTable());
    RegisterLayoutTable("tCustomizeWindowPage", tCustomizeWindowPage::LayoutTable());
    RegisterLayoutTable("tDataViewerPage", tDataViewerPage::LayoutTable());
    tPageRegistry& registry = PageRegistry();
    registry.RegisterPage(tMapDataPage::kKey, &tMapDataPage::Make);
    registry.RegisterPage(tMapOrientationPage::kKey, &tMapOrientationPage::Make);
    // Both keys lead to the same class and the same Make, so the key in the window arguments is
    // what can tell browser from chooser.
    registry.RegisterPage(tMapCategoriesPage::kBrowserKey, &tMapCategoriesPage::Make);
    registry.RegisterPage(tMapCategoriesPage::kChooserKey, &tMapCategoriesPage::Make);
    registry.RegisterPage(tCustomizeWindowPage::kKey, &tCustomizeWindowPage::Make);
    registry.RegisterPage(tDataViewerPage::kKey, &tDataViewerPage::Make);
    // The set of makers is replaced as a whole. Starting from the current set keeps makers that
    // other page groups have registered.
    tPageRegistry::tMakers makers = registry.Makers();
    makers.mapPlaces = &tMapCategoriesPage::MakeChild;
    registry.SetMakers(makers);
}
