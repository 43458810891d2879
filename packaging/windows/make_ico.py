#!/usr/bin/env python3
"""Writes a Windows icon (.ico) holding the given PNG pictures as they are.

    make_ico.py out.ico 16.png 32.png ... 256.png

Windows reads PNG-compressed icon entries since Vista; each entry's size
comes from its picture's header.
"""
import os
import struct
import sys


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise SystemExit("make_ico: not a PNG picture")
    return struct.unpack(">II", data[16:24])


def main():
    out, pictures = sys.argv[1], sys.argv[2:]
    blobs = [open(name, "rb").read() for name in pictures]
    header = struct.pack("<HHH", 0, 1, len(blobs))
    directory = b""
    offset = len(header) + 16 * len(blobs)
    for blob in blobs:
        width, height = png_size(blob)
        # 256 pixels is written as 0.
        directory += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32,
                                 len(blob), offset)
        offset += len(blob)
    with open(out + ".new", "wb") as ico:
        ico.write(header + directory + b"".join(blobs))
    os.replace(out + ".new", out)


if __name__ == "__main__":
    main()
