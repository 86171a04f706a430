#include "tides/sunmoon/SunMoonAlgorithms.h"

#include <cmath>
#include <numbers>

#include "base/numeric/NumericHelpers.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRadians = kPi / 180.0;
constexpr double kDegrees = 180.0 / kPi;
constexpr double kCosObliquity = 0.917481188636773;
constexpr double kSinObliquity = 0.39777917051758;
constexpr int32_t kDaySeconds = 86400;

double _SinDeg(double degrees) { return std::sin(degrees * kRadians); }
double _CosDeg(double degrees) { return std::cos(degrees * kRadians); }
double _Atan2Deg(double y, double x) {
    return (x == 0.0 && y == 0.0) ? 0.0 : std::atan2(y, x) * kDegrees;
}

// Reduced by whole turns into [0, 360).
double _Normalise(double degrees) { return degrees - 360.0 * std::floor(degrees / 360.0); }

// Reduced by whole turns into [-180, 180).
double _Normalise180(double degrees) { return degrees - 360.0 * std::floor(degrees / 360.0 + 0.5); }

// Reduced by whole turns into [0, 2 pi).
double _ReduceAngle(double radians) {
    const double reduced = radians - kTwoPi * std::floor(radians / kTwoPi);
    return reduced >= kTwoPi ? 0.0 : reduced;
}

// The angle of the vector (x, y) in [0, 2 pi).
double _AngleOfVector(double x, double y) {
    double angle;
    if (x == 0.0)
        angle = y < 0.0 ? -kPi / 2.0 : kPi / 2.0;
    else
        angle = std::atan(y / x);
    if (x < 0.0) angle += kPi;
    if (angle < 0.0) angle += kTwoPi;
    return angle;
}

struct tSunPosition {
    double rightAscension;  // degrees
    double declination;
    double distance;  // astronomical units
};

tSunPosition _SunEquatorial(double d) {
    const double m = _Normalise(356.047 + 0.9856002585 * d);
    const double e = 0.016709 - 1.151e-9 * d;
    const double eccentric = m + e * kDegrees * _SinDeg(m) * (1.0 + e * _CosDeg(m));
    double x = _CosDeg(eccentric) - e;
    double y = std::sqrt(1.0 - e * e) * _SinDeg(eccentric);
    const double r = std::sqrt(x * x + y * y);
    const double v = _Atan2Deg(y, x);
    double longitude = v + 282.9404 + 4.70935e-5 * d;
    if (longitude >= 360.0) longitude -= 360.0;
    const double obliquity = 23.4393 - 3.563e-7 * d;
    x = r * _CosDeg(longitude);
    y = r * _SinDeg(longitude) * _CosDeg(obliquity);
    const double z = r * _SinDeg(longitude) * _SinDeg(obliquity);
    return {_Atan2Deg(y, x), _Atan2Deg(z, std::sqrt(x * x + y * y)), r};
}

struct tMoonPosition {
    double rightAscension;  // radians
    double declination;
    double longitude;
    double anomaly;     // M'
    double elongation;  // D
};

tMoonPosition _MoonPosition(double t) {
    const double mp = 1.5473615 + 0.228027146 * t;
    const double d = 2.7634272 + 0.212768711 * t;
    const double m = 6.23471229 + 0.01720197 * t;
    const double f = 4.9960811 + 0.230895721 * t;
    const double lp = 1.3640104 + 0.229971502 * t;
    const double lambda = lp + 1e-6 * (109760.0 * std::sin(mp) - 22236.0 * std::sin(mp - 2.0 * d) +
                                       11490.0 * std::sin(2.0 * d) + 3728.0 * std::sin(2.0 * mp) -
                                       3232.0 * std::sin(m) - 1996.0 * std::sin(2.0 * f));
    const double beta = 1e-6 * (89503.0 * std::sin(f) + 4897.0 * std::sin(f + mp) +
                                4847.0 * std::sin(mp - f) - 3023.0 * std::sin(f - 2.0 * d));
    const double alpha = _AngleOfVector(
        std::cos(beta) * std::cos(lambda),
        std::cos(beta) * std::sin(lambda) * kCosObliquity - std::sin(beta) * kSinObliquity);
    double delta = _AngleOfVector(
        std::cos(beta) * std::cos(lambda) / std::cos(alpha),
        std::sin(beta) * kCosObliquity + std::cos(beta) * kSinObliquity * std::sin(lambda));
    if (delta > kPi) delta -= kTwoPi;
    return {alpha, delta, lambda, mp, d};
}

struct tSunMean {
    double meanLongitude;  // radians
    double trueLongitude;
    double rightAscension;
};

