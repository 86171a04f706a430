// The chart host's questions about the chart: the zoom query on context 0, the pick under a
// screen point and the detail lists of a picked item on context 1. Each holds its context's
// mutex from its first engine call until it closes the context's read slot, since the
// Database and DataSearch tasks both ask on context 1.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "base/geo/Position.h"
#include "charts/engine/ChartGeodesy.h"
#include "charts/engine/layers/ChartLayerWalk.h"
#include "charts/engine/report/ChartObjectReport.h"
#include "charts/engine/view/ChartRotation.h"
#include "charts/engine/view/ChartViewSelect.h"
#include "charts/host/ChartHost.h"
#include "charts/host/draw/ChartMercator.h"
#include "charts/host/queries/ChartObjectItem.h"
#include "charts/host/stations/ChartStationItem.h"
#include "charts/host/stations/StationSource.h"
#include "charts/stations/ChartStationDb.h"
#include "charts/stations/StationInfoTree.h"
#include "gps/server/GpsServer.h"
#include "kernel/memory/HandlePool.h"
#include "kernel/tasks/KernelLock.h"
#include "map/catalogue/MapDrawJob.h"

namespace {

constexpr int16_t kQueryContext = 0;
constexpr int16_t kPickContext = 1;
constexpr double kMinScale = 0.125;
// Nautical miles per radian of latitude over 3: the scale of 256 pixels per nautical mile.
constexpr double kScalePerRadian = 1145.9155902616462;
// Half the reciprocal of kScalePerRadian: the angle from the middle of a view to its upper or
// lower edge at scale 1.
constexpr double kRadiansPerScale = 0.00043633231299858234;
constexpr int32_t kHalfRows = 384;
constexpr double kAnswerRows = 767;
constexpr int32_t kPortShift = 12;
constexpr int32_t kStationBatch = 512;
constexpr tChartStatus kStationsMore = 0x10010010;
constexpr int32_t kPortKind = 1;
constexpr int32_t kTideSection = 13;
constexpr int32_t kCurrentSection = 14;
constexpr int32_t kMaxStationName = 31;
constexpr int32_t kStringTable = 1;
constexpr int32_t kMaxTreeNodes = 100;
constexpr int32_t kMaxTreePairs = 512;
constexpr int32_t kMaxNodeText = 128;

// Report-mode depth units by the units setting (0 feet, 1 fathoms, 2 metres).
int32_t _DepthUnit(int32_t setting) {
    if (setting == 1) return kReportFathoms;
    if (setting == 2) return kReportMetres;
    return kReportFeet;
}

int32_t _Squared(int32_t dx, int32_t dy) { return dx * dx + dy * dy; }

// The high 16 bits of a chart handle are its context slot: 0x00010005 gives 1. A handle with the
// top bit set gives a negative slot, which the caller has to check.
int16_t _Slot(int32_t handle) { return static_cast<int16_t>(static_cast<uint32_t>(handle) >> 16); }

tString _StationName(const tChartStationDb& db, int32_t number) {
    char text[kMaxStationName + 1] = {};
    // A failed lookup gives an empty name, so a station without a readable name can still be
    // picked or described.
    if (ChartFailed(StationName(db, number, text, sizeof text))) return tString();
    tString name(text);
    name.CapitalizeWords();
    return name;
}

tString _NodeText(const tChartStationDb& db, const tInfoNodeRef& node) {
    char text[kMaxNodeText] = {};
    if (ChartFailed(InfoNodeText(db, node.mKind, node.mId, text, sizeof text))) return tString();
    tString out(text);
    out.CapitalizeWords();
    return out;
}

// The station's label tree as groups: each top node heads a group of its children's texts.
void _StationGroups(const tChartStationDb& db, int32_t station, tStationInfo* out) {
    // Failing to get the tree, its top nodes or the group array leaves out's groups as they were.
    // A failed child lookup costs only that one group its lines.
    std::vector<tInfoTreeNode> nodes(kMaxTreeNodes);
    tInfoTree tree{0, -1, nodes};
    if (ChartFailed(StationInfoTree(db, station, tree))) return;
    std::vector<tInfoNodeRef> tops(kMaxTreePairs), children(kMaxTreePairs);
    int32_t topCount = 0;
    if (ChartFailed(InfoTreeTopNodes(tree, tops.data(), kMaxTreePairs, &topCount))) return;
    // Keeps the loop inside the buffers whatever count comes back.
    topCount = std::clamp(topCount, 0, kMaxTreePairs);
    tRefArray<tInfoGroup> groups = tRefArray<tInfoGroup>::Make(topCount);
    if (topCount > 0 && !groups) return;
    for (int32_t g = 0; g < topCount; ++g) {
        tInfoGroup& group = groups[g];
        group.mHeading = _NodeText(db, tops[g]);
        int32_t count = 0;
        if (ChartFailed(InfoTreeChildren(tree, tops[g].mKind, tops[g].mId, children.data(),
                                         kMaxTreePairs, &count)))
            count = 0;
        count = std::clamp(count, 0, kMaxTreePairs);
        group.mLines = tRefArray<tString>::Make(count);
        group.mLineCount = static_cast<int16_t>(group.mLines ? count : 0);
        for (int32_t i = 0; i < group.mLineCount; ++i) group.mLines[i] = _NodeText(db, children[i]);
    }
    // Assigned after the filling, so no return above leaves half-built groups in out.
    out->mGroups = groups;
    out->mValues[2] = topCount;
}

}  // namespace

