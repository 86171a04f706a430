// The pick searches over the indexed view's cell.
#include "charts/engine/report/ChartPick.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "charts/engine/ChartGeodesy.h"
#include "charts/engine/layers/ChartLayerWalk.h"
#include "charts/engine/objects/CoordDecoder.h"
#include "charts/engine/view/ChartViewSelect.h"

namespace {

// Compared in _Scan with the low two bits of a layer's kind.
constexpr uint8_t kPrimitivePoint = 0;
constexpr uint8_t kPrimitiveLine = 1;
constexpr uint8_t kPrimitiveArea = 2;
constexpr int32_t kAttrUniqid = 191;
// _Next copies this into the pick list, zero byte included, when a search starts. A continued
// search without it is refused with kPickNotStarted.
constexpr char kMarker[] = "VALID";
// A broken cell must still end a geometry read.
constexpr int32_t kMaxGeometryCalls = 1 << 20;

bool _Started(const tChartPickList& pick) { return std::strcmp(pick.marker, kMarker) == 0; }

// The tolerance is in the unit of the search: miles for points, drawing units for lines. Area hits
// all have distance 0 and so all tie.
bool _Tie(double a, double b) { return std::fabs(a - b) < kPickTie; }

// Level filtering is added only when the view's level has reached the context's limit; clipping to
// the view applies in every search.
uint32_t _WalkFlags(const tChartEngineContext& context) {
    uint32_t flags = kObjectClipToView;
    if (context.mIndexedView.mResolution.mLevel >= context.mLevelLimit) flags |= kObjectFilterLevel;
    return flags;
}

// Type 43 passes under every filter value, since neither exclusion covers it.
bool _PassesGeometry(int16_t filter, int32_t recordType) {
    if (filter == kPickNoSoundings) return recordType != 44 && recordType != 45;
    if (filter == kPickNoPoints) return recordType < 40 || recordType > 42;
    return true;
}

// A class or uniqid filter of 0 is off. The uniqid test comes last because it has to look through
// the object's attributes, and an object without that attribute does not pass.
bool _Passes(const tChartPickList& pick, const tChartObjectRecord& object,
             const tS57ObjectView& view) {
    if (pick.filterClass != 0 && object.classCode != pick.filterClass) return false;
    if (!_PassesGeometry(pick.geometryFilter, object.recordType)) return false;
    if (pick.filterUniqid != 0) {
        tS57AttributeValue value;
        if (S57FindAttribute(view, &value, kAttrUniqid) != kChartSuccess ||
            value.integer != pick.filterUniqid)
            return false;
    }
    return true;
}

// A point's place in chart Mercator.
tChartPoint _ObjectPoint(const tChartIndexedViewRecord& cell, const tChartObjectRecord& object) {
    return PickDrawingToChart(cell, object.pixelX, object.pixelY);
}

// One scan of the cell for objects of the primitive: restarts the page and fills it.
tChartStatus _Scan(tChartEngineContext& context, tChartPickList& pick, uint8_t primitive) {
    // Only the page itself is reset here. lastDistance, tieAllowance and laterPage must be set
    // before the scan, because PickListInsert uses them to leave out what earlier pages delivered.
    pick.count = 0;
    pick.readIndex = 0;
    pick.tiesPassed = 0;
    const tChartIndexedViewRecord& cell = context.mIndexedView;
    const int32_t handle = cell.mView.mCell.mHandle;
    const uint32_t flags = _WalkFlags(context);
    tLayerObject layer;
    for (bool firstLayer = true;; firstLayer = false) {
        const tChartStatus next = NextLayerObject(context, &layer, firstLayer);
        if (next == kChartLayersEnd) return kChartSuccess;
        if (ChartFailed(next)) return next;
        // A status that is neither success nor failure ends the scan quietly, with the hits found
        // so far.
        if (next != kChartSuccess) return kChartSuccess;
        if ((layer.mKind & 3) != primitive) continue;
        // Visibility counts only when no class is asked for, so a search for one class also finds
        // objects of hidden kinds.
        if (pick.filterClass == 0 && !ObjectKindVisible(context, layer.mKind)) continue;
        tChartObjectWalk walk;
        ChartObjectWalkStart(walk, layer);
        tPickHit hit;
        for (;;) {
            const tChartStatus status = NextChartObject(cell, walk, &hit.record, flags);
            if (status == kObjectListEnd) break;
            if (ChartFailed(status)) return status;
            if (status != kChartSuccess) break;
            hit.view = S57ObjectViewOf(hit.record, handle);
            if (!_Passes(pick, hit.record, hit.view)) continue;
            // A negative distance means no hit; 0 is a valid hit.
            double distance = -1;
            if (primitive == kPrimitivePoint) {
                hit.nearX = hit.record.pixelX;
                hit.nearY = hit.record.pixelY;
                distance = PickPointDistance(pick.chart, _ObjectPoint(cell, hit.record));
            } else if (primitive == kPrimitiveLine) {
                const tChartStatus s = PickLineDistance(cell, hit.record, pick.x, pick.y, &distance,
                                                        &hit.nearX, &hit.nearY);
                if (ChartFailed(s)) return s;
            } else {
                const tChartStatus s =
                    PointInObjectArea(cell, hit.record, pick.x, pick.y, &distance);
                if (ChartFailed(s)) return s;
                // The pick lies inside the area, so it is its own nearest point.
                hit.nearX = pick.x;
                hit.nearY = pick.y;
            }
            if (distance >= 0) PickListInsert(pick, hit, distance);
        }
    }
}

// Hands out one hit per call from a sorted page and rescans the whole cell when the page is used
// up. The hit points into that page, so a later call may overwrite it. Nothing but distances and
// tie counts links one page to the next, so the cell and the filters must stay the same during a
// search.
tChartStatus _Next(tChartEngineContext& context, tChartPickList& pick, bool first,
                   uint8_t primitive, const tPickHit** out) {
    *out = nullptr;
    if (first) {
        std::memcpy(pick.marker, kMarker, sizeof kMarker);
        // Replaces the caller's geometry filter for lines and areas, and the new value stays in
        // the pick list afterwards.
        if (primitive != kPrimitivePoint) pick.geometryFilter = kPickNoSoundings;
        pick.lastDistance = 0;
        pick.tieAllowance = 0;
        pick.laterPage = 0;
        if (const tChartStatus s = _Scan(context, pick, primitive); ChartFailed(s)) return s;
    } else if (!_Started(pick)) {
        return kPickNotStarted;
    }
    if (pick.readIndex >= pick.count) {
        // A page that was not filled already held everything left, so no further scan is needed.
        if (pick.count < kPickPageSize) return kObjectListEnd;
        const double tenth = pick.distances[kPickPageSize - 1];
        // A later page holds nothing nearer than the old boundary, so if its last distance still
        // ties with it, the whole page was ties. They are added to those already delivered. With
        // more than two pages of areas, all at distance 0, the allowance grows by one page size
        // each time.
        if (pick.laterPage && _Tie(tenth, pick.lastDistance)) {
            pick.tieAllowance += kPickPageSize;
        } else {
            // The boundary moves to the last distance of this page, and the hits here that share
            // it are counted. If a page ends in 5, 5, the allowance is 2 and the next scan passes
            // over the first two hits at 5.
            pick.lastDistance = tenth;
            pick.tieAllowance = 0;
            for (int32_t i = 0; i < pick.count; ++i)
                pick.tieAllowance += _Tie(pick.distances[i], tenth) ? 1 : 0;
        }
        pick.laterPage = 1;
        if (const tChartStatus s = _Scan(context, pick, primitive); ChartFailed(s)) return s;
        // Happens when the hits exactly filled the earlier pages.
        if (pick.count == 0) return kObjectListEnd;
    }
    *out = &pick.found[pick.readIndex++];
    return kChartSuccess;
}

// Crossings of the horizontal ray to the left of (x, y) by the edge a-b.
bool _Crosses(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t x, int32_t y) {
    if ((ay > y) == (by > y)) return false;
    // For the edge (0,0)-(10,10) and the point (8,5), crossX is 5, which is left of 8, so it
    // crosses.
    const double crossX = ax + static_cast<double>(y - ay) * (bx - ax) / (by - ay);
    return crossX < x;
}

}  // namespace

