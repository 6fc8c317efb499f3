"""Prints UTC offsets in seconds from Python's zoneinfo, one per input line.

Input lines: ZONE YYYY MM DD hh mm ss, a wall-clock time of the zone (read as RFC 5545 reads
it: a repeated time is its first occurrence, a skipped one takes the offset before the gap),
or @ ZONE SECONDS, an instant in seconds since 1970 UTC. Output lines: the offset in effect.
Run with /usr/bin/python3 (Debian's tzdata)."""
import sys
from datetime import datetime, timezone
from zoneinfo import ZoneInfo

for line in open(sys.argv[1]):
    words = line.split()
    if words[0] == "@":
        instant = datetime.fromtimestamp(int(words[2]), tz=timezone.utc)
        print(int(instant.astimezone(ZoneInfo(words[1])).utcoffset().total_seconds()))
        continue
    zone, *fields = words
    y, mo, d, h, mi, s = map(int, fields)
    print(int(datetime(y, mo, d, h, mi, s, tzinfo=ZoneInfo(zone)).utcoffset().total_seconds()))
