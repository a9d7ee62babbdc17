#!/usr/bin/env python3
"""Builds a stand-in raster font, "Terminal", "Courier" or "Lucida Console": a
Windows .fon (NE image with FONTDIR and FONT resources, FNT 2.0).

"Terminal" holds the code page 437 glyphs (OEM character set); "Courier" and
"Lucida Console" the code page 1252 ones (ANSI character set), as the system's
fonts of those names do. Every cell is 8 pixels wide at 96 DPI, the cell of
the block characters, so that every style of a line stays on one grid.

Text glyphs come from GNU Unifont (8 x 16) or, for "Courier", from the X11
misc-fixed 8x13 font (xfonts-base), whose strokes look like a typewriter's;
the rows a smaller cell cannot keep are chosen per glyph so that strokes
survive. Shades, blocks and box drawing are drawn here instead, so that they
fill the cell and meet their neighbours without gaps at every size.

Usage: make_terminal_fon.py --out Terminal.fon [--face terminal|courier|lucida]
                            [--family NAME] [--unifont unifont.hex]
                            [--fixed 8x13.pcf.gz]
"""

import argparse
import gzip
import itertools
import struct
import sys

ANSI_CHARSET = 0
OEM_CHARSET = 255
SCREEN_DPI = 96


class Face:
    def __init__(self, name, module, sizes, code_page, source="unifont"):
        self.name = name
        self.module = module
        # (width, height, points)
        self.sizes = sizes
        self.code_page = code_page
        self.charset = OEM_CHARSET if code_page == "cp437" else ANSI_CHARSET
        self.source = source


FACES = {
    # 8 x 12 is what a request for 9 points at 96 DPI must match exactly;
    # the others serve small text and zoomed views.
    "terminal": Face(b"Terminal", b"TERMINAL", [
        (8, 8, 6),
        (8, 12, 9),
        (8, 16, 12),
        (12, 16, 12),
    ], "cp437"),
    # 10 points at 96 DPI asks for 13 pixels; the system's raster Courier is
    # 8 x 13. One row less, ascent 10 and descent 2 as in the Terminal cell,
    # keeps the viewer's lines at 12 pixels in both of its line modes, so
    # that stacked blocks still touch around a line of Courier text. The row
    # given up is one of the two accent rows above the capitals.
    "courier": Face(b"Courier", b"COURIER", [
        (8, 12, 10),
    ], "cp1252", source="fixed"),
    # 8 points at 96 DPI asks for 11 pixels. The system's face is 7 pixels
    # wide there, which moves every character after it off the grid: this one
    # is as wide as the cell. Ascent 9 and descent 2 stay inside the Terminal
    # cell, so the line keeps its 12 pixels.
    "lucida": Face(b"Lucida Console", b"LUCIDA", [
        (8, 11, 8),
    ], "cp1252"),
}

# Unifont's vertical layout: accents use rows 0-2, ascenders start at row 3,
# capitals at 4, the x-height at 6, the baseline is row 13, descenders 14-15.
# A smaller cell keeps a fixed number of rows out of each zone, so that the
# x-height and the baseline land on the same row in every glyph.
ROW_ZONES = {
    # height: [(first source row, last source row, rows kept), ...]
    8: [(0, 5, 2), (6, 13, 5), (14, 15, 1)],
    # misc-fixed 8x13: accents on rows 0-1, capitals from row 2, baseline row 10.
    (13, 12): [(0, 1, 1), (2, 12, 11)],
    11: [(0, 5, 2), (6, 6, 1), (7, 13, 6), (14, 15, 2)],
    12: [(0, 5, 3), (6, 6, 1), (7, 13, 6), (14, 15, 2)],
    16: [(0, 15, 16)],
}

# Code page 437 bytes 0x01-0x1F and 0x7F are shown as these graphics, not
# as control codes; the codec only knows the printable range.
CP437_LOW = [
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
]
CP437_HOUSE = 0x2302


def cp437_code_point(byte):
    if byte < 0x20:
        return CP437_LOW[byte]
    if byte == 0x7F:
        return CP437_HOUSE
    return ord(bytes([byte]).decode("cp437"))


