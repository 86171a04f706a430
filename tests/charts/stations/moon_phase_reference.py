#!/usr/bin/python3
"""Writes MoonPhaseReference.h: the new moons, first quarters, full moons and last quarters of
python3-ephem from 1990 to 2060, as Julian days less 2440000. Run once from this folder:
    /usr/bin/python3 moon_phase_reference.py > MoonPhaseReference.h
"""
import ephem

finders = (ephem.next_new_moon, ephem.next_first_quarter_moon, ephem.next_full_moon,
           ephem.next_last_quarter_moon)
rows = []
for phase, finder in enumerate(finders):
    d = ephem.Date("1990/1/1")
    end = ephem.Date("2060/12/31")
    while True:
        d = finder(d)
        if d > end:
            break
        rows.append((ephem.julian_date(d) - 2440000, phase))
        d = ephem.Date(d + 1)
rows.sort()
print("// Generated once by moon_phase_reference.py from python3-ephem: the Moon's phases from")
print("// 1990 to 2060 as Julian days less 2440000 (UT) and the phase (0 new, 1 first quarter,")
print("// 2 full, 3 last quarter).")
print("#pragma once\n\n#include <cstdint>\n\nnamespace moon_reference {\n")
print("struct tPhase {\n    double julian;\n    int32_t type;\n};\n")
print("inline constexpr tPhase kPhases[] = {")
for jd, phase in rows:
    print("    {%.5f, %d}," % (jd, phase))
print("};\n\n}  // namespace moon_reference")
