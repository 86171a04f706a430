/*
 * Hands the layout tables of the two chart pages and their Open functions to the registries.
 */
#include "pages/charts/ChartPages.h"

#include "graphics/controls/LayoutTables.h"
#include "pages/charts/ObjectInfoPage.h"
#include "pages/charts/PortInfoPage.h"
#include "windows/registry/PageRegistry.h"

void RegisterChartPages() {
    RegisterLayoutTable("tPortInfoPage", tPortInfoPage::LayoutTable());
    RegisterLayoutTable("tObjectInfoPage", tObjectInfoPage::LayoutTable());
    // Changed as a copy and set back whole, so the other makers stay as they were.
    tPageRegistry::tMakers makers = PageRegistry().Makers();
    makers.portInfo = &tPortInfoPage::Open;
    makers.objectInfo = &tObjectInfoPage::Open;
    PageRegistry().SetMakers(makers);
}
