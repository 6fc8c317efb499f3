#!/usr/bin/python3
"""Checks that the demonstration left every artefact the README lists in out/, and that each
opens in an independent reader: the workbook in xlrd, the PNG and BMP pictures in PIL, the
updated application's property list in plistlib; the method run and the update log must be
non-empty text.

Run with Debian's /usr/bin/python3 (xlrd and PIL are Debian packages):
    /usr/bin/python3 tools/check_artefacts.py [out-folder]
Exits 0 when every artefact is there and opens, 1 otherwise, naming each failure.
"""
import glob
import os
import plistlib
import sys

import xlrd
from PIL import Image


def check_workbook(path):
    book = xlrd.open_workbook(path)
    if book.nsheets < 1:
        raise ValueError("no worksheet")
    return "%d sheet(s)" % book.nsheets


def check_picture(expected_format):
    def check(path):
        with Image.open(path) as image:
            image.verify()  # structure and checksums
        with Image.open(path) as image:
            image.load()  # every pixel decodes
            if image.format != expected_format:
                raise ValueError("format %s, expected %s" % (image.format, expected_format))
            width, height = image.size
            if width == 0 or height == 0:
                raise ValueError("empty picture")
            return "%s %dx%d" % (image.format, width, height)
    return check


def check_text(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if not text.strip():
        raise ValueError("empty")
    return "%d characters" % len(text)


def check_runner(folder):
    for name in ("method.txt", "sealed-method.txt", "run-output.txt"):
        check_text(os.path.join(folder, name))
    return "method, sealed method and run output"


def check_updater(folder):
    logs = sorted(glob.glob(os.path.join(folder, "logs", "*.txt")))
    if not logs:
        raise ValueError("no log in logs/")
    check_text(logs[-1])
    plist = os.path.join(folder, "Applications", "Sample.app", "Contents", "Info.plist")
    with open(plist, "rb") as f:
        info = plistlib.load(f)
    version = info.get("CFBundleShortVersionString")
    if version != "2.0":
        raise ValueError("installed application is version %r, not the update's 2.0" % version)
    return "log %s, application updated to %s" % (os.path.basename(logs[-1]), version)


ARTEFACTS = [
    ("tabrel-demo.xls", check_workbook),
    ("styled_text_boxes.png", check_picture("PNG")),
    ("vendrix_picture.bmp", check_picture("BMP")),
    ("runner", check_runner),
    ("updater", check_updater),
]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "out"
    failures = 0
    for name, check in ARTEFACTS:
        path = os.path.join(out, name)
        try:
            if not os.path.exists(path):
                raise ValueError("missing")
            print("ok   %s: %s" % (path, check(path)))
        except Exception as error:  # every reader's failure is reported the same way
            failures += 1
            print("FAIL %s: %s" % (path, error))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
