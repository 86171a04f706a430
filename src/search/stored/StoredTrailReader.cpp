/*
 * Copies a stored trail into one vector, asking for at most kMaxPoints points at a time and
 * continuing from wherever the last part ended.
 */
#include "search/stored/StoredTrailReader.h"

#include <algorithm>

#include "storage/store/DataStorageClient.h"

std::vector<tStoredTrailPoint> ReadStoredTrail(int16_t trail) {
    std::vector<tStoredTrailPoint> points;
    tDataStorageClient store;
    uint16_t count = 0;
    if (store.GetTrailPointCount(trail, &count) != 0) return points;
    points.reserve(count);
    // The store answers reads of more than kMaxPoints points with failure.
    for (int32_t first = 0; first < count;) {
        const int32_t wanted = std::min<int32_t>(tTrailPoints::kMaxPoints, count - first);
        tTrailPoints part;
        // An empty part has to stop the loop as well, because first would not advance and the same
        // read would repeat forever.
        if (store.ReadTrailPoints(trail, static_cast<int16_t>(first), static_cast<int16_t>(wanted),
                                  &part) != 0 ||
            part.Count() <= 0)
            break;
        for (int16_t i = 0; i < part.Count(); ++i)
            points.push_back({part.Points()[i], part.GetPointFlag(i)});
        // Advances by the points received, not those wanted, so a short part leaves no gap.
        first += part.Count();
    }
    return points;
}
