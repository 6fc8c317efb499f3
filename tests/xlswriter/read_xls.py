#!/usr/bin/python3
"""Reads a workbook with the independent readers (olefile for the container, xlrd for the
BIFF8 records and its own formula decoding) and prints what they found as JSON."""
import json
import struct
import sys

import olefile
import xlrd
import xlrd.formula


def font_of(book, xf):
    f = book.font_list[xf.font_index]
    return {"name": f.name, "height": f.height, "weight": f.weight, "italic": f.italic,
            "underline": f.underline_type, "script": f.escapement, "colour": f.colour_index,
            "strikeout": f.struck_out, "shadow": f.shadow, "bold": f.bold,
            "underlined": f.underlined}


def format_of(book, xf):
    a, b, bg, p = xf.alignment, xf.border, xf.background, xf.protection
    return {"format_key": xf.format_key, "format_str": book.format_map[xf.format_key].format_str,
            "halign": a.hor_align, "valign": a.vert_align, "rotation": a.rotation,
            "wrap": a.text_wrapped,
            "borders": [b.bottom_line_style, b.top_line_style, b.left_line_style,
                        b.right_line_style, b.diag_line_style],
            "border_colours": [b.bottom_colour_index, b.top_colour_index, b.left_colour_index,
                               b.right_colour_index, b.diag_colour_index],
            "fill": bg.fill_pattern, "fill_fg": bg.pattern_colour_index,
            "fill_bg": bg.background_colour_index,
            "locked": p.cell_locked, "hidden": p.formula_hidden}


TYPES = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number", xlrd.XL_CELL_BOOLEAN: "bool",
         xlrd.XL_CELL_BLANK: "blank", xlrd.XL_CELL_ERROR: "error", xlrd.XL_CELL_DATE: "date"}


def records(stream):
    pos = 0
    while pos + 4 <= len(stream):
        rtype, size = struct.unpack_from("<HH", stream, pos)
        yield rtype, stream[pos + 4:pos + 4 + size]
        pos += 4 + size


def records_at(stream):
    pos = 0
    while pos + 4 <= len(stream):
        rtype, size = struct.unpack_from("<HH", stream, pos)
        yield pos, rtype, stream[pos + 4:pos + 4 + size]
        pos += 4 + size


