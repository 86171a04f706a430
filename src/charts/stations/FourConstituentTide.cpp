/*
 * Computes tide heights and turning points from four constituent groups plus shallow-water,
 * seasonal and mean-level terms. ReadFourConstituentPort unpacks a station record into blocks, and
 * FourConstituentDay combines them with DayFactors into values for one local day, cached in the
 * work object. FourConstituentHeight makes sure of that day before evaluating the curve, so
 * callers may ask for moments in any order. FourConstituentSlope differences two heights, FindTurn
 * searches for a change of slope sign, and FourConstituentTurns chains such searches over a day.
 * The cache is keyed by day alone, so a work object whose port changes must not keep its old day.
 */
#include "charts/stations/FourConstituentTide.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "charts/engine/ChartTableTrig.h"
#include "charts/stations/EngineTime.h"
#include "charts/stations/MoonPhases.h"
#include "charts/stations/PredictionSetUp.h"
#include "charts/stations/StationMemoryReaders.h"

namespace {

constexpr double kRadians = 0.017453292519943295;
constexpr double kDegrees = 57.29577951308232;
constexpr double kFeet = 0.3048;
constexpr double kSecondsPerDay = 86400;
// Heights are computed from angles rounded to whole degrees, so over a few seconds the curve may
// not move at all. In 420 s a group turning 29 degrees an hour moves more than 3 degrees.
constexpr double kSlopeSeconds = 420;
constexpr double kTurnBracket = 3600;
constexpr double kTurnStep = 1800;
constexpr double kTurnAdvance = 3 * 3600;
constexpr double kTurnReach = 24 * 3600;
constexpr double kRefineReach = 20 * 60;
constexpr double kRefineStep = 60;
constexpr double kEventLead = 2 * 3600;
constexpr double kEventReach = 48 * 3600;
constexpr double kSameKindWindow = 6 * 3600;
constexpr double kSearchOn = 3600;
// Tells a curve without a turn from a real failure; FourConstituentTurns turns it into success.
constexpr tChartStatus kNoTurn = 0x1001d;

constexpr int32_t kZoneAt = 2;
constexpr int32_t kLevelsAt = 20;
constexpr int32_t kConstantsAt = 36;
constexpr uint32_t kSingleSet = 0x80;
constexpr uint32_t kMonthlySets = 0x90;
// The end of 13 four-byte values that start at byte 36: 36 + 52 = 88.
constexpr int32_t kSingleBytes = 88;
constexpr int32_t kSeasonalBlock = 13;

enum { kMeanBlock = 0, kPhi4Block = 9, kF4Block = 10, kPhi6Block = 11, kF6Block = 12 };

// The remainder keeps the sign of its input, so -30 needs a turn added to become 330.
double _Reduce(double degrees) {
    double d = std::fmod(degrees, 360.0);
    return d < 0 ? d + 360 : d;
}

// One member of a constituent group: its Doodson code, weight, factor choice and angle added.
enum tFactor { kOne, kFM, kFL, kFK2, kFK1, kFJ1, kFO1 };
// The factor indexes the f and u arrays filled by DayFactors, so tFactor and those arrays must
// keep the same order and size.
struct tMember {
    const char* code;
    double weight;
    tFactor factor;
    double offset;  // degrees added to the correction
};

// clang-format off
constexpr tMember kM2[] = {
    {"2555555", 1, kFM, 0}, {"2375555", 0.03057, kFM, 30}, {"2456555", 0.19146, kFM, 15},
    {"2654557", 0.02827, kFL, -15}, {"2357555", 0.02534, kFM, 30},
    {"2636557", 0.00738, kFM, -15}, {"2474555", 0.03636, kFM, 15}};
constexpr tMember kS2[] = {
    {"2735555", 1, kOne, 0}, {"2725565", 0.05861, kOne, 0}, {"2755555", 0.27215, kFK2, 0}};
constexpr tMember kK1[] = {
    {"1655556", 1, kFK1, 0}, {"1635554", 0.33093, kOne, 0}, {"1675556", 0.01424, kOne, 0},
    {"1625564", 0.01939, kOne, 0}, {"1754556", 0.05591, kFJ1, 0}};
constexpr tMember kO1[] = {
    {"1455554", 1, kFO1, 0}, {"1374554", 0.03637, kFO1, 0}, {"1356554", 0.19146, kFO1, 0},
    {"1257554", 0.02534, kFO1, 0}, {"1275554", 0.03056, kFO1, 0}};
// clang-format on

struct tLongitudes {
    double s, hs, p, n, p1;
};

// The first digit counts as it stands, the others as their distance from 5, and the last in
// quarter turns. 2555555 gives 2 * (hs - s); 1655556 gives (hs - s) + s + 90, which is hs + 90.
double _Doodson(const char* code, const tLongitudes& l) {
    const auto d = [&](int32_t i) { return static_cast<double>(code[i] - '0'); };
    return _Reduce(d(0) * (l.hs - l.s) + (d(1) - 5) * l.s + (d(2) - 5) * l.hs +
                   (d(3) - 5) * l.p + (d(4) - 5) * l.n + (d(5) - 5) * l.p1 + (d(6) - 5) * 90);
}

// Adds the members as vectors, so the group acts as a single wave: the length of the sum is its
// factor and the direction its phase. The phase is stored negated within a turn, so 40 degrees
// becomes 320 and -30 becomes 30; FourConstituentHeight relies on that sign.
template <size_t kCount>
void _Group(const tMember (&members)[kCount], const tLongitudes& l, const double f[7],
            const double u[7], double* phase, double* factor) {
    double x = 0, y = 0;
    for (const tMember& m : members) {
        const double a = (_Doodson(m.code, l) + u[m.factor] + m.offset) * kRadians;
        x += m.weight * f[m.factor] * TableCos(a);
        y += m.weight * f[m.factor] * TableSin(a);
    }
    const double length = std::sqrt(x * x + y * y);
    *factor = length;
    const double angle = length > 0 ? TableAngle(y, x, length) * kDegrees : 0;
    *phase = angle > 0 ? 360 - angle : std::fabs(angle);
}

bool _Missing(double v) { return IsStationNoValue(v); }

// The value of a block for a month: a constant, or the month's of twelve.
tChartStatus _BlockValue(const std::vector<double>& block, int32_t month, bool zeroWhenMissing,
                         double* value) {
    *value = 0;
    double v = StationNoValue();
    if (block.size() == 1) v = block[0];
    else if (block.size() > 1 && static_cast<size_t>(month) < block.size()) v = block[month];
    else if (block.size() > 1) return kStationValueMissing;  // fewer values than the month asks
    // An empty block arrives here as no value too. With zeroWhenMissing the term drops out; a
    // table too short for the month has already failed above, whatever the flag.
    if (_Missing(v)) return zeroWhenMissing ? kChartSuccess : kStationValueMissing;
    *value = v;
    return kChartSuccess;
}

// The mean level by days from spring tide: the previous and next new or full moon.
tChartStatus _SpringNeapLevel(const std::vector<double>& table, double utc, double* level) {
    double previous = 0, next = 0;
    int32_t type = 0;
    tChartStatus status = PreviousPhase(utc, true, &previous, &type);
    if (status == kChartSuccess) status = NextPhase(utc, true, &next, &type);
    if (status != kChartSuccess) return status;
    // Part days count as whole ones on both sides.
    const double a = std::ceil((utc - previous) / kSecondsPerDay);
    const double b = std::ceil((next - utc) / kSecondsPerDay);
    const double lag = table[0];
    if (_Missing(lag)) return kStationValueMissing;
    // Distance in days to the nearer spring tide, which follows its moon by lag days. With a = 5,
    // b = 10 and lag = 2 it is the smaller of 12 and 3.
    double g = b + lag;
    g = std::min(g, std::fabs(a - lag));
    // Entry 0 holds the lag, entry 1 the level beyond 7 days, and entries 2 to 9 the levels for 0
    // to 7 days. A distance of 3 reads entry 5. A negative lag can push the distance below 0,
    // which then counts as 0.
    const size_t entry = g > 7 ? 1 : static_cast<size_t>(std::max(0.0, g) + 2);
    if (entry >= table.size() || _Missing(table[entry])) return kStationValueMissing;
    *level = table[entry];
    return kChartSuccess;
}

// Counts from zero: 1 January is 0, and 1 March of a leap year is 60.
int32_t _DayOfYear(const tEngineDate& d) {
    int32_t days = d.mDay - 1;
    for (int32_t m = 0; m < d.mMonth; ++m) days += EngMonthDays(d.mYear + 1900, m);
    return days;
}

// Zero counts as positive, so a level stretch belongs to the rising side and each slope has one of
// just two signs.
double _Sign(double v) { return v >= 0 ? 1 : -1; }

}  // namespace

