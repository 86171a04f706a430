// Map items cross the links of the lower subsystems as counted handles: the menu actions and
// the navigation state read an item's position and name through the map database, and the
// query broker's marked items reach the map database's list.
#include <gtest/gtest.h>

#include "app/GpsWiring.h"
#include "events/navigation/NavigationLinks.h"
#include "events/pclink/GpsSerialLinks.h"
#include "events/requests/MapPlotterLinks.h"
#include "events/startup/StartupSequenceNavigation.h"
#include "kernel/memory/HandlePool.h"
#include "map/catalogue/MapDatabase.h"
#include "map/search/MapDetailItem.h"
#include "plotter/server/PlotterLinks.h"
#include "support/KernelHarness.h"
#include "windows/actions/MenuActionLinksServices.h"

namespace {

// Registers the object in the handle pool, which fills the local handle. The returned handle is
// the object's one user, the baseline behind the user counts checked in the last test.
tCountedHandle _Handle(const tRefPtr<tObject>& object) {
    tCountedHandle handle;
    HandlePool().CreateHandle(object, &handle);
    return handle;
}

// Takes y before x, the order of tMercatorPoint, so _Point(4000, -7000, "Pier") lies at mY 4000,
// mX -7000.
tCountedHandle _Point(int32_t y, int32_t x, const char* name) {
    tRefPtr<tMapDetailItem> item = MakeRef<tMapDetailItem>(tMapItem::kPoint);
    item->mPosition = tMercatorPoint(y, x);
    item->mName = tString(name);
    return _Handle(tRefPtr<tObject>(item.Get()));
}

class MapItemWiring : public testing::Test {
protected:
    void SetUp() override {
        InstallGpsWiring();
        RegisterPlotterLinks();
    }
    // The links are process-wide, so they are cleared after each test to keep one test's wiring
    // from reaching the next.
    void TearDown() override {
        RegisterMenuActionLinksServices(nullptr);
        RegisterNavigationLinks(nullptr);
        RegisterMapPlotterLinks(nullptr);
        RegisterStartupSequenceNavigation(nullptr);
        RegisterGpsSerialLinks(nullptr);
    }
};

TEST_F(MapItemWiring, TheMenuActionsReadAnItemsPosition) {
    // Starts at a value unlike the item's, so the match below shows that the call wrote it.
    tMercatorPoint position(1, 2);
    EXPECT_TRUE(MenuActionLinksServices().GetItemPosition(_Point(4000, -7000, "Pier"), &position));
    EXPECT_EQ(position, tMercatorPoint(4000, -7000));
    EXPECT_FALSE(MenuActionLinksServices().GetItemPosition(tCountedHandle(), &position));
    // This handle refers to a live object that is no map item, so resolving the handle alone must
    // not count as success.
    EXPECT_FALSE(MenuActionLinksServices().GetItemPosition(
        _Handle(tRefPtr<tObject>(MakeRef<tObject>())), &position));
}

TEST_F(MapItemWiring, NavigationReadsAnItemsNameAndPosition) {
    const tMercatorPoint at(500000, 250000);
    tString name;
    tPosition position;
    ASSERT_TRUE(NavigationLinks().GetMapItem(_Point(at.mY, at.mX, "Pier"), &name, &position));
    EXPECT_TRUE(name == tString("Pier"));
    // The position comes back as a tPosition; converting it to Mercator units again can round,
    // hence the tolerance of 1.
    const tMercatorPoint back(position);
    EXPECT_NEAR(back.mY, at.mY, 1);
    EXPECT_NEAR(back.mX, at.mX, 1);
    EXPECT_FALSE(NavigationLinks().GetMapItem(tCountedHandle(), &name, &position));
}

TEST_F(MapItemWiring, MarkedItemsReachTheMapDatabaseAsOneCountedList) {
    RunInTask([] {
        const tCountedHandle items[] = {_Point(1, 2, "A"), _Point(3, 4, "B")};
        MapPlotterLinks().SetMarkedItems(items, 2);
        tRefArray<tCountedHandle> marked;
        // A wrong count leaves the lambda here, before the two elements are read.
        ASSERT_EQ(MapDatabase().MarkedItems(&marked), 2);
        EXPECT_TRUE(marked[0] == items[0]);
        EXPECT_TRUE(marked[1] == items[1]);
        // The list shares the items' user counts.
        EXPECT_EQ(items[0].Users(), 2);
        MapPlotterLinks().SetMarkedItems(nullptr, 0);
        // Reading again also makes marked let go of the earlier list, which would otherwise keep
        // its share in the items; only the array's own handle is then left, giving 1.
        EXPECT_EQ(MapDatabase().MarkedItems(&marked), 0);
        EXPECT_EQ(items[0].Users(), 1);
    });
}

}  // namespace
