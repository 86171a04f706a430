/*
 * Decodes user data section by section and merges the selected sections into the store. Read runs
 * the same _Pass twice over the same input, and mMerge decides whether the section methods only
 * decode or also store. The sections carry no marks of their own, so they must be decoded in their
 * fixed order, and the first result other than kUserDataOk ends the pass. Waypoints, both loose
 * and in routes, go through _StoreWaypoint, which reuses a stored match.
 */
#include "search/userdata/UserDataReader.h"

#include "kernel/tasks/Scheduler.h"
#include "search/userdata/UserDataDuplicates.h"
#include "storage/userdata/TrailStore.h"
#include "storage/userdata/WaypointStore.h"

namespace {

int16_t _S(int32_t value) { return static_cast<int16_t>(value); }

// The fewest bytes of a record in either form: a stored count below this per record cannot be
// in the data.
constexpr int32_t kMinWaypointBytes = 2 * 4 + 4 + 4 + 4 + 4 + 4 + 2;
// An empty name still takes its 4-byte length; the waypoint count takes 2 bytes and the reversed
// flag 1.
constexpr int32_t kMinRouteBytes = 4 + 2 + 1;
constexpr int32_t kIconBytes = 12;
// Name length, visible flag, point count and maximum, for a trail without a name or points: 9
// bytes.
constexpr int32_t kMinTrailBytes = 4 + 1 + 2 + 2;

}  // namespace

// The first pass decodes unselected sections too, so damage in a section nobody asked for also
// refuses the data.
int32_t tUserDataReader::Read(uint16_t sections) {
    mSections = sections;
    mMerge = false;
    const int32_t checked = _Pass();
    if (checked != kUserDataOk) return checked;
    // The second pass has to start at the version again. Nothing is merged yet, so a failed rewind
    // can still be reported as damaged data.
    if (!mDecoder.Input().Rewind()) return kUserDataDamaged;
    mMerge = true;
    return _Pass();
}

int32_t tUserDataReader::_Pass() {
    uint16_t version = 0;
    uint16_t reserved = 0;
    if (!mDecoder.UInt16(&version) || version != kUserDataVersion) return kUserDataDamaged;
    // The reserved value is read only to move past it; its content is not checked.
    if (!mDecoder.UInt16(&reserved)) return kUserDataDamaged;
    int32_t result = _Waypoints();
    if (result == kUserDataOk) result = _Routes();
    if (result == kUserDataOk) result = _Icons();
    if (result == kUserDataOk) result = _Trails();
    return result;
}

bool tUserDataReader::_StoreWaypoint(const tWaypoint& waypoint, uint16_t* slot) {
    // Looking for a match first keeps a repeated load from adding the same waypoint again, and
    // lets a route point at a waypoint that the waypoint section has just stored.
    if (FindIdenticalWaypoint(mStore, waypoint, slot)) return true;
    return mStore.waypoints.CreateWaypoint(waypoint, slot) == 0;
}

int32_t tUserDataReader::_Waypoints() {
    const bool merge = mMerge && (mSections & kUserDataWaypoints);
    uint16_t count = 0;
    // Each waypoint needs at least 2 + 30 bytes, so a count of 100 with fewer than 3200 bytes left
    // is refused before the loop starts.
    if (!mDecoder.UInt16(&count) ||
        int64_t{count} * (2 + kMinWaypointBytes) > mDecoder.Input().BytesLeft())
        return kUserDataDamaged;
    // Only a merging pass over a selected section advances the progress; counting in the checking
    // pass would push the section number past the section count.
    if (merge) mProgress.NextSection();
    for (int32_t i = 0; i < count; ++i) {
        PreemptionPoint();
        uint16_t slot = 0;
        tWaypoint waypoint;
        // The slot in the data belongs to the store that wrote it. It is read to keep the position
        // right, and _StoreWaypoint then puts this store's slot in its place.
        if (!mDecoder.UInt16(&slot) || !mDecoder.Waypoint(&waypoint)) return kUserDataDamaged;
        if (!merge) continue;
        if (!_StoreWaypoint(waypoint, &slot)) return kUserDataRefused;
        mProgress.Report(i * 100 / count);
    }
    return kUserDataOk;
}