tSunMean _SunMeanPosition(double t) {
    const double l = _ReduceAngle(4.88376619 + 0.017202791 * t);
    const double g = 6.23471229 + 0.01720197 * t;
    const double lambda = l + 0.033456 * std::sin(g) + 0.00034978248 * std::sin(2.0 * g);
    return {l, lambda, _AngleOfVector(std::cos(lambda), kCosObliquity * std::sin(lambda))};
}

// The local time (radians of the day) at which a body of right ascension alpha has hour angle
// h; the sun's mean longitude *l follows that time.
double _MoonTimeFromHourAngle(double h, double alpha, double westLongitude, double zone, double* l,
                              double t, double f) {
    const double g = h + alpha + westLongitude - zone;
    double x = 0.0;
    for (int32_t i = 0; i < 5; ++i) {
        x = _ReduceAngle(g - *l - kPi);
        *l = ((zone + x) / kTwoPi + (t - f)) * 0.017202791 + 4.88376619;
    }
    return x;
}

// False when the body does not reach the altitude (given in radians, standing for its sine).
bool _HourAngleForAltitude(double h0, double latitude, double declination, double* hourAngle) {
    const double c = (h0 - std::sin(latitude) * std::sin(declination)) /
                     (std::cos(latitude) * std::cos(declination));
    if (std::fabs(c) > 1.0) return false;
    *hourAngle = _AngleOfVector(c, std::sqrt(1.0 - c * c));
    return true;
}

// The altitude (radians, standing for its sine) at which the moon's upper limb touches the
// horizon, from its parallax and semidiameter.
double _MoonHorizonAltitude(const tMoonPosition& moon) {
    return (3423.0 + 187.0 * std::cos(moon.anomaly) + 28.0 * std::cos(2.0 * moon.elongation) +
            34.0 * std::cos(moon.anomaly - 2.0 * moon.elongation)) *
               3.4472684779433244e-6 -
           0.009890001;
}

// Iterates the local time *q of the moon's crossing of the horizon, rising for sense -1 and
// setting for +1; false when there is none at the moon's place of the trial times or the
// iteration does not settle.
bool _MoonHorizonCrossing(double* q, double t, double f, double zone, double latitude,
                          double westLongitude, double l, double sense) {
    for (int32_t i = 0; i < 5; ++i) {
        const double p = *q;
        const tMoonPosition moon = _MoonPosition((zone + *q) / kTwoPi + (t - f));
        if (std::fabs(latitude - moon.declination) > kPi / 2.0) return false;
        const double h0 = _MoonHorizonAltitude(moon);
        double hourAngle = 0.0;
        if (!_HourAngleForAltitude(h0, latitude, moon.declination, &hourAngle)) return false;
        *q = _MoonTimeFromHourAngle(sense * hourAngle, moon.rightAscension, westLongitude, zone, &l,
                                    t, f);
        if (std::fabs(*q - p) < 0.0001) return true;
        *q = p + (*q - p) * 1.035;
        while (*q < 0.0) *q += kTwoPi;
    }
    return false;
}

// How far the sine of the moon's altitude at local time q (radians of the day) stands above
// that of its rising and setting: the hour angle follows from the sun's mean longitude at q,
// as in _MoonTimeFromHourAngle.
double _MoonAboveHorizon(double q, double t, double f, double zone, double latitude,
                         double westLongitude) {
    const tMoonPosition moon = _MoonPosition((zone + q) / kTwoPi + (t - f));
    const double l = ((zone + q) / kTwoPi + (t - f)) * 0.017202791 + 4.88376619;
    const double hourAngle = q + l + kPi - moon.rightAscension - westLongitude + zone;
    return std::sin(latitude) * std::sin(moon.declination) +
           std::cos(latitude) * std::cos(moon.declination) * std::cos(hourAngle) -
           _MoonHorizonAltitude(moon);
}

