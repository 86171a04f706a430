#include "app/DataSearchWiring.h"

#include "events/generator/MenuActionLinksEvents.h"
#include "events/requests/DataSearchLinks.h"
#include "search/links/DataSearchLinksSearch.h"

void InstallDataSearchWiring() {
    static tDataSearchLinksSearch links;
    RegisterDataSearchLinks(&links);
    SetRoutePointReader(ReadRouteFromTrailPoints);
    RegisterDataSearchMapHooks();
}
