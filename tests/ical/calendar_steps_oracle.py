"""Reference answers for the engine's calendar steps, week numbers, n-th weekdays, month grid and
date arithmetic, from Python's calendar, datetime and zoneinfo modules and python-dateutil.
Run with /usr/bin/python3 (Debian's dateutil and tzdata).

calendar_steps_oracle.py JOBS: one output line per input line. Weekdays are 0 Sunday ... 6
Saturday, dates YYYYMMDD, date-times YYYYMMDDThhmmss.
  grid FIRST YEAR MONTH   the weeks of the month as calendar.Calendar lays them out with weeks
                          that begin on FIRST: every date, followed by i (a day of the month) or o
  nth YEAR MONTH WEEKDAY  the 1st to 5th and the last to 5th last WEEKDAY of the month (BYDAY=1MO
                          ... -5MO of a monthly rrule), - where the month has none
  nthy YEAR WEEKDAY       the same for the 1st to 53rd and the last to 53rd last of the year
  week WKST YEAR          every day of the year as WEEK:WEEKYEAR, the week that BYWEEKNO of a
                          yearly rrule with WKST puts it in
  step FREQ COUNT START   the instance that follows START in rrule FREQ;INTERVAL=COUNT
  add ZONE START SECONDS  START (a wall-clock time of ZONE, or floating for -) plus SECONDS by
                          Python's arithmetic of datetime and timedelta: the wall-clock result,
                          and the seconds between the two instants
"""
import calendar
import sys
from datetime import date, datetime, timedelta
from zoneinfo import ZoneInfo

from dateutil.rrule import DAILY, HOURLY, MINUTELY, MONTHLY, SECONDLY, WEEKLY, YEARLY, rrule, weekdays

FREQUENCIES = [SECONDLY, MINUTELY, HOURLY, DAILY, WEEKLY, MONTHLY, YEARLY]
ALL_DAYS = tuple(weekdays)


def weekday(ours):
    """dateutil's weekday (0 Monday) for ours (0 Sunday)."""
    return weekdays[(ours - 1) % 7]


def grid(first, year, month):
    cells = []
    for week in calendar.Calendar((first - 1) % 7).monthdatescalendar(year, month):
        cells += [d.strftime("%Y%m%d") + ("i" if d.month == month else "o") for d in week]
    return " ".join(cells)


def nth(year, month, day, counts):
    words = []
    for n in counts:
        found = list(rrule(MONTHLY if month else YEARLY, dtstart=datetime(year, month or 1, 1), count=1,
                           byweekday=weekday(day)(n), bymonth=month or None))
        hit = found and found[0].year == year and (not month or found[0].month == month)
        words.append(found[0].strftime("%Y%m%d") if hit else "-")
    return " ".join(words)


def week_numbers(wkst, year):
    """{date: week} for the days of year, by dateutil's BYWEEKNO."""
    numbers = {}
    for n in range(1, 54):
        for d in rrule(YEARLY, dtstart=datetime(year, 1, 1), until=datetime(year, 12, 31), byweekno=n,
                       byweekday=ALL_DAYS, wkst=weekday(wkst)):
            numbers[d.date()] = n
    return numbers


def weeks(wkst, year):
    numbers = week_numbers(wkst, year)
    # dateutil numbers the days of January that share a week with 31 December by a count of its
    # own, which can differ from the number it gives 31 December itself (1 January 1999 in week
    # 53 while 31 December 1998 is in week 52, weeks from Sunday). A week has one number: those
    # days take the one of 31 December.
    december = week_numbers(wkst, year - 1)[date(year - 1, 12, 31)]
    words = []
    day = date(year, 1, 1)
    while day.year == year:
        n = numbers[day]
        shares_december = day.month == 1 and (day.isoweekday() % 7 - wkst) % 7 >= day.day
        if shares_december:
            n = december
        week_year = year - 1 if day.month == 1 and n >= 52 else year + 1 if day.month == 12 and n == 1 else year
        words.append("%d:%d" % (n, week_year))
        day += timedelta(days=1)
    return " ".join(words)


def text(t):
    """YYYYMMDDThhmmss, the year in four digits (strftime leaves out the zeros before it)."""
    return "%04d%02d%02dT%02d%02d%02d" % (t.year, t.month, t.day, t.hour, t.minute, t.second)


def step(frequency, count, start):
    following = list(rrule(FREQUENCIES[frequency], interval=count, dtstart=start, count=2))
    return text(following[1]) if len(following) == 2 else "-"


def add(zone, start, seconds):
    if zone != "-":
        start = start.replace(tzinfo=ZoneInfo(zone))  # a repeated time is its first occurrence
    end = start + timedelta(seconds=seconds)  # on the wall clock, as Python adds to aware times
    between = (end - start) if zone == "-" else timedelta(seconds=end.timestamp() - start.timestamp())
    return "%s %d" % (text(end), between.total_seconds())


def reading(t):
    return datetime(int(t[:4]), int(t[4:6]), int(t[6:8]), int(t[9:11]), int(t[11:13]), int(t[13:15]))


def answer(words):
    kind, args = words[0], words[1:]
    if kind == "grid":
        return grid(*map(int, args))
    if kind == "nth":
        return nth(int(args[0]), int(args[1]), int(args[2]), [1, 2, 3, 4, 5, -1, -2, -3, -4, -5])
    if kind == "nthy":
        return nth(int(args[0]), 0, int(args[1]), list(range(1, 54)) + list(range(-1, -54, -1)))
    if kind == "week":
        return weeks(int(args[0]), int(args[1]))
    if kind == "step":
        return step(int(args[0]), int(args[1]), reading(args[2]))
    if kind == "add":
        return add(args[0], reading(args[1]), int(args[2]))
    raise ValueError(kind)


out = []
for line in open(sys.argv[1]):
    try:
        out.append(answer(line.split()))
    except Exception as error:  # reported by the test as a mismatch
        out.append("ERROR " + str(error).replace("\n", " "))
sys.stdout.write("\n".join(out) + "\n")
