#!/usr/bin/env python3
"""Draws the program icon: a shaded block pattern on a dark tile, in 16 x 16 and
32 x 32 pixels, 32 bits per pixel, written as a Windows .ico file."""
import argparse
import struct


def pixel(x, y, size):
    cell = size // 8
    cx, cy = x // cell, y // cell
    border = cx in (0, 7) or cy in (0, 7)
    if border:
        return (40, 40, 48, 255)
    # A diagonal run of the four shades: full, dark, medium, light.
    level = (cx + cy) % 4
    shade = [(80, 200, 255), (60, 150, 200), (40, 100, 150), (25, 60, 95)][level]
    return shade + (255,)


def image(size):
    rows = []
    for y in reversed(range(size)):  # bottom-up rows
        row = b"".join(struct.pack("BBBB", b, g, r, a) for (r, g, b, a) in
                       (pixel(x, y, size) for x in range(size)))
        rows.append(row)
    xor = b"".join(rows)
    mask_row = ((size + 31) // 32) * 4
    andmask = b"\0" * (mask_row * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(andmask), 0, 0, 0, 0)
    return header + xor + andmask


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    sizes = [16, 32]
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, img in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    out += b"".join(images)
    with open(args.out, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
