/*
 * Finds the highway that a pick near a point hits, and the exit of a named highway that is nearest
 * to a position or next to that one in exit order. The first search matches the numbers of the
 * picked line against the slots of its map's highway records. The second looks the name up in each
 * map, scans the highway's exits for the smallest squared distance and estimates the highway's
 * direction from the exits around the winner. The best distance carries over from map to map, so a
 * later map changes the answer only with a nearer exit.
 */
#include "search/exits/NextExit.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "kernel/memory/RefPtr.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/catalogue/MapListReadGuard.h"
#include "search/exits/ExitRecords.h"
#include "search/indexes/IndexEntryReaders.h"
#include "search/indexes/IndexMapList.h"
#include "search/indexes/NameIndexes.h"
#include "search/stored/StoredQuerySettings.h"

namespace {

constexpr int32_t kHighwayPickRadius = 240000;
constexpr int32_t kDirectionReach = 5;
constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

void _FetchHighway(void* cursor, int32_t entry, tStreetName* out) {
    FetchHighwayEntry(cursor, entry, out);
}

// Opens a cursor on map m when it takes part in the highway index and has highways.
bool _OpenHighways(int16_t m, tIndexCursor* cursor) {
    const tRefPtr<tQV7Library> map = IndexMapAt(m);
    return map && TakesPart(tIndexKind::kHighways, *map) && cursor->Open(m, map) &&
           HighwayCount(*cursor) > 0;
}

// The highway entry that holds the key exactly, or -1.
int32_t _FindHighway(tIndexCursor& cursor, const tStreetName& key) {
    const int32_t count = HighwayCount(cursor);
    int32_t low = -1, high = -1;
    tStreetName lowName, highName;
    LocateStreetName(key, count, false, &cursor, _FetchHighway, &low, &lowName, &high, &highName);
    // Two different indexes mean that the key falls between two entries. The comparison then
    // confirms that the single entry really holds the key.
    if (low != high || low < 0 || low >= count) return -1;
    return lowName.Compare(key) == 0 ? low : -1;
}

// The angle runs clockwise from north, which is why easting comes first in atan2. A step due east
// gives π/2; one due west gives -π/2, which becomes 3π/2.
double _Angle(double easting, double northing) {
    if (easting == 0.0 && northing == 0.0) return 0.0;
    double a = std::atan2(easting, northing);
    if (a < 0.0) a += kTwoPi;
    return a;
}

// Works for angles several turns away: 3.5π goes to 1.5π and then to -0.5π.
double _IntoHalfTurn(double a) {
    while (a > kPi) a -= kTwoPi;
    while (a < -kPi) a += kTwoPi;
    return a;
}

}  // namespace

// The steps add up to the last point minus the first, so the points between them do not change the
// angle. The points (0,0), (10,0) and (10,10) give a mean step of (5,5) and so π/4. Passing the
// points in reverse order turns the result by half a turn.
double HighwayDirection(const tMercatorPoint* points, int32_t count) {
    if (count < 2) return 0.0;
    double north = 0.0, east = 0.0;
    for (int32_t i = 1; i < count; ++i) {
        north += double(points[i].mY) - double(points[i - 1].mY);
        east += double(points[i].mX) - double(points[i - 1].mX);
    }
    return _Angle(east / (count - 1), north / (count - 1));
}

int32_t FindHighwayAtPoint(const tMercatorPoint& point, tStreetName* highway) {
    highway->Clear();
    tRefPtr<tMapDrawJob> job = MakeRef<tMapDrawJob>();
    if (!job) return kNextExitNoHighway;
    job->mLanguage = StoredQuerySettings().Language();
    // Entered before the pick, because the map index it returns is used to open the cursor. The
    // cursor is declared later and is therefore closed before the section ends.
    tMapListReadGuard section;
    uint8_t found = 0;
    int16_t index = -1;
    int32_t count = 0;
    tRefArray<int32_t> numbers;
    job->PickAt(point, kHighwayPickRadius, &found, &index, &count, &numbers);
    if (!found) return kNextExitNoHighway;
    tIndexCursor cursor;
    if (!_OpenHighways(index, &cursor)) return kNextExitNoHighway;
    const int32_t highways = HighwayCount(cursor);
    // Keeps the loop inside the array when the reported count is larger than the array.
    count = std::min(count, numbers.Count());
    for (int32_t k = 0; k < count; ++k) {
        const int32_t a = numbers[k];
        // Slots count from 1, so other numbers name no street and would give a negative entry
        // below.
        if (a <= 0) continue;
        // Highway records sort by name and not by slot, so each one has to be looked at.
        for (int32_t h = 0; h < highways; ++h) {
            tHighwayRecord record;
            if (!ReadHighwayRecord(cursor, h, &record)) continue;
            if (record.mSlot != static_cast<uint32_t>(a)) continue;
            FetchStreetNameEntry(&cursor, a - 1, highway);
            return kNextExitFound;
        }
    }
    return kNextExitNoHighway;
}

