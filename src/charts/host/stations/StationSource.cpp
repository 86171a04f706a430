/*
 * Prepares a station database in a fixed order: reset, source, open, kind filter, host zone. The
 * first failing step returns its status and leaves the later ones undone.
 */
#include "charts/host/stations/StationSource.h"

#include <cstdlib>

int32_t ZoneHhmmss(int32_t seconds) {
    const int32_t sign = seconds < 0 ? -1 : 1;
    // The sign is taken off first so that the fields divide as positive numbers: -12600 gives 3
    // hours 30 minutes, returned as -33000.
    const int32_t s = std::abs(seconds);
    return sign * ((s / 3600) * 10000 + ((s / 60) % 60) * 100 + s % 60);
}

tChartStatus OpenChartStations(tChartStationDb& db, int32_t handle, bool indexed, int32_t kind,
                               int32_t utcOffset) {
    StationDbInit(db);
    if (indexed) {
        tStationDbList bases;
        int32_t base = 0;
        tChartStatus status = StationDbListOpen(bases, handle);
        if (!ChartFailed(status)) status = StationDbListNext(bases, &base);
        if (ChartFailed(status)) return status;
        StationDbSetSource(db, kStationSourceOwnBase, base);
    } else {
        StationDbSetSource(db, kStationSourceCartridge, 0);
    }
    tChartStatus status = StationDbOpen(db, handle);
    if (ChartFailed(status)) return status;
    status = StationDbSetKind(db, kind);
    if (ChartFailed(status)) return status;
    StationDbSetHostZone(db, ZoneHhmmss(utcOffset));
    return kChartSuccess;
}
