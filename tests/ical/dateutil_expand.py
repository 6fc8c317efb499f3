"""Expands recurrence rules with python-dateutil for the engine's tests.

dateutil_expand.py JOBS OUT: input lines DTSTART|RRULE|END (floating DATE-TIME texts); one
output line per input line with the instances before END, separated by blanks, or ERROR and
the reason.

dateutil_expand.py --cases CASES OUT: CASES is the case file of RFC 5545's examples
(fixtures/rfc5545_recurrence_examples.txt); one output line per case: its wall-clock instances
in America/New_York, a "|", and the same instants in UTC.
"""
import sys
from datetime import datetime, timezone
from zoneinfo import ZoneInfo

from dateutil.rrule import rrulestr

LIMIT = 100000


def parse(text):
    return datetime.strptime(text, "%Y%m%dT%H%M%S")


def expand_jobs(source, target):
    with open(source) as lines, open(target, "w") as out:
        for line in lines:
            start, rule, end = line.rstrip("\n").split("|")
            try:
                begin, stop = parse(start), parse(end)
                instances = []
                for instance in rrulestr(rule, dtstart=begin):
                    if instance >= stop or len(instances) > LIMIT:
                        break
                    instances.append(instance.strftime("%Y%m%dT%H%M%S"))
                out.write(" ".join(instances) + "\n")
            except Exception as error:  # reported by the test as a mismatch
                out.write("ERROR " + str(error).replace("\n", " ") + "\n")


def read_cases(path):
    """The blocks of the case file as dictionaries of their fields (continuation lines joined)."""
    cases, fields, last = [], {}, None
    for line in list(open(path)) + ["\n"]:
        line = line.rstrip("\n")
        if line.startswith("#"):
            continue
        if not line.strip():
            if fields:
                cases.append(fields)
            fields, last = {}, None
        elif line[0] in " \t":
            fields[last] += " " + line.strip()
        else:
            name, _, value = line.partition(":")
            last = name.split(";")[0]
            fields[last] = value
    return cases


def expand_cases(source, target):
    zone = ZoneInfo("America/New_York")
    with open(target, "w") as out:
        for case in read_cases(source):
            text = "DTSTART;TZID=America/New_York:" + case["DTSTART"] + "\nRRULE:" + case["RRULE"]
            if "EXDATE" in case:
                text += "\nEXDATE;TZID=America/New_York:" + case["EXDATE"]
            stop = parse(case.get("END", "21000101T000000")).replace(tzinfo=zone)
            walls, utcs = [], []
            for instance in rrulestr(text, forceset=True, tzids={"America/New_York": zone}):
                if instance >= stop or len(walls) > LIMIT:
                    break
                walls.append(instance.strftime("%Y%m%dT%H%M%S"))
                utcs.append(instance.astimezone(timezone.utc).strftime("%Y%m%dT%H%M%SZ"))
            out.write(" ".join(walls) + "|" + " ".join(utcs) + "\n")


if __name__ == "__main__":
    if sys.argv[1] == "--cases":
        expand_cases(sys.argv[2], sys.argv[3])
    else:
        expand_jobs(sys.argv[1], sys.argv[2])
