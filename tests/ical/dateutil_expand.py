"""Expands recurrence rules with python-dateutil for the engine's tests.

dateutil_expand.py JOBS OUT: input lines DTSTART|RRULE|END (floating DATE-TIME texts); one
output line per input line with the instances before END, separated by blanks, or ERROR and
the reason.

dateutil_expand.py --cases CASES OUT: CASES is a case file (fixtures/recurrence_cases.txt,
fixtures/rfc5545_recurrence_examples.txt; its header lists the fields); one output line per case
that has an ORACLES field: its instances from FROM (or DTSTART) before END, a "|", and for a
start with a TZID the same instants in UTC.
"""
import sys
from datetime import datetime, timezone
from zoneinfo import ZoneInfo

from dateutil.rrule import rrulestr

LIMIT = 100000
FAR_END = "21000101T000000"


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
    """The blocks of a case file as dictionaries of their fields (continuation lines joined);
    ZONE holds the TZID of DTSTART when it has one."""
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
            last, *parameters = name.split(";")
            fields[last] = value
            for parameter in parameters:
                if last == "DTSTART" and parameter.startswith("TZID="):
                    fields["ZONE"] = parameter[len("TZID="):]
    return cases


def expand_in_zone(case):
    """Wall-clock instances in the case's zone and the same instants in UTC."""
    zone_name = case["ZONE"]
    zone = ZoneInfo(zone_name)
    text = "DTSTART;TZID=" + zone_name + ":" + case["DTSTART"] + "\nRRULE:" + case["RRULE"]
    if "EXDATE" in case:
        text += "\nEXDATE;TZID=" + zone_name + ":" + case["EXDATE"]
    begin = parse(case.get("FROM", case["DTSTART"])).replace(tzinfo=zone)
    stop = parse(case.get("END", FAR_END)).replace(tzinfo=zone)
    walls, utcs = [], []
    for instance in rrulestr(text, forceset=True, tzids={zone_name: zone}):
        if instance >= stop or len(walls) > LIMIT:
            break
        if instance < begin:
            continue
        walls.append(instance.strftime("%Y%m%dT%H%M%S"))
        utcs.append(instance.astimezone(timezone.utc).strftime("%Y%m%dT%H%M%SZ"))
    return walls, utcs


def expand_floating(case):
    """The instances of the rule alone from a floating start."""
    begin, stop = parse(case.get("FROM", case["DTSTART"])), parse(case.get("END", FAR_END))
    walls = []
    for instance in rrulestr(case["RRULE"], dtstart=parse(case["DTSTART"])):
        if instance >= stop or len(walls) > LIMIT:
            break
        if instance >= begin:
            walls.append(instance.strftime("%Y%m%dT%H%M%S"))
    return walls, []


def expand_cases(source, target):
    with open(target, "w") as out:
        for case in read_cases(source):
            if "ORACLES" not in case:
                continue
            walls, utcs = expand_in_zone(case) if "ZONE" in case else expand_floating(case)
            out.write(" ".join(walls) + "|" + " ".join(utcs) + "\n")


if __name__ == "__main__":
    if sys.argv[1] == "--cases":
        expand_cases(sys.argv[2], sys.argv[3])
    else:
        expand_jobs(sys.argv[1], sys.argv[2])
