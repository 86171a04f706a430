// The menu actions offer Find Streets (item 2037) only while the street-name index holds names:
// the application's menu services answer the count from DataSearch's merged index.
#include <gtest/gtest.h>

#include "app/DataSearchWiring.h"
#include "app/GpsWiring.h"
#include "map/catalogue/MapDatabase.h"
#include "map/search/MapSearchHooks.h"
#include "support/MapFileWriter.h"
#include "support/map/MapFileRig.h"
#include "windows/actions/MenuActionLinksServices.h"

TEST(StreetIndexMenu, TheStreetNameCountOfTheMenuServicesFollowsTheOpenMaps) {
    InstallGpsWiring();
    InstallDataSearchWiring();
    tMapFileRig rig;
    MapDatabase().ReplaceMaps(0, tRefArray<tRefPtr<tQV7Library>>());
    // No map: the item is greyed.
    EXPECT_EQ(MenuActionLinksServices().CountIndexA(), 0);

    // One card map holding a street name: the item is offered.
    tRefArray<tRefPtr<tQV7Library>> maps = tRefArray<tRefPtr<tQV7Library>>::Make(1);
    maps[0] = rig.Open(WriteMapFile(SampleMapSpec(6)));
    MapDatabase().ReplaceMaps(1, maps);
    EXPECT_EQ(MenuActionLinksServices().CountIndexA(), 1);

    // A map of format 2 takes no part.
    maps[0] = rig.Open(WriteMapFile(SampleMapSpec(2)));
    MapDatabase().ReplaceMaps(1, maps);
    EXPECT_EQ(MenuActionLinksServices().CountIndexA(), 0);

    MapDatabase().ReplaceMaps(0, tRefArray<tRefPtr<tQV7Library>>());
    RegisterMenuActionLinksServices(nullptr);
    SetMapSearchHooks(nullptr);
}
