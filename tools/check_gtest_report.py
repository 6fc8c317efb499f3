#!/usr/bin/python3
"""Reads a GoogleTest XML report and passes (exit 0) only when it holds at least one case, every
case ran to its end or was skipped by the test itself, and none failed. Prints a one-line count."""
import sys
import xml.etree.ElementTree as ElementTree


def main(path):
    try:
        root = ElementTree.parse(path).getroot()
    except (OSError, ElementTree.ParseError) as error:
        print(f"check_gtest_report: no readable report at {path}: {error}", file=sys.stderr)
        return 1
    cases = root.findall(".//testcase")
    failed = [c for c in cases if c.find("failure") is not None or c.find("error") is not None]
    unfinished = [c for c in cases
                  if c.get("status") == "run" and c.get("result") not in ("completed", "skipped")]
    skipped = [c for c in cases if c.get("result") == "skipped" or c.get("status") == "notrun"]
    name = lambda c: f"{c.get('classname')}.{c.get('name')}"
    print(f"GoogleTest report {path}: {len(cases)} cases, {len(failed)} failed, "
          f"{len(skipped)} skipped")
    for c in failed:
        print(f"  failed: {name(c)}", file=sys.stderr)
    for c in unfinished:
        print(f"  not finished: {name(c)}", file=sys.stderr)
    if not cases:
        print("check_gtest_report: the report holds no case", file=sys.stderr)
    return 0 if cases and not failed and not unfinished else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
