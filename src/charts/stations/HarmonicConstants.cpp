/*
 * Turns a station's stored amplitudes and phases into tide or current predictions: the load
 * functions fill a tHarmonicSet, and the other functions evaluate it or search it in time. Loading
 * goes record, constituent table, year starts, components, because later steps use the count, zone
 * and mHasNext left by earlier ones. Amplitudes are divided by one scale, mD, so the searches work
 * on the dimensionless sum S, whose derivative bounds size their steps. NextExtreme and
 * NextCrossing step ahead to a sign change, then narrow it to 15 seconds. HarmonicValue and
 * HarmonicSOfValue convert between S and the component's own unit.
 */
#include "charts/stations/HarmonicConstants.h"

#include <algorithm>
#include <cmath>

#include "charts/engine/ChartTableTrig.h"
#include "charts/stations/EngineTime.h"
#include "charts/stations/StationMemoryReaders.h"

namespace {

// Pi / 180 / 3600: a speed of 30 degrees per hour becomes about 1.454e-4 radians per second.
constexpr double kDegreesPerHourToRadiansPerSecond = 4.8481368111e-6;
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kQuarterTurn = 1.5707963267948966;
constexpr double kFeet = 0.3048;
constexpr double kBoundMargin = 1.1;
// Half the width of the New Year blend, which runs from one hour before the boundary to one hour
// after it.
constexpr double kBlendSeconds = 3600;
// Both the smallest step of a search and the width at which a bracket is narrow enough, so found
// times are no finer than this.
constexpr double kLeastStep = 15;
constexpr double kSearchLimit = 48 * 3600.0;

// Record layouts (offsets inside the data blob).
constexpr int32_t kZoneAt = 2;
constexpr int32_t kTideLevelAt = 36;
constexpr int32_t kTideConstituentsAt = 40;
constexpr int32_t kCurrentFloodAt = 20;
constexpr int32_t kCurrentEbbAt = 36;
constexpr int32_t kCurrentMeanAt = 40;
constexpr int32_t kCurrentConstituentsAt = 44;
// Six floats from offset 4 end at 4 + 6 * 4 = 28; a longer current record may also hold
// directions.
constexpr int32_t kSubordinateBytes = 28;
constexpr int32_t kSubordinateFloodAt = 44;
constexpr int32_t kSubordinateEbbAt = 60;
constexpr int32_t kConstituentHeaderBytes = 12;
constexpr int32_t kYearRowBytes = 8;

constexpr uint32_t kUnitFeet = 1;
constexpr uint32_t kUnitSquareRoot = 2;
constexpr uint32_t kSecondComponent = 0x0C;
constexpr uint32_t kRotated = 0x04;
constexpr uint32_t kHighestReferenceFlags = 15;

// Sizes the buffer from the record's header, then trims it to the bytes really copied, so the
// callers' length checks and constituent counts rest on what was read.
tChartStatus _ReadBlob(const tChartStationDb& db, int32_t itemId, uint32_t offset,
                       std::vector<uint8_t>& bytes) {
    tStationDataHeader header;
    tChartStatus status = StationDataRecord(db, itemId, offset, &header);
    if (status != kChartSuccess) return status;
    bytes.resize(header.mLength);
    int32_t position = 0;
    int32_t copied = 0;
    status = StationDataBlob(db, itemId, offset, &position, bytes.data(),
                             static_cast<int32_t>(bytes.size()), &copied);
    bytes.resize(copied);
    return status;
}

bool _Missing(double v) { return IsStationNoValue(v); }

// Node factors and equilibrium arguments of year for every constituent of the table.
tChartStatus _LoadTable(const tChartStationDb& db, int32_t year, tHarmonicSet& set,
                        double factors[2][kMostConstituents]) {
    // Blob 0 holds the first year, the number of years and the number of constituents. set.mCount
    // must already be set, since it decides how many constituent blobs are read below.
    uint8_t head[kConstituentHeaderBytes] = {};
    int32_t copied = 0;
    tChartStatus status = ConstituentBlobRead(db, 0, head, kConstituentHeaderBytes, &copied);
    if (status != kChartSuccess) return status;
    if (copied < kConstituentHeaderBytes) return kStationValueMissing;
    const int32_t firstYear = StationReadS32(head, 0);
    const int32_t years = StationReadS32(head, 4);
    const int32_t count = StationReadS32(head, 8);
    if (count > kMostConstituents) return kStationTooManyConstituents;
    // The sums are made in 64 bits so that a large first year or year count cannot overflow. With
    // first year 2000 and 30 years, 2029 is still accepted but has no next year.
    if (year < firstYear || int64_t{year} > int64_t{firstYear} + years - 1)
        return kStationYearOutside;
    set.mHasNext = int64_t{year} + 1 <= int64_t{firstYear} + years - 1;
    // A constituent's blob is its speed (4 bytes) followed by one 8-byte row per year, argument
    // then node factor. Five years after the first year, the row starts at 5 * 8 + 4 = 44.
    const int32_t row = (year - firstYear) * kYearRowBytes + 4;
    for (int32_t i = 0; i < set.mCount; ++i) {
        uint8_t bytes[4 + 2 * kYearRowBytes] = {};
        // Blob i + 1 belongs to the station's pair i: the two are matched by position alone, so
        // the order of the pairs in the record must be that of the table.
        status = ConstituentBlobReadAt(db, i + 1, 0, 4, bytes, &copied);
        if (status != kChartSuccess) return status;
        const double speed = StationReadF32({bytes, 4}, 0);
        // One read fetches the rows of both years when there is a next one. They land behind the
        // speed, so the floats at 4 and 8 are this year's and those at 12 and 16 the next year's.
        status = ConstituentBlobReadAt(db, i + 1, row, set.mHasNext ? 16 : 8, bytes + 4, &copied);
        if (status != kChartSuccess) return status;
        if (copied < (set.mHasNext ? 16 : 8) || copied == 0) return kStationValueMissing;
        const std::span<const uint8_t> data(bytes, sizeof bytes);
        const double values[4] = {StationReadF32(data, 4), StationReadF32(data, 8),
                                  StationReadF32(data, 12), StationReadF32(data, 16)};
        if (_Missing(speed) || _Missing(values[0]) || _Missing(values[1]))
            return kStationValueMissing;
        if (set.mHasNext && (_Missing(values[2]) || _Missing(values[3])))
            return kStationValueMissing;
        set.mSpeed[i] = speed * kDegreesPerHourToRadiansPerSecond;
        set.mArgument[0][i] = values[0] * kDegreesToRadians;
        factors[0][i] = values[1];
        set.mArgument[1][i] = set.mHasNext ? values[2] * kDegreesToRadians : 0;
        factors[1][i] = set.mHasNext ? values[3] : 0;
    }
    return kChartSuccess;
}

// Reads amplitude and phase pairs from at; normalises the component.
tChartStatus _LoadComponent(std::span<const uint8_t> data, int32_t at, int32_t component,
                            double unit, tHarmonicSet& set,
                            const double factors[2][kMostConstituents]) {
    // Sums the amplitudes times node factors for both years; these sums give the common scale of
    // the component.
    double sums[2] = {};
    double amplitudes[kMostConstituents] = {};
    for (int32_t i = 0; i < set.mCount; ++i) {
        const double amplitude = StationReadF32(data, at + 8 * i);
        const double phase = StationReadF32(data, at + 8 * i + 4);
        if (_Missing(amplitude) || _Missing(phase)) return kStationValueMissing;
        amplitudes[i] = amplitude * unit;
        set.mPhase[component][i] = phase * kDegreesToRadians;
        for (int32_t y = 0; y < 2; ++y) sums[y] += amplitudes[i] * factors[y][i];
    }
    // One scale serves both years, so S can be blended across the New Year without a jump in unit.
    // With sums of 2.0 and 2.1 the scale is 2.1, and a factored amplitude of 1.05 becomes 0.5.
    const double d = std::max(sums[0], set.mHasNext ? sums[1] : sums[0]);
    // Written as a negation so that NaN fails too. Without a positive scale a first component is
    // refused, but a second one stays usable: its normalised amplitudes remain zero and its value
    // is just its mean.
    if (!(d > 0)) {
        if (component == 0) return kStationSearchFailed;
        set.mD[component] = 0;
        return kChartSuccess;
    }
    set.mD[component] = d;
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t i = 0; i < set.mCount; ++i)
            set.mNormalised[y][component][i] = amplitudes[i] * factors[y][i] / d;
    }
    // A cosine never exceeds 1 in size, so the sum of |a| * w^k limits the k-th derivative of a
    // year's sum. The larger year is kept, with a margin. Order 0 is left at zero, as the searches
    // use orders 1 to 3.
    for (int32_t k = 1; k < 4; ++k) {
        double bound = 0;
        for (int32_t y = 0; y < (set.mHasNext ? 2 : 1); ++y) {
            double sum = 0;
            for (int32_t i = 0; i < set.mCount; ++i)
                sum += std::fabs(set.mNormalised[y][component][i]) * std::pow(set.mSpeed[i], k);
            bound = std::max(bound, sum);
        }
        set.mBound[component][k] = bound * kBoundMargin;
    }
    return kChartSuccess;
}

