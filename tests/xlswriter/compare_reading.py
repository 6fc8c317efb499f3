#!/usr/bin/python3
"""Reads a workbook as read_xls.py does and compares the reading with one kept as JSON; prints
where they differ. Exit 0 when they are the same. Usage: compare_reading.py <workbook> <json>"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import read_xls  # noqa: E402


def differences(found, expected, where="reading"):
    if isinstance(found, dict) and isinstance(expected, dict):
        for key in sorted(set(found) | set(expected)):
            if key not in found:
                yield f"{where}.{key}: missing"
            elif key not in expected:
                yield f"{where}.{key}: not expected"
            else:
                yield from differences(found[key], expected[key], f"{where}.{key}")
    elif isinstance(found, list) and isinstance(expected, list) and len(found) == len(expected):
        for index, (f, e) in enumerate(zip(found, expected)):
            yield from differences(f, e, f"{where}[{index}]")
    elif found != expected:
        yield f"{where}: {json.dumps(found)} where {json.dumps(expected)} was expected"


def main(workbook, kept):
    if not os.path.isfile(workbook):
        print(f"compare_reading: no workbook at {workbook}", file=sys.stderr)
        return 1
    # Through JSON, so that the reading compares as the kept one was written (tuples as lists).
    found = json.loads(json.dumps(read_xls.read(workbook)))
    with open(kept, encoding="utf-8") as f:
        expected = json.load(f)
    found_differences = list(differences(found, expected))
    for line in found_differences:
        print(line)
    print(f"{workbook}: {'reads as' if not found_differences else 'differs from'} {kept}")
    return 1 if found_differences else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