int32_t tUserDataReader::_Routes() {
    const bool merge = mMerge && (mSections & kUserDataRoutes);
    tWaypointStore& w = mStore.waypoints;
    uint16_t count = 0;
    if (!mDecoder.UInt16(&count) || int64_t{count} * kMinRouteBytes > mDecoder.Input().BytesLeft())
        return kUserDataDamaged;
    if (merge) mProgress.NextSection();
    for (int32_t j = 0; j < count; ++j) {
        tString name;
        uint16_t n = 0;
        bool reversed = false;
        // The last test checks the route's own waypoint count against the bytes left, before a
        // route is created for it.
        if (!mDecoder.Text(&name) || !mDecoder.UInt16(&n) || !mDecoder.Bool(&reversed) ||
            int64_t{n} * kMinWaypointBytes > mDecoder.Input().BytesLeft())
            return kUserDataDamaged;
        uint16_t route = 0;
        // The route is created before its waypoints are read, because each one is inserted under
        // the route's index. The chain stops at the first call that does not return 0.
        if (merge && (w.CreateRoute(&route) != 0 || w.RenameRoute(_S(route), name) != 0 ||
                      w.SetRouteReversed(_S(route), reversed ? 1 : 0) != 0))
            return kUserDataRefused;
        for (int32_t k = 0; k < n; ++k) {
            PreemptionPoint();
            tWaypoint waypoint;
            if (!mDecoder.Waypoint(&waypoint)) return kUserDataDamaged;
            if (!merge) continue;
            uint16_t slot = 0;
            if (!_StoreWaypoint(waypoint, &slot) ||
                w.InsertRouteWaypoint(_S(route), _S(k), _S(slot)) != 0)
                return kUserDataRefused;
            mProgress.Report((k * 100 / n + j * 100) / count);
        }
        // The checking pass created no route, so it has nothing to compare or save.
        if (!merge) continue;
        // A copy of a stored route goes again; the waypoints made for it stay.
        if (IsDuplicateRoute(mStore, route))
            w.DeleteRoute(_S(route));
        else if (w.SaveRoute(_S(route)) != 0)
            return kUserDataRefused;
    }
    return kUserDataOk;
}

int32_t tUserDataReader::_Icons() {
    const bool merge = mMerge && (mSections & kUserDataIcons);
    uint16_t count = 0;
    if (!mDecoder.UInt16(&count) || int64_t{count} * kIconBytes > mDecoder.Input().BytesLeft())
        return kUserDataDamaged;
    if (merge) mProgress.NextSection();
    for (int32_t i = 0; i < count; ++i) {
        tIcon icon;
        if (!mDecoder.Icon(&icon)) return kUserDataDamaged;
        if (!merge) continue;
        uint16_t position = 0;
        // An icon the store already holds is skipped without an error and still counts towards the
        // progress.
        if (!IconExists(mStore, icon) && mStore.waypoints.CreateIcon(icon, &position, true) != 0)
            return kUserDataRefused;
        mProgress.Report(i * 100 / count);
    }
    return kUserDataOk;
}

int32_t tUserDataReader::_Trails() {
    const bool merge = mMerge && (mSections & kUserDataTrails);
    tTrailStore& t = mStore.trails;
    uint16_t count = 0;
    if (!mDecoder.UInt16(&count) || int64_t{count} * kMinTrailBytes > mDecoder.Input().BytesLeft())
        return kUserDataDamaged;
    if (merge) mProgress.NextSection();
    for (int32_t j = 0; j < count; ++j) {
        tString name;
        bool visible = false;
        uint16_t n = 0;
        uint16_t maximum = 0;
        if (!mDecoder.Text(&name) || !mDecoder.Bool(&visible) || !mDecoder.UInt16(&n) ||
            !mDecoder.UInt16(&maximum))
            return kUserDataDamaged;
        uint16_t trail = 0;
        if (merge && (t.CreateTrail(&trail) != 0 || t.RenameTrail(_S(trail), name) != 0 ||
                      t.SetTrailVisible(_S(trail), visible ? 1 : 0) != 0 ||
                      t.SetTrailMaxPoints(_S(trail), maximum) != 0))
            return kUserDataRefused;
        // The chunks hold exactly the trail's n points.
        int32_t read = 0;
        // Chunk refuses an empty chunk and one larger than the points still due, so each turn
        // moves forward and read ends exactly at n. A trail of 250 points may come as 100, 100 and
        // 50; one with no points has no chunks.
        while (read < n) {
            PreemptionPoint();
            tTrailPoints chunk;
            if (!mDecoder.Chunk(&chunk, n - read)) return kUserDataDamaged;
            read += chunk.Count();
            if (!merge) continue;
            if (t.AppendTrailPoint(_S(trail), chunk) != 0) return kUserDataRefused;
            // Here read already includes this chunk, so the last chunk of the first of two trails
            // reports (100 + 0) / 2 = 50.
            mProgress.Report((read * 100 / n + j * 100) / count);
        }
        if (!merge) continue;
        // The trail is compared once all its points are appended; a duplicate is deleted again
        // instead of saved.
        if (IsDuplicateTrail(mStore, trail))
            t.DeleteTrail(_S(trail));
        else if (t.SaveTrail(_S(trail)) != 0)
            return kUserDataRefused;
    }
    return kUserDataOk;
}
