#!/usr/bin/python3
"""Checks the function token of every formula of a workbook against xlrd's table of the BIFF8
functions: tFunc (0x21, 0x41, 0x61) only for a function that takes a fixed number of arguments,
given that number; tFuncVar (0x22, 0x42, 0x62) only for one whose number of arguments varies.
Prints the formulas that break the rule as JSON: [function, arguments, token] each."""
import json
import struct
import sys

import olefile
import xlrd.formula

from read_xls import records


# Functions that xlrd's table lists with a fixed count but whose count the format's later readers
# take as variable: SERIES (92) and GETPIVOTDATA (358, written with tFuncVar since it took field
# and item pairs). Either token is read.
VARIABLE_SINCE = {92, 358}

# Sizes of the tokens the writer makes, by their number without the class bits.
SIZES = {0x01: 3, 0x02: 4, 0x04: 5, 0x05: 9}


def last_token(tokens):
    """Walks the tokens; answers the last one when it is a function call: (kind, function,
    argument count or None for tFunc), else None."""
    pos, last = 0, None
    while pos < len(tokens):
        kind = tokens[pos] & 0x1F
        if kind not in SIZES or pos + SIZES[kind] > len(tokens):
            return None
        last = (kind, pos)
        pos += SIZES[kind]
    if last is None or last[0] not in (0x01, 0x02):
        return None
    kind, at = last
    func = struct.unpack_from("<H", tokens, len(tokens) - 2)[0]
    return kind, func, tokens[at + 1] & 0x7F if kind == 0x02 else None


def main(path):
    stream = olefile.OleFileIO(path).openstream("Workbook").read()
    wrong, checked = [], 0
    for rtype, data in records(stream):
        if rtype != 0x0006:
            continue
        cce = struct.unpack_from("<H", data, 20)[0]
        last = last_token(data[22:22 + cce])
        if last is None:
            continue
        kind, func, nargs = last
        checked += 1
        if func in VARIABLE_SINCE:
            continue
        definition = xlrd.formula.func_defs.get(func & 0x7FFF)
        fixed = definition is not None and definition[1] == definition[2]
        if kind == 0x01 and not fixed:
            wrong.append([func, nargs, "tFunc"])
        elif kind == 0x02 and fixed and nargs == definition[1]:
            wrong.append([func, nargs, "tFuncVar"])
    sys.stdout.write(json.dumps({"checked": checked, "wrong": wrong}))


if __name__ == "__main__":
    main(sys.argv[1])
