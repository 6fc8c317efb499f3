"""Prints every day from 1600-01-01 to 2500-12-31 as Python's datetime counts it (the Gregorian
calendar), one line per day: YYYY MM DD DAYS WEEKDAY ISOYEAR ISOWEEK, where DAYS counts from
1970-01-01 and WEEKDAY runs from 0 for Sunday to 6 for Saturday. Run with /usr/bin/python3."""
import sys
from datetime import date, timedelta

EPOCH = date(1970, 1, 1)
day, last = date(1600, 1, 1), date(2500, 12, 31)
lines = []
while day <= last:
    iso_year, iso_week, iso_weekday = day.isocalendar()
    lines.append(f"{day.year} {day.month} {day.day} {(day - EPOCH).days} {iso_weekday % 7} {iso_year} {iso_week}\n")
    day += timedelta(days=1)
sys.stdout.write("".join(lines))
