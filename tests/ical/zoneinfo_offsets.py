"""Prints the UTC offset in seconds of local wall-clock times, one per input line.

Input lines: ZONE YYYY MM DD hh mm ss. Output lines: the offset from Python's zoneinfo.
Run with /usr/bin/python3 (Debian's tzdata)."""
import sys
from datetime import datetime
from zoneinfo import ZoneInfo

for line in open(sys.argv[1]):
    zone, *fields = line.split()
    y, mo, d, h, mi, s = map(int, fields)
    print(int(datetime(y, mo, d, h, mi, s, tzinfo=ZoneInfo(zone)).utcoffset().total_seconds()))