// Works out phase and factor of the four groups at the start of one day. dayOfYear counts from
// zero. The longitudes come first, then the corrections derived from them, and last the group sums
// that use both.
void DayFactors(int32_t year, int32_t dayOfYear, tDayFactors* out) {
    FillSineTable();
    const double c = year - 1900;
    const double f = dayOfYear;
    // Leap days of the years from 1900 before this one: 30 for 2024. The year's own leap day is
    // already in dayOfYear.
    const double d = std::floor((c - 1) / 4);
    const double h = d + f;
    const double e = c - 100;
    tLongitudes l;
    // The yearly rate is the advance over 365 days less whole turns: 13.1764 * 365 is about
    // 4809.4, and taking off 13 turns leaves about 129.4. Leap days are therefore added to the day
    // count h.
    l.s = _Reduce(277.02 + 129.3848 * c + 13.1764 * h);
    l.hs = _Reduce(280.19 - 0.2387 * c + 0.9857 * h);
    l.p = _Reduce(334.39 + 40.6625 * c + 0.1114 * h);
    l.n = _Reduce(259.16 - 19.3282 * c - 0.0530 * h);
    l.p1 = _Reduce(282.94 + 0.000047 * (e * 0.25 + e * 365 + f));
    const double n = l.n * kRadians;
    const double pp = 2 * l.p * kRadians;
    const double sn = TableSin(n), s2n = TableSin(2 * n), s3n = TableSin(3 * n);
    const double cn = TableCos(n), c2n = TableCos(2 * n), c3n = TableCos(3 * n);
    // Amplitude factors, and below them angles in degrees, both indexed by tFactor. The kOne
    // entries stay 1 and 0, so members without a correction pass through the same formula.
    double fs[7] = {1, 0, 0, 0, 0, 0, 0};
    double us[7] = {0, 0, 0, 0, 0, 0, 0};
    fs[kFM] = 1.0004 - 0.0373 * cn + 0.0002 * c2n;
    us[kFM] = -2.14 * sn;
    const double a = -0.2505 * TableSin(pp) - 0.1102 * TableSin(pp - n) -
                     0.0156 * TableSin(pp - 2 * n) - 0.037 * sn;
    const double b = 1 - 0.2505 * TableCos(pp) - 0.1102 * TableCos(pp - n) -
                     0.0156 * TableCos(pp - 2 * n) - 0.037 * cn;
    // This correction is itself a vector sum, with a as its sine part and b as its cosine part. A
    // zero length has no direction, so its angle is set to 0.
    fs[kFL] = std::sqrt(a * a + b * b);
    us[kFL] = fs[kFL] > 0 ? TableAngle(a, b, fs[kFL]) * kDegrees : 0;
    fs[kFK2] = 1.0246 + 0.2863 * cn + 0.0083 * c2n - 0.0015 * c3n;
    us[kFK2] = -17.74 * sn + 0.68 * s2n - 0.04 * s3n;
    fs[kFK1] = 1.006 + 0.115 * cn - 0.0088 * c2n + 0.0006 * c3n;
    fs[kFJ1] = 1.0129 + 0.1676 * cn - 0.017 * c2n + 0.0016 * c3n;
    us[kFK1] = -8.86 * sn + 0.68 * s2n - 0.07 * s3n;
    us[kFJ1] = -12.94 * sn + 1.34 * s2n - 0.19 * s3n;
    fs[kFO1] = 1.0089 + 0.1871 * cn - 0.0147 * c2n + 0.0014 * c3n;
    us[kFO1] = 10.8 * sn - 1.34 * s2n + 0.19 * s3n;
    _Group(kM2, l, fs, us, &out->mPhase[0], &out->mFactor[0]);
    _Group(kS2, l, fs, us, &out->mPhase[1], &out->mFactor[1]);
    _Group(kK1, l, fs, us, &out->mPhase[2], &out->mFactor[2]);
    _Group(kO1, l, fs, us, &out->mPhase[3], &out->mFactor[3]);
}

