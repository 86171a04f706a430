#!/usr/bin/env python3
"""An independent reference for the tide predictor's tests (standard library only).

It carries its own table of the published speeds of the 37 standard constituents and checks
them against the speeds built from the hourly rates of the astronomical arguments; it works
out each constituent's equilibrium argument V0 + u for 00:00 on 1 January and its node factor
f from the mean longitudes of the moon, sun, perigees and node; it makes three reference
stations (semidiurnal, mixed, diurnal) and a subordinate one; and it predicts their days the
plain way: datum + sum of f*A*cos(w*t + (V0 + u) - kappa) evaluated at every minute, the turning
minutes found by looking at every minute, the subordinate extremes moved and scaled and the
curve between them a half cosine.

The stations and year rows are written as the raw fixed 16.16 (and 8.8) values that the test
puts into a map file; every value is taken as the predictor takes it (16.16, then narrowed to
single precision).

Regenerate the fixture from the repository root:
    python3 tests/tides/prediction/harmonic_reference.py > tests/tides/prediction/HarmonicReference.h
"""

import math
import random
import struct

NAMES = ["M2", "S2", "N2", "K1", "M4", "O1", "M6", "MK3", "S4", "MN4", "NU2", "S6", "MU2",
         "2N2", "OO1", "LAM2", "S1", "M1", "J1", "MM", "SSA", "SA", "MSF", "MF", "RHO", "Q1",
         "T2", "R2", "2Q1", "P1", "2SM2", "M3", "L2", "2MK3", "K2", "M8", "MS4"]

# Published speeds, degrees per hour.
PUBLISHED = {
    "M2": 28.9841042, "S2": 30.0000000, "N2": 28.4397295, "K1": 15.0410686,
    "M4": 57.9682084, "O1": 13.9430356, "M6": 86.9523127, "MK3": 44.0251729,
    "S4": 60.0000000, "MN4": 57.4238337, "NU2": 28.5125831, "S6": 90.0000000,
    "MU2": 27.9682084, "2N2": 27.8953548, "OO1": 16.1391017, "LAM2": 29.4556253,
    "S1": 15.0000000, "M1": 14.4966939, "J1": 15.5854433, "MM": 0.5443747,
    "SSA": 0.0821373, "SA": 0.0410686, "MSF": 1.0158958, "MF": 1.0980331,
    "RHO": 13.4715145, "Q1": 13.3986609, "T2": 29.9589333, "R2": 30.0410667,
    "2Q1": 12.8542862, "P1": 14.9589314, "2SM2": 31.0158958, "M3": 43.4761563,
    "L2": 29.5284789, "2MK3": 42.9271398, "K2": 30.0821373, "M8": 115.9364169,
    "MS4": 58.9841042,
}

# Hourly rates, degrees per hour, of the mean solar hour angle T, the moon's mean longitude
# s, the sun's mean longitude h, the lunar perigee p and the solar perigee p1.
RATES = (15.0, 0.54901652, 0.04106864, 0.00464181, 0.00000196)

