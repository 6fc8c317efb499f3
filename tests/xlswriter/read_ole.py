#!/usr/bin/python3
"""Reads a compound document with olefile, refusing any defect it finds in the container, and
prints its streams as JSON: name, size and CRC-32 of the bytes, in olefile's order."""
import json
import sys
import zlib

import olefile


def main(path):
    ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    streams = []
    for entry in ole.listdir(streams=True, storages=False):
        data = ole.openstream(entry).read()
        streams.append({"name": "/".join(entry), "size": ole.get_size(entry),
                        "read": len(data), "crc": zlib.crc32(data)})
    print(json.dumps({"streams": streams}))


if __name__ == "__main__":
    main(sys.argv[1])
