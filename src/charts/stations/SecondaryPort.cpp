/*
 * Derives a secondary port's tides from those of its standard port. ReadSecondaryPort unpacks the
 * differences, SecondaryEvent applies them to one high or low water, and SecondaryHeight collects
 * converted turns until two of them enclose the wanted time. The work object keeps standard and
 * converted turns in two lists that grow and are cleared together, so the same index names the
 * same turn in both.
 */
#include "charts/stations/SecondaryPort.h"

#include <algorithm>
#include <cmath>

#include "charts/stations/EngineTime.h"
#include "charts/stations/StationMemoryReaders.h"

namespace {

constexpr int32_t kZoneAt = 2;
constexpr int32_t kTimesAt = 4;
constexpr int32_t kHeightsAt = 36;
constexpr int32_t kSeasonalAt = 52;
constexpr int32_t kSeasonalBytes = 48;
constexpr uint32_t kInterpolated = 0x08;
constexpr double kHalfDay = 12 * 3600;
constexpr double kDay = 24 * 3600;
constexpr double kSearchBefore = 12 * 3600;
constexpr double kWalkStep = 2 * 3600;
constexpr int32_t kMostTurns = 64;
constexpr tChartStatus kNoInterval = 0x10018;
constexpr tChartStatus kEqualLevels = 0x1001d;

enum { kMHWS, kMHWN, kMLWN, kMLWS };

bool _Missing(double v) { return IsStationNoValue(v); }

int32_t _Month(double utc, int32_t zone) {
    // Clamped before the cast, since converting a double outside the int32_t range is undefined;
    // times beyond either end take the month of that limit.
    const double local = std::clamp(utc + zone, 0.0, 2147483647.0);
    tEngineDate date;
    EngSecondsToDate(static_cast<int32_t>(local), &date);
    return date.mMonth;
}

double _Seasonal(const std::vector<double>& block, int32_t month) {
    return MonthlySeasonal(block, month);
}

// The interpolated time difference at standard time of day e (seconds), from (t1, d1), (t2, d2).
tChartStatus _Interpolated(double t1, double d1, double t2, double d2, double e, double* d) {
    // The intervals below are in order only when t2 lies between t1 and 12 hours after it.
    if (_Missing(t1) || _Missing(t2) || _Missing(d1) || _Missing(d2) || t2 < t1 ||
        t2 > t1 + kHalfDay)
        return kNoInterval;
    // Both standard times repeat every 12 hours and the differences alternate between d1 and d2.
    // With t1 at 3 h and t2 at 9 h the intervals run from -3 h to 27 h in steps of 6 h. For d1 =
    // 600 and d2 = 1200, e at 6 h gives 900.
    struct tInterval {
        double from, to, dFrom, dTo;
    } intervals[] = {{t2 + kHalfDay - kDay, t1, d2, d1}, {t1, t2, d1, d2},
                     {t2, t1 + kHalfDay, d2, d1},        {t1 + kHalfDay, t2 + kHalfDay, d1, d2},
                     {t2 + kHalfDay, t1 + kDay, d2, d1}};
    for (const tInterval& i : intervals) {
        // The upper end is excluded, so an empty interval, as when t1 equals t2, never matches and
        // the division below cannot be by zero.
        if (e < i.from || e >= i.to) continue;
        *d = i.dFrom + (i.dTo - i.dFrom) * (e - i.from) / (i.to - i.from);
        return kChartSuccess;
    }
    return kNoInterval;
}

}  // namespace

tChartStatus ReadSecondaryPort(std::span<const uint8_t> data, uint32_t ownFlags, double unit,
                               tSecondaryPort* port) {
    *port = tSecondaryPort{};
    // The fixed part takes 52 bytes; the twelve seasonal values are read only when the record has
    // at least 100.
    if (static_cast<int64_t>(data.size()) < kSeasonalAt) return kStationValueMissing;
    port->mZone = StationReadS16(data, kZoneAt) * 60;
    port->mInterpolated = (ownFlags & kInterpolated) != 0;
    for (int32_t i = 0; i < 8; ++i) {
        const double v = StationReadF32(data, kTimesAt + 4 * i);
        // A missing value is stored unscaled, because _Missing compares the marker's exact bits.
        // Others go from minutes to seconds.
        port->mTimes[i] = _Missing(v) ? v : v * 60;
    }
    for (int32_t i = 0; i < 4; ++i) {
        const double v = StationReadF32(data, kHeightsAt + 4 * i);
        port->mHeights[i] = _Missing(v) ? v : v * unit;
    }
    if (static_cast<int64_t>(data.size()) >= kSeasonalAt + kSeasonalBytes)
        for (int32_t m = 0; m < 12; ++m)
            port->mSeasonal.push_back(StationReadF32(data, kSeasonalAt + 4 * m));
    return kChartSuccess;
}

double SecondaryLead(const tSecondaryPort& port) {
    double lead = 0;
    // Odd slots hold the differences and even slots the standard times of day. Signs are dropped,
    // so -900 and 600 give a lead of 900.
    for (int32_t i : {1, 3, 5, 7})
        if (!_Missing(port.mTimes[i])) lead = std::max(lead, std::fabs(port.mTimes[i]));
    return lead;
}