// Needs set.mZone, and must run after _LoadTable, which sets mHasNext, and before _LoadComponent,
// which reads it for the scale and bounds. When the next year's start cannot be made, mHasNext is
// cleared and the requested year is used alone.
tChartStatus _YearStarts(int32_t year, tHarmonicSet& set) {
    for (int32_t i = 0; i < 2; ++i) {
        tEngineDate date;
        // The date's year counts from 1900, so 2024 is stored as 124.
        date.mYear = year + i - 1900;
        int32_t seconds = 0;
        const int32_t made = EngMakeTime(date, &seconds);
        if (made != kEngineTimeOk) {
            if (i == 0) return kStationBadDateTime;
            set.mYearStart[1] = int64_t{seconds} + 1;  // never reached by an int32 time
            set.mHasNext = false;
            continue;
        }
        // Local midnight comes earlier in UTC for zones east of it: at 3600 seconds east, the year
        // starts 3600 seconds before 00:00 UTC.
        set.mYearStart[i] = int64_t{seconds} - set.mZone;
    }
    return kChartSuccess;
}

// The prediction record of a station: its subordinate part and the harmonic part's bytes and
// flags.
tChartStatus _LoadRecord(const tChartStationDb& db, int32_t itemId, uint32_t offset,
                         std::vector<uint8_t>& own, std::vector<uint8_t>& harmonic,
                         uint32_t* ownFlags, uint32_t* harmonicFlags, bool* subordinate) {
    tStationDataHeader header;
    tChartStatus status = StationDataRecord(db, itemId, offset, &header);
    if (status != kChartSuccess) return status;
    *ownFlags = header.mFlags & 0xFF;
    *subordinate = header.mReference != 0;
    // A station with its own constants has no subordinate part, so own stays empty and its single
    // record serves as the harmonic one.
    if (!*subordinate) {
        *harmonicFlags = *ownFlags;
        return _ReadBlob(db, itemId, offset, harmonic);
    }
    status = _ReadBlob(db, itemId, offset, own);
    if (status != kChartSuccess) return status;
    tStationDataHeader reference;
    // The reference is an offset within the same item's data, so both records are read with the
    // same itemId.
    status = StationDataRecord(db, itemId, header.mReference, &reference);
    if (status != kChartSuccess) return status;
    *harmonicFlags = reference.mFlags & 0xFF;
    if (*harmonicFlags > kHighestReferenceFlags) return kStationUnknownFlags;
    return _ReadBlob(db, itemId, header.mReference, harmonic);
}