tChartStatus PickNextPoint(tChartEngineContext& context, tChartPickList& pick, bool first,
                           const tPickHit** out) {
    return _Next(context, pick, first, kPrimitivePoint, out);
}

tChartStatus PickNextLine(tChartEngineContext& context, tChartPickList& pick, bool first,
                          const tPickHit** out) {
    return _Next(context, pick, first, kPrimitiveLine, out);
}

// With every distance 0, hits come in the order the cell is walked, and paging rests entirely on
// the tie allowance.
tChartStatus PickNextArea(tChartEngineContext& context, tChartPickList& pick, bool first,
                          const tPickHit** out) {
    return _Next(context, pick, first, kPrimitiveArea, out);
}

// Keeps the page sorted by distance and drops the furthest hit when a full page takes a nearer
// one.
void PickListInsert(tChartPickList& pick, const tPickHit& hit, double distance) {
    if (pick.laterPage) {
        // Nearer hits were on earlier pages. Of those at the boundary distance, the first
        // tieAllowance seen were too, so they are counted off and left out.
        if (distance < pick.lastDistance && !_Tie(distance, pick.lastDistance)) return;
        if (_Tie(distance, pick.lastDistance) && pick.tiesPassed < pick.tieAllowance) {
            ++pick.tiesPassed;
            return;
        }
    }
    // Equal distances go behind those already listed. Ties thus keep the scan order, which the
    // count of delivered ties depends on.
    int32_t at = 0;
    while (at < pick.count && pick.distances[at] <= distance) ++at;
    if (at >= kPickPageSize) return;
    // With room left, the shift moves into the first free slot; on a full page it overwrites the
    // last hit.
    const int32_t last = std::min(pick.count, kPickPageSize - 1);
    for (int32_t i = last; i > at; --i) {
        pick.found[i] = pick.found[i - 1];
        pick.distances[i] = pick.distances[i - 1];
    }
    pick.found[at] = hit;
    pick.distances[at] = distance;
    pick.count = std::min(pick.count + 1, kPickPageSize);
}

