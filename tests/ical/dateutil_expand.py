"""Expands recurrence rules with python-dateutil for the differential test.

Input lines: DTSTART|RRULE|END (floating DATE-TIME texts). Output: one line per input line with
the instances before END, separated by blanks, or ERROR and the reason.
"""
import sys
from datetime import datetime

from dateutil.rrule import rrulestr


def parse(text):
    return datetime.strptime(text, "%Y%m%dT%H%M%S")


def main():
    source, target = sys.argv[1], sys.argv[2]
    with open(source) as lines, open(target, "w") as out:
        for line in lines:
            start, rule, end = line.rstrip("\n").split("|")
            try:
                begin, stop = parse(start), parse(end)
                instances = []
                for instance in rrulestr(rule, dtstart=begin):
                    if instance >= stop or len(instances) > 100000:
                        break
                    instances.append(instance.strftime("%Y%m%dT%H%M%S"))
                out.write(" ".join(instances) + "\n")
            except Exception as error:  # reported by the test as a mismatch
                out.write("ERROR " + str(error).replace("\n", " ") + "\n")


if __name__ == "__main__":
    main()