// Starts a load: empties the results, reads the station's record (and its reference's for a
// subordinate station), and takes the six subordinate values as stored. False with the status
// when the record cannot serve.
bool _StartLoad(const tChartStationDb& db, int32_t itemId, uint32_t offset, tHarmonicSet& set,
                tSubordinatePart& subordinate, std::vector<uint8_t>& own,
                std::vector<uint8_t>& data, uint32_t* ownFlags, uint32_t* flags,
                tChartStatus* status) {
    // Clearing both results first keeps values of an earlier load from surviving in fields that
    // this record does not set.
    set = tHarmonicSet{};
    subordinate = tSubordinatePart{};
    bool isSubordinate = false;
    *status = _LoadRecord(db, itemId, offset, own, data, ownFlags, flags, &isSubordinate);
    if (*status != kChartSuccess) return false;
    if (!isSubordinate) return true;
    if (own.size() < kSubordinateBytes) {
        *status = kStationValueMissing;
        return false;
    }
    subordinate.mPresent = true;
    // Missing values are kept as stored, so the load functions test for them before scaling.
    for (int32_t i = 0; i < 6; ++i) subordinate.mValues[i] = StationReadF32(own, 4 + 4 * i);
    return true;
}

}  // namespace

// Fills set in stages, so after a failure it may be partly filled and must not be evaluated.
tChartStatus LoadHarmonicTide(const tChartStationDb& db, int32_t itemId, uint32_t offset,
                              int32_t year, tHarmonicSet& set, tSubordinatePart& subordinate) {
    std::vector<uint8_t> own;
    std::vector<uint8_t> data;
    uint32_t ownFlags = 0;
    uint32_t flags = 0;
    tChartStatus status = kChartSuccess;
    if (!_StartLoad(db, itemId, offset, set, subordinate, own, data, &ownFlags, &flags, &status))
        return status;
    if (subordinate.mPresent) {
        // The offsets use the unit of the subordinate record, while the constants below use that
        // of the harmonic record; the two flags can differ, so a station in feet may follow one in
        // metres.
        const double unit = (ownFlags & 3) == kUnitFeet ? kFeet : 1.0;
        // Times are stored in minutes and become seconds. A missing marker is left unscaled, since
        // a scaled one could pass for a real value. The ratios at 1 and 4 need no conversion.
        for (int32_t i : {0, 3})
            if (!_Missing(subordinate.mValues[i])) subordinate.mValues[i] *= 60;
        for (int32_t i : {2, 5})
            if (!_Missing(subordinate.mValues[i])) subordinate.mValues[i] *= unit;
    }
    // A record shorter than its fixed part has no level and no constituents.
    if (data.size() < kTideConstituentsAt) return kStationValueMissing;
    // The level's 4 bytes disappear in the integer division: a record of 336 bytes gives (336 -
    // 36) / 8 = 37 pairs, which start at 40.
    const int64_t count = (static_cast<int64_t>(data.size()) - kTideLevelAt) / 8;
    if (count > kMostConstituents) return kStationTooManyConstituents;
    set.mCount = static_cast<int32_t>(count);
    // The zone is stored in minutes; _YearStarts needs it in seconds.
    set.mZone = StationReadS16(data, kZoneAt) * 60;
    const double unit = (flags & 3) == kUnitFeet ? kFeet : 1.0;
    const double level = StationReadF32(data, kTideLevelAt);
    if (_Missing(level)) return kStationValueMissing;
    set.mMean[0] = level * unit;
    double factors[2][kMostConstituents] = {};
    status = _LoadTable(db, year, set, factors);
    if (status != kChartSuccess) return status;
    status = _YearStarts(year, set);
    if (status != kChartSuccess) return status;
    return _LoadComponent(data, kTideConstituentsAt, 0, unit, set, factors);
}

