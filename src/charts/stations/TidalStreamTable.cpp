#include "charts/stations/TidalStreamTable.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "charts/stations/EngineTime.h"
#include "charts/stations/MoonPhases.h"
#include "charts/stations/PredictionSetUp.h"
#include "charts/stations/StationMemoryReaders.h"

namespace {

constexpr int32_t kZoneAt = 2;
constexpr int32_t kEntriesAt = 8;
constexpr int32_t kEntryBytes = 13;
constexpr double kHour = 3600;
constexpr double kDay = 86400;
constexpr double kNearReach = 5 * 3600;
constexpr double kWideGap = 10 * 3600;
constexpr double kSameEvent = 3600;

bool _Missing(double v) { return IsStationNoValue(v); }

// The port's date (days since 1970 in its zone) of utc, and the UTC start of a date.
int64_t _PortDay(const tFourConstituentWork& standard, double utc) {
    return static_cast<int64_t>(std::floor((utc + standard.mPort.mZone) / kDay));
}
double _PortDayStart(const tFourConstituentWork& standard, int64_t day) {
    return static_cast<double>(day) * kDay - standard.mPort.mZone;
}

// The high waters of a port's date, in time order.
tChartStatus _DayHighWaters(tFourConstituentWork& standard, int64_t day,
                            std::vector<double>* times) {
    tFourTurn turns[kTideEventsPerDay];
    int32_t count = 0;
    const tChartStatus status =
        FourConstituentTurns(standard, _PortDayStart(standard, day), 0, turns, &count);
    if (status != kChartSuccess) return status;
    times->clear();
    for (int32_t i = 0; i < count; ++i)
        if (turns[i].mKind == kTideHighWater) times->push_back(turns[i].mTime);
    std::sort(times->begin(), times->end());
    return kChartSuccess;
}

}  // namespace

tChartStatus ReadStreamTable(std::span<const uint8_t> data, tStreamTable* table) {
    *table = tStreamTable{};
    if (static_cast<int64_t>(data.size()) < kEntriesAt + kStreamHours * kEntryBytes)
        return kStationValueMissing;
    table->mZone = StationReadS16(data, kZoneAt);
    for (int32_t i = 0; i < kStreamHours; ++i) {
        const int64_t at = kEntriesAt + int64_t{i} * kEntryBytes;
        table->mDirection[i] = StationReadS16(data, at + 1);
        table->mSpring[i] = StationReadF32(data, at + 3);
        table->mNeap[i] = StationReadF32(data, at + 9);
    }
    return kChartSuccess;
}

tChartStatus StreamRates(const tStreamTable& table, double x, int32_t nextType,
                         double rates[kStreamHours]) {
    bool varies = false;
    for (int32_t i = 0; i < kStreamHours; ++i) {
        if (_Missing(table.mSpring[i]) || _Missing(table.mNeap[i]) || table.mSpring[i] < 0 ||
            table.mNeap[i] < 0 || table.mDirection[i] < 0)
            return kStationValueMissing;
        varies = varies || table.mSpring[i] != table.mSpring[0];
    }
    if (!varies) return kStationStreamNoVariation;
    const bool quarterNext = nextType == kMoonFirstQuarter || nextType == kMoonLastQuarter;
    for (int32_t i = 0; i < kStreamHours; ++i)
        rates[i] = quarterNext ? (1 - x) * table.mNeap[i] + x * table.mSpring[i]
                               : x * table.mNeap[i] + (1 - x) * table.mSpring[i];
    return kChartSuccess;
}

tChartStatus StreamCoverHighWaters(tStreamWork& work, double from, double to) {
    tStreamHighWaters& highs = work.mHighs;
    const int64_t first = _PortDay(work.mStandard, from) - 1;
    const int64_t last = _PortDay(work.mStandard, to) + 1;
    if (first > last) return kStationValueMissing;
    if (highs.mFirstDay <= first && last <= highs.mLastDay) return kChartSuccess;
    // The dates kept stay when the new ones join them; a list far from them is found afresh.
    const bool keep =
        !highs.mDays.empty() && first <= highs.mLastDay + 1 && highs.mFirstDay - 1 <= last;
    const int64_t from1 = keep ? std::min(first, highs.mFirstDay) : first;
    const int64_t to1 = keep ? std::max(last, highs.mLastDay) : last;
    std::vector<std::vector<double>> days(static_cast<size_t>(to1 - from1 + 1));
    for (int64_t day = from1; day <= to1; ++day) {
        std::vector<double>& times = days[static_cast<size_t>(day - from1)];
        if (keep && day >= highs.mFirstDay && day <= highs.mLastDay) {
            times = std::move(highs.mDays[static_cast<size_t>(day - highs.mFirstDay)]);
            continue;
        }
        const tChartStatus status = _DayHighWaters(work.mStandard, day, &times);
        if (status != kChartSuccess) {
            highs = tStreamHighWaters{};
            return status;
        }
    }
    // A date's search begins before its midnight, so a high water near midnight is found by the
    // date before it too: within an hour of one found by the date before, it is that one.
    highs.mTimes.clear();
    for (const std::vector<double>& times : days)
        for (double t : times)
            if (highs.mTimes.empty() || t - highs.mTimes.back() >= kSameEvent)
                highs.mTimes.push_back(t);
    highs.mDays = std::move(days);
    highs.mFirstDay = from1;
    highs.mLastDay = to1;
    return highs.mTimes.empty() ? kStationValueMissing : kChartSuccess;
}

