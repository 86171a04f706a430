// Fuzz target of the layer passes: the input is opened as a QV7 map file and made the one map
// of the catalogue (every definition shown); a view taken from the input's first bytes (scale,
// rotation, place) is reset (region selection, block trees, background) and every layer of the
// map's layer table is drawn, then one pick walk runs over all layers, and the object
// information, the line pick, the named search and a nearest search run round a place taken
// from the input. Seeds:
// tests/fuzz/corpus/MapLayers/, maps made by the tests' writer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "MapFileChecks.h"
#include "base/geo/Position.h"
#include "graphics/engine/Graphics.h"
#include "kernel/tasks/KernelMutex.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/catalogue/MapExclusiveSection.h"
#include "map/catalogue/MapListReadGuard.h"
#include "map/file/MapSymbolStore.h"
#include "support/MapFileWriter.h"
#include "support/map/LayeredMap.h"
#include "support/map/MapFileRig.h"

namespace {

constexpr int16_t kView = 1;

struct tFixture {
    tMapFileRig rig;
    tSurfaceHandle surface;
};

tFixture* gFixture = nullptr;

void _Catalogue(const tRefPtr<tQV7Library>& map) {
    tMapExclusiveSection section(MapDatabase().ViewMutexes());
    if (!map) {
        MapDatabase().SetRegions(kView, 0, tRefArray<tMapRegion>());
        MapDatabase().ReplaceMaps(0, tRefArray<tRefPtr<tQV7Library>>());
        MapDatabase().SetCategoryOutputsForTests(tRefArray<tRefArray<uint8_t>>());
        MapDatabase().ScanLayers();
        return;
    }
    auto maps = tRefArray<tRefPtr<tQV7Library>>::Make(1);
    maps[0] = map;
    auto outputs = tRefArray<tRefArray<uint8_t>>::Make(1);
    outputs[0] = tRefArray<uint8_t>::Make(map->DefinitionCount());
    for (int16_t d = 0; d < map->DefinitionCount(); ++d) outputs[0][d] = 3;
    map->SetMapIndex(0);
    MapDatabase().ReplaceMaps(1, maps);
    MapDatabase().ScanLayers();
    MapDatabase().SetCategoryOutputsForTests(outputs);
    tQV7Library::ForgetCachedDefinitions();
}

tMapView _View(const uint8_t* data, size_t size) {
    const auto byte = [&](size_t i) { return i < size ? data[i] : uint8_t{0}; };
    const int32_t span = 2000 << (byte(8) % 8);
    const int32_t north = (byte(9) - 64) * 500;
    const int32_t east = (byte(10) - 64) * 500;
    const int16_t rotation = static_cast<int16_t>(byte(11) % 4 == 0 ? 0 : byte(11) * 3 % 360);
    return tMapView(tMercatorPoint(north, east), tMercatorPoint(north + span, east + span * 3 / 4),
                    tPoint16{180, 240}, rotation,
                    tMercatorPoint(north + span / 2, east + span * 3 / 8), 1.0f, false,
                    tPoint16{});
}

// Keeps the first few items and stops the search at a distance taken from the input.
double _Collect(void* context, const tRefPtr<tMapItem>&) {
    int32_t& left = *static_cast<int32_t*>(context);
    return --left > 0 ? 1000.0 : 0.0;
}

void _Searches(const uint8_t* data, size_t size, const tMapView& view) {
    const auto byte = [&](size_t i) { return i < size ? data[i] : uint8_t{0}; };
    const tMercatorPoint place(view.mOrigin.mY + (byte(12) - 64) * 200,
                               view.mOrigin.mX + (byte(13) - 64) * 200);
    {
        tMapDrawJob info;
        info.mViewIndex = kView;
        info.mView = view;
        info.mUnitsLoaded = 1;
        uint8_t found = 0;
        tCountedHandle item;
        tString name, second, valueText;
        int32_t kind = 0;
        int32_t value = 0;
        tMutexLock lock(*MapDatabase().ViewMutexes()[kView]);
        info.GetObjectInfoAt(place, tPoint16{0, 0}, 8, 8, &found, &item, &name, &second,
                             &valueText, &kind, &value);
    }
    tMapListReadGuard read;
    tMapDrawJob pick;
    uint8_t found = 0;
    int16_t index = -1;
    int32_t count = 0;
    tRefArray<int32_t> values;
    pick.PickAt(place, 200 * (byte(14) % 16), &found, &index, &count, &values);
    tMapDrawJob named;
    tCountedHandle item;
    named.FindNamedNear(place, tString("Springfield"), &found, &item);
    tMapDrawJob nearest;
    int32_t left = 20;
    nearest.FindNearestByNames(tPosition(place), place, tString("Towns"), tString(),
                               tString(), byte(15) % 2, &_Collect, &left, 1 + byte(15) % 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int runs = 0;
    if (!gFixture) {
        gFixture = new tFixture;
        Graphics().CreateSurface(tScreenSize{180, 240}, false, kSurfaceWindow, &gFixture->surface);
    }
    tFixture& f = *gFixture;
    tRefPtr<tQV7Library> map = f.rig.OpenScratch(FuzzMapFile(data, size));
    f.rig.mLibraries.clear();
    if (map && map->IsUsable()) {
        _Catalogue(map);
        tMapDataChoice choice;
        choice.landGray = size % 2 == 0;
        {
            tMapExclusiveSection section(MapDatabase().ViewMutexes());
            MapDatabase().SetDataChoice(kView, choice);
        }
        tMapDrawJob job;
        job.mViewIndex = kView;
        job.mView = _View(data, size);
        job.mContext.AttachSurface(f.surface);
        job.ResetView();
        for (int16_t row = 0; row < MapDatabase().LayerCount(); ++row) {
            job.mLayer = static_cast<int16_t>(MapDatabase().LayerAt(row).mLayer);
            job.DrawLayer();
        }
        tMapDrawJob pick;
        pick.mViewIndex = kView;
        pick.mView = job.mView;
        pick.mSearchMode = 1;
        pick.mPassCounter = 255;
        pick.mPickPoint = tPoint16{90, 120};
        pick.RunLayerPass();
        _Searches(data, size, job.mView);
        _Catalogue(tRefPtr<tQV7Library>());
    }
    if (++runs % 1000 == 0) MapSymbolStore().Reset();
    return 0;
}

// The seeds: the sample map of two versions and small layered maps.
void FuzzWriteSeeds(const std::string& folder) {
    FuzzWriteSeed(folder, "sample-v6.qv7", WriteMapFile(SampleMapSpec(6)));
    FuzzWriteSeed(folder, "layered-small.qv7", WriteMapFile(LayeredMapSpec(40, 12, 4, 2)));
    FuzzWriteSeed(folder, "layered-cells.qv7", WriteMapFile(LayeredMapSpec(20, 20, 2, 5)));
}
