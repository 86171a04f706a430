/*
 * Registers the Select Point layout and adds its maker to a copy of the current set, keeping the
 * other makers.
 */
#include "pages/points/PointPages.h"

#include "graphics/controls/LayoutTables.h"
#include "pages/points/SelectPointPage.h"
#include "windows/registry/PageRegistry.h"

void RegisterPointPages() {
    RegisterLayoutTable("tSelectPointPage", tSelectPointPage::LayoutTable());
    tPageRegistry::tMakers makers = PageRegistry().Makers();
    makers.selectPoint = &tSelectPointPage::Make;
    PageRegistry().SetMakers(makers);
}
