#!/usr/bin/python3
"""Checks that the demonstration left every artefact the README lists in out/, and that each
opens in an independent reader: the workbook in xlrd, the PNG and BMP pictures in PIL, the
updated application's property list in plistlib; the method run, the calendar settings sessions
and the update log must be non-empty text.

With --windows it checks the artefact of ./build.sh windows instead: out/windows/calendar-month.png,
the demo month drawn by the Windows module under Wine, must show the month of
out/calendar-month.png (left by ./build.sh demo) cell by cell, fonts and line placement aside.

Run with Debian's /usr/bin/python3 (xlrd and PIL are Debian packages):
    /usr/bin/python3 tools/check_artefacts.py [--windows] [out-folder]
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


# The demo month (calendar/area/demo/MonthDemoData.h): a 900 x 620 area, a header of 17 rows,
# then five weeks of 120 rows in seven columns of 128 from x = 2; its background colours.
MONTH_SIZE = (900, 620)
MONTH_COLUMNS, MONTH_WEEKS = 7, 5
BANNER = (197, 255, 192)
OUTSIDE_MONTH = (221, 221, 221)
DAY_NAMES = (223, 228, 255)
TODAY = (255, 255, 192)
DAY = (255, 255, 255)


def month_cells():
    """(week, column, box) of each cell, 3 pixels inside its bevel lines."""
    for week in range(MONTH_WEEKS):
        for column in range(MONTH_COLUMNS):
            left, top = 2 + column * 128, 17 + week * 120
            yield week, column, (left + 3, top + 3, left + 125, top + 117)


def cell_reading(image, dark, box):
    """The cell's commonest colour, whether it holds banner pixels, and its text lines: runs of
    rows with dark pixels (in the mask dark), the rows of banners left out (their outline and
    text fall apart differently with each font)."""
    left, top, right, bottom = box
    colours = colours_of(image.crop(box))
    banner_rows = set()
    for y in range(top, bottom):
        if any(colour == BANNER for _, colour in colours_of(image.crop((left, y, right, y + 1)))):
            banner_rows.update(range(y - 4, y + 5))
    lines, previous = 0, None
    for y in range(top, bottom):
        if y not in banner_rows and dark.crop((left, y, right, y + 1)).getbbox() is not None:
            if previous is None or y != previous + 1:
                lines += 1
            previous = y
    return max(colours)[1], any(colour == BANNER for _, colour in colours), lines


def colours_of(image):
    """(count, colour) of each colour of the image."""
    return image.getcolors(image.width * image.height)


def colour_count(image, colour):
    return sum(count for count, pixel in colours_of(image) if pixel == colour)


def dark_mask(image):
    """Text and outlines: pixels darker than a third of white."""
    return image.convert("L").point(lambda value: 255 if value < 100 else 0)


def check_windows_month(path):
    """The Windows module's month against the Linux demo's: same size, more than one colour, and
    in every cell the same background (outside the month or not), banners and number of text
    lines (the day's number, its events); today is the machine's on Windows, so the Linux
    demo's pinned today may be a plain day there. The header has the weekday names' colour, and
    the banners' and outside-month cells' pixels agree within 10 percent."""
    summary = check_picture("PNG")(path)
    reference_path = os.path.join(os.path.dirname(os.path.dirname(path)), "calendar-month.png")
    if not os.path.exists(reference_path):
        raise ValueError("%s is missing: run ./build.sh demo first" % reference_path)
    with Image.open(path) as windows, Image.open(reference_path) as linux:
        windows, linux = windows.convert("RGB"), linux.convert("RGB")
        if windows.size != MONTH_SIZE or linux.size != MONTH_SIZE:
            raise ValueError("sizes %s and %s, expected %s" % (windows.size, linux.size, MONTH_SIZE))
        if len(colours_of(windows)) < 8:
            raise ValueError("fewer than 8 colours")
        differences = []
        dark = (dark_mask(windows), dark_mask(linux))
        for week, column, box in month_cells():
            mine, theirs = cell_reading(windows, dark[0], box), cell_reading(linux, dark[1], box)
            if theirs[0] == TODAY and mine[0] == DAY:
                mine = (TODAY,) + mine[1:]
            if mine != theirs:
                differences.append("week %d column %d: %s, expected %s" % (week + 1, column + 1, mine, theirs))
        for image in (windows, linux):
            header = colours_of(image.crop((3, 3, MONTH_SIZE[0] - 3, 15)))
            if max(header)[1] != DAY_NAMES:
                differences.append("a header of colour %s, expected %s" % (max(header)[1], DAY_NAMES))
        for name, colour in (("banner", BANNER), ("outside-month", OUTSIDE_MONTH)):
            mine, theirs = colour_count(windows, colour), colour_count(linux, colour)
            if theirs == 0 or not 0.9 <= mine / theirs <= 1.1:
                differences.append("%d %s pixels, expected about %d" % (mine, name, theirs))
        if differences:
            raise ValueError("not the month of %s: %s" % (reference_path, "; ".join(differences)))
    return summary + ", the month of %s cell by cell" % os.path.basename(reference_path)


ARTEFACTS = [
    ("tabrel-demo.xls", check_workbook),
    ("styled_text_boxes.png", check_picture("PNG")),
    ("calendar-placeholder.png", check_picture("PNG")),
    ("calendar-settings.txt", check_text),
    ("calendar-month.png", check_picture("PNG")),
    ("calendar-popups.png", check_picture("PNG")),
    ("calendar-month-picture.png", check_picture("PNG")),
    ("vendrix_picture.bmp", check_picture("BMP")),
    ("runner", check_runner),
    ("updater", check_updater),
]


WINDOWS_ARTEFACTS = [
    (os.path.join("windows", "calendar-month.png"), check_windows_month),
]


def main():
    arguments = sys.argv[1:]
    windows = "--windows" in arguments
    arguments = [argument for argument in arguments if argument != "--windows"]
    out = arguments[0] if arguments else "out"
    failures = 0
    for name, check in WINDOWS_ARTEFACTS if windows else ARTEFACTS:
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