// Measures along the rhumb line. Identical coordinates are answered before any conversion; a
// position or course that cannot be computed gives -1, which _Scan treats as no hit.
double PickPointDistance(const tChartPoint& pick, const tChartPoint& object) {
    if (pick.x == object.x && pick.y == object.y) return 0;
    tGeoPosition a, b;
    if (MercatorToDegrees(pick, &a) != kChartSuccess ||
        MercatorToDegrees(object, &b) != kChartSuccess)
        return -1;
    double course = 0;
    const tChartStatus bearing = RhumbBearing(pick, object, &course);
    if (bearing == kChartSamePoint) return 0;
    if (bearing != kChartSuccess) return -1;
    double miles = 0;
    if (RhumbDistance(a, b, course, &miles) != kChartSuccess) return -1;
    return miles;
}

tChartStatus PickLineDistance(const tChartIndexedViewRecord& cell, const tChartObjectRecord& object,
                              int32_t x, int32_t y, double* distance, int32_t* nearX,
                              int32_t* nearY) {
    *distance = -1;
    // A pick outside the object's box ends with -1 before any geometry is read. The box is ordered
    // low x, low y, high x, high y.
    if (x < object.box[0] || x > object.box[2] || y < object.box[1] || y > object.box[3])
        return kChartSuccess;
    double best = -1;
    auto consider = [&](double px, double py) {
        const double d = std::hypot(px - x, py - y);
        if (best < 0 || d < best) {
            best = d;
            *nearX = static_cast<int32_t>(px);
            *nearY = static_cast<int32_t>(py);
        }
    };
    tCoordDecoder decoder;
    int32_t buffer[kCoordBufferWords] = {};
    bool joined = false;  // the buffer continues the previous one's part
    int32_t lastX = 0, lastY = 0;
    for (int32_t call = 0; call < kMaxGeometryCalls; ++call) {
        // The first word holds the number of coordinate values. Clearing it makes a call that
        // writes nothing count as empty.
        buffer[0] = 0;
        const tChartStatus status = ReadObjectGeometry(cell, object, decoder, buffer);
        if (ChartFailed(status)) return status;
        // Six values make three points. The clamp keeps a bad count from reading past the buffer.
        const int32_t count = std::clamp(buffer[0] / 2, 0, kCoordBufferValues / 2);
        const int32_t* p = buffer + 1;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t bx = p[2 * i], by = p[2 * i + 1];
            consider(bx, by);
            // The first point of a buffer forms an edge only if it continues a part from the
            // previous buffer; otherwise separate parts would be joined by a line that does not
            // exist.
            if (joined || i > 0) {
                const int32_t ax = i > 0 ? p[2 * i - 2] : lastX;
                const int32_t ay = i > 0 ? p[2 * i - 1] : lastY;
                const double dx = static_cast<double>(bx) - ax, dy = static_cast<double>(by) - ay;
                const double length2 = dx * dx + dy * dy;
                // A repeated point has no direction: its vertex is its only point.
                if (length2 > 0) {
                    const double px = static_cast<double>(x) - ax, py = static_cast<double>(y) - ay;
                    // Foot of the perpendicular from the pick: for (0,0)-(10,0) and a pick at
                    // (4,3), t is 0.4, the foot is (4,0) and the distance 3.
                    const double t = (px * dx + py * dy) / length2;
                    const double fx = std::round(ax + t * dx), fy = std::round(ay + t * dy);
                    // A foot beyond the edge's ends is ignored. With the pick at (12,3) the foot
                    // (12,0) is outside, and the vertex (10,0) stays nearest at about 3.61.
                    if (fx >= std::min(ax, bx) && fx <= std::max(ax, bx) &&
                        fy >= std::min(ay, by) && fy <= std::max(ay, by))
                        consider(fx, fy);
                }
            }
        }
        if (count > 0) {
            lastX = p[2 * count - 2];
            lastY = p[2 * count - 1];
            // Any status other than success that is not a failure means that the part goes on in
            // the next buffer.
            joined = status != kChartSuccess;
        }
        if (decoder.state == kCoordDone || (status == kChartSuccess && count == 0)) break;
        if (status == kChartSuccess) joined = false;
    }
    *distance = best;
    return kChartSuccess;
}