// Like the tide load, but with up to two components, no conversion of feet, and directions. As
// there, set may be partly filled after a failure.
tChartStatus LoadHarmonicCurrent(const tChartStationDb& db, int32_t itemId, uint32_t offset,
                                 int32_t year, tHarmonicSet& set, tSubordinatePart& subordinate) {
    std::vector<uint8_t> own;
    std::vector<uint8_t> data;
    uint32_t ownFlags = 0;
    uint32_t flags = 0;
    tChartStatus status = kChartSuccess;
    if (!_StartLoad(db, itemId, offset, set, subordinate, own, data, &ownFlags, &flags, &status))
        return status;
    if (subordinate.mPresent) {
        // The four times are in minutes; the two ratios that follow them stay as stored.
        for (int32_t i = 0; i < 4; ++i)
            if (!_Missing(subordinate.mValues[i])) subordinate.mValues[i] *= 60;
        const bool directions = own.size() > kSubordinateBytes;
        // Each direction is read only if the record reaches its end, so a record of 48 bytes has a
        // flood direction but no ebb direction. A missing one becomes -1 here, unlike the other
        // values, which keep the stored marker.
        for (int32_t i = 0; i < 2; ++i) {
            const int32_t at = i == 0 ? kSubordinateFloodAt : kSubordinateEbbAt;
            const double value = directions && static_cast<int32_t>(own.size()) >= at + 4
                                     ? StationReadF32(own, at)
                                     : StationNoValue();
            subordinate.mValues[6 + i] = _Missing(value) ? -1 : value;
        }
    }
    // Either bit of the mask means two components, and bit 0x04 also asks for rotation: 0x08 alone
    // gives two components without it.
    const bool two = (flags & kSecondComponent) != 0;
    const int32_t fixedBytes = two ? kCurrentConstituentsAt + 4 : kCurrentConstituentsAt;
    if (static_cast<int32_t>(data.size()) < fixedBytes) return kStationValueMissing;
    // Two components are laid out as first mean, first pairs, second mean, second pairs. With 20
    // constituents the record has 48 + 20 * 16 = 368 bytes, and (368 - 48) / 16 gives 20 again.
    // The length check above keeps the count from being negative.
    const int64_t count = two ? (static_cast<int64_t>(data.size()) - 48) / 16
                              : (static_cast<int64_t>(data.size()) - 44) / 8;
    if (count > kMostConstituents) return kStationTooManyConstituents;
    set.mCount = static_cast<int32_t>(count);
    set.mComponents = two ? 2 : 1;
    set.mRotate = two && (flags & kRotated) != 0;
    set.mSquareRoot = (flags & 3) == kUnitSquareRoot;
    set.mZone = StationReadS16(data, kZoneAt) * 60;
    const double flood = StationReadF32(data, kCurrentFloodAt);
    const double ebb = StationReadF32(data, kCurrentEbbAt);
    // A missing direction becomes 0 and does not stop the load, whereas a missing mean does.
    set.mFloodDirection = _Missing(flood) ? 0 : flood;
    set.mEbbDirection = _Missing(ebb) ? 0 : ebb;
    const double mean = StationReadF32(data, kCurrentMeanAt);
    if (_Missing(mean)) return kStationValueMissing;
    set.mMean[0] = mean;
    double factors[2][kMostConstituents] = {};
    status = _LoadTable(db, year, set, factors);
    if (status != kChartSuccess) return status;
    status = _YearStarts(year, set);
    if (status != kChartSuccess) return status;
    status = _LoadComponent(data, kCurrentConstituentsAt, 0, 1.0, set, factors);
    if (status != kChartSuccess || !two) return status;
    // The second mean follows the first component's pairs: with 20 constituents it is at 44 + 160
    // = 204, and its own pairs start at 208.
    const int32_t secondAt = kCurrentConstituentsAt + 8 * set.mCount;
    const double secondMean = StationReadF32(data, secondAt);
    if (_Missing(secondMean)) return kStationValueMissing;
    set.mMean[1] = secondMean;
    return _LoadComponent(data, secondAt + 4, 1, 1.0, set, factors);
}

