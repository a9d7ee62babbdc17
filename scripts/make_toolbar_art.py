#!/usr/bin/env python3
"""Draws the toolbar's three image strips (normal, hot, disabled): 12 pictures of
16 x 16 pixels side by side in a 192 x 16 Windows .bmp of 24 bits per pixel, magenta
where the button shows through. Each picture is a small pixel-art drawing below."""
import argparse
import struct

MAGENTA = (255, 0, 255)

# One letter per pixel: "." transparent, others from the palette.
PALETTE = {
    "k": (40, 40, 48),     # outline
    "y": (236, 196, 72),   # folder yellow
    "o": (196, 140, 40),   # folder shade
    "w": (250, 250, 250),  # paper
    "g": (150, 150, 160),  # grey lines
    "b": (52, 110, 200),   # blue
    "c": (110, 180, 240),  # light blue
    "r": (200, 50, 50),    # red
    "e": (60, 160, 80),    # green
    "p": (150, 80, 170),   # purple
}

IMAGES = [
    # 0 Open: a folder
    ["................", "................", "..kkkk..........", ".kyyyyk.........", ".kyyyyykkkkkkk..",
     ".kyyyyyyyyyyyyk.", ".kyykkkkkkkkkkkk", ".kyko.ooooooooko", ".kykoooooooooko.", ".kkooooooooooko.",
     ".kkoooooooooko..", ".kooooooooooko..", ".kkkkkkkkkkkk...", "................", "................",
     "................"],
    # 1 Reload: a round arrow
    ["................", "......kkkk......", "....kkbbbbkk.k..", "...kbbkkkkbbkbk.", "..kbk....kkbbbk.",
     "..kbk.....kbbbk.", ".kbk.....kkkkkk.", ".kbk............", ".kbk............", ".kbk.......kbk..",
     "..kbk.....kbk...", "..kbbk...kbbk...", "...kbbkkkbbk....", "....kkbbbkk.....", "......kkk.......",
     "................"],
    # 2 Copy: two pages
    ["................", ".kkkkkkk........", ".kwwwwwkk.......", ".kwgggwkwk......", ".kwwwwwkkkkkkk..",
     ".kwgggkwwwwwkk..", ".kwwwwkwgggwkwk.", ".kwgggkwwwwwkkkk", ".kwwwwkwggggggwk", ".kkkkkkwwwwwwwwk",
     "......kwggggggwk", "......kwwwwwwwwk", "......kwggggggwk", "......kwwwwwwwwk", "......kkkkkkkkkk",
     "................"],
    # 3 Toggle Wrap: lines with a turning arrow
    ["................", "................", ".gggggggggggg...", "................", ".gggggggggggbb..",
     "..............b.", ".gggggggg......b", "...........b...b", "..........bb...b", ".ggggg...bbbbbbb",
     "..........bb....", "...........b....", ".ggggggggg......", "................", "................",
     "................"],
    # 4 Box Select Mode: a dashed box
    ["................", "................", ".bb.bb.bb.bb.bb.", ".b.............b", "................",
     ".b.............b", ".b..ggggggggg..b", "................", ".b..ggggggg....b", ".b.............b",
     "................", ".b..ggggggggg..b", ".b.............b", "................", ".bb.bb.bb.bb.bb.",
     "................"],
    # 5 Normal Select Mode: text lines with a selected stretch
    ["................", "................", ".gggggggggggggg.", "................", ".ggggcccccccccc.",
     ".....cccccccccc.", ".cccccccccccccc.", ".cccccccccccccc.", ".ccccccccc......", ".ccccccccc......",
     "................", ".gggggggggggg...", "................", ".gggggggg.......", "................",
     "................"],
    # 6 Enable Hyperlink: a chain link
    ["................", "................", "................", "................", "..kkkkk...kkkkk.",
     ".kbbbbbk.kbbbbbk", "kbk...kbkbk...kb", "kbk...kbbbbk..kb", "kbk...kbbbbk..kb", "kbk...kbkbk...kb",
     ".kbbbbbk.kbbbbbk", "..kkkkk...kkkkk.", "................", "................", "................",
     "................"],
    # 7 Disable Hyperlink: the link struck through
    ["................", "r..............r", ".r............r.", "..r..........r..", "..kr.k...kkkrk..",
     ".kbbrbbk.kbrbbbk", "kbk..rkbkbr..kkb", "kbk...rbbrbk..kb", "kbk...rbbrbk..kb", "kbk..r.bkb.r.kkb",
     ".kbbrbbk.kbbbrbk", "..kr.kk...kkkkr.", "..r..........r..", ".r............r.", "r..............r",
     "................"],
    # 8 Select FontFace: the letter A
    ["................", "......kkk.......", ".....kbbbk......", ".....kbkbk......", "....kbk.kbk.....",
     "....kbk.kbk.....", "...kbk...kbk....", "...kbbbbbbbk....", "..kbkkkkkkkbk...", "..kbk.....kbk...",
     ".kbk.......kbk..", ".kbk.......kbk..", "kkkk.......kkkk.", "................", "................",
     "................"],
    # 9 Select Scheme: a palette
    ["................", "....kkkkkkk.....", "..kkwwwwwwwkk...", ".kwwrrwwwbbwwk..", ".kwwrrwwwbbwwwk.",
     "kwwwwwwwwwwwwwk.", "kweewwwwwwwppwk.", "kweewwwkkwwppwk.", "kwwwwwkk.kwwwk..", "kwwyywk..kwwk...",
     ".kwyywwkkwwwk...", ".kwwwwwwwwwk....", "..kkwwwwwkk.....", "....kkkkk.......", "................",
     "................"],
    # 10 Option: a gear
    ["................", "......kkkk......", "..kk..kggk..kk..", ".kggkkkggkkkggk.", ".kgggggggggggk..",
     "..kgggkkkkgggk..", "kkkggk....kggkkk", "kggggk....kggggk", "kggggk....kggggk", "kkkggk....kggkkk",
     "..kgggkkkkgggk..", ".kgggggggggggk..", ".kggkkkggkkkggk.", "..kk..kggk..kk..", "......kkkk......",
     "................"],
    # 11 Exit: a door with an arrow out
    ["................", "..kkkkkkkk......", "..koooooyk......", "..koooooyk......", "..koooooyk...r..",
     "..koooooyk...rr.", "..kooooyyk.rrrrr", "..kooooyyk.rrrrr", "..koooooyk...rr.", "..koooooyk...r..",
     "..koooooyk......", "..koooooyk......", "..kkkkkkkk......", "................", "................",
     "................"],
]


def shade(rgb, kind):
    if kind == "hot":
        return tuple(min(255, c + (255 - c) // 3) for c in rgb)
    if kind == "disabled":
        grey = (rgb[0] * 30 + rgb[1] * 59 + rgb[2] * 11) // 100
        grey = 128 + grey // 3
        return (grey, grey, grey)
    return rgb


def strip_pixels(kind):
    rows = []
    for y in range(16):
        row = []
        for image in IMAGES:
            assert len(image) == 16 and all(len(r) == 16 for r in image), "a picture is 16 x 16"
            for ch in image[y]:
                row.append(MAGENTA if ch == "." else shade(PALETTE[ch], kind))
        rows.append(row)
    return rows


def write_bmp(path, pixels):
    height, width = len(pixels), len(pixels[0])
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--normal", required=True)
    ap.add_argument("--hot", required=True)
    ap.add_argument("--disabled", required=True)
    a = ap.parse_args()
    assert len(IMAGES) == 12
    write_bmp(a.normal, strip_pixels("normal"))
    write_bmp(a.hot, strip_pixels("hot"))
    write_bmp(a.disabled, strip_pixels("disabled"))


if __name__ == "__main__":
    main()