# Box drawing bytes as arm weights (up, down, left, right): 1 single line,
# 2 double line.
BOX_ARMS = {
    0xB3: (1, 1, 0, 0), 0xB4: (1, 1, 1, 0), 0xB5: (1, 1, 2, 0),
    0xB6: (2, 2, 1, 0), 0xB7: (0, 2, 1, 0), 0xB8: (0, 1, 2, 0),
    0xB9: (2, 2, 2, 0), 0xBA: (2, 2, 0, 0), 0xBB: (0, 2, 2, 0),
    0xBC: (2, 0, 2, 0), 0xBD: (2, 0, 1, 0), 0xBE: (1, 0, 2, 0),
    0xBF: (0, 1, 1, 0), 0xC0: (1, 0, 0, 1), 0xC1: (1, 0, 1, 1),
    0xC2: (0, 1, 1, 1), 0xC3: (1, 1, 0, 1), 0xC4: (0, 0, 1, 1),
    0xC5: (1, 1, 1, 1), 0xC6: (1, 1, 0, 2), 0xC7: (2, 2, 0, 1),
    0xC8: (2, 0, 0, 2), 0xC9: (0, 2, 0, 2), 0xCA: (2, 0, 2, 2),
    0xCB: (0, 2, 2, 2), 0xCC: (2, 2, 0, 2), 0xCD: (0, 0, 2, 2),
    0xCE: (2, 2, 2, 2), 0xCF: (1, 0, 2, 2), 0xD0: (2, 0, 1, 1),
    0xD1: (0, 1, 2, 2), 0xD2: (0, 2, 1, 1), 0xD3: (2, 0, 0, 1),
    0xD4: (1, 0, 0, 2), 0xD5: (0, 1, 0, 2), 0xD6: (0, 2, 0, 1),
    0xD7: (2, 2, 1, 1), 0xD8: (1, 1, 2, 2), 0xD9: (1, 0, 1, 0),
    0xDA: (0, 1, 0, 1),
}


