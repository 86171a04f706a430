#!/usr/bin/python3
"""Reference sun and moon times for the SunMoon tests, computed with PyEphem (Debian
python3-ephem), an independent astronomy library.

Observer: pressure 0 (no refraction model), horizon -0:34, upper limb of both bodies. For a
grid of places and dates it writes, per row: the UTC hours of sunrise and sunset around local
noon (or whether the sun stays up or down all day, or that a polar change is within a week),
the first moonrise and moonset of the local day of the row's zone (whole hours of longitude),
the moon's illuminated fraction and the sign of its elongation at local noon, the kind of the
next phase quarter after the start of the day and whether a phase falls within a day.

Regenerate the fixture from the repository root:
    /usr/bin/python3 tests/tides/sunmoon/sunmoon_reference.py > tests/tides/sunmoon/SunMoonReference.h
"""

import math

import ephem

LATITUDES = [-66, -52, -35, -20, 0, 12, 30, 45, 52, 60, 64, 67, 70]
LONGITUDES = [-150, -75, -3, 30, 121, 175]
DATES = [(2000, 1, 1), (2000, 6, 21), (2003, 3, 20), (2007, 9, 23), (2011, 12, 21),
         (2016, 2, 29), (2019, 5, 15), (2024, 6, 10), (2024, 11, 30), (2031, 7, 4),
         (2038, 1, 19), (2045, 4, 7), (2052, 8, 30), (2056, 10, 12), (2060, 12, 31)]
NONE = -99.0


def observer(lat, lon):
    o = ephem.Observer()
    o.lat = str(lat)
    o.lon = str(lon)
    o.elevation = 0
    o.pressure = 0
    o.horizon = '-0:34'
    return o


def sun_state(lat, lon, when):
    """'rise' when the sun rises around the day's noon, else 'up' or 'down'."""
    o = observer(lat, lon)
    o.date = when
    try:
        o.previous_rising(ephem.Sun())
        o.next_setting(ephem.Sun())
        return 'rise'
    except ephem.AlwaysUpError:
        return 'up'
    except ephem.NeverUpError:
        return 'down'


def hours_after(moment, start):
    return (ephem.Date(moment) - start) * 24.0


def moon_event(o, start, rising):
    o.date = start
    try:
        when = o.next_rising(ephem.Moon()) if rising else o.next_setting(ephem.Moon())
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        return NONE, 0
    hours = hours_after(when, start)
    # Events within 40 minutes of either end of the day are left out: the short lunar series
    # may place them on the other side of midnight.
    o.date = start
    try:
        before = o.previous_rising(ephem.Moon()) if rising else o.previous_setting(ephem.Moon())
        near_start = hours_after(before, start) > -40 / 60.0
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        near_start = False
    edge = near_start or abs(hours) < 40 / 60.0 or abs(hours - 24.0) < 40 / 60.0
    if hours >= 24.0:
        return NONE, 1 if edge else 0
    return hours, 1 if edge else 0


def phases_around(start):
    found = []
    for name, fn_next, fn_prev in [(0, ephem.next_new_moon, ephem.previous_new_moon),
                                   (1, ephem.next_first_quarter_moon,
                                    ephem.previous_first_quarter_moon),
                                   (2, ephem.next_full_moon, ephem.previous_full_moon),
                                   (3, ephem.next_last_quarter_moon,
                                    ephem.previous_last_quarter_moon)]:
        found.append((float(fn_next(start)), name))
        found.append((float(fn_prev(start)), name))
    return found


def row(lat, lon, year, month, day):
    midnight = ephem.Date('%04d/%02d/%02d 00:00:00' % (year, month, day))
    noon = ephem.Date(midnight + 0.5 - lon / 360.0)
    zone = int(round(lon / 15.0))
    start = ephem.Date(midnight - zone / 24.0)

    states = {sun_state(lat, lon, ephem.Date(noon + k)) for k in range(-7, 8)}
    state = sun_state(lat, lon, noon)
    sun_kind = {'rise': 0, 'up': 1, 'down': 2}[state]
    if len(states) > 1:
        sun_kind = 3
    rise = set_ = NONE
    if state == 'rise':
        o = observer(lat, lon)
        o.date = noon
        rise = hours_after(o.previous_rising(ephem.Sun()), midnight)
        o.date = noon
        set_ = hours_after(o.next_setting(ephem.Sun()), midnight)

    # Grazing moonrises beyond 60 degrees are not compared (and make ephem's search slow).
    moon_rise = moon_set = NONE
    rise_edge = set_edge = 1
    o = observer(lat, lon)
    if abs(lat) <= 60:
        moon_rise, rise_edge = moon_event(o, start, True)
        moon_set, set_edge = moon_event(o, start, False)
    # Hours after the date's 0h UTC, as the server counts them.
    if moon_rise != NONE:
        moon_rise -= zone
    if moon_set != NONE:
        moon_set -= zone

    o.date = noon
    moon = ephem.Moon(o)
    fraction = moon.moon_phase
    waxing = 1 if float(moon.elong) > 0 else 0
    around = phases_around(start)
    next_kind = min((t, k) for t, k in around if t >= float(start))[1]
    near = any(abs(t - float(start)) < 1.5 for t, _ in around)
    return (lat, lon, year, month, day, zone, sun_kind, rise, set_, moon_rise, rise_edge,
            moon_set, set_edge, fraction, waxing, next_kind, 1 if near else 0)


def main():
    print('// Generated by tests/tides/sunmoon/sunmoon_reference.py with PyEphem %s; do not edit.'
          % ephem.__version__)
    print('// /usr/bin/python3 tests/tides/sunmoon/sunmoon_reference.py > '
          'tests/tides/sunmoon/SunMoonReference.h')
    print('#pragma once')
    print()
    print('#include <cstdint>')
    print()
    print('namespace sunmoon_reference {')
    print()
    print('inline constexpr double kNone = %.1f;' % NONE)
    print()
    print('struct tRow {')
    print('    double latitude, longitude;  // degrees, east positive')
    print('    int32_t year, month, day;')
    print('    int32_t zone;     // whole hours of the local day')
    print('    int32_t sunKind;  // 0 rises and sets, 1 up all day, 2 down all day, 3 near a polar change')
    print('    double sunRise, sunSet;  // UTC hours after 0h of the date')
    print('    double moonRise;  // UTC hours after 0h of the date; kNone: none in the local day')
    print('    int32_t moonRiseEdge;  // 1: within 40 minutes of the day\'s ends')
    print('    double moonSet;')
    print('    int32_t moonSetEdge;')
    print('    double fraction;  // illuminated, at local noon')
    print('    int32_t waxing;   // sign of the elongation at local noon')
    print('    int32_t nextQuarter;  // 0 new, 1 first quarter, 2 full, 3 last quarter')
    print('    int32_t nearPhase;    // a phase within 1.5 days of the start of the day')
    print('};')
    print()
    print('inline constexpr tRow kRows[] = {')
    for lat in LATITUDES:
        for lon in LONGITUDES:
            for (y, m, d) in DATES:
                r = row(lat, lon, y, m, d)
                print('    {%d, %d, %d, %d, %d, %d, %d, %.4f, %.4f, %.4f, %d, %.4f, %d, %.4f, %d, %d, %d},'
                      % r)
    print('};')
    print()
    print('}  // namespace sunmoon_reference')


if __name__ == '__main__':
    main()