// A seasonal change is optional, so a missing value or a table too short for the month gives 0
// instead of failing.
double MonthlySeasonal(const std::vector<double>& block, int32_t month) {
    double value = 0;
    if (_BlockValue(block, month, true, &value) != kChartSuccess) return 0;
    return value;
}

// Accepts two layouts, told apart by the high four bits of the flags, and turns both into the same
// blocks so that later code need not know which it was. On failure the port may be partly filled.
tChartStatus ReadFourConstituentPort(std::span<const uint8_t> data, uint32_t flags,
                                     tFourConstituentPort* port) {
    *port = tFourConstituentPort{};
    const uint32_t method = flags & 0xF0;
    if (method != kSingleSet && method != kMonthlySets) return kStationUnknownFlags;
    if (static_cast<int64_t>(data.size()) < kConstantsAt) return kStationValueMissing;
    port->mZone = StationReadS16(data, kZoneAt) * 60;
    const double unit = (flags & 3) == 1 ? kFeet : 1.0;
    for (int32_t i = 0; i < 4; ++i) {
        const double v = StationReadF32(data, kLevelsAt + 4 * i);
        // The no-value marker must stay unscaled, or it would no longer be recognised. The unit
        // applies to these levels only; the blocks keep the record's own numbers.
        port->mLevels[i] = _Missing(v) ? v : v * unit;
    }
    const int64_t size = static_cast<int64_t>(data.size());
    if (method == kSingleSet) {
        if (size < kSingleBytes) return kStationValueMissing;
        // One value per block, which _BlockValue treats as the same for every month.
        for (int32_t i = 0; i < kSeasonalBlock; ++i)
            port->mBlocks[i].push_back(StationReadF32(data, kConstantsAt + 4 * i));
        if (size > kSingleBytes)
            for (int32_t m = 0; m < 12; ++m)
                port->mBlocks[kSeasonalBlock].push_back(StationReadF32(data, kSingleBytes + 4 * m));
        return kChartSuccess;
    }
    // Counted blocks: a count byte and that many values each, bounded by the record.
    int64_t at = kConstantsAt;
    for (int32_t i = 0; i < kFourBlocks; ++i) {
        if (at >= size) {
            if (i == kSeasonalBlock) break;  // seasonal changes are optional
            return kStationValueMissing;
        }
        const int32_t count = data[static_cast<size_t>(at)];
        ++at;
        // Checked before the values are read. A count of 12 at byte 36 takes bytes 37 to 84, and
        // the next count is at 85.
        if (at + 4 * int64_t{count} > size) return kStationValueMissing;
        for (int32_t k = 0; k < count; ++k)
            port->mBlocks[i].push_back(StationReadF32(data, at + 4 * k));
        at += 4 * int64_t{count};
    }
    return kChartSuccess;
}

