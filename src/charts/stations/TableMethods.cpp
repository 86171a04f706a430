#include "charts/stations/TableMethods.h"

#include <cmath>
#include <memory>
#include <vector>

#include "charts/stations/EngineTime.h"
#include "charts/stations/SecondaryPort.h"
#include "charts/stations/TidalStreamTable.h"

namespace {

constexpr uint32_t kMethodMask = 0xF0;
constexpr uint32_t kSecondary = 0x20;
constexpr uint32_t kSingleSet = 0x80;
constexpr uint32_t kMonthlySets = 0x90;
constexpr uint32_t kStreamTable = 0x20;
constexpr int32_t kTideSection = 13;
constexpr int64_t kDay = 86400;
constexpr double kFeet = 0.3048;

tChartStatus _Blob(const tChartStationDb& db, int32_t itemId, uint32_t offset,
                   std::vector<uint8_t>& bytes, tStationDataHeader* header) {
    tChartStatus status = StationDataRecord(db, itemId, offset, header);
    if (status != kChartSuccess) return status;
    bytes.resize(header->mLength);
    int32_t position = 0;
    int32_t copied = 0;
    status = StationDataBlob(db, itemId, offset, &position, bytes.data(),
                             static_cast<int32_t>(bytes.size()), &copied);
    bytes.resize(static_cast<size_t>(std::max(copied, 0)));
    return status;
}

bool _Standard(uint32_t flags) {
    const uint32_t method = flags & kMethodMask;
    return method == kSingleSet || method == kMonthlySets;
}

// A standard port's record at offset of a tide data section.
tChartStatus _LoadStandard(const tChartStationDb& db, int32_t itemId, uint32_t offset,
                           tFourConstituentPort* port, uint32_t* flags) {
    std::vector<uint8_t> bytes;
    tStationDataHeader header;
    const tChartStatus status = _Blob(db, itemId, offset, bytes, &header);
    if (status != kChartSuccess) return status;
    *flags = header.mFlags & 0xFF;
    if (!_Standard(*flags)) return kStationUnknownFlags;
    return ReadFourConstituentPort(bytes, *flags, port);
}

// The station's tide record: a standard port, or a secondary port and its standard port.
struct tFourTide {
    tSecondaryWork mWork;  // mWork.mStandard serves a standard port too
    bool mSecondary = false;
};

tChartStatus _LoadTide(const tChartStationDb& db, const tPredictionStart& start, tFourTide& tide) {
    uint32_t flags = 0;
    if (_Standard(start.mFlags))
        return _LoadStandard(db, start.mItemId, start.mOffset, &tide.mWork.mStandard.mPort, &flags);
    std::vector<uint8_t> own;
    tStationDataHeader header;
    tChartStatus status = _Blob(db, start.mItemId, start.mOffset, own, &header);
    if (status != kChartSuccess) return status;
    if (header.mReference == 0) return kStationUnknownFlags;
    status = _LoadStandard(db, start.mItemId, header.mReference, &tide.mWork.mStandard.mPort,
                           &flags);
    if (status != kChartSuccess) return status;
    tide.mSecondary = true;
    const double unit = (flags & 3) == 1 ? kFeet : 1.0;
    return ReadSecondaryPort(own, start.mFlags, unit, &tide.mWork.mPort);
}

tChartStatus _TideHeight(tFourTide& tide, double utc, double* height) {
    if (tide.mSecondary) return SecondaryHeight(tide.mWork, utc, height);
    return FourConstituentHeight(tide.mWork.mStandard, utc, height);
}

int32_t _Hhmmss(int64_t offset) {
    const int64_t bounded = std::min<int64_t>(std::llabs(offset), kDay * 2);
    const int32_t hhmmss = SecondsToHhmmss(static_cast<int32_t>(bounded));
    return offset < 0 ? -hhmmss : hhmmss;
}

tChartStatus _LoadStream(const tChartStationDb& db, const tPredictionStart& start,
                         tStreamWork& work) {
    std::vector<uint8_t> own;
    tStationDataHeader header;
    tChartStatus status = _Blob(db, start.mItemId, start.mOffset, own, &header);
    if (status != kChartSuccess) return status;
    // A table without its standard port has no high waters to count from.
    if (header.mReference == 0) return kStationUnknownFlags;
    if ((status = ReadStreamTable(own, &work.mTable)) != kChartSuccess) return status;
    int32_t tideItem = 0;
    if ((status = StationDbMapKey(db, kTideSection, &tideItem)) != kChartSuccess) return status;
    uint32_t flags = 0;
    return _LoadStandard(db, tideItem, header.mReference, &work.mStandard.mPort, &flags);
}

// The stream the seconds after 00:00 of the start's date, in the state given, with its time of
// day and the station's direction offset applied.
tChartStatus _StreamSample(const tChartStationDb& db, tStreamWork& work,
                           const tPredictionStart& start, int64_t seconds, uint8_t state,
                           tEngineCurrentEvent* record) {
    const tChartStatus status =
        StreamNow(work, static_cast<double>(start.mDayStart + seconds), record, state);
    if (status != kChartSuccess) return status;
    record->mTime = SecondsToHhmmss(static_cast<int32_t>(seconds));
    record->mDirection = ApplyDirectionOffset(db, record->mDirection);
    return kChartSuccess;
}

}  // namespace

