"""Reads an iCalendar file with python3-icalendar. Run with /usr/bin/python3.

icalendar_read.py FILE: one line per component, NAME|UID|SUMMARY (embedded components
included, in document order).

icalendar_read.py --properties FILE: one line per property of every component but the
calendar itself, as python3-icalendar holds it: COMPONENT|UID|NAME;PARAM=value...:VALUE, with
the parameters in name order, the UID of the component or of the one it is embedded in, and the
value decoded (texts unescaped, a category list as its items separated by |, a date as ISO
text, a duration or UTC offset in seconds, a date list as its items separated by |, a period
as its start and its end or duration separated by /, a GEO as latitude;longitude, a rule as
its parts in name order)."""
import sys
from datetime import timedelta

import icalendar


def time_text(dt):
    if isinstance(dt, timedelta):
        return str(int(dt.total_seconds()))
    if isinstance(dt, tuple):
        return "/".join(time_text(part) for part in dt)
    return dt.isoformat()


def value_text(value):
    if hasattr(value, "cats"):
        return "|".join(str(c) for c in value.cats)
    if hasattr(value, "dts"):
        return "|".join(time_text(item.dt) for item in value.dts)
    if hasattr(value, "dt"):
        return time_text(value.dt)
    if hasattr(value, "td"):
        return str(int(value.td.total_seconds()))
    if hasattr(value, "latitude"):
        return f"{value.latitude};{value.longitude}"
    if isinstance(value, icalendar.prop.vRecur):
        return ";".join(f"{k}={v}" for k, v in sorted(value.items()))
    return str(value)


def print_properties(component, uid):
    uid = str(component.get("UID", uid))
    if component.name != "VCALENDAR":
        for name, value in component.property_items(recursive=False):
            if name in ("BEGIN", "END"):
                continue
            params = "".join(f";{k}={v}" for k, v in sorted(getattr(value, "params", {}).items()))
            print(f"{component.name}|{uid}|{name}{params}:{value_text(value)}".replace("\n", "\\n"))
    for sub in component.subcomponents:
        print_properties(sub, uid if component.name != "VCALENDAR" else "")


if sys.argv[1] == "--properties":
    with open(sys.argv[2], "rb") as f:
        print_properties(icalendar.Calendar.from_ical(f.read()), "")
    sys.exit(0)

with open(sys.argv[1], "rb") as f:
    cal = icalendar.Calendar.from_ical(f.read())
for component in cal.walk():
    if component.name == "VCALENDAR":
        continue
    uid = str(component.get("UID", ""))
    summary = str(component.get("SUMMARY", ""))
    print(f"{component.name}|{uid}|{summary}".replace("\n", "\\n"))
