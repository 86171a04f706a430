// The user-data file of a full store (1000 waypoints, 100 routes of 100 points, 1000 icons and
// trails filling the rest of the store): writing it, and loading its waypoints and icons back
// into the same store, where every one is found already stored: 1000 linear searches over 1000
// waypoints (goal: under 2 s). Routes and trails cannot load into a store whose route and
// trail slots are all used.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "search/userdata/UserDataFormat.h"
#include "search/userdata/UserDataStore.h"
#include "search/userdata/UserDataTransfer.h"
#include "storage/store/DataStorage.h"
#include "storage/store/DataStore.h"
#include "storage/userdata/TrailStore.h"
#include "storage/userdata/WaypointStore.h"
#include "support/store/VectorStream.h"

namespace {

// Times writing and reading back the user-data file on one large store kept in memory. The
// constructor of tFullStore fills it through the waypoint and trail stores, and Full() shares the
// one instance between both benchmarks, so its contents must stay the same from one to the other.
// Saving writes all sections to a memory stream; loading first makes such a file off the clock,
// then reads part of it back into the store it came from.
struct tFullStore {
    tFullStore() {
        // The log must be given its memory before StartUp, which runs the store on it.
        log.UseMemory(&image);
        ConnectStoreSaving(store);
        store.StartUp();
        for (int32_t i = 0; i < 1000; ++i) {
            tWaypoint w;
            w.mName = tString(("WPT" + std::to_string(i)).c_str());
            w.mComment = tString("Note");
            w.mPosition = {i * 1000, -i * 500};
            w.mSymbol = i % 50;
            uint16_t slot = 0;
            waypoints.CreateWaypoint(w, &slot);
            uint16_t position = 0;
            waypoints.CreateIcon({{i, -i}, i % 20}, &position, true);
        }
        for (int32_t r = 0; r < 100; ++r) {
            uint16_t route = 0;
            waypoints.CreateRoute(&route);
            waypoints.RenameRoute(static_cast<int16_t>(route),
                                  tString(("Route " + std::to_string(r)).c_str()));
            // The sum wraps at 1000 to stay within the number of waypoints made above: route 3,
            // point 95 gives 111 + 1045 = 1156, so 156. As 11 and 1000 share no factor, the 100
            // points of a route all differ.
            for (int16_t k = 0; k < 100; ++k)
                waypoints.InsertRouteWaypoint(static_cast<int16_t>(route), k,
                                              static_cast<int16_t>((r * 37 + k * 11) % 1000));
            waypoints.SaveRoute(static_cast<int16_t>(route));
        }
        for (int32_t t = 0; t < 100; ++t) {
            uint16_t trail = 0;
            if (trails.CreateTrail(&trail) != 0) break;
            const auto slot = static_cast<int16_t>(trail);
            trails.RenameTrail(slot, tString(("Trail " + std::to_string(t)).c_str()));
            trails.SetTrailMaxPoints(slot, 10000);
            tTrailPoints points;
            points.SetCount(1000);
            for (int16_t i = 0; i < 1000; ++i) {
                points.Points()[i] = {t * 100000 + i * 13, i * 7};
                points.SetPointFlag(i, i != 0);
            }
            bool full = false;
            // Up to ten batches of 1000 points reach the trail's maximum of 10000. A failed append
            // stops the batches, but the trail is still saved with what it holds before the outer
            // loop ends.
            for (int32_t part = 0; part < 10 && !full; ++part)
                full = trails.AppendTrailPoint(slot, points) != 0;
            trails.SaveTrail(slot);
            if (full || store.IsStoreFull()) break;
        }
    }
    tUserDataStore UserData() { return {waypoints, trails}; }

    // Members are built in this order and destroyed in reverse: the log uses image, the store is
    // built on the log, and the waypoint and trail stores on the store.
    std::vector<uint8_t> image;
    tFlashLog log;
    tDataStore store{log};
    tWaypointStore waypoints{store};
    tTrailStore trails{store};
};

// Built on the first call and never deleted. Both benchmarks call it ahead of their timed loop, so
// filling the store is not measured.
tFullStore& Full() {
    static tFullStore* full = new tFullStore;
    return *full;
}

void BM_SaveFullStore(benchmark::State& state) {
    tFullStore& full = Full();
    for (auto _ : state) {
        tVectorStream stream{1 << 20};
        WriteUserDataFile(full.UserData(), kUserDataAllSections, stream, kNoMailbox);
        benchmark::DoNotOptimize(stream.WritePosition());
    }
}
BENCHMARK(BM_SaveFullStore)->Unit(benchmark::kMillisecond);

void BM_LoadFullStoreIntoItself(benchmark::State& state) {
    tFullStore& full = Full();
    tVectorStream stream{1 << 20};
    WriteUserDataFile(full.UserData(), kUserDataAllSections, stream, kNoMailbox);
    const std::vector<uint8_t> file = stream.Written();
    for (auto _ : state) {
        const int32_t result =
            ReadUserDataBytes(full.UserData(), false, kUserDataWaypoints | kUserDataIcons,
                              file.data(), static_cast<int32_t>(file.size()), kNoMailbox);
        if (result != kUserDataOk) state.SkipWithError("the load failed");
    }
}
// Fixes the run at one pass instead of letting the library choose the count, as a load may take
// seconds.
BENCHMARK(BM_LoadFullStoreIntoItself)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