// Loads the local day that contains utc, unless it is the cached one. The values are gathered in a
// local copy and stored only at the end, so a failure leaves the cached day intact.
tChartStatus FourConstituentDay(tFourConstituentWork& work, double utc) {
    const double local = utc + work.mPort.mZone;
    const int64_t day = static_cast<int64_t>(std::floor(local / kSecondsPerDay));
    if (day == work.mDay.mDay) return kChartSuccess;
    // The next day's midnight must also fit in int32 seconds. The limit is day 24853, and 24854 *
    // 86400 is still below INT32_MAX.
    if (day < 0 || day > INT32_MAX / 86400 - 2) return kStationBadDateTime;
    tFourConstituentDay d;
    tEngineDate date;
    EngSecondsToDate(static_cast<int32_t>(day * 86400), &date);
    tEngineDate next;
    EngSecondsToDate(static_cast<int32_t>((day + 1) * 86400), &next);
    DayFactors(date.mYear + 1900, _DayOfYear(date), &d.mThis);
    DayFactors(next.mYear + 1900, _DayOfYear(next), &d.mNext);
    d.mMonth = date.mMonth;
    const std::vector<double>* b = work.mPort.mBlocks;
    tChartStatus status = kChartSuccess;
    for (int32_t k = 0; k < kFourGroups && status == kChartSuccess; ++k) {
        // Blocks 1 to 8 alternate between mG and mH for the four groups, and a missing value there
        // fails the day. The shallow-water blocks 9 to 12 are optional: a zero mF4 or mF6 removes
        // its term.
        status = _BlockValue(b[1 + 2 * k], d.mMonth, false, &d.mG[k]);
        if (status == kChartSuccess) status = _BlockValue(b[2 + 2 * k], d.mMonth, false, &d.mH[k]);
    }
    if (status == kChartSuccess) status = _BlockValue(b[kPhi4Block], d.mMonth, true, &d.mPhi4);
    if (status == kChartSuccess) status = _BlockValue(b[kF4Block], d.mMonth, true, &d.mF4);
    if (status == kChartSuccess) status = _BlockValue(b[kPhi6Block], d.mMonth, true, &d.mPhi6);
    if (status == kChartSuccess) status = _BlockValue(b[kF6Block], d.mMonth, true, &d.mF6);
    if (status != kChartSuccess) return status;
    d.mSeasonal = MonthlySeasonal(b[kSeasonalBlock], d.mMonth);
    const std::vector<double>& mean = b[kMeanBlock];
    // A mean block with several values is a table by distance from spring tide, not by month. It
    // is looked up at local midnight expressed in UTC, so one level holds for the whole local day.
    if (mean.size() > 1) {
        status = _SpringNeapLevel(mean, day * kSecondsPerDay - work.mPort.mZone, &d.mZ0);
    } else {
        status = _BlockValue(mean, d.mMonth, false, &d.mZ0);
    }
    if (status != kChartSuccess) return status;
    d.mDay = day;
    work.mDay = d;
    return kChartSuccess;
}

