// The chart host's station predictions: the day of a chart tide or current station as the
// tTideStation or tCurrentStation reply (run in the DataSearch task on context 1 under its
// mutex, read slot 1 closed at the end), and the present values the draw passes and picks show
// beside a station (run inside a pass or a pick that holds its own context's mutex).
#include "charts/host/ChartHost.h"
#include "charts/host/stations/StationSource.h"
#include "charts/stations/ChartStationDay.h"
#include "events/requests/CurrentStation.h"
#include "events/requests/TideStation.h"
#include "gps/server/GpsServer.h"

namespace {

constexpr int16_t kStationContext = 1;

}  // namespace

bool tChartHost::TideNow(tChartStationDb& db, int32_t station, int32_t time, tTideEvent* now) {
    return ChartTideNowAt(db, station, time, now);
}

bool tChartHost::TideExtremes(tChartStationDb& db, int32_t station, int32_t time,
                              tTideEvent* highest, tTideEvent* lowest) {
    return ChartTideExtremesAt(db, station, time, highest, lowest);
}

bool tChartHost::CurrentNow(tChartStationDb& db, int32_t station, int32_t time,
                            tCurrentEvent* now) {
    return ChartCurrentNowAt(db, station, time, now);
}

bool tChartHost::_OpenStationContext(int32_t handle, int32_t kind, tChartStationDb& db) {
    // A host without a started engine has no chart to read stations from.
    const tChartEngineContext* context = ContextAt(kStationContext);
    if (context == nullptr) return false;
    const bool indexed = context->mFormatKind == kChartFormatIndexed;
    const int32_t zone = GpsServer().GetUtcOffset();
    return !ChartFailed(OpenChartStations(db, handle, indexed, kind, zone));
}

void tChartHost::PredictChartTide(const tChartStationRequest& request) {
    tRefPtr<tTideStation> reply = MakeRef<tTideStation>();
    if (!reply) return;
    reply->mNumber = request.mRequestNumber;
    {
        tMutexLock lock(mContextMutexes[kStationContext]);
        tChartStationDb db;
        if (_OpenStationContext(request.mChartHandle, kStationTideKind, db))
            ChartTideDay(db, request.mStation, request.mDay, request.mWanted,
                         &reply->mPrediction);
        CloseReadSlot(kStationContext);
    }
    PostTideStation(reply, request.mReplyTo);
}

void tChartHost::PredictChartCurrent(const tChartStationRequest& request) {
    tRefPtr<tCurrentStation> reply = MakeRef<tCurrentStation>();
    if (!reply) return;
    reply->mNumber = request.mRequestNumber;
    // Nothing predicted shows as no data rather than as an empty curve.
    reply->mPrediction.mEventCount = 0;
    reply->mPrediction.mSampleCount = 0;
    {
        tMutexLock lock(mContextMutexes[kStationContext]);
        tChartStationDb db;
        if (_OpenStationContext(request.mChartHandle, kStationStreamKind, db))
            ChartCurrentDay(db, request.mStation, request.mDay, request.mWanted,
                            &reply->mPrediction);
        CloseReadSlot(kStationContext);
    }
    PostCurrentStation(reply, request.mReplyTo);
}