// The derivative of order k of cos(w t + c) is w^k times the cosine turned on by k quarter turns,
// so one formula covers all orders. Here t is seconds since the start of the chosen year, not UTC,
// and the years are not blended.
double HarmonicSum(const tHarmonicSet& set, int32_t component, int32_t year, double t,
                   int32_t order) {
    double sum = 0;
    for (int32_t i = 0; i < set.mCount; ++i) {
        const double a = set.mNormalised[year][component][i];
        if (a == 0) continue;
        const double w = set.mSpeed[i];
        const double angle = w * t + set.mArgument[year][i] - set.mPhase[component][i];
        sum += a * std::pow(w, order) * TableCos(angle + order * kQuarterTurn);
    }
    return sum;
}

namespace {

// S and its derivatives up to order in one pass: cos(x + k pi/2) is cos x, -sin x, -cos x,
// sin x, and -sin x is the table cosine a quarter turn on.
void _Values(const tHarmonicSet& set, int32_t component, int32_t year, double utc, int32_t order,
             double* values) {
    // Arguments are those of the year's start, so time must be counted from the start of the same
    // year.
    const double t = utc - static_cast<double>(set.mYearStart[year]);
    double sums[4] = {};
    for (int32_t i = 0; i < set.mCount; ++i) {
        const double a = set.mNormalised[year][component][i];
        if (a == 0) continue;
        const double w = set.mSpeed[i];
        const double angle = w * t + set.mArgument[year][i] - set.mPhase[component][i];
        const double c = TableCos(angle);
        sums[0] += a * c;
        // The sine-like term costs a second table look-up, so plain values skip it. Otherwise all
        // three derivatives are summed, and those up to order are copied out.
        if (order == 0) continue;
        const double s = TableCos(angle + kQuarterTurn);
        sums[1] += a * w * s;
        sums[2] -= a * w * w * c;
        sums[3] -= a * w * w * w * s;
    }
    for (int32_t k = 0; k <= order; ++k) values[k] = sums[k];
}

}  // namespace

