/*
 * Hooks the find pages into the program: their layout tables go in by name, Find By also gets a
 * window key, and maker functions let other pages open them. The makers are edited in a local
 * copy, so the four new entries count only once SetMakers hands it back.
 */
#include "pages/find/FindPages.h"

#include "graphics/controls/LayoutTables.h"
#include "pages/exits/HighwayChooser.h"
#include "pages/find/FindByNamePage.h"
#include "pages/find/FindByPage.h"
#include "pages/find/FindResultsPage.h"
#include "windows/registry/PageRegistry.h"

void RegisterFindPages() {
    RegisterLayoutTable("tFindByPage", tFindByPage::LayoutTable());
    RegisterLayoutTable("tFindResultsPage", tFindResultsPage::LayoutTable());
    RegisterLayoutTable("tFindByNamePage", tFindByNamePage::LayoutTable());
    tPageRegistry& registry = PageRegistry();
    registry.RegisterPage(tFindByPage::kKey, &tFindByPage::Make);
    tPageRegistry::tMakers makers = registry.Makers();
    makers.findResults = &tFindResultsPage::Make;
    makers.findBy = &tFindByPage::MakeForCategory;
    makers.findByWaypoints = &tFindByPage::MakeForWaypoints;
    makers.findByName = &tFindByNamePage::MakeForSearch;
    registry.SetMakers(makers);
    RegisterHighwayChooser(&tFindByNamePage::OpenHighwayChooser);
}