// Sums the mean level, the seasonal change, the four groups and the two shallow-water terms at one
// moment. Angles and factors run linearly from this day's values towards the next day's.
tChartStatus FourConstituentHeight(tFourConstituentWork& work, double utc, double* height) {
    const tChartStatus status = FourConstituentDay(work, utc);
    if (status != kChartSuccess) return status;
    const tFourConstituentDay& d = work.mDay;
    const double local = utc + work.mPort.mZone;
    // Hours since local midnight, from 0 up to but not including 24.
    const double x = (local - static_cast<double>(d.mDay) * kSecondsPerDay) / 3600;
    double amplitude[kFourGroups];
    double angle[kFourGroups];
    double sum = 0;
    for (int32_t k = 0; k < kFourGroups; ++k) {
        // The phase falls by the constituent's daily advance: this day's stored (negated)
        // phase less the next day's, made a whole turn more than the day's advance.
        double drift = d.mThis.mPhase[k] - d.mNext.mPhase[k];
        // The first two groups turn about twice a day and the others about once, which decides how
        // many whole turns to restore. Stored phases of 100 and 124 differ by -24, which becomes
        // 696 for the first two groups.
        const double above = k < 2 ? 600 : 300;
        while (drift <= above) drift += 360;
        const double start = _Reduce(std::round(d.mG[k] + d.mThis.mPhase[k]));
        angle[k] = _Reduce(std::round(start - drift * x / 24));
        // At 06:00 the factor is a quarter of the way to the next day's.
        const double factor = d.mThis.mFactor[k] + (d.mNext.mFactor[k] - d.mThis.mFactor[k]) * x / 24;
        amplitude[k] = d.mH[k] * factor;
        sum += amplitude[k] * TableCos(angle[k] * kRadians);
    }
    // The first two groups are added as one vector of length r2 and angle r. The shallow-water
    // terms follow it at twice and three times its angle, growing with its square and its cube.
    const double rx = amplitude[0] * TableCos(angle[0] * kRadians) +
                      amplitude[1] * TableCos(angle[1] * kRadians);
    const double ry = amplitude[0] * TableSin(angle[0] * kRadians) +
                      amplitude[1] * TableSin(angle[1] * kRadians);
    const double r2 = std::sqrt(rx * rx + ry * ry);
    const double r = r2 > 0 ? TableAngle(ry, rx, r2) : 0;
    *height = d.mZ0 + d.mSeasonal + sum +
              d.mF4 * r2 * r2 * TableCos(2 * r + d.mPhi4 * kRadians) +
              d.mF6 * r2 * r2 * r2 * TableCos(3 * r + d.mPhi6 * kRadians);
    return kChartSuccess;
}

// Forward difference over kSlopeSeconds. Near midnight its two heights can fall on different days,
// and each then replaces the cached day.
tChartStatus FourConstituentSlope(tFourConstituentWork& work, double utc, double* slope) {
    double a = 0, b = 0;
    tChartStatus status = FourConstituentHeight(work, utc, &a);
    if (status == kChartSuccess) status = FourConstituentHeight(work, utc + kSlopeSeconds, &b);
    if (status != kChartSuccess) return status;
    *slope = (b - a) / kSlopeSeconds;
    return kChartSuccess;
}