// Picks one year's sum, or mixes both near the New Year. values must have room for order + 1
// numbers, and is left untouched on failure.
tChartStatus HarmonicAtTime(const tHarmonicSet& set, int32_t component, double utc, int32_t order,
                            double* values) {
    const double start = static_cast<double>(set.mYearStart[0]);
    const double boundary = static_cast<double>(set.mYearStart[1]);
    // The negated comparison also rejects NaN.
    if (!(utc >= start)) return kStationSearchFailed;
    if (!set.mHasNext) {
        if (!(utc < boundary)) return kStationSearchFailed;
        _Values(set, component, 0, utc, order, values);
        return kChartSuccess;
    }
    // The year after the next one starts no earlier than 365 days after the boundary.
    if (!(utc < boundary + 365 * 86400.0)) return kStationSearchFailed;
    // Runs from -1 an hour before the boundary to 1 an hour after it; outside that range one
    // year's sum is enough.
    const double x = (utc - boundary) / kBlendSeconds;
    if (x <= -1) {
        _Values(set, component, 0, utc, order, values);
        return kChartSuccess;
    }
    if (x >= 1) {
        _Values(set, component, 1, utc, order, values);
        return kChartSuccess;
    }
    double before[4] = {};
    double after[4] = {};
    _Values(set, component, 0, utc, order, before);
    _Values(set, component, 1, utc, order, after);
    const double x2 = x * x;
    // The weight of the new year and its first three derivatives in time; each derivative brings
    // one more division by 3600. The weight goes from 0 to 1, is 0.5 at midnight and about 0.896
    // at 00:30 (x = 0.5). Its first two derivatives vanish at both ends, so S, its slope and its
    // curvature join the unblended sums without a jump.
    const double weights[4] = {
        0.5 + x * (15 - 10 * x2 + 3 * x2 * x2) / 16,
        0.9375 * (1 - x2) * (1 - x2) / kBlendSeconds,
        3.75 * x * (x2 - 1) / (kBlendSeconds * kBlendSeconds),
        3.75 * (3 * x2 - 1) / (kBlendSeconds * kBlendSeconds * kBlendSeconds),
    };
    // The product rule applied to before + weight * (after - before). For k = 1 it gives before' +
    // weight * (after' - before') + weight' * (after - before); leaving out the last term would
    // give a slope that does not match the blended S.
    constexpr int32_t kBinomial[4][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};
    for (int32_t k = 0; k <= order; ++k) {
        double sum = before[k];
        for (int32_t j = 0; j <= k; ++j)
            sum += kBinomial[k][j] * weights[j] * (after[k - j] - before[k - j]);
        values[k] = sum;
    }
    return kChartSuccess;
}