// The first rising (sense -1) or setting (+1) of the local day found by stepping through it
// and halving the step that holds the crossing. Where the iteration from noon fails - the moon
// at noon does not reach the horizon, or its declination changes too fast for the iteration
// to settle, as it does at high latitudes - this still finds every crossing but a grazing one
// shorter than a step. False when the moon does not cross that way within the day.
bool _ScanMoonCrossing(double* q, double t, double f, double zone, double latitude,
                       double westLongitude, double sense) {
    constexpr int32_t kSteps = 96;        // a quarter of an hour each
    constexpr int32_t kMaxHalvings = 60;  // far below the tolerance before this many
    constexpr double kTolerance = 1e-7;   // radians of the day: under a tenth of a second
    double a = 0.0;
    double above = _MoonAboveHorizon(a, t, f, zone, latitude, westLongitude);
    for (int32_t k = 1; k <= kSteps; ++k) {
        const double b = kTwoPi * k / kSteps;
        const double aboveB = _MoonAboveHorizon(b, t, f, zone, latitude, westLongitude);
        const bool crosses =
            sense < 0 ? (above < 0.0 && aboveB >= 0.0) : (above >= 0.0 && aboveB < 0.0);
        if (crosses) {
            double low = a, high = b;
            const bool lowAbove = above >= 0.0;
            for (int32_t i = 0; i < kMaxHalvings && high - low > kTolerance; ++i) {
                const double middle = (low + high) / 2.0;
                const bool middleAbove =
                    _MoonAboveHorizon(middle, t, f, zone, latitude, westLongitude) >= 0.0;
                (middleAbove == lowAbove ? low : high) = middle;
            }
            *q = (low + high) / 2.0;
            return true;
        }
        a = b;
        above = aboveB;
    }
    return false;
}

double _Frac(double value) { return value - std::trunc(value); }

// The quarter of the first phase on or after the date: 0 new, 1 first quarter, 2 full, 3 last
// quarter, 4 the next new moon.
int32_t _NextMoonPhase(int32_t month, int32_t day, int32_t year, double dayOfYear, double zone) {
    const double zoneDays = zone / kTwoPi;
    const double dateJulian = JulianDayNumber(month, day, year) + 2447689.0;
    double k = ((dayOfYear - zoneDays - 2.5) * 0.0027378507871321013 + year - 1900) * 12.3685;
    int32_t quarter = 0;
    for (int32_t pass = 0; pass < 2; ++pass) {
        quarter = static_cast<int32_t>(std::trunc(_Frac(k) * 4.0 + 0.99999));
        const double kq = std::trunc(k) + quarter / 4.0;
        const double m = 6.2696444 + 0.507984294 * kq;
        const double mp = 5.3413366 + 6.73377553 * kq;
        const double f = 0.3716634 + 6.818486628 * kq;
        double jd = 2415020.75911 + 29.53058868 * kq;
        if (quarter % 2 == 0) {
            jd += 0.1734 * std::sin(m) + 0.0021 * std::sin(2.0 * m) - 0.4068 * std::sin(mp) +
                  0.0161 * std::sin(2.0 * mp) + 0.0104 * std::sin(2.0 * f) -
                  0.0051 * std::sin(m + mp) - 0.0074 * std::sin(m - mp);
        } else {
            const double shift = 0.00317 - 0.0004 * std::cos(m) + 0.0003 * std::cos(mp);
            jd += quarter == 1 ? shift : -shift;
            jd += 0.1717 * std::sin(m) + 0.0021 * std::sin(2.0 * m) - 0.628 * std::sin(mp) +
                  0.0089 * std::sin(2.0 * mp) + 0.0079 * std::sin(2.0 * f) -
                  0.0119 * std::sin(m + mp) - 0.0047 * std::sin(m - mp);
        }
        const double phaseDay = std::trunc(jd - 0.5 - zoneDays + 1.0);
        if (phaseDay >= dateJulian) return quarter;
        k = kq + 0.25;
    }
    return quarter;
}

// The cosine of the sun's half-arc above the altitude (degrees): 1 or more when it stays below
// all day at that declination, -1 or less when it stays above.
double _SunHalfArcCosine(const tSunPosition& sun, double latitude, double altitude,
                         bool upperLimb) {
    if (upperLimb) altitude -= 0.2666 / sun.distance;
    return (_SinDeg(altitude) - _SinDeg(latitude) * _SinDeg(sun.declination)) /
           (_CosDeg(latitude) * _CosDeg(sun.declination));
}

// Settles a rise (sense -1) or set (+1) at *hours (UTC hours after 0h of the day): the half-arc
// is taken again with the sun's declination at the event's time until the time stays. False
// when the sun at that time does not reach the altitude; *cosine then tells which way.
bool _SunCrossing(int32_t days, double transit, double latitude, double altitude, bool upperLimb,
                  double sense, double* hours, double* cosine) {
    constexpr int32_t kMaxSteps = 20;  // a few suffice; a grazing sun may take more
    constexpr double kSettled = 1e-4;  // hours
    for (int32_t i = 0; i < kMaxSteps; ++i) {
        const tSunPosition sun = _SunEquatorial(days + *hours / 24.0);
        *cosine = _SunHalfArcCosine(sun, latitude, altitude, upperLimb);
        if (*cosine >= 1.0 || *cosine <= -1.0) return false;
        const double next = transit + sense * std::acos(*cosine) * kDegrees / 15.0;
        const bool settled = std::fabs(next - *hours) < kSettled;
        *hours = next;
        if (settled) break;
    }
    return true;
}

}  // namespace

