/*
 * Thins a stored trail into a short route and posts it as a point list. Each pass walks from the
 * first point to the last, pulling the end of the current chord back to the point farthest from it
 * until the chord fits the tolerance, then starts the next chord there. The tolerance comes from
 * the first scan and shrinks between passes, while result holds the last complete pass so that an
 * overlong one can be dropped. An empty trail still gets a reply.
 */
#include "search/stored/TrailRoute.h"

#include <cmath>
#include <limits>

#include "base/geo/Position.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/tasks/Scheduler.h"
#include "search/messages/DataSearchReplies.h"
#include "search/records/CountedResult.h"
#include "search/records/ResultLists.h"
#include "search/stored/StoredTrailReader.h"

namespace {

constexpr size_t kMaxRoutePoints = 30;  // a pass reaching this many fails
constexpr size_t kEnoughPoints = 20;    // no further pass once the route holds this many
constexpr int64_t kLargestTolerance = std::numeric_limits<int32_t>::max();

// metres / cos(latitude) in map units, truncated and limited to the int32 range.
int64_t _GroundLength(double metres, const tMercatorPoint& start) {
    // A Mercator map stretches lengths by 1 / cos(latitude), so 50 metres at 60 degrees become
    // about 100 map units.
    const double length = metres / std::cos(tPosition(start).mLatitude);
    // Written as a negated comparison so that a NaN is caught together with negative lengths.
    if (!(length >= 0.0) || length >= static_cast<double>(kLargestTolerance))
        return kLargestTolerance;
    return static_cast<int64_t>(length);
}

int64_t _Abs(int64_t v) { return v < 0 ? -v : v; }

tMercatorPoint _Wrapped(tMercatorPoint point) {
    point.WrapX();
    return point;
}

}  // namespace

int64_t ChordDeviation(const tMercatorPoint& anchor, const tMercatorPoint& end,
                       const tMercatorPoint& q) {
    const int64_t chordN = int64_t{end.mY} - anchor.mY;
    const int64_t chordE = int64_t{end.mX} - anchor.mX;
    // A chord with no easting change gets a very steep slope instead of a division by zero, which
    // selects the easting branch below.
    const double slope = chordE == 0 ? 1e10 : static_cast<double>(chordN) / chordE;
    const int64_t dn = int64_t{end.mY} - q.mY;
    const int64_t de = tMercatorPoint::WrapDeltaX(int64_t{end.mX} - q.mX);
    // Measuring along the axis the chord is steeper against keeps the factor at 1 or less. For a
    // chord from (0, 0) to easting 100, northing 50 and q at easting 40, northing 30: the slope is
    // 0.5, de is 60 and dn is 20, so the deviation is |30 - 20| = 10.
    if (std::fabs(slope) > 1.0)
        return _Abs(static_cast<int64_t>(std::trunc(dn * (1.0 / slope))) - de);
    return _Abs(static_cast<int64_t>(std::trunc(de * slope)) - dn);
}

std::vector<tMercatorPoint> SimplifyTrail(const std::vector<tMercatorPoint>& p) {
    const int64_t n = static_cast<int64_t>(p.size());
    if (n == 0) return {};
    if (n == 1) return {p[0]};
    const int64_t k50 = _GroundLength(50.0, p[0]);
    const int64_t k20 = _GroundLength(20.0, p[0]);
    // Start and end alone are the fallback if the very first pass produces too many points.
    std::vector<tMercatorPoint> result{p[0], p[n - 1]};
    int64_t tolerance = kLargestTolerance;
    bool firstScan = true;
    for (;;) {
        std::vector<tMercatorPoint> pass{p[0]};
        int64_t maxKept = 0;
        int64_t anchor = 0;
        while (anchor < n - 1) {
            int64_t end = n - 1;
            int64_t deviation = 0;
            for (;;) {
                int64_t farthest = anchor;
                deviation = -1;
                // The scan includes the anchor, so deviation is at least 0 even when anchor and
                // end are neighbours. Walking backwards with >= picks the earliest of equally
                // distant points.
                for (int64_t j = end - 1; j >= anchor; --j) {
                    const int64_t d = ChordDeviation(p[anchor], p[end], p[j]);
                    if (d >= deviation) {
                        deviation = d;
                        farthest = j;
                    }
                }
                PreemptionPoint();
                // The first scan spans the whole trail, and half its largest deviation becomes the
                // starting tolerance, but never less than k20: a deviation of 1000 gives 500.
                if (firstScan) {
                    tolerance = std::max(deviation >> 1, k20);
                    firstScan = false;
                }
                const bool farEnough =
                    _Abs(int64_t{p[farthest].mY} - p[anchor].mY) >= k50 ||
                    _Abs(tMercatorPoint::WrapDeltaX(int64_t{p[farthest].mX} - p[anchor].mX)) >= k50;
                // Splitting needs a point off the chord by more than the tolerance and at least
                // k50 from the anchor on one axis, which avoids very short legs. As farthest lies
                // before end and is not the anchor, end moves closer each time and the loop must
                // finish.
                if (deviation > tolerance && farthest != anchor && farEnough) {
                    end = farthest;
                    continue;
                }
                break;
            }
            // A chord kept only because its farthest point was too near the anchor can exceed the
            // tolerance; it is not counted and so does not ask for another pass.
            if (deviation < tolerance) maxKept = std::max(maxKept, deviation);
            if (pass.size() >= kMaxRoutePoints) return result;
            pass.push_back(_Wrapped(p[end]));
            anchor = end;
        }
        if (pass.size() >= kMaxRoutePoints) return result;
        result = pass;
        if (maxKept > k20 && result.size() < kEnoughPoints) {
            // With k20 at 20, a maxKept of 200 gives tolerance 100, while 70 gives 35, which is
            // under 40 and drops to 20. At tolerance k20 the counted deviations are all below k20,
            // so the check above ends the passes.
            tolerance = maxKept / 2 < 2 * k20 ? k20 : maxKept / 2;
            continue;
        }
        return result;
    }
}

void MakeRouteFromTrail(uint16_t sequence, uint16_t trail, tReplyTo replyTo) {
    std::vector<tMercatorPoint> points;
    // The joined flags are dropped here, so the route runs straight across gaps in the trail.
    for (const tStoredTrailPoint& point : ReadStoredTrail(static_cast<int16_t>(trail)))
        points.push_back(point.mPoint);
    const std::vector<tMercatorPoint> route = SimplifyTrail(points);

    tTrailPointList list;
    if (!route.empty()) {
        list.mItems = tRefArray<tMercatorPoint>::Make(static_cast<int32_t>(route.size()));
        if (list.mItems) {
            // Set only once the array exists, so the count does not announce items that could not
            // be allocated.
            list.mCount = static_cast<int16_t>(route.size());
            for (size_t i = 0; i < route.size(); ++i)
                list.mItems[static_cast<int32_t>(i)] = route[i];
        }
    }
    tRefPtr<tTrailRouteReply> reply = MakeRef<tTrailRouteReply>();
    if (!reply) return;
    reply->mNumber = sequence;
    SetResult(reply.Get(), list);
    tRefPtr<tMessage> message(reply);
    tMailbox::Post(&replyTo, &message, kPostTimeout);
}
