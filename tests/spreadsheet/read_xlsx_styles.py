#!/usr/bin/python3
"""Reads the cell styles, row heights and column widths of the first sheet of an xlsx file (one
that LibreOffice converted a workbook to) and prints them as JSON: what LibreOffice kept of the
workbook's fonts and cell formats. Each cell's style is resolved from styles.xml into plain
fields; a number format is its format code, or "builtin:N" when the file names only its number."""
import json
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}


def attr(element, path, name, default=None):
    found = element.find(path, NS) if path else element
    if found is None:
        return default
    return found.get(name, default)


def colour(element):
    """A colour element as one text: rgb:AARRGGBB, indexed:N, theme:N or auto."""
    if element is None:
        return None
    for key in ("rgb", "indexed", "theme"):
        if element.get(key) is not None:
            return key + ":" + element.get(key)
    return "auto" if element.get("auto") else None


def flag(font, tag):
    found = font.find("m:" + tag, NS)
    return found is not None and found.get("val", "true") not in ("0", "false")


def read_styles(book):
    root = ET.fromstring(book.read("xl/styles.xml"))
    formats = {int(f.get("numFmtId")): f.get("formatCode")
               for f in root.findall("m:numFmts/m:numFmt", NS)}
    fonts = []
    for f in root.findall("m:fonts/m:font", NS):
        fonts.append({"name": attr(f, "m:name", "val"), "size": float(attr(f, "m:sz", "val", "0")),
                      "bold": flag(f, "b"), "italic": flag(f, "i"), "strike": flag(f, "strike"),
                      "shadow": flag(f, "shadow"), "underline": attr(f, "m:u", "val",
                      "single" if f.find("m:u", NS) is not None else None),
                      "script": attr(f, "m:vertAlign", "val"), "colour": colour(f.find("m:color", NS))})
    fills = []
    for f in root.findall("m:fills/m:fill", NS):
        p = f.find("m:patternFill", NS)
        fills.append({"pattern": p.get("patternType") if p is not None else None,
                      "fg": colour(p.find("m:fgColor", NS)) if p is not None else None,
                      "bg": colour(p.find("m:bgColor", NS)) if p is not None else None})
    borders = []
    for b in root.findall("m:borders/m:border", NS):
        sides = {}
        for side in ("bottom", "top", "left", "right", "diagonal"):
            e = b.find("m:" + side, NS)
            sides[side] = {"style": e.get("style") if e is not None else None,
                           "colour": colour(e.find("m:color", NS)) if e is not None else None}
        sides["diagonal_up"] = b.get("diagonalUp") in ("1", "true")
        sides["diagonal_down"] = b.get("diagonalDown") in ("1", "true")
        borders.append(sides)
    xfs = []
    for x in root.findall("m:cellXfs/m:xf", NS):
        num = int(x.get("numFmtId", "0"))
        a = x.find("m:alignment", NS)
        p = x.find("m:protection", NS)
        xfs.append({"format": formats.get(num, "builtin:%d" % num),
                    "font": fonts[int(x.get("fontId", "0"))],
                    "fill": fills[int(x.get("fillId", "0"))],
                    "border": borders[int(x.get("borderId", "0"))],
                    "halign": a.get("horizontal") if a is not None else None,
                    "valign": a.get("vertical") if a is not None else None,
                    "rotation": int(a.get("textRotation", "0")) if a is not None else 0,
                    "wrap": a is not None and a.get("wrapText") in ("1", "true"),
                    "locked": p is None or p.get("locked") not in ("0", "false"),
                    "hidden": p is not None and p.get("hidden") in ("1", "true")})
    return xfs


def position(ref):
    m = re.match(r"([A-Z]+)(\d+)", ref)
    col = 0
    for ch in m.group(1):
        col = col * 26 + ord(ch) - 64
    return int(m.group(2)) - 1, col - 1


def main(path):
    book = zipfile.ZipFile(path)
    xfs = read_styles(book)
    sheet = ET.fromstring(book.read("xl/worksheets/sheet1.xml"))
    cells, rows, cols = {}, {}, []
    for row in sheet.findall("m:sheetData/m:row", NS):
        r = int(row.get("r")) - 1
        rows[str(r)] = {"height": float(row.get("ht")) if row.get("ht") else None,
                        "custom_height": row.get("customHeight") in ("1", "true"),
                        "hidden": row.get("hidden") in ("1", "true"),
                        "style": xfs[int(row.get("s"))] if row.get("customFormat") in ("1", "true") else None}
        for c in row.findall("m:c", NS):
            rr, cc = position(c.get("r"))
            value = c.find("m:v", NS)
            cells["%d,%d" % (rr, cc)] = {"style": xfs[int(c.get("s", "0"))],
                                         "value": value.text if value is not None else None}
    for col in sheet.findall("m:cols/m:col", NS):
        cols.append({"min": int(col.get("min")) - 1, "max": int(col.get("max")) - 1,
                     "width": float(col.get("width", "0")),
                     "hidden": col.get("hidden") in ("1", "true"),
                     "style": xfs[int(col.get("style", "0"))]})
    sys.stdout.write(json.dumps({"cells": cells, "rows": rows, "cols": cols}))


if __name__ == "__main__":
    main(sys.argv[1])
