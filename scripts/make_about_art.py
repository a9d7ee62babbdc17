#!/usr/bin/env python3
"""Draws the About dialog's pictures: the banner (318 x 116 pixels, 24 bits per pixel,
a Windows .bmp) with the program's name in shaded blocks, and the hand cursor shown
over its links (32 x 32, monochrome, a Windows .cur)."""
import argparse
import struct

WIDTH, HEIGHT = 318, 116

# 5 x 7 letters, one string per row.
GLYPHS = {
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
}

BACKGROUND = (22, 24, 34)
SHADES = [(80, 200, 255), (60, 150, 200), (40, 100, 150), (25, 60, 95)]


def banner_pixels():
    px = [[BACKGROUND for _ in range(WIDTH)] for _ in range(HEIGHT)]
    # Bands of the four shades along the top and bottom edges, like a text-art frame.
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if y < 12 or y >= HEIGHT - 12:
                level = ((x // 6) + (y // 6)) % 4
                px[y][x] = SHADES[level]
    word = "QUARTZLOOM"
    cell = 5  # pixels per glyph dot
    glyph_w = 5 * cell + cell  # with one dot of spacing
    total = glyph_w * len(word) - cell
    left = (WIDTH - total) // 2
    top = (HEIGHT - 7 * cell) // 2
    for i, ch in enumerate(word):
        for row, bits in enumerate(GLYPHS[ch]):
            for col, bit in enumerate(bits):
                if bit != "#":
                    continue
                colour = SHADES[row * 4 // 7]
                for dy in range(cell):
                    for dx in range(cell):
                        px[top + row * cell + dy][left + i * glyph_w + col * cell + dx] = colour
    return px


def write_bmp(path, px):
    row_size = (WIDTH * 3 + 3) & ~3
    data = bytearray()
    for y in reversed(range(HEIGHT)):  # bottom-up rows
        row = bytearray()
        for (r, g, b) in px[y]:
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        data += row
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
    with open(path, "wb") as f:
        f.write(header + info + data)


# A pointing hand; "#" outline (black), "o" inside (white), "." transparent.
HAND = [
    ".....##.........",
    "....#oo#........",
    "....#oo#........",
    "....#oo#........",
    "....#oo###......",
    "....#oo#oo###...",
    "....#oo#oo#oo##.",
    ".##.#oo#oo#oo#o#",
    "#oo##oooooooooo#",
    "#ooo#oooooooooo#",
    ".#oooooooooooo#.",
    "..#ooooooooooo#.",
    "..#oooooooooo#..",
    "...#ooooooooo#..",
    "....#ooooooo#...",
    "....#########...",
]
HOTSPOT = (5, 0)


def write_cur(path):
    size = 32
    # XOR image: 1 = white; AND mask: 1 = transparent.
    xor_rows, and_rows = [], []
    for y in range(size):
        xor_bits, and_bits = 0, 0
        for x in range(size):
            ch = HAND[y][x] if y < len(HAND) and x < len(HAND[y]) else "."
            xor_bits = (xor_bits << 1) | (1 if ch == "o" else 0)
            and_bits = (and_bits << 1) | (1 if ch == "." else 0)
        xor_rows.append(struct.pack(">I", xor_bits))
        and_rows.append(struct.pack(">I", and_bits))
    xor = b"".join(reversed(xor_rows))
    andmask = b"".join(reversed(and_rows))
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0, len(xor) + len(andmask), 0, 0, 2, 0)
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    image = info + palette + xor + andmask
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 2, 0, HOTSPOT[0], HOTSPOT[1], len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(directory + entry + image)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--banner", required=True)
    ap.add_argument("--cursor", required=True)
    args = ap.parse_args()
    write_bmp(args.banner, banner_pixels())
    write_cur(args.cursor)


if __name__ == "__main__":
    main()
