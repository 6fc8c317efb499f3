#!/usr/bin/python3
"""The benchmark workbook written with xlwt: 65,536 rows of 10 cells, numbers in the even
columns and text in the odd ones, one distinct text for every ten cells."""
import sys

import xlwt

ROWS, COLS, UNIQUE = 65536, 10, 65536

book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("Data")
for row in range(ROWS):
    r = sheet.row(row)
    for col in range(COLS):
        if col % 2 == 0:
            r.set_cell_number(col, row * 0.5 + col)
        else:
            r.set_cell_text(col, "text %d" % ((row * 5 + col // 2) % UNIQUE))
    if row % 1000 == 0:
        sheet.flush_row_data()
book.save(sys.argv[1])