tChartStatus HarmonicValue(const tHarmonicSet& set, int32_t component, double utc, double* value) {
    double s = 0;
    const tChartStatus status = HarmonicAtTime(set, component, utc, 0, &s);
    if (status != kChartSuccess) return status;
    const double scaled = set.mD[component] * s;
    // In this form D * S is a signed square. With D = 4, a mean of 0.5 and S = -0.25, the product
    // is -1, its signed root -1 and the value -0.5. The root keeps the order of values, so turns
    // of S are also turns of the value.
    if (set.mSquareRoot)
        *value = std::copysign(std::sqrt(std::fabs(scaled)), s) + set.mMean[component];
    else
        *value = scaled + set.mMean[component];
    return kChartSuccess;
}

// The inverse of HarmonicValue, used to get a threshold for NextCrossing: with D = 4 and a mean of
// 0.5, a square-root value of -0.5 gives u = -1 and S = -0.25. A scale of zero is replaced by 1 to
// avoid dividing by zero.
double HarmonicSOfValue(const tHarmonicSet& set, int32_t component, double value) {
    const double d = set.mD[component] > 0 ? set.mD[component] : 1;
    const double u = value - set.mMean[component];
    return set.mSquareRoot ? std::copysign(u * u, u) / d : u / d;
}

// Uses the first component and the linear form, and changes year at the boundary itself without
// blending.
tChartStatus HarmonicMeanLevel(const tHarmonicSet& set, double utc, double* level) {
    const double start = static_cast<double>(set.mYearStart[0]);
    if (!(utc >= start)) return kStationSearchFailed;
    const int32_t year = set.mHasNext && utc >= static_cast<double>(set.mYearStart[1]) ? 1 : 0;
    const double t = utc - static_cast<double>(set.mYearStart[year]);
    double sum = 0;
    for (int32_t i = 0; i < set.mCount; ++i) {
        // At 0.5 degrees per hour the speed is 2.4e-6 and the constituent counts; at 15 it is
        // 7.3e-5 and is left out.
        if (!(set.mSpeed[i] < set.mSlowLimit)) continue;
        sum += set.mNormalised[year][0][i] *
               TableCos(set.mSpeed[i] * t + set.mArgument[year][i] - set.mPhase[0][i]);
    }
    *level = set.mD[0] * sum + set.mMean[0];
    return kChartSuccess;
}

namespace {

// Narrows a sign change of g between a and b to 15 seconds or less by interpolation, halving
// when one end stays put twice; returns the later end.
template <typename tFunction>
tChartStatus _Bracket(tFunction g, double a, double ga, double b, double gb, double* time) {
    // Count how often in a row an end was kept. Interpolation can creep towards a crossing from
    // one side, so after two keeps the interval is halved until the other end moves.
    int32_t keptA = 0;
    int32_t keptB = 0;
    while (b - a > kLeastStep) {
        // With 3 at 0 seconds and -1 at 600, the straight line crosses zero at 450 seconds.
        double m =
            (keptA >= 2 || keptB >= 2 || ga == gb) ? (a + b) / 2 : a + (b - a) * ga / (ga - gb);
        // Below 30 seconds the clamp's limits would change places, so the middle is taken. Above
        // that, the clamp cuts at least 15 seconds off the interval in each round, which makes the
        // loop end.
        if (b - a < 2 * kLeastStep)
            m = (a + b) / 2;
        else
            m = std::clamp(m, a + kLeastStep, b - kLeastStep);
        double gm = 0;
        const tChartStatus status = g(m, &gm);
        if (status != kChartSuccess) return status;
        // An exact zero goes to the later end, so the result is never before the crossing found.
        if (gm == 0 || (gm > 0) != (ga > 0)) {
            b = m, gb = gm, ++keptA, keptB = 0;
        } else {
            a = m, ga = gm, ++keptB, keptA = 0;
        }
    }
    *time = b;
    return kChartSuccess;
}

// The step of a search on g with derivative dg, g's own bound gBound and dg's dBound.
double _Step(double g, double dg, double gBound, double dBound) {
    // gBound limits the slope of g, so e1 is the shortest time in which g could fall to zero: 0.5
    // with a bound of 1e-4 needs at least 5000 seconds. e2 is the same for dg. A zero bound means
    // no change, and the full search span is used.
    const double e1 = gBound > 0 ? std::fabs(g) / gBound : kSearchLimit;
    const double e2 = dBound > 0 ? std::fabs(dg) / dBound : kSearchLimit;
    const bool towards = (g > 0) != (dg > 0) && dg != 0;
    // The minimum keeps the search moving when g is almost zero.
    return std::max(towards ? e1 + e2 : std::max(e1, e2), kLeastStep);
}

// Steps forward from utc until g (value and derivative by pair) changes sign.
template <typename tPair>
tChartStatus _Search(tPair pair, double utc, double gBound, double dBound, double* low,
                     double* lowValue, double* high, double* highValue) {
    // Callers pass a pair that writes g to the first place and its derivative to the second. The
    // end points handed back have values of opposite sign, neither zero, as _Bracket requires.
    const double limit = utc + kSearchLimit;
    double t = utc;
    double v[2] = {};
    tChartStatus status = pair(t, v);
    if (status != kChartSuccess) return status;
    // A start exactly on a zero has no sign to compare with, so it moves on in small steps; a
    // search begun on a turn therefore looks for a later one.
    while (v[0] == 0) {
        t += kLeastStep;
        if (t > limit) return kStationSearchFailed;
        if ((status = pair(t, v)) != kChartSuccess) return status;
    }
    const bool positive = v[0] > 0;
    while (t <= limit) {
        double next = t + _Step(v[0], v[1], gBound, dBound);
        double w[2] = {};
        if ((status = pair(next, w)) != kChartSuccess) return status;
        // Passes over a zero to see which side follows. If the sign is the same as before, g only
        // touched zero, and the search goes on.
        while (w[0] == 0) {
            next += kLeastStep;
            if (next > limit) return kStationSearchFailed;
            if ((status = pair(next, w)) != kChartSuccess) return status;
        }
        if ((w[0] > 0) != positive) {
            *low = t, *lowValue = v[0], *high = next, *highValue = w[0];
            return kChartSuccess;
        }
        t = next;
        v[0] = w[0], v[1] = w[1];
    }
    return kStationSearchFailed;
}

}  // namespace