tSunTimes SunRiseSet(int32_t year, int32_t month, int32_t day, double latitude, double longitude,
                     double altitude, bool upperLimb) {
    const int32_t days =
        367 * year - 7 * (year + (month + 9) / 12) / 4 + 275 * month / 9 + day - 730530;
    const double d = days + 0.5 - longitude / 360.0;
    double sidereal = _Normalise(818.9874 + 0.985647352 * d);
    sidereal = _Normalise(sidereal + longitude + 180.0);
    const tSunPosition sun = _SunEquatorial(d);
    const double transit = 12.0 - _Normalise180(sidereal - sun.rightAscension) / 15.0;

    tSunTimes times;
    const double c = _SunHalfArcCosine(sun, latitude, altitude, upperLimb);
    double halfArc;
    if (c >= 1.0) {
        halfArc = 0.0;
        times.flags = kSunAlwaysDown;
    } else if (c <= -1.0) {
        halfArc = 12.0;
        times.flags = kSunAlwaysUp;
    } else {
        halfArc = std::acos(c) * kDegrees / 15.0;
    }
    times.rise = transit - halfArc;
    times.set = transit + halfArc;

    // The noon declination decides the day everywhere but close to a polar day or night: there
    // the declination of the event's own time can take a rise or set away (the first day of
    // midnight sun sets no more) or give one that noon's has not. Such a day takes its events
    // as the sun at their times makes them; every other day keeps the times of noon.
    double rise = times.rise;
    double set = times.set;
    double cosine = c;
    const bool rises =
        _SunCrossing(days, transit, latitude, altitude, upperLimb, -1.0, &rise, &cosine);
    const bool sets =
        _SunCrossing(days, transit, latitude, altitude, upperLimb, 1.0, &set, &cosine);
    const bool noonGivesBoth = times.flags == 0;
    if (rises != noonGivesBoth || sets != noonGivesBoth) {
        times.rise = rise;
        times.set = set;
        if (rises || sets) {
            times.flags = rises && sets ? 0 : rises ? kSunNoSet : kSunNoRise;
        } else {
            times.flags = cosine <= -1.0 ? kSunAlwaysUp : kSunAlwaysDown;
        }
    }
    if (times.rise < -24.0 || times.rise > 48.0) times.flags |= kSunNoRise;
    if (times.set < -24.0 || times.set > 48.0) times.flags |= kSunNoSet;
    return times;
}

double JulianDayNumber(int32_t month, int32_t day, int32_t year) {
    const int32_t whole = 367 * year - 726660 - 7 * (year + (month + 9) / 12) / 4 -
                          3 * ((year + (month - 9) / 7) / 100 + 1) / 4 + 275 * month / 9 + day;
    return whole - 0.5;
}

tMoonTimes MoonRiseSet(int32_t utcOffset, int32_t year, int32_t month, int32_t day, double latitude,
                       double longitude) {
    const double westLongitude = -longitude;
    const double zone = (utcOffset / 3600) * (-15.0 * kRadians);
    const double f = westLongitude / kTwoPi + 0.5;
    const double julian = JulianDayNumber(month, day, year);
    const double dayOfYear = julian - JulianDayNumber(1, 1, year) + 1.0;
    double t = julian + f + 3449.5;
    t = t + t * 2.2e-8 + 0.00059;

    const tSunMean sun = _SunMeanPosition(t);
    // The sun's mean longitude at its transit.
    double l = sun.meanLongitude;
    _MoonTimeFromHourAngle(0.0, sun.rightAscension, westLongitude, zone, &l, t, f);

    tMoonTimes times;
    for (const double sense : {-1.0, 1.0}) {
        double q = kPi;
        if (!_MoonHorizonCrossing(&q, t, f, zone, latitude, westLongitude, l, sense) &&
            !_ScanMoonCrossing(&q, t, f, zone, latitude, westLongitude, sense))
            continue;
        (sense < 0 ? times.rise : times.set) = q + zone + 0.00218;
    }
    const tMoonPosition moon = _MoonPosition(t);
    times.fraction = (1.0 + std::cos(kPi - (moon.longitude - sun.trueLongitude))) / 2.0;
    times.nextQuarter = _NextMoonPhase(month, day, year, dayOfYear, zone);
    return times;
}

tDateTime HoursToLocalDate(const tDateTime& date, double hours, int32_t utcOffset) {
    const int32_t seconds = date.ToSeconds();
    const int32_t midnight = seconds - seconds % kDaySeconds;
    tDateTime local(midnight + RoundDoubleToInt(hours * 3600.0) + utcOffset + 30);
    local.mSecond = 0;
    return local;
}
