#!/usr/bin/python3
"""Writes the golden 'CALS' settings blobs of the calendar area tests from the format's own
description, independently of the plug-in's reader and writer:

  settings_v3_defaults.cals .. settings_v6_defaults.cals  every setting at its default, names empty
  settings_v6_all_changed.cals                            every setting off its default
  settings_v6_all_changed.txt                             what the dialog shows for that blob:
                                                          "vn_<setting>=<value>", one a line, UTF-8

The blob: "CALS", an int16 version, then the fields below in this order, each carried from the
version given; int16 big-endian, byte flags one byte, names a length byte and that many bytes
of Windows-1252 text. Run it again only when the format changes.
"""
import os
import struct

FIELDS = []  # (kind, member, since version, default)


def names(*members, since=3):
    FIELDS.extend(("name", m, since, "") for m in members)


def shorts(*pairs, since=3):
    FIELDS.extend(("short", m, since, d) for m, d in pairs)


def flags(*members):
    FIELDS.extend(("byte", m, 3, 0) for m in members)


names("event_dates", "event_text", "event_fonts", "event_sizes", "event_styles", "event_colors")
names("icon_dates", "icon_numbers", "icon_sizes")
names("banner_start_dates", "banner_end_dates", "banner_text", "banner_fonts", "banner_sizes",
      "banner_styles", "banner_foreground_colors", "banner_background_colors")
shorts(("highlight_mode", 1), ("selection_type", 0), ("unused_days", 2),
       ("display_month_prefix", 0), ("first_day_of_week", -1))
flags("extend_frame")
shorts(("event_selection", 0), ("word_wrap", 0), ("event_marker", 0), ("banner_selection", 1),
       ("banner_resize", 1))
flags("hide_sunday", "hide_monday", "hide_tuesday", "hide_wednesday", "hide_thursday",
      "hide_friday", "hide_saturday")
for item, color, size, style, colour in (
        ("day_number", "day_number_font_color", 9, 1, -1),
        ("day_name", "day_name_color", 9, 1, -1),
        ("event", "event_font_color", 9, 0, -1),
        ("banner", "banner_font_color", 9, 0, -1)):
    names(item + "_font_name")
    shorts((item + "_font_size", size), (item + "_font_style", style), (color, colour))
shorts(("banner_background_color", -2))
names("today_font_name")
shorts(("today_font_size", 9), ("today_font_style", 1), ("today_font_color", 0))
shorts(("unused_days_color", 195), ("area_background_color", 193))
names(*["event_src_drag_code%d" % i for i in range(1, 5)],
      *["event_dest_drag_code%d" % i for i in range(1, 5)],
      *["day_dest_drag_code%d" % i for i in range(1, 5)])
shorts(("today_background_color", 0), since=4)
names("event_times", since=5)
shorts(("show_time", 0), since=5)
names(*["banner_dest_drag_code%d" % i for i in range(1, 5)], since=6)

# Every setting off its default: names of their own (one with letters outside ASCII), numbers
# of both signs and both byte orders, flags up to 255.
CHANGED_NAMES = {
    "day_number_font_name": "Café €",
    "day_name_font_name": "Liberation Serif",
    "event_font_name": "Arial",
    "banner_font_name": "Courier New",
    "today_font_name": "Times New Roman",
}
CHANGED_NUMBERS = {
    "highlight_mode": 0, "selection_type": 2, "unused_days": 1, "display_month_prefix": 1,
    "first_day_of_week": 3, "extend_frame": 7, "event_selection": 1, "word_wrap": 1,
    "event_marker": 2, "banner_selection": 0, "banner_resize": 0,
    "hide_sunday": 1, "hide_monday": 2, "hide_tuesday": 3, "hide_wednesday": 4,
    "hide_thursday": 5, "hide_friday": 6, "hide_saturday": 255,
    "day_number_font_size": 11, "day_number_font_style": 0, "day_number_font_color": -8,
    "day_name_font_size": 12, "day_name_font_style": 3, "day_name_color": 256,
    "event_font_size": 13, "event_font_style": 5, "event_font_color": 4660,
    "banner_font_size": 14, "banner_font_style": 7, "banner_font_color": -1234,
    "banner_background_color": 15, "today_font_size": 24, "today_font_style": -1,
    "today_font_color": 17, "unused_days_color": 0, "area_background_color": 32767,
    "today_background_color": -32768, "show_time": 1,
}


def changed(kind, member, default):
    if kind == "name":
        return CHANGED_NAMES.get(member, "a" + member.replace("_", " ").title().replace(" ", ""))
    return CHANGED_NUMBERS[member]


def blob(version, values):
    out = bytearray(b"CALS" + struct.pack(">h", version))
    for kind, member, since, _ in FIELDS:
        if since > version:
            continue
        value = values[member]
        if kind == "name":
            text = value.encode("cp1252")[:255]
            out += bytes([len(text)]) + text
        elif kind == "short":
            out += struct.pack(">h", value)
        else:
            out += bytes([value])
    return bytes(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    defaults = {m: d for _, m, _, d in FIELDS}
    edited = {m: changed(k, m, d) for k, m, _, d in FIELDS}
    assert all(edited[m] != defaults[m] for m in defaults)
    for version in (3, 4, 5, 6):
        with open(os.path.join(here, "settings_v%d_defaults.cals" % version), "wb") as f:
            f.write(blob(version, defaults))
    with open(os.path.join(here, "settings_v6_all_changed.cals"), "wb") as f:
        f.write(blob(6, edited))
    with open(os.path.join(here, "settings_v6_all_changed.txt"), "w", encoding="utf-8") as f:
        for _, member, _, _ in FIELDS:
            f.write("vn_%s=%s\n" % (member, edited[member]))


if __name__ == "__main__":
    main()