# Each constituent's argument as multiples of (T, s, h, p, p1) plus a constant in degrees,
# and how its node factor and nodal angle are made (see NODAL).
ARGUMENTS = {
    "M2": ((2, -2, 2, 0, 0), 0, "M2"),
    "S2": ((2, 0, 0, 0, 0), 0, "1"),
    "N2": ((2, -3, 2, 1, 0), 0, "M2"),
    "K1": ((1, 0, 1, 0, 0), 90, "K1"),
    "M4": ((4, -4, 4, 0, 0), 0, "M2^2"),
    "O1": ((1, -2, 1, 0, 0), -90, "O1"),
    "M6": ((6, -6, 6, 0, 0), 0, "M2^3"),
    "MK3": ((3, -2, 3, 0, 0), 90, "M2*K1"),
    "S4": ((4, 0, 0, 0, 0), 0, "1"),
    "MN4": ((4, -5, 4, 1, 0), 0, "M2^2"),
    "NU2": ((2, -3, 4, -1, 0), 0, "M2"),
    "S6": ((6, 0, 0, 0, 0), 0, "1"),
    "MU2": ((2, -4, 4, 0, 0), 0, "M2"),
    "2N2": ((2, -4, 2, 2, 0), 0, "M2"),
    "OO1": ((1, 2, 1, 0, 0), 90, "OO1"),
    "LAM2": ((2, -1, 0, 1, 0), 180, "M2"),
    "S1": ((1, 0, 0, 0, 0), 0, "1"),
    "M1": ((1, -1, 1, 1, 0), -90, "O1"),
    "J1": ((1, 1, 1, -1, 0), 90, "J1"),
    "MM": ((0, 1, 0, -1, 0), 0, "MM"),
    "SSA": ((0, 0, 2, 0, 0), 0, "1"),
    "SA": ((0, 0, 1, 0, 0), 0, "1"),
    "MSF": ((0, 2, -2, 0, 0), 0, "M2-"),
    "MF": ((0, 2, 0, 0, 0), 0, "MF"),
    "RHO": ((1, -3, 3, -1, 0), -90, "O1"),
    "Q1": ((1, -3, 1, 1, 0), -90, "O1"),
    "T2": ((2, 0, -1, 0, 1), 0, "1"),
    "R2": ((2, 0, 1, 0, -1), 180, "1"),
    "2Q1": ((1, -4, 1, 2, 0), -90, "O1"),
    "P1": ((1, 0, -1, 0, 0), -90, "1"),
    "2SM2": ((2, 2, -2, 0, 0), 0, "M2-"),
    "M3": ((3, -3, 3, 0, 0), 0, "M2^1.5"),
    "L2": ((2, -1, 2, -1, 0), 180, "M2"),
    "2MK3": ((3, -4, 3, 0, 0), -90, "M2^2/K1"),
    "K2": ((2, 0, 2, 0, 0), 0, "K2"),
    "M8": ((8, -8, 8, 0, 0), 0, "M2^4"),
    "MS4": ((4, -2, 2, 0, 0), 0, "M2"),
}

SECONDS_PER_DAY = 86400
FEET_TO_METRES = 0.3048


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def fixed(x, one):
    """The fixed-point integer of x (rounded half away from zero)."""
    return int(math.copysign(math.floor(abs(x) * one + 0.5), x))


def q16(x):
    return fixed(x, 65536)


def as_read16(raw):
    """A 16.16 value as the predictor holds it: read as a double, narrowed to float."""
    return f32(raw / 65536.0)


