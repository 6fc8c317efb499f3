"""Reads an iCalendar file with python3-icalendar and prints one line per component:
NAME|UID|SUMMARY (embedded components included, in document order). Run with /usr/bin/python3."""
import sys

import icalendar

with open(sys.argv[1], "rb") as f:
    cal = icalendar.Calendar.from_ical(f.read())
for component in cal.walk():
    if component.name == "VCALENDAR":
        continue
    uid = str(component.get("UID", ""))
    summary = str(component.get("SUMMARY", ""))
    print(f"{component.name}|{uid}|{summary}".replace("\n", "\\n"))
