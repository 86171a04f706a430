/*
 * Finds the visible stored trail that passes nearest the cursor and the place on it that is
 * nearest. The constructor turns the pixel radius into a squared limit in shifted map units, and
 * one tTrailHit is then carried through all candidate trails, its limit shrinking with each hit.
 * Trails are read in chunks and tested as segments where a line is drawn and as single points
 * elsewhere. A reply is posted whether or not a trail was found, and also when the search was
 * cancelled or the window hides its trails.
 */
#include "search/stored/TrailHit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerIds.h"
#include "map/search/MapSearchHooks.h"
#include "search/messages/DataSearchReplies.h"
#include "search/server/SearchCancelState.h"
#include "search/stored/ScreenHit.h"
#include "search/stored/StoredQuerySettings.h"
#include "storage/store/DataStorageClient.h"

namespace {

constexpr double kLargestThreshold = 1073741824.0;  // 2^30
constexpr int64_t kLargestDifference = 0x8000;
constexpr int16_t kChunk = 1000;

bool _Cancelled() { return MapQueryCancelled().load() != 0; }

int64_t _Abs(int64_t v) { return v < 0 ? -v : v; }

// Tests the trail's points, chunk by chunk; a chunk that yields no points ends the trail.
void _TestTrail(tDataStorageClient& store, int16_t trail, tTrailHit* hit) {
    uint16_t count = 0;
    if (store.GetTrailPointCount(trail, &count) != 0) return;
    bool havePrevious = false;
    // Kept outside the chunk loop, so the segment joining the last point of one chunk to the first
    // of the next is tested too.
    tMercatorPoint previous;
    for (int32_t first = 0; first < count;) {
        const int16_t wanted = static_cast<int16_t>(std::min<int32_t>(kChunk, count - first));
        tTrailPoints chunk;
        if (store.ReadTrailPoints(trail, static_cast<int16_t>(first), wanted, &chunk) != 0 ||
            chunk.Count() <= 0)
            return;
        for (int16_t i = 0; i < chunk.Count(); ++i) {
            const tMercatorPoint& point = chunk.Points()[i];
            // The flag says that the line from the previous point is drawn. The trail's first
            // point and a point after a gap have no such line and are tested alone.
            if (havePrevious && chunk.GetPointFlag(i))
                hit->TestSegment(previous, point, trail);
            else
                hit->TestPoint(point, trail);
            previous = point;
            havePrevious = true;
        }
        first += chunk.Count();
    }
}

}  // namespace

tTrailHit::tTrailHit(const tMercatorPoint& cursor, double scale, uint16_t radius)
    : mCursor(cursor) {
    // A scale that is no positive finite number would never bring the threshold into range.
    if (!(scale > 0.0) || !std::isfinite(scale)) return;
    // Dividing the pixel radius by the scale gives map units, so the squared radius is divided by
    // the squared scale. Radius 10 at scale 0.0001 gives 10^10.
    double threshold = static_cast<double>(radius) * radius / (scale * scale);
    // A very small scale can square to zero, which makes the quotient infinite or not a number;
    // the object then stays unusable.
    if (!std::isfinite(threshold)) return;
    // Dropping one bit from a difference quarters its square, so the limit is quartered for each
    // shift. 10^10 becomes 2.5 * 10^9 and then 6.25 * 10^8, which is below 2^30, so the shift ends
    // at 2.
    while (threshold > kLargestThreshold) {
        threshold *= 0.25;
        ++mShift;
    }
    mBest = std::llround(threshold);
    mUsable = true;
}

bool tTrailHit::_Take(int64_t distance, const tMercatorPoint& nearest, int16_t trail) {
    // An equal distance is accepted, so of two trails equally near the later one is reported.
    if (distance > mBest) return false;
    mBest = distance;
    mFound = true;
    mTrail = trail;
    mNearest = nearest;
    return true;
}

bool tTrailHit::TestPoint(const tMercatorPoint& point, int16_t trail) {
    if (!mUsable) return false;
    // Widened to 64 bits before subtracting, since two int32 coordinates can differ by more than
    // an int32 holds. The shift matches the one applied to the limit, which keeps both in the same
    // units.
    const int64_t dn = _Abs(int64_t{point.mY} - mCursor.mY) >> mShift;
    const int64_t de = _Abs(int64_t{point.mX} - mCursor.mX) >> mShift;
    // Rejects far points before squaring. Differences below 2^15 keep the sum of the two squares
    // below 2^31.
    if (dn >= mBest || de >= mBest || dn >= kLargestDifference || de >= kLargestDifference)
        return false;
    return _Take(dn * dn + de * de, point, trail);
}

bool tTrailHit::TestSegment(const tMercatorPoint& from, const tMercatorPoint& to, int16_t trail) {
    if (!mUsable) return false;
    tMercatorPoint nearest;
    // The shift is passed on so that the returned square can be compared with mBest; nearest may
    // lie between the two trail points.
    const int32_t distance = SegmentDistanceSquared(from, to, mCursor, mShift, &nearest);
    return _Take(distance, nearest, trail);
}

void FindTrailAtPoint(uint16_t sequence, const tMailboxAddress& /*requester*/, uint16_t viewSlot,
                      const tMercatorPoint& worldPoint, const tMapViewBytes& view, uint16_t radius,
                      tReplyTo replyTo) {
    BeginMapQuery();
    tTrailHit hit(worldPoint, MapViewFromBytes(view).mScaleX, radius);
    tStoredQuerySettings& settings = StoredQuerySettings();
    uint8_t options[9] = {};
    settings.ObjectOptions(viewSlot, options);
    if (hit.Usable() && options[4]) {
        tDataStorageClient store;
        std::vector<int16_t> trails;
        // In easy mode the active trail is the only candidate; otherwise the trail list is walked
        // and entries without a readable slot are left out.
        if (settings.EasyMode()) {
            const int16_t active = settings.ActiveTrail();
            if (active >= 0) trails.push_back(active);
        } else {
            uint16_t count = 0;
            store.GetTrailCount(&count);
            for (int32_t i = 0; i < count; ++i) {
                uint16_t slot = 0;
                if (store.GetTrailIndexAt(static_cast<int16_t>(i), &slot) == 0)
                    trails.push_back(static_cast<int16_t>(slot));
            }
        }
        for (const int16_t trail : trails) {
            // Cancellation is checked between trails only, so a trail already begun is tested to
            // its end.
            if (_Cancelled()) break;
            uint8_t visible = 0;
            // A trail whose visibility cannot be read is treated as hidden.
            if (store.GetTrailVisible(trail, &visible) != 0 || !visible) continue;
            _TestTrail(store, trail, &hit);
        }
    }
    tRefPtr<tMapTrailsReply> reply = MakeRef<tMapTrailsReply>();
    if (!reply) return;
    reply->mNumber = sequence;
    reply->mFlag = hit.Found() ? 1 : 0;
    reply->mValue16 = hit.Found() ? hit.Trail() : 0;
    reply->mY = hit.Nearest().mY;
    reply->mX = hit.Nearest().mX;
    tRefPtr<tMessage> message(reply);
    tMailbox::Post(&replyTo, &message, kPostTimeout);
}