tChartStatus StreamPlaceAt(const tStreamHighWaters& highs, double utc, tStreamPlace* place) {
    *place = tStreamPlace{};
    const std::vector<double>& times = highs.mTimes;
    if (times.empty()) return kStationValueMissing;
    const auto after = std::upper_bound(times.begin(), times.end(), utc);
    const bool hasAfter = after != times.end();
    const bool hasBefore = after != times.begin();
    if (hasBefore && hasAfter && *after - *(after - 1) > kWideGap) {
        // The earlier one's hours up to its sixth, then the later one's; in a gap between the
        // two tables' ends the earlier one's hours past the sixth.
        const double earlier = (utc - *(after - 1)) / kHour;
        const double later = (utc - *after) / kHour;
        if (earlier <= 6) {
            place->mHours = earlier;
        } else if (later >= -6) {
            place->mHours = later;
        } else {
            place->mHours = earlier;
            place->mGap = (*after - *(after - 1)) / kHour - 12;
        }
        return kChartSuccess;
    }
    double nearest = times.front();
    for (double h : times)
        if (std::fabs(utc - h) < std::fabs(utc - nearest)) nearest = h;
    if (std::fabs(utc - nearest) > kNearReach && !(hasBefore && hasAfter))
        return kStationValueMissing;
    place->mHours = (utc - nearest) / kHour;
    return kChartSuccess;
}

void StreamAt(const tStreamTable& table, const double rates[kStreamHours],
              const tStreamPlace& place, double* speed, double* direction) {
    constexpr int32_t kLast = kStreamHours - 1;
    if (place.mGap > 0) {
        const double w = std::clamp((place.mHours - 6) / place.mGap, 0.0, 1.0);
        *speed = (1 - w) * rates[kLast] + w * rates[0];
        *direction = (1 - w) * table.mDirection[kLast] + w * table.mDirection[0];
        return;
    }
    // Only the 13 entries: before -6 hours the first, from +6 hours the last.
    const double q = std::clamp(place.mHours, -6.0, 6.0);
    const int32_t u = static_cast<int32_t>(std::floor(q));
    const double w = q - u;
    const int32_t i = u + 6;
    if (i >= kLast) {
        *speed = rates[kLast];
        *direction = table.mDirection[kLast];
        return;
    }
    *speed = (1 - w) * rates[i] + w * rates[i + 1];
    *direction = (1 - w) * table.mDirection[i] + w * table.mDirection[i + 1];
}

tChartStatus StreamNow(tStreamWork& work, double utc, tEngineCurrentEvent* event,
                       uint8_t state) {
    double fraction = 0;
    int32_t nextType = 0;
    tChartStatus status = SpringNeapFraction(utc, &fraction, &nextType);
    double rates[kStreamHours] = {};
    if (status == kChartSuccess) status = StreamRates(work.mTable, fraction, nextType, rates);
    if (status == kChartSuccess) status = StreamCoverHighWaters(work, utc, utc);
    tStreamPlace place;
    if (status == kChartSuccess) status = StreamPlaceAt(work.mHighs, utc, &place);
    if (status != kChartSuccess) return status;
    double speed = 0, direction = 0;
    StreamAt(work.mTable, rates, place, &speed, &direction);
    event->mState = state;
    event->mSpeed = speed;
    event->mDirection = direction;
    return kChartSuccess;
}

