// The chart's ports, tide and current stations over the view (indexed pass 278, plain pass
// 902): the port symbol; the tide and current symbols, or with "Tides & Currents" details the
// present height with the day's high and low, or the present current, drawn by the map
// renderer's value texts beside the station.
#include <algorithm>

#include "charts/engine/ChartStatus.h"
#include "charts/engine/view/ChartRotation.h"
#include "charts/engine/view/ChartViewSelect.h"
#include "charts/host/ChartHost.h"
#include "charts/host/draw/ChartMercator.h"
#include "charts/host/queries/ChartObjectItem.h"
#include "charts/host/stations/StationSource.h"
#include "charts/stations/ChartStationDb.h"
#include "gps/server/GpsServer.h"
#include "map/catalogue/MapDrawJob.h"

namespace {

// The station numbers go into an array of this size, so a view with more stations is listed over
// several calls.
constexpr int32_t kStationBatch = 512;
// The one status that makes the draw loop ask for another batch; any other status that is not a
// failure ends the listing after the current batch.
constexpr tChartStatus kStationsMore = 0x10010010;
constexpr int32_t kTideSymbol = 25;
constexpr int32_t kCurrentSymbol = 26;
constexpr int32_t kPortKind = 1;
constexpr int32_t kTideSection = 13;
constexpr int32_t kCurrentSection = 14;

}  // namespace

// Returns false when the point is out of view or either prediction fails, and then nothing is
// drawn. The view test comes first so that a station off the screen costs no prediction.
bool tChartHost::_DrawTideValues(tChartStationDb& db, int32_t station, int32_t now, int32_t x,
                                 int32_t y) {
    const tPoint16 point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    if (!mJob->InViewWide(point)) return false;
    tTideEvent present;
    tTideEvent highest;
    tTideEvent lowest;
    if (!TideNow(db, station, now, &present) ||
        !TideExtremes(db, station, now, &highest, &lowest))
        return false;
    const bool drawn =
        mJob->DrawValueText(point, present.mKind, present.mHeight, highest.mKind, highest.mHeight,
                            lowest.mKind, lowest.mHeight, false);
    // DrawChartStations selects this set once, before its loop, so it is selected again after the
    // value text for the symbols of the stations that follow.
    mJob->mContext.SelectSymbolSet(kChartLabelSymbolSet);
    return drawn;
}

// Works like _DrawTideValues, but with the narrower view test and one prediction, since a current
// shows only its present speed and direction.
bool tChartHost::_DrawCurrentValue(tChartStationDb& db, int32_t station, int32_t now, int32_t x,
                                   int32_t y) {
    const tPoint16 point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    if (!mJob->InViewNarrow(point)) return false;
    tCurrentEvent present;
    if (!CurrentNow(db, station, now, &present)) return false;
    mJob->DrawValueLabel(point, present.mSpeed, present.mDirection, false);
    mJob->mContext.SelectSymbolSet(kChartLabelSymbolSet);
    return true;
}

// Lists the stations in the view batch by batch, turns each position into a screen point and draws
// by kind. A missing context, job or view centre, or a failed listing, ends the pass without an
// error.
void tChartHost::DrawChartStations() {
    tChartEngineContext* context = _DrawContext();
    if (context == nullptr || !mJob) return;
    const tChartViewState& view = _View();
    const bool plain = _Plain();
    tChartPoint centre;
    int32_t cx = 0, cy = 0, sx = 0, sy = 0;
    if (!_ViewCentre(&centre, &cx, &cy, &sx, &sy)) return;
    mJob->mContext.SelectSymbolSet(kChartLabelSymbolSet);
    const int32_t zone = GpsServer().GetUtcOffset();
    const int32_t now = GpsServer().GetLocalTimeSeconds();

    const tChartViewRecord& record = plain ? context->mView : context->mIndexedView.mView;
    tChartStationDb db;
    // A chart without a station source draws no stations, silently.
    if (ChartFailed(OpenChartStations(db, record.mCell.mHandle, !plain, kStationKindAny, zone)))
        return;

    const tStationRect rect = StationRect(mJob->mView);
    const bool details = view.mCategories[tChartViewState::kTideDetails] != 0;
    // A station is shown when its item for the prediction section (through the key map) is set;
    // a database without that key shows no station of the kind.
    int32_t tideItem = 0, currentItem = 0;
    // Any status other than success clears the item, and item 0 makes the loop below pass over the
    // stations of that kind.
    if (StationDbMapKey(db, kTideSection, &tideItem) != kChartSuccess) tideItem = 0;
    if (StationDbMapKey(db, kCurrentSection, &currentItem) != kChartSuccess) currentItem = 0;
    tStationRange range;
    int32_t numbers[kStationBatch];
    const bool rotated = _Rotated();
    // Only the first call starts the listing; later calls continue from the position kept in
    // range, so range has to outlive the loop body.
    for (bool first = true;; first = false) {
        int32_t count = 0;
        const tChartStatus status =
            StationsInRect(db, rect, first, range, numbers, kStationBatch, &count);
        if (ChartFailed(status)) return;
        // The clamp keeps the index inside numbers whatever count comes back, and cancellation is
        // tested before each station.
        for (int32_t i = 0; i < std::clamp(count, 0, kStationBatch) && !_Cancelled(); ++i) {
            int32_t kind = 0, x = 0, y = 0;
            if (ChartFailed(StationKind(db, numbers[i], &kind)) ||
                ChartFailed(StationPositionAdjusted(db, numbers[i], &x, &y)))
                continue;
            int64_t ux = 0, uy = 0;
            ChartRasterUnits(record, {x, y}, &ux, &uy);
            // Each zoom step halves the raster units: 4096 at zoom 3 gives 512. The clamp keeps
            // the shift count valid for a 64-bit value.
            const int32_t zoom = std::clamp(record.mZoom, 0, 62);
            const tRotatedPoint p = RotatePoint(
                context->mRotation,
                {static_cast<int32_t>(ux >> zoom), static_cast<int32_t>(uy >> zoom)}, rotated);
            // The view centre (cx, cy) lands on the screen point (sx, sy). Screen y grows
            // downwards, so the y difference is subtracted: p.y 230 with cy 200 and sy 120 gives
            // 90.
            const int32_t px = p.x - cx + sx;
            const int32_t py = sy - (p.y - cy);
            uint32_t value = 0;
            if (kind == kPortKind) {
                if (view.mCategories[tChartViewState::kPorts])
                    mJob->mContext.DrawSymbol(px + 12, py - 12, kChartPortSymbol, true, false);
            } else if (kind == kStationTideKind || kind == kStationStreamKind) {
                const bool tide = kind == kStationTideKind;
                const int32_t item = tide ? tideItem : currentItem;
                // A station is drawn only if its category is on and its own value for the
                // section's item can be read and is not zero.
                if (!view.mCategories[tChartViewState::kTidesCurrents] || item == 0 ||
                    ChartFailed(StationItemValue(db, numbers[i], item, &value)) || value == 0)
                    continue;
                if (details) {
                    // A prediction filters its own kind; the listing goes on with any kind.
                    const int32_t filter = db.mKindFilter;
                    if (tide) _DrawTideValues(db, numbers[i], now, px, py);
                    else _DrawCurrentValue(db, numbers[i], now, px, py);
                    db.mKindFilter = filter;
                } else {
                    mJob->mContext.DrawSymbol(px, py, tide ? kTideSymbol : kCurrentSymbol, true,
                                              false);
                }
            }
        }
        if (status != kStationsMore || _Cancelled()) return;
    }
}
