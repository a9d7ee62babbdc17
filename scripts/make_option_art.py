#!/usr/bin/env python3
"""Draws the scheme page's previous and next element buttons' pictures: 10 x 8 pixel
arrows, 24 bits per pixel Windows .bmp files, black on the button face grey."""
import argparse
import struct

FACE = (192, 192, 192)
INK = (0, 0, 0)
ROWS = [
    "....#.....",
    "...##.....",
    "..#######.",
    ".########.",
    ".########.",
    "..#######.",
    "...##.....",
    "....#.....",
]


def write_bmp(path, rows):
    height = len(rows)
    width = len(rows[0])
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray()
        for ch in row:
            r, g, b = INK if ch == "#" else FACE
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(header + info + data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--previous", required=True)
    parser.add_argument("--next", required=True)
    args = parser.parse_args()
    write_bmp(args.previous, ROWS)
    write_bmp(args.next, [row[::-1] for row in ROWS])


if __name__ == "__main__":
    main()