tChartStatus StreamEvents(tStreamWork& work, double dayStart,
                          tEngineCurrentEvent events[kCurrentEventsPerDay]) {
    for (int32_t i = 0; i < kCurrentEventsPerDay; ++i) events[i] = tEngineCurrentEvent{};
    double fraction = 0;
    int32_t nextType = 0;
    tChartStatus status = SpringNeapFraction(dayStart, &fraction, &nextType);
    double r[kStreamHours] = {};
    if (status == kChartSuccess) status = StreamRates(work.mTable, fraction, nextType, r);
    if (status != kChartSuccess) return status;
    // The four hours (entry indices, 0 is -6 hours); ties take the earliest hour.
    int32_t slackFlood = 12;
    for (int32_t h = 10; h < 12; ++h)
        if (r[h + 1] >= r[h]) {
            slackFlood = h;
            break;
        }
    for (int32_t h = 0; h < kStreamHours; ++h)
        if (r[h] < r[slackFlood] || (r[h] == r[slackFlood] && h < slackFlood)) slackFlood = h;
    auto pick = [&](int32_t from, bool largest, bool wrap) {
        int32_t best = from - 1;
        const int32_t span = wrap ? kStreamHours - 1 : kStreamHours - from;
        for (int32_t k = 0; k < span; ++k) {
            const int32_t h = (from + k) % kStreamHours;
            if (wrap && h == slackFlood) break;
            if (best == from - 1 || (largest ? r[h] > r[best] : r[h] < r[best])) best = h;
        }
        return best < 0 ? from - 1 : best;
    };
    const int32_t maxFlood = pick(slackFlood + 1, true, false);
    const int32_t slackEbb = pick(maxFlood + 1, false, false);
    const int32_t maxEbb = pick(slackEbb + 1, true, true);
    const bool degenerate = maxFlood == slackFlood || slackEbb == maxFlood || maxEbb == slackEbb;

    if ((status = StreamCoverHighWaters(work, dayStart, dayStart + kDay)) != kChartSuccess)
        return status;
    struct tCandidate {
        double time;
        uint8_t state;
        int32_t hour;
    };
    // A high water's candidates lie within 6 hours of it: of the high waters kept (which may
    // cover many dates), only those within 6 hours of the day (and a margin) give any inside it.
    const std::vector<double>& highs = work.mHighs.mTimes;
    const auto firstHigh = std::lower_bound(highs.begin(), highs.end(), dayStart - 7 * kHour);
    const auto endHigh = std::upper_bound(firstHigh, highs.end(), dayStart + kDay + 7 * kHour);
    std::vector<tCandidate> candidates;
    for (double high : std::span(firstHigh, endHigh)) {
        const auto add = [&](int32_t hour, uint8_t state) {
            // A maximum ebb found past +6 hours is the one before this high water, which the
            // candidates of each high water hold alike.
            candidates.push_back({high + (hour - 6) * kHour, state, hour});
        };
        add(slackFlood, kCurrentSlackBeforeFlood);
        add(maxFlood, kCurrentMaxFlood);
        if (!degenerate) {
            add(slackEbb, kCurrentSlackBeforeEbb);
            add(maxEbb, kCurrentMaxEbb);
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const tCandidate& a, const tCandidate& b) { return a.time < b.time; });
    int32_t n = 0;
    const tCandidate* previous = nullptr;
    for (const tCandidate& c : candidates) {
        if (n >= kCurrentEventsPerDay) break;
        const int64_t offset = RoundToMinute(static_cast<int64_t>(std::floor(c.time - dayStart)));
        if (offset < 0 || offset >= static_cast<int64_t>(kDay)) continue;
        if (previous && (previous->state == c.state || c.time - previous->time < kSameEvent))
            continue;
        events[n++] = {c.state, SecondsToHhmmss(static_cast<int32_t>(offset)),
                       work.mTable.mDirection[c.hour], r[c.hour]};
        previous = &c;
    }
    return degenerate ? kStationDegenerateStream : kChartSuccess;
}

std::vector<tStreamSlack> StreamSlacks(tStreamWork& work, double dayStart) {
    std::vector<tStreamSlack> slacks;
    // One search of the high waters for the three dates.
    StreamCoverHighWaters(work, dayStart - kDay, dayStart + 2 * kDay);
    for (int32_t d = -1; d <= 1; ++d) {
        const double start = dayStart + d * kDay;
        tEngineCurrentEvent events[kCurrentEventsPerDay];
        const tChartStatus status = StreamEvents(work, start, events);
        if (status != kChartSuccess && status != kStationDegenerateStream) continue;
        for (const tEngineCurrentEvent& event : events) {
            if (event.mState != kCurrentSlackBeforeFlood && event.mState != kCurrentSlackBeforeEbb)
                continue;
            slacks.push_back(
                {start + HhmmssToSeconds(event.mTime), event.mState == kCurrentSlackBeforeEbb});
        }
    }
    return slacks;
}

bool StreamEbbs(const std::vector<tStreamSlack>& slacks, double utc) {
    bool ebbs = false;
    for (const tStreamSlack& slack : slacks) {
        if (slack.mTime > utc) break;
        ebbs = slack.mEbbBegins;
    }
    return ebbs;
}
