# Daylight-saving transitions of the tz database: the dates on the wall clock when the clocks change.
import sys
from datetime import datetime, timedelta, timezone
from zoneinfo import ZoneInfo

def transitions(zone, year):
    z = ZoneInfo(zone)
    t = datetime(year, 1, 1, tzinfo=timezone.utc) - timedelta(hours=14)
    end = datetime(year + 1, 1, 1, tzinfo=timezone.utc) + timedelta(hours=14)
    # Compare the UTC offsets, not dst(): some zones (Africa/Windhoek) keep their summer time as
    # standard time and mark the winter with a negative saving.
    prev = t.astimezone(z).utcoffset()
    out = []
    while t < end:
        t += timedelta(minutes=30)
        loc = t.astimezone(z)
        if loc.utcoffset() != prev:
            # the wall-clock time at which the clocks change, as read before the change
            wall = (t - timedelta(seconds=1)).astimezone(z).replace(tzinfo=None) + timedelta(seconds=1)
            if wall.year == year:
                out.append(("start" if loc.utcoffset() > prev else "end", wall.month, wall.day))
            prev = loc.utcoffset()
    return out

for arg in sys.argv[1:]:
    preset, zone, y0, y1 = arg.split(":")
    for y in range(int(y0), int(y1) + 1):
        tr = transitions(zone, y)
        s = [x for x in tr if x[0] == "start"]; e = [x for x in tr if x[0] == "end"]
        if len(s) != 1 or len(e) != 1:
            print("// skip", preset, zone, y, tr); continue
        print("    {%s, %d, %d, %d, %d, %d},  // %s" % (preset, y, s[0][1], s[0][2], e[0][1], e[0][2], zone))
