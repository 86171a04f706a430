/*
 * Writes the version, a reserved zero and then the four sections, each as a count followed by its
 * records. Records are fetched from the store one call at a time and passed straight to the
 * encoder, except for trail points, which are collected first. Counts are taken once and written
 * ahead of the records, so each loop must write exactly as many records as announced. Progress is
 * reported as the records go out.
 */
#include "search/userdata/UserDataWriter.h"

#include <algorithm>
#include <vector>

#include "kernel/tasks/Scheduler.h"
#include "storage/userdata/TrailPoints.h"
#include "storage/userdata/TrailStore.h"
#include "storage/userdata/WaypointStore.h"

namespace {

int16_t _S(int32_t value) { return static_cast<int16_t>(value); }

}  // namespace

void tUserDataWriter::Write(uint16_t sections) {
    mEncoder.UInt16(kUserDataVersion);
    mEncoder.UInt16(0);
    // Each section method runs even when its section is not selected and then writes a count of 0,
    // because the reader expects all four counts. With no flags set the output is 2 + 2 + 4 × 2 =
    // 12 bytes.
    _Waypoints((sections & kUserDataWaypoints) != 0);
    _Routes((sections & kUserDataRoutes) != 0);
    _Icons((sections & kUserDataIcons) != 0);
    _Trails((sections & kUserDataTrails) != 0);
}

void tUserDataWriter::_Waypoints(bool selected) {
    tWaypointStore& w = mStore.waypoints;
    uint16_t count = 0;
    if (selected) {
        // Only selected sections advance the progress, matching the section count it was built
        // with.
        mProgress.NextSection();
        w.GetWaypointCount(&count);
    }
    mEncoder.UInt16(count);
    for (int32_t i = 0; i < count; ++i) {
        PreemptionPoint();
        uint16_t slot = 0;
        tWaypoint waypoint;
        // i is a position in the list; the store turns it into the slot that ReadWaypoint needs
        // and that goes out ahead of the record.
        w.GetWaypointIndexAt(_S(i), &slot);
        w.ReadWaypoint(_S(slot), &waypoint);
        mEncoder.UInt16(slot);
        mEncoder.Waypoint(waypoint);
        mProgress.Report(i * 100 / count);
    }
}

void tUserDataWriter::_Routes(bool selected) {
    tWaypointStore& w = mStore.waypoints;
    uint16_t count = 0;
    if (selected) {
        mProgress.NextSection();
        w.GetRouteCount(&count);
    }
    mEncoder.UInt16(count);
    for (int32_t j = 0; j < count; ++j) {
        uint16_t route = 0;
        tString name;
        uint16_t n = 0;
        uint8_t reversed = 0;
        w.GetRouteIndexAt(_S(j), &route);
        w.ReadRouteName(_S(route), &name);
        w.GetRouteWaypointCount(_S(route), &n);
        w.GetRouteReversed(_S(route), &reversed);
        mEncoder.Text(name);
        mEncoder.UInt16(n);
        mEncoder.Bool(reversed != 0);
        // A route carries full copies of its waypoints, not slots, so it can be loaded without the
        // waypoint section.
        for (int32_t k = 0; k < n; ++k) {
            PreemptionPoint();
            uint16_t slot = 0;
            tWaypoint waypoint;
            w.GetRouteWaypoint(_S(route), _S(k), &slot);
            w.ReadWaypoint(_S(slot), &waypoint);
            mEncoder.Waypoint(waypoint);
            // For the second of four routes, at waypoint 1 of 2, this gives (100 + 50) / 4 = 37.
            mProgress.Report((j * 100 + k * 100 / n) / count);
        }
    }
}

void tUserDataWriter::_Icons(bool selected) {
    tWaypointStore& w = mStore.waypoints;
    uint16_t count = 0;
    if (selected) {
        mProgress.NextSection();
        w.GetIconCount(&count);
    }
    mEncoder.UInt16(count);
    for (int32_t i = 0; i < count; ++i) {
        tIcon icon;
        // Icons are read by position, with no slot lookup.
        w.ReadIcon(_S(i), &icon);
        mEncoder.Icon(icon);
        mProgress.Report(i * 100 / count);
    }
}

void tUserDataWriter::_Trails(bool selected) {
    tTrailStore& t = mStore.trails;
    uint16_t count = 0;
    if (selected) {
        mProgress.NextSection();
        t.GetTrailCount(&count);
    }
    mEncoder.UInt16(count);
    for (int32_t j = 0; j < count; ++j) {
        uint16_t trail = 0;
        t.GetTrailIndexAt(_S(j), &trail);
        _Trail(trail, j, count);
    }
}

// The points are read before the header is written, and the header gives the number read: a
// trail that the recorder trims meanwhile still gives a file that agrees with itself.
void tUserDataWriter::_Trail(uint16_t trail, int32_t position, int32_t count) {
    tTrailStore& t = mStore.trails;
    tString name;
    uint8_t visible = 0;
    uint16_t n = 0;
    uint16_t maximum = 0;
    t.ReadTrailName(_S(trail), &name);
    t.GetTrailVisible(_S(trail), &visible);
    t.GetTrailPointCount(_S(trail), &n);
    t.GetTrailMaxPoints(_S(trail), &maximum);

    std::vector<tTrailPoints> chunks;
    int32_t read = 0;
    while (read < n) {
        PreemptionPoint();
        // The last chunk takes only the points that remain.
        const int32_t c = std::min(kUserDataChunkPoints, n - read);
        tTrailPoints chunk;
        // A refused read or an empty chunk ends the collection early. Without the test for an
        // empty chunk, read would stand still and the loop could go on forever.
        if (t.ReadTrailPoints(_S(trail), _S(read), _S(c), &chunk) != 0 || chunk.Count() <= 0) break;
        read += chunk.Count();
        chunks.push_back(chunk);
    }

    mEncoder.Text(name);
    mEncoder.Bool(visible != 0);
    // Gives the points collected, which may be fewer than n; the chunk counts below add up to
    // exactly this number.
    mEncoder.UInt16(static_cast<uint16_t>(read));
    mEncoder.UInt16(maximum);
    int32_t written = 0;
    for (const tTrailPoints& chunk : chunks) {
        mEncoder.UInt16(static_cast<uint16_t>(chunk.Count()));
        for (int16_t i = 0; i < chunk.Count(); ++i) {
            mEncoder.Point(chunk.Points()[i]);
            mEncoder.Bool(chunk.GetPointFlag(i));
        }
        // With no points there are no chunks, so read is never 0 here. written still excludes the
        // current chunk: the second of two 100-point chunks reports 100 * 100 / 200 = 50 for its
        // trail.
        mProgress.Report((written * 100 / read + position * 100) / count);
        written += chunk.Count();
    }
}
