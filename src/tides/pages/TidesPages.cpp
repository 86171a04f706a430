/*
 * Registers the layout tables of three pages, the Sun/Moon page under its key, and the openers for
 * tide and current stations.
 */
#include "tides/pages/TidesPages.h"

#include "graphics/controls/LayoutTables.h"
#include "tides/pages/CurrentPage.h"
#include "tides/pages/SunMoonPage.h"
#include "tides/pages/TidePage.h"
#include "windows/registry/PageRegistry.h"

void RegisterTidesPages() {
    RegisterLayoutTable("tSunMoonPage", tSunMoonPage::LayoutTable());
    RegisterLayoutTable("tTidePage", tTidePage::LayoutTable());
    RegisterLayoutTable("tCurrentPage", tCurrentPage::LayoutTable());
    PageRegistry().RegisterPage(tSunMoonPage::kKey, &tSunMoonPage::Make);
    // Starts from the current set so that makers other than the two assigned here keep their
    // values.
    tPageRegistry::tMakers makers = PageRegistry().Makers();
    makers.tideStation = &OpenTidePage;
    makers.currentStation = &OpenCurrentPage;
    PageRegistry().SetMakers(makers);
}