class Glyph:
    """A cell of width x height pixels; rows[y] is a set of x positions."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.rows = [set() for _ in range(height)]

    def fill(self, x0, x1, y0, y1):
        for y in range(max(0, y0), min(self.height, y1)):
            self.rows[y].update(range(max(0, x0), min(self.width, x1)))

    def row_bits(self, y):
        return sum(1 << (self.width - 1 - x) for x in self.rows[y])


def load_pcf(path):
    """The glyphs of an X11 PCF font (gzip-compressed or not) as 16 rows of 8
    bits each, top aligned to the font's ascent, keyed by code point."""
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rb") as pcf_file:
        data = pcf_file.read()
    if data[:4] != b"\x01fcp":
        raise OSError(0, "not a PCF font")
    count = struct.unpack_from("<I", data, 4)[0]
    tables = {}
    for i in range(count):
        kind, fmt, size, offset = struct.unpack_from("<IIII", data, 8 + 16 * i)
        tables[kind] = offset

    def table(kind):
        offset = tables[kind]
        fmt = struct.unpack_from("<I", data, offset)[0]
        return offset + 4, fmt, ">" if fmt & 4 else "<"

    at, fmt, order = table(1 << 1)  # accelerators: the font's ascent
    font_ascent = struct.unpack_from(order + "i", data, at + 8)[0]
    at, fmt, order = table(1 << 2)  # metrics
    metrics = []
    if fmt & 0x100:
        n = struct.unpack_from(order + "H", data, at)[0]
        for i in range(n):
            left, right, width, ascent, descent = (b - 0x80 for b in data[at + 2 + 5 * i:at + 7 + 5 * i])
            metrics.append((left, right, ascent, descent))
    else:
        n = struct.unpack_from(order + "I", data, at)[0]
        for i in range(n):
            left, right, width, ascent, descent, _ = struct.unpack_from(order + "hhhhhH", data, at + 4 + 12 * i)
            metrics.append((left, right, ascent, descent))
    at, fmt, order = table(1 << 3)  # bitmaps
    n = struct.unpack_from(order + "I", data, at)[0]
    offsets = struct.unpack_from(order + "%dI" % n, data, at + 4)
    bits_at = at + 4 + 4 * n + 16
    pad = 1 << (fmt & 3)
    msb_bits = bool(fmt & 8)
    at, fmt, order = table(1 << 5)  # encodings
    min2, max2, min1, max1, _ = struct.unpack_from(order + "hhhhh", data, at)
    per_row = max2 - min2 + 1
    glyphs = {}
    for b1 in range(min1, max1 + 1):
        for b2 in range(min2, max2 + 1):
            slot = (b1 - min1) * per_row + (b2 - min2)
            index = struct.unpack_from(order + "H", data, at + 10 + 2 * slot)[0]
            if index == 0xFFFF:
                continue
            left, right, ascent, descent = metrics[index]
            width = right - left
            if width > 8 or left < 0 or right > 8:
                continue
            row_bytes = ((width + 7) // 8 + pad - 1) // pad * pad
            rows = [0] * 16
            for y in range(ascent + descent):
                target = font_ascent - ascent + y
                if not 0 <= target < 16:
                    continue
                bits = 0
                for x in range(width):
                    byte = data[bits_at + offsets[index] + y * row_bytes + x // 8]
                    on = byte >> (7 - x % 8) & 1 if msb_bits else byte >> (x % 8) & 1
                    if on:
                        bits |= 0x80 >> (left + x)
                rows[target] = bits
            glyphs[(b1 << 8) | b2] = rows
    return glyphs


def load_unifont(path):
    glyphs = {}
    with open(path, encoding="ascii") as hex_file:
        for line in hex_file:
            code, _, digits = line.strip().partition(":")
            if len(digits) == 32:
                glyphs[int(code, 16)] = [int(digits[i:i + 2], 16) for i in range(0, 32, 2)]
    return glyphs


def zone_choices(zones):
    per_zone = [list(itertools.combinations(range(first, last + 1), keep))
                for first, last, keep in zones]
    for parts in itertools.product(*per_zone):
        yield tuple(row for part in parts for row in part)


def dropped_row_loss(rows, kept):
    """Pixels lost when the rows not in `kept` (ascending) are dropped: each
    dropped row is compared with the nearer kept row above or below it (or
    with the empty space outside the cell)."""
    loss = 0
    above = 0
    row = 0
    for k in kept + (len(rows),):
        below = rows[k] if k < len(rows) else 0
        while row < k:
            bits = rows[row]
            loss += min((bits ^ above).bit_count(), (bits ^ below).bit_count())
            row += 1
        above = below
        row = k + 1
    return loss


SAMPLE_TEXT = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"


def preferred_choice(samples, choices):
    """The choice that loses least over letters and digits; every glyph keeps
    it unless another choice saves pixels, so that plain text lines up."""
    return min(choices,
               key=lambda kept: (sum(dropped_row_loss(s, kept) for s in samples), kept))


def preferred_rows(unifont, choices):
    return preferred_choice([unifont[ord(c)] for c in SAMPLE_TEXT], choices)


def columns_of(rows):
    """The 8 columns of a glyph as bit sets of rows, so that the row fitting
    can drop columns too."""
    return [sum(1 << y for y, bits in enumerate(rows) if bits & (0x80 >> x))
            for x in range(8)]


class ColumnFit:
    """Which of the 8 source columns a narrower cell keeps."""

    def __init__(self, unifont, width, row_choices, row_preferred):
        self.choices = list(itertools.combinations(range(8), width))
        samples = [columns_of(fit_rows(unifont[ord(c)], row_choices, row_preferred))
                   for c in SAMPLE_TEXT]
        self.preferred = preferred_choice(samples, self.choices)

    def apply(self, rows, glyph):
        columns = fit_rows(columns_of(rows), self.choices, self.preferred)
        for x, column in enumerate(columns):
            for y in range(glyph.height):
                if column >> y & 1:
                    glyph.rows[y].add(x)


def fit_rows(rows, choices, preferred):
    preferred_set = set(preferred)

    def cost(kept):
        moved = len(preferred_set.difference(kept))
        return (10 * dropped_row_loss(rows, kept) + moved, kept)

    if not any(rows):
        return [rows[k] for k in preferred]
    return [rows[k] for k in min(choices, key=cost)]


def widen(bits, width):
    """Stretches an 8-pixel row to `width`: a target pixel is set when any
    source pixel under it is, which keeps every stroke and thickens it evenly."""
    out = 0
    for x in range(width):
        first = (x * 8) // width
        last = ((x + 1) * 8 - 1) // width
        if any(bits & (0x80 >> s) for s in range(first, last + 1)):
            out |= 1 << (width - 1 - x)
    return out


def text_glyph(source_rows, width, height, choices, preferred, column_fit):
    glyph = Glyph(width, height)
    rows = fit_rows(source_rows, choices, preferred)
    if column_fit:
        # Stretching to fewer columns would merge every pair of neighbouring
        # pixels and embolden the text; dropping a column keeps strokes thin.
        column_fit.apply(rows, glyph)
        return glyph
    for y, bits in enumerate(rows):
        wide = bits if width == 8 else widen(bits, width)
        glyph.rows[y] = {x for x in range(width) if wide & (1 << (width - 1 - x))}
    return glyph


class CellGeometry:
    """Where the lines of a cell run; shared by every box glyph so that
    neighbouring cells meet at the same rows and columns."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.line_w = 2 if width >= 8 else 1
        self.line_h = 1 if height < 18 else 2
        # Single lines sit in the middle; double lines one line width either side.
        self.vx = (width - self.line_w) // 2
        self.left_track = self.vx - self.line_w
        self.right_track = self.vx + self.line_w
        self.hy = (height - self.line_h) // 2
        self.top_track = self.hy - self.line_h
        self.bottom_track = self.hy + self.line_h


def box_glyph(byte, width, height):
    up, down, left, right = BOX_ARMS[byte]
    g = CellGeometry(width, height)
    glyph = Glyph(width, height)
    lw, lh = g.line_w, g.line_h
    v = max(up, down)
    h = max(left, right)

    def hline(y, x0, x1):
        glyph.fill(x0, x1, y, y + lh)

    def vline(x, y0, y1):
        glyph.fill(x, x + lw, y0, y1)

    W, H = width, height
    if v == 0:
        for y in ([g.hy] if h == 1 else [g.top_track, g.bottom_track]):
            hline(y, 0, W)
    elif h == 0:
        for x in ([g.vx] if v == 1 else [g.left_track, g.right_track]):
            vline(x, 0, H)
    elif v == 1 and h == 1:
        hline(g.hy, 0 if left else g.vx, W if right else g.vx + lw)
        vline(g.vx, 0 if up else g.hy, H if down else g.hy + lh)
    elif v == 1 and h == 2:
        for y in (g.top_track, g.bottom_track):
            hline(y, 0 if left else g.vx, W if right else g.vx + lw)
        # A single line hangs from the near one of the two horizontal lines
        # when they run on through, and reaches the far one at a corner.
        through = left and right
        top = 0 if up else (g.bottom_track if through else g.top_track)
        bottom = H if down else (g.top_track + lh if through else g.bottom_track + lh)
        vline(g.vx, top, bottom)
    elif v == 2 and h == 1:
        if up and down:
            hline(g.hy, 0 if left else g.right_track, W if right else g.left_track + lw)
        else:
            hline(g.hy, 0 if left else g.left_track, W if right else g.right_track + lw)
        for x in (g.left_track, g.right_track):
            vline(x, 0 if up else g.hy, H if down else g.hy + lh)
    else:
        # Double meets double: each of the four lines is either broken where
        # an arm leaves across it, or runs on to close the outer corner.
        for y, arm in ((g.top_track, up), (g.bottom_track, down)):
            if arm:
                if left:
                    hline(y, 0, g.left_track + lw)
                if right:
                    hline(y, g.right_track, W)
            else:
                hline(y, 0 if left else g.left_track, W if right else g.right_track + lw)
        for x, arm in ((g.left_track, left), (g.right_track, right)):
            if arm:
                if up:
                    vline(x, 0, g.top_track + lh)
                if down:
                    vline(x, g.bottom_track, H)
            else:
                vline(x, 0 if up else g.top_track, H if down else g.bottom_track + lh)
    return glyph


def shade_glyph(byte, width, height):
    """Dot patterns tied to the pixel position, so that a run of shade cells
    forms one even texture. The IBM patterns have a period of 4 columns; a
    cell whose width is not a multiple of 4 falls back to period 2."""
    glyph = Glyph(width, height)
    wide = width % 4 == 0
    for y in range(height):
        for x in range(width):
            if byte == 0xB0:
                on = (x % 4 == (3 if y % 2 == 0 else 1)) if wide else (x % 2 == 0 and y % 2 == 0)
            elif byte == 0xB1:
                on = (x + y) % 2 == 1
            else:
                on = (x % 4 != (2 if y % 2 == 0 else 0)) if wide else not (x % 2 == 1 and y % 2 == 1)
            if on:
                glyph.rows[y].add(x)
    return glyph


def block_glyph(byte, width, height):
    glyph = Glyph(width, height)
    if byte == 0xDB:
        glyph.fill(0, width, 0, height)
    elif byte == 0xDC:
        glyph.fill(0, width, height // 2, height)
    elif byte == 0xDD:
        glyph.fill(0, width // 2, 0, height)
    elif byte == 0xDE:
        glyph.fill(width // 2, width, 0, height)
    elif byte == 0xDF:
        glyph.fill(0, width, 0, height // 2)
    elif byte == 0xFE:
        # A square of square pixels, centred on the line of the box glyphs.
        side = (width * 5 + 4) // 8
        x0 = (width - side) // 2
        y0 = CellGeometry(width, height).hy - side // 2
        glyph.fill(x0, x0 + side, y0, y0 + side)
    return glyph


def byte_code_point(code_page, byte):
    """The character a byte stands for in the face's code page; None for a
    blank cell (controls, spaces and the bytes code page 1252 leaves out)."""
    if code_page == "cp437":
        code_point = cp437_code_point(byte)
        return None if code_point in (0, 0x20, 0xA0) else code_point
    if byte < 0x21 or byte in (0x7F, 0xA0):
        return None
    try:
        return ord(bytes([byte]).decode("cp1252"))
    except UnicodeDecodeError:
        return None


class GlyphFitter:
    """Text glyphs of one source fitted to one cell size."""

    def __init__(self, source, source_height, width, height):
        self.source = source
        self.source_height = source_height
        key = height if source_height == 16 else (source_height, height)
        self.choices = list(zone_choices(ROW_ZONES[key]))
        samples = {ord(c): source[ord(c)][:source_height] for c in SAMPLE_TEXT}
        self.preferred = preferred_choice(list(samples.values()), self.choices)
        self.width = width
        self.height = height
        self.column_fit = None
        if width < 8:
            self.column_fit = ColumnFit({k: v + [0] * (16 - len(v)) for k, v in samples.items()},
                                        width, self.choices, self.preferred)

    def glyph(self, code_point):
        rows = self.source.get(code_point) if code_point is not None else None
        rows = (rows or [0] * 16)[:self.source_height]
        return text_glyph(rows, self.width, self.height, self.choices, self.preferred, self.column_fit)


def cell_glyph(face, fitter, byte):
    """The glyph of a byte; code page 437 shades, blocks and lines are drawn."""
    width, height = fitter.width, fitter.height
    if face.code_page == "cp437":
        if byte in BOX_ARMS:
            return box_glyph(byte, width, height)
        if byte in (0xB0, 0xB1, 0xB2):
            return shade_glyph(byte, width, height)
        if byte in (0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xFE):
            return block_glyph(byte, width, height)
    return fitter.glyph(byte_code_point(face.code_page, byte))


def load_source(face, args):
    if face.source == "fixed":
        return load_pcf(args.fixed), 13
    return load_unifont(args.unifont), 16


def make_glyphs(face, source, source_height, width, height):
    fitter = GlyphFitter(source, source_height, width, height)
    return [cell_glyph(face, fitter, byte) for byte in range(256)]


# FNT 2.0: a 118-byte header, then 257 (width, offset) entries (the last one
# for the "absolute space" GDI expects after the final character), then the
# glyph bitmaps: column bytes of 8 pixels, each column top to bottom.
FNT_HEADER_SIZE = 118


def fnt_resource(face, glyphs, width, height, points):
    ascent = {8: 7, 11: 9, 12: 10, 16: 14}[height]
    bytes_per_row = (width + 7) // 8
    glyph_size = bytes_per_row * height
    table_size = 4 * (len(glyphs) + 1)
    bits_offset = FNT_HEADER_SIZE + table_size
    bitmaps = bytearray()
    table = bytearray()
    for glyph in glyphs + [Glyph(width, height)]:
        table += struct.pack("<HH", width, bits_offset + len(bitmaps))
        for column in range(bytes_per_row):
            for y in range(height):
                bits = glyph.row_bits(y) << (bytes_per_row * 8 - width)
                bitmaps.append((bits >> (8 * (bytes_per_row - 1 - column))) & 0xFF)
    face_offset = bits_offset + len(bitmaps)
    total = face_offset + len(face.name) + 1
    if total > 0xFFFF:
        raise ValueError("FNT 2.0 offsets are 16-bit")
    copyright_text = (b"Glyphs derived from X11 misc-fixed (public domain)" if face.source == "fixed" else
                      b"Glyphs derived from GNU Unifont (GPL-2.0+ with font embedding exception)")
    header = struct.pack(
        "<HI60sHHHHHHHBBBHBHHBHHBBBBHIIII",
        0x0200,                # version 2.0
        total,
        copyright_text[:60],
        0,                     # raster
        points,
        SCREEN_DPI, SCREEN_DPI,
        ascent,
        0, 0,                  # internal and external leading
        0, 0, 0,               # not italic, underlined or struck out
        400,
        face.charset,
        width, height,
        0x30,                  # FF_MODERN; low bit clear: fixed pitch
        width, width,
        0, 255,                # first and last character
        ord("?"),              # default character, relative to the first
        ord(" "),              # break character, relative to the first
        len(glyphs) * bytes_per_row + (len(glyphs) * bytes_per_row) % 2,
        0,                     # no device name
        face_offset,
        0,                     # bits pointer, filled in by GDI
        bits_offset,
    ) + b"\0"
    assert len(header) == FNT_HEADER_SIZE
    return header + table + bytes(bitmaps) + face.name + b"\0"


def font_dir(face, fonts):
    data = struct.pack("<H", len(fonts))
    for ordinal, font in enumerate(fonts, 1):
        # A directory entry is the header up to dfFace, then dfReserved,
        # then the device and face names.
        data += struct.pack("<H", ordinal) + font[:109] + struct.pack("<I", 0)
        data += b"\0" + face.name + b"\0"
    return data


DOS_STUB = (bytes.fromhex("0e1fba0e00b409cd21b8014ccd21")
            + b"This program cannot be run in DOS mode.\r\r\n$")
NE_OFFSET = 0x80
ALIGN_SHIFT = 4


def pascal(text):
    return bytes([len(text)]) + text


def ne_image(face, fonts):
    directory = font_dir(face, fonts)
    resources = [directory] + fonts

    # Resource table: FONTDIR (named) and the FONT resources (numbered).
    names = pascal(b"FONTDIR") + b"\0"
    type_table_size = 2 + (8 + 12) + (8 + 12 * len(fonts)) + 2
    resident = pascal(face.module) + struct.pack("<H", 0) + b"\0"
    imported = b"\0"
    entries = b"\0\0"
    description = pascal(b"FONTRES 100,%d,%d : %s" % (SCREEN_DPI, SCREEN_DPI, face.name))
    nonresident = description + struct.pack("<H", 0) + b"\0"

    res_table_at = 0x40
    resident_at = res_table_at + type_table_size + len(names)
    modref_at = resident_at + len(resident)
    imported_at = modref_at
    entry_at = imported_at + len(imported)
    nonresident_file_at = NE_OFFSET + entry_at + len(entries)

    unit = 1 << ALIGN_SHIFT
    data_at = nonresident_file_at + len(nonresident)
    data_at = (data_at + unit - 1) // unit * unit
    placed = []
    body = bytearray()
    for resource in resources:
        offset = data_at + len(body)
        length = (len(resource) + unit - 1) // unit * unit
        placed.append((offset >> ALIGN_SHIFT, length >> ALIGN_SHIFT))
        body += resource + b"\0" * (length - len(resource))

    table = struct.pack("<H", ALIGN_SHIFT)
    table += struct.pack("<HHI", 0x8007, 1, 0)
    table += struct.pack("<HHHHHH", placed[0][0], placed[0][1], 0x0C50,
                         type_table_size, 0, 0)
    table += struct.pack("<HHI", 0x8008, len(fonts), 0)
    for index in range(len(fonts)):
        offset, length = placed[index + 1]
        table += struct.pack("<HHHHHH", offset, length, 0x1C30, 0x8001 + index, 0, 0)
    table += struct.pack("<H", 0)
    assert len(table) == type_table_size
    table += names

    ne_header = struct.pack(
        "<2sBBHHIHHHHIIHHHHHHHHIHHHBBHHHH",
        b"NE", 5, 10,
        entry_at, len(entries),
        0,                     # CRC
        0x8300,                # library module for Windows
        0, 0, 0,               # no automatic data, heap or stack
        0, 0,                  # no entry point, no stack
        0, 0,                  # no segments, no module references
        len(nonresident),
        0x40,                  # segment table (empty)
        res_table_at,
        resident_at,
        modref_at,
        imported_at,
        nonresident_file_at,
        0,                     # movable entries
        ALIGN_SHIFT,
        0,                     # resource segments
        2,                     # Windows
        0,
        0, 0, 0,
        0x0300,                # expected Windows version 3.0
    )
    assert len(ne_header) == 0x40

    total = data_at + len(body)
    mz = struct.pack("<2sHHHHHHHHHHHHH", b"MZ", total % 512, (total + 511) // 512,
                     0, 4, 0, 0xFFFF, 0, 0xB8, 0, 0, 0, 0x40, 0)
    mz += b"\0" * (0x3C - len(mz)) + struct.pack("<I", NE_OFFSET)
    mz += DOS_STUB
    image = bytearray(mz + b"\0" * (NE_OFFSET - len(mz)))
    image += ne_header + table + resident + imported + entries + nonresident
    image += b"\0" * (data_at - len(image))
    image += body
    assert len(image) == total
    return bytes(image)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, help="the .fon file to write")
    parser.add_argument("--face", choices=sorted(FACES), default="terminal",
                        help="which face to build (default: terminal)")
    parser.add_argument("--family", help="the family name to give it (default: the face's own)")
    parser.add_argument("--unifont", default="/usr/share/unifont/unifont.hex",
                        help="GNU Unifont in .hex form")
    parser.add_argument("--fixed", default="/usr/share/fonts/X11/misc/8x13.pcf.gz",
                        help="the X11 misc-fixed 8x13 font (ISO 10646)")
    args = parser.parse_args()
    face = FACES[args.face]
    if args.family:
        face.name = args.family.encode("ascii")
    try:
        source, source_height = load_source(face, args)
    except OSError as error:
        sys.exit("make_terminal_fon: cannot read the glyph source: %s (Debian packages unifont, xfonts-base)"
                 % error.strerror)
    fonts = [fnt_resource(face, make_glyphs(face, source, source_height, w, h), w, h, points)
             for w, h, points in face.sizes]
    with open(args.out, "wb") as out:
        out.write(ne_image(face, fonts))


if __name__ == "__main__":
    main()