tRefPtr<tMapDrawJob> tChartHost::CurrentJob() {
    // The reference is copied under the lock, and it keeps the job alive for the caller after the
    // lock is gone.
    tKernelLock lock;
    return mJob;
}

// ---- Zoom query ------------------------------------------------------------------------------

bool tChartHost::_QueryStep(const tMercatorPoint& point, double scale, int32_t step,
                            double* answer) {
    *answer = 0;
    // QueryAt calls this with the mutex of context 0 held, and the records used below belong to
    // that context.
    tChartEngineContext* context = ContextAt(kQueryContext);
    if (context == nullptr) return false;
    tChartPoint chart;
    if (ChartFailed(ChartMercatorFromMap(point, &chart))) return false;
    int32_t mode = kPreferNeither;
    // Step 1 asks for a finer chart by halving the scale and step 2 for a coarser one by doubling
    // it. The preference points the other way in both cases, back towards the present scale.
    if (step == 1) {
        mode = kPreferCoarser;
        scale /= 2;
    } else if (step == 2) {
        mode = kPreferFiner;
        scale *= 2;
    }
    // Applied after the step, so a halved scale is limited too: 0.2 becomes 0.1 and then 0.125.
    scale = std::max(scale, kMinScale);
    const bool indexed = context->mFormatKind == kChartFormatIndexed;
    const tChartCell* cell = nullptr;
    double viewScale = 0;
    if (indexed) {
        tChartIndexedViewRecord* out = nullptr;
        const tChartStatus s =
            ChartEngineSelectIndexedCell(*context, &chart, 1, scale, mode, 1, &out);
        if (ChartFailed(s) || s == kChartIndexedNoCell || out == nullptr) return false;
        if (ChartGetViewScale(*context, &viewScale) != kChartSuccess) return false;
        cell = &out->mView.mCell;
    } else {
        tChartViewRecord* out = nullptr;
        const tChartStatus s = ChartEngineSelectCell(*context, &chart, 1, scale, mode, 1, &out);
        if (ChartFailed(s) || s == kChartNoCell || out == nullptr) return false;
        // Without a base view the plain view record's own scale answers.
        if (ChartGetBaseViewScale(*context, &viewScale) != kChartSuccess)
            viewScale = std::floor(out->mViewScale * 1000 + 0.5) / 1000;
        cell = &out->mCell;
    }
    // Written as a negation so that a NaN is rejected as well.
    if (!(viewScale > 0)) return false;
    // At scale 1 this is 1.5 minutes of latitude, so north and south lie 3 nautical miles apart,
    // which is 768 rows at 256 pixels per mile.
    const double angle = viewScale * kRadiansPerScale;
    const tPosition at(point);
    const tMercatorPoint north(tPosition(at.mLatitude + angle, at.mLongitude));
    const tMercatorPoint south(tPosition(at.mLatitude - angle, at.mLongitude));
    const double span = static_cast<double>(north.mY) - south.mY;
    tGeoPosition centre;
    MercatorToDegrees({cell->mXMin / 2 + cell->mXMax / 2, cell->mYMin / 2 + cell->mYMax / 2},
                      &centre);
    // The answer is carried from the point's latitude to that of the cell's centre. With the point
    // at 60 degrees and the centre on the equator, the factor is 0.5 / 1, so the answer is halved.
    const double cellCos = std::cos(centre.latitude * M_PI / 180);
    if (!(cellCos > 0) || !(span > 0)) return false;
    *answer = span / kAnswerRows * std::cos(at.mLatitude) / cellCos;
    return std::isfinite(*answer);
}