// Tests the rings one after another by the parity of their crossings and stops at the first ring
// that rules the point out, leaving the distance at -1.
tChartStatus PointInObjectArea(const tChartIndexedViewRecord& cell,
                               const tChartObjectRecord& object, int32_t x, int32_t y,
                               double* distance) {
    *distance = -1;
    tCoordDecoder decoder;
    int32_t buffer[kCoordBufferWords] = {};
    int32_t ring = 0;
    bool open = false;  // a ring is being read
    bool inside = false;
    int32_t firstX = 0, firstY = 0, lastX = 0, lastY = 0;
    for (int32_t call = 0; call < kMaxGeometryCalls; ++call) {
        buffer[0] = 0;
        const tChartStatus status = ReadObjectGeometry(cell, object, decoder, buffer);
        if (ChartFailed(status)) return status;
        const int32_t count = std::clamp(buffer[0] / 2, 0, kCoordBufferValues / 2);
        const int32_t* p = buffer + 1;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t bx = p[2 * i], by = p[2 * i + 1];
            // A ring may span several buffers, so its state and last point carry over between
            // calls. Its first point gives no edge yet.
            if (!open) {
                open = true;
                inside = false;
                firstX = bx;
                firstY = by;
            } else if (_Crosses(lastX, lastY, bx, by, x, y)) {
                inside = !inside;
            }
            lastX = bx;
            lastY = by;
        }
        if (status == kChartSuccess && open) {
            // Closes the ring from its last point to its first. If the data already repeats the
            // first point, this edge has no height and changes nothing.
            if (_Crosses(lastX, lastY, firstX, firstY, x, y)) inside = !inside;
            open = false;
            // The first ring must hold the point, every later one (a hole) must not.
            if (ring == 0 ? !inside : inside) return kChartSuccess;
            ++ring;
        }
        if (decoder.state == kCoordDone || (status == kChartSuccess && count == 0)) break;
    }
    // At least one ring must have been closed; an object without geometry is no hit.
    if (ring > 0) *distance = 0;
    return kChartSuccess;
}

// Stored coordinates are the cell's raster units shifted right by its resolution shift, and the
// drawing resolution is the stored one shifted right by the record's shift: a drawing unit is
// 2^(shift + resolution shift) raster units from the stored origin.
void PickChartToDrawing(const tChartIndexedViewRecord& cell, const tChartPoint& point, int32_t* x,
                        int32_t* y) {
    int64_t ux = 0, uy = 0;
    ChartRasterUnits(cell.mView, point, &ux, &uy);
    const tCellResolution& r = cell.mResolution;
    // The clamps keep each shift count within what 64-bit arithmetic allows.
    const int32_t stored = std::clamp(cell.mView.mCell.mResolutionShift, 0, 30);
    const int32_t shift = std::clamp(r.mShift + stored, -30, 30);
    auto drawing = [shift, stored](int64_t units, int32_t origin) {
        // Multiplies instead of shifting left because the origin can be negative. With stored
        // shift 2 and record shift 1, origin 100 and 1000 units give v = 1000 - 400 = 600 and d =
        // 600 >> 3 = 75.
        const int64_t v = units - origin * (int64_t{1} << stored);
        const int64_t d = shift >= 0 ? (v >> shift) : v * (int64_t{1} << -shift);
        // Limits the result before narrowing, so a point far outside the cell ends at the edge of
        // the range instead of wrapping round.
        return static_cast<int32_t>(std::clamp<int64_t>(d, INT32_MIN, INT32_MAX));
    };
    *x = drawing(ux, r.mOriginX);
    *y = drawing(uy, r.mOriginY);
}

// Reverses PickChartToDrawing except for the bits its right shift dropped: with the same shifts,
// units 1000 to 1007 all become 75, which comes back as 75 * 8 + 400 = 1000.
tChartPoint PickDrawingToChart(const tChartIndexedViewRecord& cell, int32_t x, int32_t y) {
    const tCellResolution& r = cell.mResolution;
    const int32_t stored = std::clamp(cell.mView.mCell.mResolutionShift, 0, 30);
    const int32_t shift = std::clamp(r.mShift + stored, -30, 30);
    auto units = [shift, stored](int32_t d, int32_t origin) {
        const int64_t v = shift >= 0 ? int64_t{d} * (int64_t{1} << shift) : (int64_t{d} >> -shift);
        return v + origin * (int64_t{1} << stored);
    };
    return ChartRasterPoint(cell.mView, units(x, r.mOriginX), units(y, r.mOriginY));
}