def seconds_of(year, month=1, day=1):
    """Seconds since 2000-01-01 00:00:00 (every fourth year a leap year, as the unit counts)."""
    days = 0
    for y in range(2000, year):
        days += 366 if y % 4 == 0 else 365
    months = [31, 29 if year % 4 == 0 else 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
    days += sum(months[:month - 1]) + day - 1
    return days * SECONDS_PER_DAY


def check_speeds():
    for name in NAMES:
        coefficients = ARGUMENTS[name][0]
        built = sum(c * r for c, r in zip(coefficients, RATES))
        assert abs(built - PUBLISHED[name]) < 5e-7, (name, built, PUBLISHED[name])


def mean_longitudes(seconds):
    """s, h, p, N, p1 in degrees at a time (seconds since 2000-01-01 00:00)."""
    centuries = (seconds / SECONDS_PER_DAY - 0.5) / 36525.0
    s = 218.3164477 + 481267.88123421 * centuries
    h = 280.4664567 + 36000.76982779 * centuries
    p = 83.3532465 + 4069.0137287 * centuries
    n = 125.04452 - 1934.136261 * centuries
    p1 = 282.93768 + 1.71945766 * centuries
    return s, h, p, n, p1


def nodal(kind, n):
    """Node factor f and nodal angle u (degrees) by the usual series in the node's longitude."""
    r = math.radians(n)
    c1, c2, c3 = math.cos(r), math.cos(2 * r), math.cos(3 * r)
    s1, s2, s3 = math.sin(r), math.sin(2 * r), math.sin(3 * r)
    m2 = (1.0004 - 0.0373 * c1 + 0.0002 * c2, -2.14 * s1)
    k1 = (1.0060 + 0.1150 * c1 - 0.0088 * c2 + 0.0006 * c3, -8.86 * s1 + 0.68 * s2 - 0.07 * s3)
    table = {
        "1": (1.0, 0.0),
        "M2": m2,
        "M2-": (m2[0], -m2[1]),
        "M2^1.5": (m2[0] ** 1.5, 1.5 * m2[1]),
        "M2^2": (m2[0] ** 2, 2 * m2[1]),
        "M2^3": (m2[0] ** 3, 3 * m2[1]),
        "M2^4": (m2[0] ** 4, 4 * m2[1]),
        "K1": k1,
        "M2*K1": (m2[0] * k1[0], m2[1] + k1[1]),
        "M2^2/K1": (m2[0] ** 2 * k1[0], 2 * m2[1] - k1[1]),
        "O1": (1.0089 + 0.1871 * c1 - 0.0147 * c2 + 0.0014 * c3,
               10.80 * s1 - 1.34 * s2 + 0.19 * s3),
        "OO1": (1.1027 + 0.6504 * c1 + 0.0317 * c2 - 0.0014 * c3,
                -36.68 * s1 + 4.02 * s2 - 0.57 * s3),
        "J1": (1.0129 + 0.1676 * c1 - 0.0170 * c2 + 0.0016 * c3,
               -12.94 * s1 + 1.34 * s2 - 0.19 * s3),
        "K2": (1.0241 + 0.2863 * c1 + 0.0083 * c2 - 0.0015 * c3,
               -17.74 * s1 + 0.68 * s2 - 0.04 * s3),
        "MM": (1.0000 - 0.1300 * c1 + 0.0013 * c2, 0.0),
        "MF": (1.0429 + 0.4135 * c1 - 0.0040 * c2, -23.74 * s1 + 2.68 * s2 - 0.38 * s3),
    }
    return table[kind]


def year_row(year):
    """[(f, V0 + u in radians)] for the 37 constituents: V0 at 00:00 on 1 January, f and u at
    the middle of the year."""
    s, h, p, _, p1 = mean_longitudes(seconds_of(year))
    n_mid = mean_longitudes(seconds_of(year, 7, 2))[3]
    row = []
    for name in NAMES:
        (a, b, c, d, e), constant, kind = ARGUMENTS[name]
        v0 = a * 180.0 + b * s + c * h + d * p + e * p1 + constant
        f, u = nodal(kind, n_mid)
        row.append((f, math.radians((v0 + u) % 360.0)))
    return row


# Station amplitudes in feet (the rest of the 37 slots get small amplitudes drawn below).
SEMIDIURNAL = {"M2": 4.5, "S2": 0.7, "N2": 1.0, "K1": 0.45, "O1": 0.37, "M4": 0.15,
               "NU2": 0.2, "2N2": 0.12, "K2": 0.19, "L2": 0.15, "P1": 0.14, "SA": 0.3}
MIXED = {"M2": 1.8, "K1": 1.2, "O1": 0.75, "S2": 0.4, "N2": 0.4, "P1": 0.37, "K2": 0.11,
         "Q1": 0.13, "SA": 0.2, "SSA": 0.1}
DIURNAL = {"K1": 0.55, "O1": 0.55, "P1": 0.17, "Q1": 0.11, "M2": 0.06, "S2": 0.02,
           "SA": 0.3, "SSA": 0.1}


def make_station(name, datum, main, seed):
    rng = random.Random(seed)
    amplitudes, phases = [], []
    for constituent in NAMES:
        amplitude = main.get(constituent, rng.uniform(0.0, 0.02))
        amplitudes.append(q16(amplitude))
        phases.append(q16(rng.uniform(0.0, 2 * math.pi)))
    return {"name": name, "datum": q16(datum), "amplitudes": amplitudes, "phases": phases}


class Curve:
    """One station's curve with one year row, minutes counted from 1 January of the row's year."""

    def __init__(self, station, year, row):
        self.year_start = seconds_of(year)
        self.datum = as_read16(station["datum"])
        self.terms = []
        for j, name in enumerate(NAMES):
            amplitude = as_read16(station["amplitudes"][j])
            if not abs(amplitude) > 1e-7:
                continue
            factor, argument = f32(row[j][0]), f32(row[j][1])
            phase = argument - as_read16(station["phases"][j])
            if phase < 0:
                phase += 2 * math.pi
            speed = math.radians(PUBLISHED[name]) / 60.0
            self.terms.append((factor * amplitude, speed, phase))
        self.cache = {}

    def minute(self, seconds):
        return (seconds - self.year_start) // 60

    def g(self, t):
        value = self.cache.get(t)
        if value is None:
            value = sum(a * math.cos(w * t + p) for a, w, p in self.terms)
            self.cache[t] = value
        return value

    def metres(self, t):
        return (self.datum + self.g(t)) * FEET_TO_METRES

    def extremes(self, first, last):
        """(kind, minute) of every turn between the minutes, looking at every minute: a rise
        ends where the next minute is not higher, a fall where it is not lower."""
        found = []
        rising = self.g(first) < self.g(first + 1)
        for t in range(first + 1, last):
            here, after = self.g(t), self.g(t + 1)
            if rising and here >= after:
                found.append((1, t))
                rising = False
            elif not rising and here <= after:
                found.append((2, t))
                rising = True
        return found


def sample_offsets(n):
    m = 1440.0 / n
    lo, hi = math.trunc(m), math.ceil(m)
    offsets, offset = [], 0
    k = 1 if lo == hi else math.trunc(1.0 / (m - lo) + 0.5)
    for i in range(n):
        offsets.append(offset)
        offset += lo if lo == hi else (hi if i % k == 0 else lo)
    return offsets


def reference_day(curve, turns, day_start, dst, n):
    first = curve.minute(day_start - dst)
    last = first + 1439
    events = [(kind, curve.year_start + t * 60 + dst, curve.metres(t))
              for kind, t in turns if first <= t <= last]
    samples = [curve.metres(first + offset) for offset in sample_offsets(n)]
    return events, samples


def subordinate_day(curve, turns, header, day_start, dst, n):
    hh, hm, lh, lm, values = header
    ratio_high, offset_high, ratio_low, offset_low = [f32(v / 256.0) for v in values]
    high_difference = (hh * 60 + hm) * 60
    low_difference = (lh * 60 + lm) * 60
    e = max(abs(high_difference), abs(low_difference))
    start = day_start - dst
    end = day_start + SECONDS_PER_DAY - 1 - dst
    first, last = curve.minute(start - 2 * e), curve.minute(end + 2 * e)
    before = [i for i, (_, t) in enumerate(turns) if t < first]
    after = [i for i, (_, t) in enumerate(turns) if t > last]
    assert before and after
    corrected = []
    for kind, t in turns[before[-1]:after[0] + 1]:
        height = f32((curve.datum + curve.g(t)) * FEET_TO_METRES)
        time = curve.year_start + t * 60
        if kind == 1:
            corrected.append((kind, time + high_difference,
                              f32(f32(height * ratio_high) + offset_high)))
        else:
            corrected.append((kind, time + low_difference,
                              f32(f32(height * ratio_low) + offset_low)))
    events = [(k, t + dst, h) for k, t, h in corrected if start <= t < end]
    local = [(k, t + dst, h) for k, t, h in corrected]
    samples = []
    for offset in sample_offsets(n):
        time = day_start + offset * 60
        i = 1
        while i < len(local) - 1 and local[i][1] < time:
            i += 1
        (_, t0, h0), (_, t1, h1) = local[i - 1], local[i]
        x = (time - t0) / (t1 - t0) if t1 != t0 else 0.0
        samples.append(h0 + (h1 - h0) * (1 + math.sin(x * math.pi - math.pi / 2)) / 2)
    return events, samples


def main():
    check_speeds()
    stations = [make_station("semidiurnal", 5.2, SEMIDIURNAL, 1),
                make_station("mixed", 3.2, MIXED, 2),
                make_station("diurnal", 1.5, DIURNAL, 3)]
    years = [2023, 2024, 2025]
    rows = {year: [(q16(f), q16(a)) for f, a in year_row(year)] for year in years}
    as_used = {year: [(r[0] / 65536.0, r[1] / 65536.0) for r in rows[year]] for year in years}
    # Subordinate station of the mixed one: high waters 1 h 30 min earlier, low waters 2 h
    # later; heights as 8.8 values (ratio, offset) for high and low waters.
    subordinate = (-1, -30, 2, 0, (fixed(0.9, 256), fixed(0.2, 256), fixed(1.1, 256),
                                   fixed(-0.1, 256)))

    year, samples = 2024, 98
    january = [seconds_of(year, 1, d) for d in range(1, 32)]
    # (station, subordinate, daylight-saving offset, days)
    cases = [(0, False, 0, january), (1, False, 0, january), (2, False, 0, january),
             (0, False, 3600, january[:3]), (1, True, 0, january), (1, True, 3600, january[:2])]

    days, events, sample_rows = [], [], []
    for index, (station, is_subordinate, dst, day_list) in enumerate(cases):
        curve = Curve(stations[station], year, as_used[year])
        turns = curve.extremes(curve.minute(day_list[0]) - 3 * 1440,
                               curve.minute(day_list[-1]) + 4 * 1440)
        for day_start in day_list:
            if is_subordinate:
                day_events, day_samples = subordinate_day(curve, turns, subordinate, day_start,
                                                          dst, samples)
            else:
                day_events, day_samples = reference_day(curve, turns, day_start, dst, samples)
            days.append((index, day_start, len(events), len(day_events), len(sample_rows)))
            events.extend(day_events)
            sample_rows.extend(day_samples)

    out = []
    out.append("// Generated by tests/tides/prediction/harmonic_reference.py; do not edit.")
    out.append("// python3 tests/tides/prediction/harmonic_reference.py > "
               "tests/tides/prediction/HarmonicReference.h")
    out.append("#pragma once\n\n#include <cstdint>\n\nnamespace harmonic_reference {\n")
    out.append("inline constexpr int32_t kConstituents = %d;" % len(NAMES))
    out.append("inline constexpr int32_t kYear = %d;" % year)
    out.append("inline constexpr int32_t kSamples = %d;\n" % samples)
    out.append("// Published speeds, degrees per hour, of %s." % ", ".join(NAMES[:6]) + " ...")
    out.append("inline constexpr double kPublishedSpeeds[kConstituents] = {")
    out.extend("    %.7f,  // %s" % (PUBLISHED[n], n) for n in NAMES)
    out.append("};\n")
    out.append("// Raw fixed 16.16 values as the map file holds them.")
    out.append("struct tStation {\n    const char* name;\n    int32_t datum;\n"
               "    int32_t amplitudes[kConstituents];\n    int32_t phases[kConstituents];\n};")
    out.append("inline constexpr tStation kStations[] = {")
    for s in stations:
        out.append('    {"%s",\n     %d,\n     {%s},\n     {%s}},' % (
            s["name"], s["datum"], ", ".join(map(str, s["amplitudes"])),
            ", ".join(map(str, s["phases"]))))
    out.append("};\n")
    out.append("struct tYearRow {\n    int32_t year;\n    int32_t factors[kConstituents];\n"
               "    int32_t arguments[kConstituents];\n};")
    out.append("inline constexpr tYearRow kYearRows[] = {")
    for y in years:
        out.append("    {%d,\n     {%s},\n     {%s}}," % (
            y, ", ".join(str(r[0]) for r in rows[y]), ", ".join(str(r[1]) for r in rows[y])))
    out.append("};\n")
    hh, hm, lh, lm, values = subordinate
    out.append("// The subordinate station of the mixed one: time differences, then ratio and "
               "offset\n// of high and low waters as fixed 8.8 values.")
    out.append("struct tSubordinate {\n    int8_t highHours, highMinutes, lowHours, lowMinutes;"
               "\n    int16_t values[4];\n    int32_t reference;\n};")
    out.append("inline constexpr tSubordinate kSubordinate = {%d, %d, %d, %d, {%s}, 1};\n" % (
        hh, hm, lh, lm, ", ".join(map(str, values))))
    out.append("struct tCase {\n    int32_t station;\n    bool subordinate;\n"
               "    int32_t dstOffset;\n};")
    out.append("inline constexpr tCase kCases[] = {")
    out.extend("    {%d, %s, %d}," % (c[0], "true" if c[1] else "false", c[2]) for c in cases)
    out.append("};\n")
    out.append("struct tDay {\n    int32_t caseIndex;\n    int32_t dayStart;\n"
               "    int32_t firstEvent;\n    int32_t eventCount;\n    int32_t firstSample;\n};")
    out.append("inline constexpr tDay kDays[] = {")
    out.extend("    {%d, %d, %d, %d, %d}," % d for d in days)
    out.append("};\n")
    out.append("// Kind (1 high, 2 low), local time, height in metres.")
    out.append("struct tEvent {\n    int32_t kind;\n    int32_t time;\n    double height;\n};")
    out.append("inline constexpr tEvent kEvents[] = {")
    out.extend("    {%d, %d, %.6f}," % e for e in events)
    out.append("};\n")
    out.append("// Sample heights in metres, kSamples a day.")
    out.append("inline constexpr double kSampleHeights[] = {")
    for i in range(0, len(sample_rows), 7):
        out.append("    " + " ".join("%.6f," % h for h in sample_rows[i:i + 7]))
    out.append("};\n\n}  // namespace harmonic_reference")
    print("\n".join(out))


if __name__ == "__main__":
    main()