int32_t FindNextExit(const tMercatorPoint& position, uint8_t useDirection, double heading,
                     const tStreetName& key, tExitKey* exit, tString* numberText,
                     tString* secondText, tString* mileText, uint8_t* behind) {
    tMapListReadGuard section;
    double best = 3.4028235e38;
    int32_t result = kNextExitNoHighway;
    const int16_t maps = IndexMapCount();
    for (int16_t m = 0; m < maps; ++m) {
        tIndexCursor cursor;
        if (!_OpenHighways(m, &cursor)) continue;
        const int32_t f = _FindHighway(cursor, key);
        if (f < 0) continue;
        // Raised only from the starting value, so that an exit found in an earlier map is not
        // downgraded.
        if (result == kNextExitNoHighway) result = kNextExitUnreadable;
        tHighwayRecord highway;
        if (!ReadHighwayRecord(cursor, f, &highway)) continue;
        int32_t n = -1;
        tMercatorPoint nearest;
        for (int32_t j = 0; j < highway.mExitCount; ++j) {
            tExitRecord record;
            if (!ReadExit(cursor, highway, j, &record)) continue;
            const double dy = double(record.mPosition.mY) - position.mY;
            const double dx = double(record.mPosition.mX) - position.mX;
            const double distance = dy * dy + dx * dx;
            // The strict comparison keeps the earlier exit, and the earlier map, when two
            // distances are equal.
            if (distance < best) {
                best = distance;
                n = j;
                nearest = record.mPosition;
            }
        }
        if (n < 0) continue;  // this map does not hold the nearest exit

        const int32_t last = highway.mExitCount - 1;
        std::vector<tMercatorPoint> around;
        // Takes up to 11 exits, fewer near the ends: for exit 2 of 20 the range is 0 to 7.
        // Unreadable exits are left out, and with fewer than two positions the direction is 0.
        for (int32_t j = std::max(0, n - kDirectionReach); j <= std::min(last, n + kDirectionReach);
             ++j) {
            tExitRecord record;
            if (ReadExit(cursor, highway, j, &record)) around.push_back(record.mPosition);
        }
        const double d = HighwayDirection(around.data(), static_cast<int32_t>(around.size()));
        const double b = _Angle(double(nearest.mX) - position.mX, double(nearest.mY) - position.mY);
        const double u = _IntoHalfTurn(d - heading);
        // Both angles come from _Angle, so the difference needs at most one turn of correction.
        // With d = 0.1 and b = 6.2, w is -6.1 and size about 0.18.
        double w = d - b;
        if (w > kPi) w -= kTwoPi;
        const double size = w < -kPi ? std::fabs(w + kTwoPi) : std::fabs(w);
        uint8_t back = 0;
        int32_t chosen = n;
        if (useDirection) {
            // A small u means travel towards higher exit numbers, and a small size means that the
            // nearest exit lies on that higher side. Going up, an exit with a large size is
            // already behind, so the next one is taken; going down, an exit with a small size is
            // behind, so the previous one is taken. With d = 0, heading = 3.1 and b = 0, back is
            // set and n - 1 is chosen. At either end of the highway the nearest exit itself stays
            // chosen.
            if (std::fabs(u) < kPi / 2) {
                if (size >= kPi / 2) chosen = std::min(n + 1, last);
            } else {
                back = 1;
                if (size < kPi / 2) chosen = std::max(n - 1, 0);
            }
        }
        tExitRecord record;
        if (!ReadExit(cursor, highway, chosen, &record)) continue;
        *exit = tExitKey{m, f, chosen};
        *numberText = record.mNumberText;
        *secondText = record.mSecondText;
        *mileText = MileText(record.mMile);
        *behind = back;
        result = kNextExitFound;
    }
    return result;
}
