"""Reads a BMP file with PIL and checks it: read_bmp.py FILE WIDTH HEIGHT PIXELS
PIXELS: palette indexes, row-major from the top row, separated by commas.
Also checks the palette entries the module's default colour table fixes, and the raw headers."""
import struct
import sys

from PIL import Image


def fail(message):
    print(message)
    sys.exit(1)


path, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
expected = [int(v) for v in sys.argv[4].split(",")] if len(sys.argv) > 4 and sys.argv[4] else []

raw = open(path, "rb").read()
stride = (width + 3) & ~3
if raw[:2] != b"BM":
    fail("type is not BM")
file_size, offset, info_size, w, h, planes, bits, compression = struct.unpack_from("<I4xII ii HHI", raw, 2)
if file_size != len(raw) or file_size != stride * height + 1078:
    fail("file size %d, length %d" % (file_size, len(raw)))
if (offset, info_size, w, h, planes, bits, compression) != (1078, 40, width, height, 1, 8, 0):
    fail("headers %r" % ((offset, info_size, w, h, planes, bits, compression),))

image = Image.open(path)
if image.size != (width, height) or image.mode != "P":
    fail("PIL sees %r %s" % (image.size, image.mode))
palette = image.getpalette()
for index, rgb in {0: (255, 255, 255), 35: (255, 0, 0), 185: (0, 255, 0), 210: (0, 0, 255),
                   215: (0, 0, 0), 216: (0xEE, 0, 0), 255: (0, 0, 0)}.items():
    if tuple(palette[3 * index:3 * index + 3]) != rgb:
        fail("palette %d is %r" % (index, tuple(palette[3 * index:3 * index + 3])))
pixels = list(image.getdata())
if expected and pixels != expected:
    fail("pixels %r, expected %r" % (pixels, expected))
# Padding bytes after each row are zero.
for row in range(height):
    pad = raw[1078 + row * stride + width:1078 + (row + 1) * stride]
    if any(pad):
        fail("padding of row %d is %r" % (row, pad))
print("OK")
