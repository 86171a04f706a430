#include "tides/pages/TidesPages.h"

#include "tides/pages/SunMoonPage.h"
#include "tides/pages/TidePage.h"
#include "windows/registry/PageRegistry.h"

void RegisterTidesPages() {
    PageRegistry().RegisterPage(tSunMoonPage::kKey, &tSunMoonPage::Make);
    tPageRegistry::tMakers makers = PageRegistry().Makers();
    makers.tideStation = &OpenTidePage;
    PageRegistry().SetMakers(makers);
}