// Finds the next turn after t0 in three stages: step forward until the slope changes sign, halve
// that bracket to a second, then compare heights minute by minute around the result. Returns
// kNoTurn if no change of sign lies within 24 hours.
tChartStatus FindTurn(tFourConstituentWork& work, double t0, double* height, uint8_t* kind,
                      double* time) {
    double s0 = 0, s1 = 0;
    tChartStatus status = FourConstituentSlope(work, t0, &s0);
    double lo = t0;
    double hi = t0 + kTurnBracket;
    if (status == kChartSuccess) status = FourConstituentSlope(work, hi, &s1);
    if (status != kChartSuccess) return status;
    double sLo = s0;
    // Bounded: a curve whose slope keeps its sign has no turn to find.
    while (_Sign(s1) == _Sign(s0)) {
        // The bracket slides on from its old end, so no stretch is skipped and its low end keeps
        // the starting sign.
        lo = hi;
        sLo = s1;
        hi += kTurnStep;
        if (hi - t0 > kTurnReach) return kNoTurn;
        if ((status = FourConstituentSlope(work, hi, &s1)) != kChartSuccess) return status;
    }
    double sHi = s1;
    double advanced = 0;
    while (hi - lo > 1) {
        if (_Sign(sLo) == _Sign(sHi)) {
            lo += kTurnAdvance, hi += kTurnAdvance, advanced += kTurnAdvance;
            if (advanced > kTurnReach) return kNoTurn;
            if ((status = FourConstituentSlope(work, lo, &sLo)) != kChartSuccess) return status;
            if ((status = FourConstituentSlope(work, hi, &sHi)) != kChartSuccess) return status;
            continue;
        }
        // The half whose ends differ in sign is kept, so the change stays between lo and hi. A
        // bracket of 3600 s takes about 12 halvings.
        const double mid = std::floor((lo + hi) / 2);
        double sMid = 0;
        if ((status = FourConstituentSlope(work, mid, &sMid)) != kChartSuccess) return status;
        if (_Sign(sMid) == _Sign(sLo)) lo = mid, sLo = sMid;
        else hi = mid, sHi = sMid;
    }
    const double rounded = static_cast<double>(RoundToMinute(static_cast<int64_t>(lo)));
    // A curve rising at t0 turns next at a high water, a falling one at a low water.
    const bool high = s0 >= 0;
    double best = 0;
    double bestTime = rounded;
    if ((status = FourConstituentHeight(work, rounded, &best)) != kChartSuccess) return status;
    // The forward slope changes sign before the turn itself, about 210 s early on an even peak, so
    // the heights have the last word. Of equal heights the one already held is kept, starting with
    // the bisected minute.
    for (double t = rounded - kRefineReach; t <= rounded + kRefineReach; t += kRefineStep) {
        double h = 0;
        if ((status = FourConstituentHeight(work, t, &h)) != kChartSuccess) return status;
        if (high ? h > best : h < best) best = h, bestTime = t;
    }
    *height = best;
    *kind = high ? kTideHighWater : kTideLowWater;
    *time = bestTime;
    return kChartSuccess;
}

// Collects turns from two hours plus lead before the day to lead after it. Those outside the day
// itself are returned too and take up slots, and entries from count onwards stay empty.
tChartStatus FourConstituentTurns(tFourConstituentWork& work, double dayStart, double lead,
                                  tFourTurn turns[kTideEventsPerDay], int32_t* count) {
    *count = 0;
    for (int32_t i = 0; i < kTideEventsPerDay; ++i) turns[i] = tFourTurn{};
    const double from = dayStart - kEventLead - lead;
    const double last = dayStart + kSecondsPerDay + lead;
    double t = from;
    int32_t n = 0;
    while (n < kTideEventsPerDay && t - from <= kEventReach) {
        tFourTurn turn;
        const tChartStatus status = FindTurn(work, t, &turn.mHeight, &turn.mKind, &turn.mTime);
        if (status != kChartSuccess) {
            *count = n;
            // A curve without a further turn leaves the remaining events empty.
            return status == kNoTurn ? kChartSuccess : status;
        }
        if (turn.mTime > last) break;
        // Starting an hour on keeps the next search from finding the same turn again.
        t = turn.mTime + kSearchOn;
        // Two turns of one kind within six hours count as one, and the more extreme is kept: highs
        // of 3.1 at 06:00 and 3.3 at 09:30 leave only the second. This replaces the last entry, so
        // it uses no slot.
        if (n > 0 && turns[n - 1].mKind == turn.mKind &&
            turn.mTime - turns[n - 1].mTime < kSameKindWindow) {
            const bool more = turn.mKind == kTideHighWater ? turn.mHeight > turns[n - 1].mHeight
                                                           : turn.mHeight < turns[n - 1].mHeight;
            if (more) turns[n - 1] = turn;
            continue;
        }
        turns[n++] = turn;
    }
    *count = n;
    return kChartSuccess;
}