tChartStatus NextExtreme(const tHarmonicSet& set, int32_t component, double utc, double* time,
                         bool* maximum) {
    // The search runs on the slope of S, so g is the first derivative and its own derivative the
    // second; their changes are limited by the bounds of orders 2 and 3.
    auto pair = [&](double t, double* out) {
        double v[3] = {};
        const tChartStatus status = HarmonicAtTime(set, component, t, 2, v);
        out[0] = v[1], out[1] = v[2];
        return status;
    };
    double a = 0, ga = 0, b = 0, gb = 0;
    tChartStatus status =
        _Search(pair, utc, set.mBound[component][2], set.mBound[component][3], &a, &ga, &b, &gb);
    if (status != kChartSuccess) return status;
    *maximum = ga > 0;
    // The bracket needs no second derivative, so this asks for one order less.
    auto slope = [&](double t, double* out) {
        double v[2] = {};
        const tChartStatus s = HarmonicAtTime(set, component, t, 1, v);
        *out = v[1];
        return s;
    };
    return _Bracket(slope, a, ga, b, gb, time);
}

// Works in either direction and does not report which; threshold is a value of S, so a level or
// speed must first go through HarmonicSOfValue.
tChartStatus NextCrossing(const tHarmonicSet& set, int32_t component, double utc, double threshold,
                          double* time) {
    // Subtracting a constant leaves the derivatives alone, so the bounds of orders 1 and 2 still
    // hold for the shifted sum.
    auto pair = [&](double t, double* out) {
        double v[2] = {};
        const tChartStatus status = HarmonicAtTime(set, component, t, 1, v);
        out[0] = v[0] - threshold, out[1] = v[1];
        return status;
    };
    double a = 0, ga = 0, b = 0, gb = 0;
    tChartStatus status =
        _Search(pair, utc, set.mBound[component][1], set.mBound[component][2], &a, &ga, &b, &gb);
    if (status != kChartSuccess) return status;
    auto value = [&](double t, double* out) {
        double v = 0;
        const tChartStatus s = HarmonicAtTime(set, component, t, 0, &v);
        *out = v - threshold;
        return s;
    };
    return _Bracket(value, a, ga, b, gb, time);
}