bool IsFourConstituentTide(uint32_t flags) {
    const uint32_t method = flags & kMethodMask;
    return method == kSecondary || method == kSingleSet || method == kMonthlySets;
}

bool IsStreamTable(uint32_t flags) { return (flags & kMethodMask) == kStreamTable; }

tChartStatus FourTideSeries(const tChartStationDb& db, const tPredictionStart& start,
                            int32_t time, int32_t count, int32_t step,
                            tEngineTideEvent* samples) {
    auto tide = std::make_unique<tFourTide>();
    tChartStatus status = _LoadTide(db, start, *tide);
    if (status != kChartSuccess) return status;
    const int32_t first = HhmmssToSeconds(time);
    for (int32_t i = 0; i < count; ++i) {
        const int64_t offset = int64_t{i} * step * kSeriesStepSeconds;
        double height = 0;
        status = _TideHeight(*tide, static_cast<double>(start.mDayStart + first + offset), &height);
        if (status != kChartSuccess) return status;
        samples[i] = {height >= 0 ? kTideSampleRising : kTideSampleFalling,
                      SecondsToHhmmss(static_cast<int32_t>(first + offset)), height};
    }
    return kChartSuccess;
}

tChartStatus FourTideEvents(const tChartStationDb& db, const tPredictionStart& start,
                            tEngineTideEvent events[kTideEventsPerDay]) {
    auto tide = std::make_unique<tFourTide>();
    tChartStatus status = _LoadTide(db, start, *tide);
    if (status != kChartSuccess) return status;
    const double lead = tide->mSecondary ? SecondaryLead(tide->mWork.mPort) : 0;
    const double dayStart = static_cast<double>(start.mDayStart);
    tFourTurn turns[kTideEventsPerDay];
    int32_t count = 0;
    status = FourConstituentTurns(tide->mWork.mStandard, dayStart, lead, turns, &count);
    if (status != kChartSuccess) return status;
    for (int32_t i = 0; i < count; ++i) {
        tFourTurn turn = turns[i];
        if (tide->mSecondary &&
            (status = SecondaryEvent(tide->mWork.mPort, tide->mWork.mStandard.mPort, &turn)) !=
                kChartSuccess)
            return status;
        const int64_t offset =
            RoundToMinute(static_cast<int64_t>(std::floor(turn.mTime)) - start.mDayStart);
        const bool outside = offset < 0 || offset >= kDay;
        events[i] = {outside ? uint8_t{kTideInvalid} : turn.mKind, _Hhmmss(offset),
                     turn.mHeight};
    }
    return kChartSuccess;
}

tChartStatus StreamTableNow(const tChartStationDb& db, const tPredictionStart& start, int32_t time,
                            tEngineCurrentEvent* event) {
    auto work = std::make_unique<tStreamWork>();
    const tChartStatus status = _LoadStream(db, start, *work);
    if (status != kChartSuccess) return status;
    return _StreamSample(db, *work, start, HhmmssToSeconds(time), kCurrentStreamTable, event);
}

tChartStatus StreamTableSeries(const tChartStationDb& db, const tPredictionStart& start,
                               int32_t time, int32_t count, int32_t step,
                               tEngineCurrentEvent* records) {
    auto work = std::make_unique<tStreamWork>();
    tChartStatus status = _LoadStream(db, start, *work);
    if (status != kChartSuccess) return status;
    // The table's rates carry no flood or ebb sense: a sample ebbs from a slack before ebb of
    // the table's own events to the next slack before flood, so that the day's curve crosses
    // the slack line at the slack times the day lists.
    const std::vector<tStreamSlack> slacks =
        StreamSlacks(*work, static_cast<double>(start.mDayStart));
    const int32_t first = HhmmssToSeconds(time);
    for (int32_t i = 0; i < count; ++i) {
        const int64_t seconds = first + int64_t{i} * step * kSeriesStepSeconds;
        const bool ebbs = StreamEbbs(slacks, static_cast<double>(start.mDayStart + seconds));
        status = _StreamSample(db, *work, start, seconds, ebbs ? kCurrentEbbing : kCurrentFlooding,
                               &records[i]);
        if (status != kChartSuccess) return status;
    }
    return kChartSuccess;
}

tChartStatus StreamTableEvents(const tChartStationDb& db, const tPredictionStart& start,
                               tEngineCurrentEvent events[kCurrentEventsPerDay]) {
    auto work = std::make_unique<tStreamWork>();
    tChartStatus status = _LoadStream(db, start, *work);
    if (status != kChartSuccess) return status;
    status = StreamEvents(*work, static_cast<double>(start.mDayStart), events);
    for (int32_t i = 0; i < kCurrentEventsPerDay; ++i)
        if (events[i].mState != kCurrentNone)
            events[i].mDirection = ApplyDirectionOffset(db, events[i].mDirection);
    return status;
}
