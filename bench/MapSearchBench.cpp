// Picks and searches of map data: the object information at the centre of the dense map's
// window (every region and layer walked in search mode), and a nearest search by definition
// names over 50 000 matching points whose collector keeps the 20 nearest. Goals: the object
// information under 5 ms, the nearest search under 20 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "base/geo/Position.h"
#include "kernel/tasks/KernelLock.h"
#include "kernel/tasks/KernelMutex.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/catalogue/MapExclusiveSection.h"
#include "map/catalogue/MapListReadGuard.h"
#include "map/search/MapDetailItem.h"
#include "support/MapFileWriter.h"
#include "support/map/DenseCatalogue.h"
#include "support/map/MapFileRig.h"

namespace {

// One index chooses the catalogue's view, the job's view and the mutex locked for the pick, so the
// three stay in step.
constexpr int16_t kView = 1;
constexpr double kHuge = 1000000.0;

void BM_ObjectInfoAtDenseCentre(benchmark::State& state) {
    SetKernelLockActive(true);
    tDenseCatalogue catalogue(kView);
    // No return is needed: after SkipWithError the benchmark loop does not run its body.
    if (!catalogue.Ready()) state.SkipWithError("the map failed");
    tMapDrawJob job;
    job.mViewIndex = kView;
    // The last point before the scale is the middle of the window (12000 = 24000 / 2, 9000 = 18000
    // / 2), and the pick in the loop asks for that same point.
    job.mView = tMapView(tMercatorPoint(0, 0), tMercatorPoint(24000, 18000), tPoint16{191, 291}, 0,
                         tMercatorPoint(12000, 9000), 1.0f, false, tPoint16{});
    job.mUnitsLoaded = 1;
    job.ResetView();
    for (auto _ : state) {
        uint8_t found = 0;
        tCountedHandle item;
        tString name, second, valueText;
        int32_t kind = 0;
        int32_t value = 0;
        // Taken and released in each iteration, so the cost of the lock is part of the measured
        // time.
        tMutexLock lock(*MapDatabase().ViewMutexes()[kView]);
        job.GetObjectInfoAt(tMercatorPoint(12000, 9000), tPoint16{0, 0}, 8, 8, &found, &item, &name,
                            &second, &valueText, &kind, &value);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ObjectInfoAtDenseCentre)->Unit(benchmark::kMillisecond);

// 50 000 points of one definition on a 50 × 50 grid of cells (20 points a cell) round the
// centre.
constexpr int32_t kCells = 50;
constexpr int32_t kPerCell = 20;
// The grid is 50 × 400 = 20 000 m on a side.
constexpr int32_t kCellSide = 400;  // metres

// Builds a map file with one region and one definition, starting from the sample map and replacing
// its definitions and regions. The grid is laid symmetrically round the centre passed in, so a
// search from there meets points on all sides.
tMapFileSpec _PointMap(const tMercatorPoint& centre) {
    tPointStyleSpec style;
    style.mFeatureTag = 0x0001 | 0x0010;
    style.mTag = 0x0004 | 0x0008;
    tPointBandSpec band;
    band.mTag = 0x01 | 0x02 | 0x04 | 0x08;
    band.upperLimit = kHuge;
    band.pass = 255;
    band.record.mTag = 0x04;
    style.bands.push_back(band);
    style.geometryStyle.mFeatureTag = 0x01;
    style.geometryStyle.mTag = 0x10;
    style.geometryStyle.valueWord = 1;
    tDefinitionSpec d;
    d.type = 1;
    d.name = "Fuel";
    d.upperLimit = kHuge;
    // The same layer number stands in the region's layer table below; change the two together.
    d.layer = 300;
    d.lowestLayer = 300;
    d.flags = 0x02;
    d.point = style;

    const int32_t side = kCells * kCellSide;
    // Half the side is 10 000 m, or 25 cells, so the centre falls on the corner where cells 24 and
    // 25 meet in both directions.
    const tSpecPoint first{centre.mX - side / 2, centre.mY - side / 2};
    tMapIndexEntrySpec region;
    region.level = 1;
    region.firstCorner = first;
    region.secondCorner = {first.x + side, first.y + side};
    region.name = "Points";
    region.layerTables = {tLayerTableSpec{kHuge, kHuge, 0.0, 0.0, {{300, 1}}}};
    region.grid.origin = first;
    region.grid.cellSize = {kCellSide, kCellSide};
    region.grid.columns = kCells;
    region.grid.rows = kCells;
    // Cells are appended row by row, so the cell at row 2, column 3 is number 2 × 50 + 3 = 103 in
    // the list.
    for (int32_t row = 0; row < kCells; ++row) {
        for (int32_t column = 0; column < kCells; ++column) {
            tMapBytes data;
            for (int32_t i = 0; i < kPerCell; ++i) {
                tPointStyleSpec record = style;
                record.label = "Station";
                record.format = style.geometryStyle.mFeatureTag | kWriterLoaded;
                // The offsets keep each point inside its own cell: the last one, i = 19, lies at
                // 10 + 19 × 19 = 371 across and 10 + 133 = 143 up, both below 400. A larger
                // kPerCell would need a smaller step across.
                record.geometry.points = {{first.x + column * kCellSide + 10 + i * 19,
                                           first.y + row * kCellSide + 10 + (i * 7) % 380}};
                WriteFeatureRecord(data, record, style.mFeatureTag);
            }
            tEntrySpec entry;
            // An index into the file's definitions, which hold only "Fuel".
            entry.definition = 0;
            entry.data = data.mBytes;
            region.grid.cells.push_back({entry});
        }
    }
    tMapFileSpec spec = SampleMapSpec(6);
    spec.notices.clear();
    spec.definitions = {DefinitionResource(d, 6)};
    spec.categories.clear();
    spec.regions = {region};
    // The map takes the corners of its only region, so the bounds in the file match the grid.
    spec.firstCorner = region.firstCorner;
    spec.secondCorner = region.secondCorner;
    return spec;
}

// Keeps the 20 nearest points; once it has them, their farthest distance is the limit.
struct tNearest {
    tPosition centre;
    // The front is the farthest distance kept, which is the one to give up when a nearer point
    // arrives.
    std::vector<double> distances;  // a max-heap
    // The search calls this for each item it finds and gets back the distance limit. With 20 kept
    // and 3.0 the farthest, an item at 2.5 makes pop_heap move 3.0 to the back, where 2.5
    // overwrites it before push_heap restores the order; the new front is returned. An item at
    // exactly 3.0 is left out.
    static double Collect(void* context, const tRefPtr<tMapItem>& item) {
        tNearest& self = *static_cast<tNearest*>(context);
        // The cast is unchecked, so the search must hand over detail items only.
        const auto* detail = static_cast<const tMapDetailItem*>(item.Get());
        const double d = self.centre.ApproxDistanceNm(tPosition(detail->mPosition));
        if (self.distances.size() < 20) {
            self.distances.push_back(d);
            std::push_heap(self.distances.begin(), self.distances.end());
        } else if (d < self.distances.front()) {
            std::pop_heap(self.distances.begin(), self.distances.end());
            self.distances.back() = d;
            std::push_heap(self.distances.begin(), self.distances.end());
        }
        // Until 20 are held the limit is far beyond any distance on Earth in nautical miles (about
        // 10 800), so it shuts nothing out. The size is read after the insertion, so the 20th
        // point already brings the real limit.
        return self.distances.size() < 20 ? 100000.0 : self.distances.front();
    }
};

void BM_NearestTwentyOfFiftyThousand(benchmark::State& state) {
    SetKernelLockActive(true);
    const tPosition centre(0.7, -1.2);
    const tMercatorPoint c(centre);
    tMapFileRig rig;
    tRefPtr<tQV7Library> map = rig.Open(WriteMapFile(_PointMap(c)));
    if (!map || !map->IsUsable()) {
        state.SkipWithError("the map failed");
        return;
    }
    // The index equals the map's place in the list given to ReplaceMaps below.
    map->SetMapIndex(0);
    {
        auto maps = tRefArray<tRefPtr<tQV7Library>>::Make(1);
        maps[0] = map;
        auto outputs = tRefArray<tRefArray<uint8_t>>::Make(1);
        // One row for each map, with one byte for each of its definitions, so the row's length
        // must follow DefinitionCount.
        outputs[0] = tRefArray<uint8_t>::Make(map->DefinitionCount());
        for (int16_t d = 0; d < map->DefinitionCount(); ++d) outputs[0][d] = 3;
        // Held while the map list, the layers and the outputs are exchanged, and released at the
        // end of this block, before the loop takes its read guard.
        tMapExclusiveSection section(MapDatabase().ViewMutexes());
        MapDatabase().ReplaceMaps(1, maps);
        MapDatabase().ScanLayers();
        MapDatabase().SetCategoryOutputsForTests(outputs);
        tQV7Library::ForgetCachedDefinitions();
    }
    for (auto _ : state) {
        // A new collector for each search: with the 20 distances of the previous round still in
        // it, the search would start with a tight limit and do less work.
        tNearest nearest{centre, {}};
        tMapDrawJob job;
        tMapListReadGuard read;
        job.FindNearestByNames(centre, c, tString("Fuel"), tString(), tString(), 0,
                               &tNearest::Collect, &nearest, 1000);
        benchmark::DoNotOptimize(nearest.distances.data());
    }
    // The database outlives this function, so the map is taken out of it before the local rig is
    // destroyed.
    tMapExclusiveSection section(MapDatabase().ViewMutexes());
    MapDatabase().ReplaceMaps(0, tRefArray<tRefPtr<tQV7Library>>());
    MapDatabase().SetCategoryOutputsForTests(tRefArray<tRefArray<uint8_t>>());
}
BENCHMARK(BM_NearestTwentyOfFiftyThousand)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
