/*
 * Gathers what a prediction needs before it can run: the record offset, method flags, data year
 * and UTC start of the day. StartPrediction rejects a bad date or time before it touches the
 * database, and stops at the first failing step, so start may then be partly filled. RoundToMinute
 * is a separate helper for times in seconds.
 */
#include "charts/stations/PredictionSetUp.h"

#include "charts/stations/EngineTime.h"
#include "charts/stations/TableMethods.h"

namespace {

constexpr uint32_t kMethodMask = 0xF0;
constexpr uint32_t kHarmonic = 0x00;
constexpr uint32_t kHarmonicToo = 0x40;

}  // namespace

tChartStatus StartPrediction(tChartStationDb& db, int32_t station, int32_t sectionType,
                             int32_t kind, int32_t date, int32_t time, bool checkTime,
                             tPredictionStart* start) {
    if (!EngDateValid(date) || (checkTime && !EngTimeValid(time))) return kStationBadDateTime;
    int32_t midnight = 0;
    if (EngLocalTime(db.mHostZone, date, 0, &midnight) != 0) return kStationBadDateTime;
    int32_t moment = 0;
    // The converted moment is not kept; the call only proves that the time can be converted in the
    // host's zone.
    if (checkTime && EngLocalTime(db.mHostZone, date, time, &moment) != 0)
        return kStationBadDateTime;
    start->mDayStart = midnight;
    tChartStatus status = StationDbMapKey(db, sectionType, &start->mItemId);
    if (status != kChartSuccess) return status;
    // This changes the caller's database object, and the filter stays set after the return.
    db.mKindFilter = kind;
    status = StationItemValue(db, station, start->mItemId, &start->mOffset);
    if (status == kStationItemZero) return kStationValueMissing;
    if (status != kChartSuccess) return status;
    tStationDataHeader header;
    status = StationDataRecord(db, start->mItemId, start->mOffset, &header);
    if (status != kChartSuccess) return status;
    start->mFlags = header.mFlags & 0xFF;
    // Bits 4 to 7 select the method: flags 0x4B give 0x40, which counts as harmonic.
    const uint32_t method = start->mFlags & kMethodMask;
    // Harmonic constants; for tides also four constituents (0x80, 0x90) and secondary ports
    // (0x20), for streams the tidal-stream tables (0x20).
    const bool harmonic = method == kHarmonic || method == kHarmonicToo;
    const bool table = kind == kStationTideKind ? IsFourConstituentTide(start->mFlags)
                                                : IsStreamTable(start->mFlags);
    if (!harmonic && !table) return kStationUnknownFlags;
    start->mYear = EngDateYear(date);
    if (date / 100 == 101) --start->mYear;  // 1 January takes the previous year
    return kChartSuccess;
}

int64_t RoundToMinute(int64_t seconds) {
    int64_t minutes = seconds / 60;
    int64_t rest = seconds % 60;
    // Division truncates toward zero, so negative times need a borrow: -10 becomes minute -1 with
    // rest 50, which rounds up to 0.
    if (rest < 0) rest += 60, --minutes;
    return (rest > 30 ? minutes + 1 : minutes) * 60;
}