tChartStatus SecondaryEvent(const tSecondaryPort& port, const tFourConstituentPort& standard,
                            tFourTurn* turn) {
    // Turns of another kind pass through unchanged and count as success.
    if (turn->mKind != kTideHighWater && turn->mKind != kTideLowWater) return kChartSuccess;
    const bool high = turn->mKind == kTideHighWater;
    const double* d = port.mHeights;
    const double* level = standard.mLevels;
    // Without either neap difference, one line from MLWS to MHWS serves high and low waters alike.
    // Otherwise high waters use the two high levels and low waters the two low ones.
    const bool springsOnly = _Missing(d[kMHWN]) && _Missing(d[kMLWN]);
    int32_t a = 0, b = 0;
    if (springsOnly) a = kMLWS, b = kMHWS;
    else if (high) a = kMHWN, b = kMHWS;
    else a = kMLWS, b = kMLWN;
    if (_Missing(d[a]) || _Missing(d[b]) || _Missing(level[a]) || _Missing(level[b])) {
        // The turn is marked instead of failing the call, so a caller can keep it in its sequence;
        // its time and height stay the standard port's.
        turn->mKind = kTideInvalid;
        return kChartSuccess;
    }
    // Time.
    const double* t = port.mTimes + (high ? 0 : 4);
    double difference = 0;
    if (port.mInterpolated) {
        const double local = turn->mTime + standard.mZone;
        // Taking the floor keeps the time of day within 0 to 24 hours for negative times too:
        // -3600 gives 82800.
        const double e = local - std::floor(local / kDay) * kDay;
        const tChartStatus status = _Interpolated(t[0], t[1], t[2], t[3], e, &difference);
        if (status != kChartSuccess) return status;
    } else {
        if (_Missing(t[1])) {
            turn->mKind = kTideInvalid;
            return kChartSuccess;
        }
        difference = t[1];
    }
    // Height.
    if (level[b] == level[a]) return kEqualLevels;
    const double h = turn->mHeight;
    // With levels 4.0 and 5.0 and differences -0.2 and -0.4, a height of 4.5 becomes 4.5 - 0.2 -
    // 0.1 = 4.2. Heights outside the two levels are extrapolated along the same line.
    double converted = h + d[a] + (d[b] - d[a]) * (h - level[a]) / (level[b] - level[a]);
    const double time = turn->mTime + difference;
    // The standard port's seasonal change is removed for the month of the original time and the
    // secondary port's added for the month of the shifted time, so turn->mTime must not be
    // overwritten earlier.
    converted -= _Seasonal(standard.mBlocks[kFourBlocks - 1], _Month(turn->mTime, standard.mZone));
    converted += _Seasonal(port.mSeasonal, _Month(time, port.mZone));
    turn->mTime = time;
    turn->mHeight = converted;
    return kChartSuccess;
}

tChartStatus SecondaryHeight(tSecondaryWork& work, double utc, double* height) {
    // A turn list that no longer reaches back to utc starts again 12 hours before it.
    if (work.mTurns.empty() || work.mTurns.front().mTime > utc) {
        work.mStandardTurns.clear();
        work.mTurns.clear();
    }
    // Each round looks for a pair of turns around utc and, failing that, appends one more turn, up
    // to 64.
    for (int32_t guard = 0;; ++guard) {
        const size_t n = work.mTurns.size();
        for (size_t i = 0; i + 1 < n; ++i) {
            const tFourTurn& a = work.mTurns[i];
            const tFourTurn& b = work.mTurns[i + 1];
            if (utc < a.mTime || utc >= b.mTime) continue;
            // An invalid turn still holds its place in the list, but no height can be drawn from
            // it.
            if (a.mKind == kTideInvalid || b.mKind == kTideInvalid) return kStationValueMissing;
            const tFourTurn& sa = work.mStandardTurns[i];
            const tFourTurn& sb = work.mStandardTurns[i + 1];
            // Maps utc to the standard port's time at the same share of the interval between the
            // matching turns.
            const double ts =
                sa.mTime + (utc - a.mTime) * (sb.mTime - sa.mTime) / (b.mTime - a.mTime);
            double hs = 0;
            const tChartStatus status = FourConstituentHeight(work.mStandard, ts, &hs);
            if (status != kChartSuccess) return status;
            // The standard height's share of its range is carried over: 2.0 between 1.0 and 5.0 is
            // 0.25, which between converted heights 0.5 and 2.5 gives 1.0. Equal standard heights
            // give the first turn's height.
            const double fraction = sb.mHeight != sa.mHeight
                                        ? (hs - sa.mHeight) / (sb.mHeight - sa.mHeight)
                                        : 0;
            *height = a.mHeight + fraction * (b.mHeight - a.mHeight);
            return kChartSuccess;
        }
        if (guard >= kMostTurns) return kStationValueMissing;
        // The next standard turn: from 12 hours before utc, or on from the last one until it
        // lies at least 2 hours after it.
        double from = work.mStandardTurns.empty() ? utc - kSearchBefore
                                                  : work.mStandardTurns.back().mTime + kWalkStep;
        tFourTurn turn;
        for (int32_t step = 0;; ++step) {
            const tChartStatus status =
                FindTurn(work.mStandard, from, &turn.mHeight, &turn.mKind, &turn.mTime);
            if (status != kChartSuccess) return kStationValueMissing;
            if (work.mStandardTurns.empty() ||
                turn.mTime >= work.mStandardTurns.back().mTime + kWalkStep)
                break;
            // Limits the search for one turn, separately from the limit on the number of turns.
            if (step >= kMostTurns) return kStationValueMissing;
            from += kWalkStep;
        }
        tFourTurn converted = turn;
        if (SecondaryEvent(work.mPort, work.mStandard.mPort, &converted) != kChartSuccess)
            return kStationValueMissing;
        // Converted turns out of order cannot bracket a time.
        if (!work.mTurns.empty() && converted.mKind != kTideInvalid &&
            converted.mTime <= work.mTurns.back().mTime)
            return kStationValueMissing;
        // Both lists are extended only after every check has passed, which keeps their indices
        // matched.
        work.mStandardTurns.push_back(turn);
        work.mTurns.push_back(converted);
    }
}