// Turns the view's resolution into an engine scale, lets _QueryStep choose a cell for it, and
// gives the resolution that fits the cell. Without a usable chart the answer is 0 and the result
// false.
bool tChartHost::QueryAt(const tMercatorPoint& point, double metresPerPixel, double threshold,
                         int32_t step, double* answer) {
    *answer = 0;
    tMutexLock lock(mContextMutexes[kQueryContext]);
    const tChartEngineContext* query = ContextAt(kQueryContext);
    const tChartEngineContext* pick = ContextAt(kPickContext);
    bool found = false;
    // A context that is not indexed is asked only while the pick context has a chart open; an
    // indexed one needs no such check.
    if (query != nullptr && !(query->mFormatKind != kChartFormatIndexed &&
                              (pick == nullptr || pick->mOpenChartCount == 0))) {
        // Half a view's height in map units: at 2 metres per pixel the probe points lie 768 above
        // and below the point.
        const int32_t rows = static_cast<int32_t>(std::lround(kHalfRows * metresPerPixel));
        const tPosition high(tMercatorPoint(point.mY + rows, point.mX));
        const tPosition low(tMercatorPoint(point.mY - rows, point.mX));
        // A view 3 minutes of latitude high has scale 1, and one of 12 minutes has scale 4.
        const double scale = (high.mLatitude - low.mLatitude) * kScalePerRadian;
        // A step that finds nothing falls back: finer to present, present to coarser; a finer
        // step whose answer is below the threshold answers as the present one.
        int32_t s = std::clamp(step, 0, 2);
        // Three tries cover the longest path, which is step 1, then 0, then 2.
        for (int32_t tries = 0; tries < 3; ++tries) {
            found = _QueryStep(point, scale, s, answer);
            if (found && !(s == 1 && *answer < threshold)) break;
            if (s == 2) break;
            s = s == 1 ? 0 : 2;
        }
        // A failed step can leave a value that is not finite in answer.
        if (!found) *answer = 0;
    }
    // Reached on every path, also when no step was tried.
    CloseReadSlot(kQueryContext);
    return found;
}

// ---- Pick ------------------------------------------------------------------------------------

bool tChartHost::_PreparePickContext(tChartEngineContext& context, tMapDrawJob& job) {
    // Points the pick context at the view the job shows. The object and station picks read the
    // view and rotation set here, so they may run only after this succeeded.
    const double scale = ViewScale(job);
    tChartPoint centre;
    int32_t cx = 0, cy = 0, sx = 0, sy = 0;
    // This first call supplies the centre that the cell selection needs.
    ViewCentreOf(context, job, &centre, &cx, &cy, &sx, &sy);
    if (context.mFormatKind == kChartFormatIndexed) {
        tChartIndexedViewRecord* out = nullptr;
        const tChartStatus s =
            ChartEngineSelectIndexedCell(context, &centre, 1, scale, kPreferNeither, 1, &out);
        if (ChartFailed(s) || s == kChartIndexedNoCell || out == nullptr) return false;
    } else {
        tChartViewRecord* out = nullptr;
        const tChartStatus s =
            ChartEngineSelectCell(context, &centre, 1, scale, kPreferNeither, 1, &out);
        if (ChartFailed(s) || s == kChartNoCell || out == nullptr) return false;
    }
    // The raster point of the centre under the chosen view.
    ViewCentreOf(context, job, &centre, &cx, &cy, &sx, &sy);
    // The reset comes first so that nothing of an earlier pick's rotation stays in the context.
    ChartEngineRotationReset(context.mRotation);
    ChartEngineRotationSetCentre(context.mRotation, cx, cy);
    ChartEngineRotationSetAngle(context.mRotation, job.mView.mRotation);
    return true;
}