def check_extsst(stream):
    """Walks the shared string table across its CONTINUE records and compares the position of
    every bucket's first string with what EXTSST says."""
    recs = list(records_at(stream))
    start = next((i for i, r in enumerate(recs) if r[1] == 0x00FC), None)
    if start is None:
        return {"present": False}
    index, (pos, _, data) = start, recs[start]
    unique = struct.unpack_from("<I", data, 4)[0]
    off, starts = 8, []
    for _ in range(unique):
        if off >= len(data):
            index += 1
            pos, _, data = recs[index]
            off = 0
        starts.append((pos + 4 + off, 4 + off))
        cch, flags = struct.unpack_from("<HB", data, off)
        off += 3
        size = 2 if flags & 1 else 1
        remaining = cch
        while remaining:
            take = min((len(data) - off) // size, remaining)
            off += take * size
            remaining -= take
            if remaining:
                index += 1
                pos, rtype, data = recs[index]
                assert rtype == 0x003C, "string continues outside a CONTINUE record"
                size = 2 if data[0] & 1 else 1
                off = 1
    ext = next(r for r in recs[index + 1:] if r[1] == 0x00FF)[2]
    dsst = struct.unpack_from("<H", ext, 0)[0]
    buckets = [struct.unpack_from("<IH", ext, 2 + 8 * i) for i in range((len(ext) - 2) // 8)]
    expected = [starts[i] for i in range(0, unique, dsst)]
    return {"present": True, "dsst": dsst, "buckets": len(buckets),
            "ok": buckets == expected}


def formulas(book, stream):
    """Decodes every FORMULA record with xlrd's decompiler, per sheet."""
    result, sheet = {}, -1
    for rtype, data in records(stream):
        if rtype == 0x0809 and struct.unpack_from("<H", data, 2)[0] == 0x10:
            sheet += 1
        elif rtype == 0x0006:
            row, col = struct.unpack_from("<HH", data, 0)
            cce = struct.unpack_from("<H", data, 20)[0]
            text = xlrd.formula.decompile_formula(book, data[22:22 + cce], cce,
                                                  xlrd.formula.FMLA_TYPE_CELL, browx=row,
                                                  bcolx=col)
            result.setdefault(sheet, []).append({"row": row, "col": col, "text": text,
                                                 "tokens": data[22:22 + cce].hex()})
    return result


def dimensions(stream):
    """The DIMENSIONS record of each sheet: [first row, last row + 1, first column,
    last column + 1], as its bytes say."""
    result, sheet = {}, -1
    for rtype, data in records(stream):
        if rtype == 0x0809 and struct.unpack_from("<H", data, 2)[0] == 0x10:
            sheet += 1
        elif rtype == 0x0200:
            result[sheet] = list(struct.unpack_from("<IIHH", data, 0))
    return result


def row_filter(rows_wanted):
    """--rows=A-B,C-D limits the cells and row records listed to those rows (all without it)."""
    if not rows_wanted:
        return lambda r: True
    spans = [tuple(int(x) for x in part.split("-")) for part in rows_wanted.split(",")]
    return lambda r: any(lo <= r <= hi for lo, hi in spans)


def read(path, rows_spec=None, with_records=False):
    """What the readers find in the workbook, as a dictionary of JSON values."""
    wanted = row_filter(rows_spec)
    ole = olefile.OleFileIO(path)
    streams = sorted("/".join(s) for s in ole.listdir())
    stream = ole.openstream("Workbook").read()
    record_sizes = [[t, len(d)] for t, d in records(stream)]
    book = xlrd.open_workbook(path, formatting_info=True, ragged_rows=True)
    fmls = formulas(book, stream)
    dims = dimensions(stream)
    out = {"streams": streams, "workbook_size": len(stream),
           "records": record_sizes if with_records else None,
           "extsst": check_extsst(stream),
           "nsheets": book.nsheets, "sheets": []}
    for index, sh in enumerate(book.sheets()):
        cells = []
        for r in range(sh.nrows):
            if not wanted(r):
                continue
            for c in range(sh.row_len(r)):
                cell = sh.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                xf = book.xf_list[cell.xf_index]
                cells.append({"row": r, "col": c, "type": TYPES[cell.ctype],
                              "value": cell.value, "xf": cell.xf_index,
                              "font": font_of(book, xf), "format": format_of(book, xf)})
        out["sheets"].append({
            "name": sh.name, "nrows": sh.nrows, "ncols": sh.ncols, "cells": cells,
            "merged": [list(m) for m in sh.merged_cells],
            "colinfo": {str(c): {"width": i.width, "xf": i.xf_index,
                                 "format": format_of(book, book.xf_list[i.xf_index])}
                        for c, i in sh.colinfo_map.items()},
            "rowinfo": {str(r): {"height": i.height, "custom": not i.has_default_height,
                                 "xf": i.xf_index if i.has_default_xf_index else None,
                                 **({"hidden": True} if i.hidden else {})}
                        for r, i in sh.rowinfo_map.items() if wanted(r)},
            "defcolwidth": sh.defcolwidth,
            "notes": [{"row": r, "col": c, "text": n.text, "author": n.author}
                      for (r, c), n in sorted(sh.cell_note_map.items())],
            "links": [{"row": h.frowx, "col": h.fcolx, "url": h.url_or_path,
                       "mark": h.textmark, "type": h.type} for h in sh.hyperlink_list],
            "formulas": fmls.get(index, []),
            "dimensions": dims.get(index),
        })
    return out


def main(path, rows_spec=None, with_records=False):
    sys.stdout.write(json.dumps(read(path, rows_spec, with_records)))


if __name__ == "__main__":
    rows = [a[len("--rows="):] for a in sys.argv[2:] if a.startswith("--rows=")]
    main(sys.argv[1], rows[0] if rows else None, "--records" in sys.argv[2:])
