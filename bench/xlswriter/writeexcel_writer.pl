#!/usr/bin/perl
# The benchmark workbook written with Spreadsheet::WriteExcel: 65,536 rows of 10 cells,
# numbers in the even columns and text in the odd ones, one distinct text for every ten cells.
use strict;
use warnings;
use Spreadsheet::WriteExcel;

my ($rows, $cols, $unique) = (65536, 10, 65536);
my $book = Spreadsheet::WriteExcel->new($ARGV[0]) or die "cannot create $ARGV[0]";
$book->compatibility_mode(1);    # shared strings, as the other writers use
my $sheet = $book->add_worksheet('Data');
for my $row (0 .. $rows - 1) {
    for my $col (0 .. $cols - 1) {
        if ($col % 2 == 0) {
            $sheet->write_number($row, $col, $row * 0.5 + $col);
        } else {
            $sheet->write_string($row, $col, 'text ' . (($row * 5 + int($col / 2)) % $unique));
        }
    }
}
$book->close() or die "cannot write $ARGV[0]";