void tChartHost::_PickObjects(tChartEngineContext& context, tMapDrawJob& job,
                              const tMercatorPoint& point, tRefPtr<tMapItem>* best, tString* name) {
    // Each early return leaves best and name untouched, so a failed report counts as no object and
    // the station pick still runs.
    tRefPtr<tChartObjectItem> item = MakeRef<tChartObjectItem>();
    auto report = std::make_unique<tChartObjectReport>();
    if (!item || !report) return;
    report->items.acronym = 0;
    report->items.mode = 0;
    // The units the running draw pass loaded, else those of the job asked about: before the
    // first pass, and between passes, there is no current job. The pass's job is only read.
    tRefPtr<tMapDrawJob> current = CurrentJob();
    int32_t depthSetting = 0;
    if (current && current->mUnitsLoaded) {
        depthSetting = current->mUnits[1];
    } else {
        job.LoadDisplaySettings();
        depthSetting = job.mUnits[1];
    }
    // Has to be set before the report is made, since the report takes its depth unit from the
    // context.
    context.mReportMode = _DepthUnit(depthSetting);
    tChartPoint chart;
    if (ChartFailed(ChartMercatorFromMap(point, &chart))) return;
    if (ChartReportObjectsAt(context, *report, chart, kReportEverything) != kChartSuccess) return;
    const int32_t count = std::clamp(report->lines.count, 0, kReportMaxLines);
    if (count == 0) return;
    tRefArray<tString> lines = tRefArray<tString>::Make(count);
    if (!lines) return;
    // The report dies with this function, while the item goes on owning these copies.
    for (int32_t i = 0; i < count; ++i) lines[i] = tString(report->lines.lines[i]);
    const tChartObjectName named = ChartObjectNameOf(lines.Get(), count);
    item->mName = named.mName;
    item->mPickPoint = point;
    // Objects are picked on indexed charts only, hence the indexed view's cell. GetPointObjects
    // later takes the slot to close from this handle.
    item->mChartHandle = context.mIndexedView.mView.mCell.mHandle;
    // A depth item gets no lines, so asking GetPointObjects about it finds a count of 0 and
    // returns false.
    if (named.mDepthOnly) {
        item->mKind = kChartDepthItem;
    } else {
        item->mLines = lines;
        item->mLineCount = count;
    }
    *name = named.mName;
    *best = tRefPtr<tMapItem>(item.Get());
}

void tChartHost::_PickLabels(tMapDrawJob& job, tPoint16 screen, int32_t* bestDistance,
                             tRefPtr<tMapItem>* best, tString* name) {
    // A view index out of range falls back to view 0.
    const int16_t view = job.mViewIndex >= 0 && job.mViewIndex < kViews ? job.mViewIndex : 0;
    tRefPtr<tLightLabelTable> labels;
    {
        // The lock covers only the copying of the reference, which then keeps the table alive
        // during the scan.
        tKernelLock lock;
        labels = mViews[view].mLabels;
    }
    if (!labels) return;
    const int32_t count = std::clamp(labels->mCount, 0, kLightLabelCapacity);
    for (int32_t i = 0; i < count; ++i) {
        const tLightLabel& label = labels->mEntries[i];
        const int32_t d = _Squared(label.mX - screen.mX, label.mY - screen.mY);
        // Equal distances pass, so the later of two equally near labels wins. With a radius of 10
        // the limit is 100, and a label 6 across and 8 down is still hit.
        if (d > *bestDistance) continue;
        tRefPtr<tChartLabelItem> item = MakeRef<tChartLabelItem>();
        if (!item) return;
        item->mName = label.mText;
        item->mSymbol = label.mSymbol;
        item->mScreen = tPoint16{label.mX, label.mY};
        *bestDistance = d;
        *name = label.mText;
        *best = tRefPtr<tMapItem>(item.Get());
    }
}

