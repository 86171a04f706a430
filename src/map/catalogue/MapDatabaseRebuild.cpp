// The Database task's changes of the catalogue: the rebuild after a rescan request or a
// storage notice, the category change, the servers it watches, and the chart requests it
// answers for the client.
#include "events/generator/EventGeneratorClient.h"
#include "graphics/pictures/BuiltinPictures.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/servers/ServerRegistry.h"
#include "map/catalogue/MapChangeNotice.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapExclusiveSection.h"
#include "map/catalogue/MapListReadGuard.h"
#include "map/charts/ChartHostLinks.h"
#include "map/search/MapSearchHooks.h"
#include "storage/flash/FlashClient.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

// The event that tells the pages the map set changed.
constexpr int32_t kMapsChangedEvent = 35;
constexpr int32_t kMapIconSymbolSet = 2;
constexpr int16_t kStorageStatusKey = 0;
constexpr int32_t kWatchedServers[] = {kPlotterId, kFlashId, kGraphicsId};

}  // namespace

void tMapDatabase::Rescan() {
    NotifyMapChange(tMapChangeNotice::kAboutToChange);
    CancelQueuedJobs();
    CancelAllSearches();
    {
        tMapExclusiveSection section(mViewMutexes);
        for (int16_t view = 0; view < kViews; ++view) {
            mRegionCounts[view] = 0;
            mRegions[view] = tRefArray<tMapRegion>();
            mKeptWindows[view] = 0;
            mViewReset[view] = 0;
        }
        ScanMaps();
        // The definition cache is keyed by map index, which the scan may have given to
        // another map.
        tQV7Library::ForgetCachedDefinitions();
        ScanLayers();
        ScanCategories();
        ChartHostLinks().Start();
    }
    tGroupManagerClient().PostReopenGroup();
    tEventGeneratorClient().PostEventAsync(kMapsChangedEvent);
    NotifyMapChange(tMapChangeNotice::kChanged);
}

void tMapDatabase::CategoriesChanged() {
    CancelQueuedJobs();
    CancelAllSearches();
    {
        tMapExclusiveSection section(mViewMutexes);
        ScanCategories();
    }
    tGroupManagerClient().PostRefreshDisplay();
}

void tMapDatabase::OnServerLocated(int32_t serverId) {
    if (serverId == kGraphicsId) {
        StoreMapIcons(kMapIconSymbolSet);
    } else if (serverId == kFlashId) {
        tFlashClient().AddStatusListener(kStorageStatusKey, DrawerAddress());
    }
}

void tMapDatabase::WatchServers() {
    const tMailboxAddress drawer = DrawerAddress();
    for (int32_t id : kWatchedServers) LookupServer(id, &drawer);
}

int32_t tMapDatabase::QueryChartAt(const tMercatorPoint& point, double metresPerPixel,
                                   double threshold, int32_t step, uint8_t* found, double* answer) {
    tMapListReadGuard read;
    *answer = 0.0;
    *found = ChartHostLinks().QueryAt(point, metresPerPixel, threshold, step, answer) ? 1 : 0;
    if (*found == 0) *answer = 0.0;
    return kOk;
}

int32_t tMapDatabase::GetChartStationInfo(const tCountedHandle& item, tStationInfo* info) {
    const tCountedHandle copy = item;
    return ChartHostLinks().GetStationInfo(copy, info) ? kOk : 1;
}

int32_t tMapDatabase::GetChartPointObjects(const tCountedHandle& item, tObjectInfo* info) {
    const tCountedHandle copy = item;
    return ChartHostLinks().GetPointObjects(copy, info) ? kOk : 1;
}
