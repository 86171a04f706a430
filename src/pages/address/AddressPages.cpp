/*
 * Makes the address pages known to the window system: five layout tables go in under page names,
 * but just the two search pages get a key and a maker. The Addresses page needs no maker, as the
 * Find Address page constructs it directly with its results.
 */
#include "pages/address/AddressPages.h"

#include "graphics/controls/LayoutTables.h"
#include "pages/address/AddressesPage.h"
#include "pages/address/FindAddressPage.h"
#include "pages/address/FindIntersectionPage.h"
#include "pages/address/IntersectionsPage.h"
#include "pages/address/StreetsFoundPage.h"
#include "windows/registry/PageRegistry.h"

void RegisterAddressPages() {
    RegisterLayoutTable("tFindAddressPage", tFindAddressPage::LayoutTable());
    RegisterLayoutTable("tAddressesPage", tAddressesPage::LayoutTable());
    RegisterLayoutTable("tFindIntersectionPage", tFindIntersectionPage::LayoutTable());
    RegisterLayoutTable("tStreetsFoundPage", tStreetsFoundPage::LayoutTable());
    RegisterLayoutTable("tIntersectionsPage", tIntersectionsPage::LayoutTable());
    PageRegistry().RegisterPage(tFindAddressPage::kKey, &tFindAddressPage::Make);
    PageRegistry().RegisterPage(tFindIntersectionPage::kKey, &tFindIntersectionPage::Make);
}