void tChartHost::_PickStations(tChartEngineContext& context, tMapDrawJob& job, tPoint16 screen,
                               int32_t* bestDistance, tRefPtr<tMapItem>* best, tString* name) {
    const int16_t viewIndex = job.mViewIndex >= 0 && job.mViewIndex < kViews ? job.mViewIndex : 0;
    const tChartViewState& view = mViews[viewIndex];
    const bool ports = view.mCategories[tChartViewState::kPorts] != 0;
    const bool tides = view.mCategories[tChartViewState::kTidesCurrents] != 0;
    // Leaves before the station database is opened when neither category is shown.
    if (!ports && !tides) return;
    const bool indexed = context.mFormatKind == kChartFormatIndexed;
    const tChartViewRecord& record = indexed ? context.mIndexedView.mView : context.mView;
    tChartStationDb db;
    const int32_t zone = GpsServer().GetUtcOffset();
    // Read once, so that all stations of this pick are predicted for the same moment.
    const int32_t now = GpsServer().GetLocalTimeSeconds();
    if (ChartFailed(OpenChartStations(db, record.mCell.mHandle, indexed, kStationKindAny, zone)))
        return;
    tChartPoint centre;
    int32_t cx = 0, cy = 0, sx = 0, sy = 0;
    ViewCentreOf(context, job, &centre, &cx, &cy, &sx, &sy);
    const tStationRect rect = StationRect(job.mView);
    int32_t tideItem = 0, currentItem = 0;
    // 0 stands for a section the database lacks, and stations that need it are passed over below.
    if (StationDbMapKey(db, kTideSection, &tideItem) != kChartSuccess) tideItem = 0;
    if (StationDbMapKey(db, kCurrentSection, &currentItem) != kChartSuccess) currentItem = 0;
    const bool rotated = RotationWholeDegrees(context.mRotation) != 0;
    tStationRange range;
    int32_t numbers[kStationBatch];
    // The first flag starts the listing and range carries its position from batch to batch, so
    // both must live across the calls.
    for (bool first = true;; first = false) {
        int32_t count = 0;
        const tChartStatus status =
            StationsInRect(db, rect, first, range, numbers, kStationBatch, &count);
        // What earlier batches found stays in best.
        if (ChartFailed(status)) return;
        for (int32_t i = 0; i < std::clamp(count, 0, kStationBatch); ++i) {
            const int32_t number = numbers[i];
            int32_t kind = 0, x = 0, y = 0;
            if (ChartFailed(StationKind(db, number, &kind)) ||
                ChartFailed(StationPositionAdjusted(db, number, &x, &y)))
                continue;
            int64_t ux = 0, uy = 0;
            ChartRasterUnits(record, {x, y}, &ux, &uy);
            // The limits keep the 64-bit shifts defined. At zoom 3, 800 raster units become pixel
            // 100.
            const int32_t zoom = std::clamp(record.mZoom, 0, 62);
            const tRotatedPoint p = RotatePoint(
                context.mRotation,
                {static_cast<int32_t>(ux >> zoom), static_cast<int32_t>(uy >> zoom)}, rotated);
            int32_t px = p.x - cx + sx;
            // Raster y grows upwards and screen y downwards: a point 30 above the centre row, with
            // sy at 240, lands on 210.
            int32_t py = sy - (p.y - cy);
            tRefPtr<tMapItem> item;
            if (kind == kPortKind) {
                if (!ports) continue;
                // A port is tested and reported 12 pixels right of its position and 12 above it,
                // so the distance has to be taken after the shift.
                px += kPortShift;
                py -= kPortShift;
                if (_Squared(px - screen.mX, py - screen.mY) > *bestDistance) continue;
                tRefPtr<tChartPortItem> port =
                    MakeRef<tChartPortItem>(record.mCell.mHandle, number);
                if (!port) return;
                port->mScreen = tPoint16{static_cast<int16_t>(px), static_cast<int16_t>(py)};
                item = tRefPtr<tMapItem>(port.Get());
            } else if (kind == kStationTideKind || kind == kStationStreamKind) {
                const bool tide = kind == kStationTideKind;
                const int32_t section = tide ? tideItem : currentItem;
                uint32_t value = 0;
                // A station with no entry in its section, or with the value 0, gives no item.
                if (!tides || section == 0 ||
                    ChartFailed(StationItemValue(db, number, section, &value)) || value == 0)
                    continue;
                // Tested before the predictions, so these are computed only for stations near
                // enough to win.
                if (_Squared(px - screen.mX, py - screen.mY) > *bestDistance) continue;
                // A prediction filters its own kind; the listing goes on with any kind.
                const int32_t filter = db.mKindFilter;
                bool predicted = false;
                tTideEvent present, highest, lowest;
                tCurrentEvent current;
                if (tide) {
                    // A tide station needs both the present tide and the extremes; if either fails
                    // it is skipped.
                    predicted = TideNow(db, number, now, &present) &&
                                TideExtremes(db, number, now, &highest, &lowest);
                } else {
                    predicted = CurrentNow(db, number, now, &current);
                }
                // Restored before the test below, whose continue would otherwise leave the next
                // batch limited to one kind.
                db.mKindFilter = filter;
                if (!predicted) continue;
                tRefPtr<tChartStationItem> station = MakeRef<tChartStationItem>(
                    tide ? tMapItem::kTideStation : tMapItem::kCurrentStation, record.mCell.mHandle,
                    number);
                if (!station) return;
                station->mNow = present;
                station->mHigh = highest;
                station->mLow = lowest;
                station->mCurrent = current;
                station->mScreen = tPoint16{static_cast<int16_t>(px), static_cast<int16_t>(py)};
                item = tRefPtr<tMapItem>(station.Get());
            } else {
                continue;
            }
            *bestDistance = _Squared(px - screen.mX, py - screen.mY);
            // The name is read only for a station that has just become the best.
            item->mName = _StationName(db, number);
            *name = item->mName;
            *best = item;
        }
        // Any status but this one ends the listing. With 1000 stations in the rectangle, the first
        // batch brings 512 and the second the rest.
        if (status != kStationsMore) return;
    }
}

// Tries the sources in turn, each replacing the result of the one before: objects on an indexed
// chart or labels on a plain one, then stations. The winner is handed out through a handle
// together with its kind and name.
void tChartHost::GetObjectInfo(tMapDrawJob& job, const tMercatorPoint& point, int32_t radius,
                               tPickResult* out) {
    *out = tPickResult{};
    tMutexLock lock(mContextMutexes[kPickContext]);
    tChartEngineContext* context = ContextAt(kPickContext);
    const int16_t viewIndex = job.mViewIndex >= 0 && job.mViewIndex < kViews ? job.mViewIndex : 0;
    const bool plain = context == nullptr || context->mFormatKind != kChartFormatIndexed;
    if (context != nullptr && _PreparePickContext(*context, job)) {
        tRefPtr<tMapItem> best;
        tString name;
        // Distances are compared as squares. The object pick does not narrow this limit, so a port
        // or station anywhere within the radius wins over an object report.
        int32_t bestDistance = radius * radius;
        const tPoint16 screen = job.mView.WorldToScreen(point);
        if (!plain) _PickObjects(*context, job, point, &best, &name);
        if (plain && mViews[viewIndex].mCategories[tChartViewState::kNavAids] != 0)
            _PickLabels(job, screen, &bestDistance, &best, &name);
        _PickStations(*context, job, screen, &bestDistance, &best, &name);
        if (best) {
            out->found = true;
            out->kind = best->mKind;
            out->name = name;
            HandlePool().CreateHandle(tRefPtr<tObject>(best.Get()), &out->item);
        }
    }
    CloseReadSlot(kPickContext);
}

// ---- Detail lists ----------------------------------------------------------------------------

bool tChartHost::GetPointObjects(const tCountedHandle& item, tObjectInfo* out) {
    out->Clear();
    // An item of another class gives null and ends the call before the mutex is taken or a slot
    // closed.
    const auto* object = dynamic_cast<const tChartObjectItem*>(item.Object());
    if (object == nullptr) return false;
    tMutexLock lock(mContextMutexes[kPickContext]);
    // The stored count is limited to what the array really holds.
    const int32_t count = std::clamp(object->mLineCount, 0, object->mLines.Count());
    const bool ok = ChartObjectGroups(object->mLines.Get(), count, out);
    const int16_t slot = _Slot(object->mChartHandle);
    // A handle whose high half is no valid context index closes the pick context's slot instead.
    CloseReadSlot(slot >= 0 && slot < kContextCount ? slot : kPickContext);
    return ok;
}

bool tChartHost::GetStationInfo(const tCountedHandle& item, tStationInfo* out) {
    out->Clear();
    const auto* port = dynamic_cast<const tChartPortItem*>(item.Object());
    if (port == nullptr) return false;
    tMutexLock lock(mContextMutexes[kPickContext]);
    bool ok = false;
    tChartStationDb db;
    if (_OpenStationContext(port->mChartHandle, kStationKindAny, db)) {
        StationDbSelectStrings(db, kStringTable);
        out->mTitle = _StationName(db, port->mStation);
        int32_t x = 0, y = 0;
        // A failed position leaves the two values as Clear left them, and the groups are still
        // filled in.
        if (!ChartFailed(StationPosition(db, port->mStation, &x, &y))) {
            const tMercatorPoint position = MapMercatorFromChart({x, y});
            out->mValues[0] = position.mY;
            out->mValues[1] = position.mX;
        }
        _StationGroups(db, port->mStation, out);
        // The open database alone decides the result; a missing name, position or label tree does
        // not turn it into false.
        ok = true;
    }
    CloseReadSlot(kPickContext);
    return ok;
}
