#!/usr/bin/env python3
"""Builds an outline (TrueType) twin of a stand-in raster font for Unicode
documents: the same pixel glyphs, each pixel a square on the pixel grid, with
a Unicode character map.

A document in UTF-8 or UTF-16 is drawn by code point (ExtTextOutW); a raster
font of a single code page shows the box drawing, blocks and shades of such a
text as "?" on some systems (Wine). This font maps every character of code
page 437 (box drawing U+2500-U+257F, blocks U+2580-U+259F, shades, arrows,
Greek and the rest) and of code page 1252 to the glyph the raster face draws
for it, and every other character to a fallback glyph of the same advance, so
that nothing leaves the grid. At the pixel size the viewer asks for (the em
is as many font units per pixel as the cell has rows), the squares fall on
whole pixels and rasterise exactly as the raster glyphs; the "gasp" table
asks for no smoothing, so no grey edges appear either.

Usage: make_unicode_ttf.py --out TerminalU.ttf --face terminal|courier|lucida
                           --family NAME [--unifont ...] [--fixed ...]
"""

import argparse
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

import make_terminal_fon as raster

UNIT = 100  # font units per pixel

# The size the viewer asks for, in pixels at 96 DPI (Scintilla: points x 96 /
# 72, rounded), with the cell it must realise: width, rows, ascent.
CELLS = {
    "terminal": (12, 8, 12, 10),  # 9 points
    "courier": (13, 8, 12, 10),   # 10 points
    "lucida": (11, 8, 11, 9),     # 8 points
}


def glyph_outline(glyph, ascent_rows):
    """The outline of the glyph's pixels as the boundaries of its connected areas:
    the edges between two set pixels cancel, so no two contours share an edge (a
    rasteriser may drop a row along such an edge). Contours run clockwise
    (TrueType's filled direction) with y up from the baseline, in pixel units."""
    edges = {}
    for y, row in enumerate(glyph.rows):
        top, bottom = ascent_rows - y, ascent_rows - y - 1
        for x in row:
            for start, end in (((x, bottom), (x, top)), ((x, top), (x + 1, top)),
                               ((x + 1, top), (x + 1, bottom)), ((x + 1, bottom), (x, bottom))):
                if (end, start) in edges:
                    del edges[(end, start)]
                else:
                    edges[(start, end)] = True
    leaving = {}
    for start, end in edges:
        leaving.setdefault(start, []).append(end)
    pen = TTGlyphPen(None)
    while leaving:
        first = min(leaving)
        points = [first]
        point = first
        while True:
            ends = leaving[point]
            end = ends.pop()
            if not ends:
                del leaving[point]
            if end == first:
                break
            points.append(end)
            point = end
        # Only the corners: points where the direction turns.
        corners = [p for i, p in enumerate(points)
                   if not _collinear(points[i - 1], p, points[(i + 1) % len(points)])]
        pen.moveTo((corners[0][0] * UNIT, corners[0][1] * UNIT))
        for x, y in corners[1:]:
            pen.lineTo((x * UNIT, y * UNIT))
        pen.closePath()
    return pen.glyph()


def _collinear(a, b, c):
    return (b[0] - a[0]) * (c[1] - b[1]) == (b[1] - a[1]) * (c[0] - b[0])


def fallback_glyph(width, height, ascent):
    """A hollow box inside the cell: a character the fonts do not have."""
    glyph = raster.Glyph(width, height)
    top, bottom = 2, ascent + 1
    glyph.fill(1, width - 1, top, top + 1)
    glyph.fill(1, width - 1, bottom - 1, bottom)
    glyph.fill(1, 2, top, bottom)
    glyph.fill(width - 2, width - 1, top, bottom)
    return glyph


def character_glyphs(face_key, args):
    """Code point -> glyph: the raster face's own bytes first, then the
    characters of the other code page from the same sources."""
    face = raster.FACES[face_key]
    _, width, height, ascent = CELLS[face_key]
    source, source_height = raster.load_source(face, args)
    own = raster.make_glyphs(face, source, source_height, width, height)
    glyphs = {}
    for byte in range(256):
        code_point = raster.byte_code_point(face.code_page, byte)
        if code_point is not None and code_point not in glyphs:
            glyphs[code_point] = own[byte]
    # The bytes a code page leaves to control codes convert to the control
    # characters of the same number (U+007F, and U+0081 and the like in 1252):
    # they look as the byte does in the raster face.
    for byte in [0x7F] + ([0x81, 0x8D, 0x8F, 0x90, 0x9D] if face.code_page == "cp1252" else []):
        glyphs.setdefault(byte, own[byte])
    # Code page 437's drawn shades, blocks and lines in every face, so that a
    # frame stays closed whichever style a character of it takes.
    terminal = raster.FACES["terminal"]
    fitter = raster.GlyphFitter(source, source_height, width, height)
    for byte in range(1, 256):
        code_point = raster.cp437_code_point(byte)
        if code_point in glyphs or code_point in (0x20, 0xA0):
            continue
        if byte in raster.BOX_ARMS or byte in (0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xFE):
            glyphs[code_point] = raster.cell_glyph(terminal, fitter, byte)
        elif code_point in source:
            glyphs[code_point] = fitter.glyph(code_point)
    for byte in range(0x80, 0x100):
        code_point = raster.byte_code_point("cp1252", byte)
        if code_point is not None and code_point not in glyphs and code_point in source:
            glyphs[code_point] = fitter.glyph(code_point)
    # Block elements of U+2580-U+259F that code page 437 lacks: eighths and
    # quadrants, drawn on the same cell.
    for code_point, cells in QUADRANTS.items():
        glyph = raster.Glyph(width, height)
        for qx, qy in cells:
            glyph.fill(qx * (width // 2), (qx + 1) * (width // 2) if qx == 0 else width,
                       qy * (height // 2), (qy + 1) * (height // 2) if qy == 0 else height)
        glyphs.setdefault(code_point, glyph)
    for eighths in range(1, 8):
        lower = raster.Glyph(width, height)
        lower.fill(0, width, height - height * eighths // 8, height)
        glyphs.setdefault(0x2580 + eighths, lower)
        left = raster.Glyph(width, height)
        left.fill(0, width * (8 - eighths) // 8, 0, height)
        glyphs.setdefault(0x2588 + eighths, left)
    upper = raster.Glyph(width, height)
    upper.fill(0, width, 0, height // 8)
    glyphs.setdefault(0x2594, upper)
    right = raster.Glyph(width, height)
    right.fill(width - width // 8, width, 0, height)
    glyphs.setdefault(0x2595, right)
    return glyphs, fallback_glyph(width, height, ascent)


# Quadrant characters: the quarters (column, row) they fill.
QUADRANTS = {
    0x2596: [(0, 1)], 0x2597: [(1, 1)], 0x2598: [(0, 0)], 0x259D: [(1, 0)],
    0x2599: [(0, 0), (0, 1), (1, 1)], 0x259A: [(0, 0), (1, 1)],
    0x259B: [(0, 0), (1, 0), (0, 1)], 0x259C: [(0, 0), (1, 0), (1, 1)],
    0x259E: [(1, 0), (0, 1)], 0x259F: [(1, 0), (0, 1), (1, 1)],
}


def build(face_key, family, args):
    ppem, width, height, ascent = CELLS[face_key]
    glyphs, fallback = character_glyphs(face_key, args)
    order = [".notdef", "space", "fallback", "lowsurrogate"]
    blank = glyph_outline(raster.Glyph(width, height), ascent)
    outlines = {".notdef": glyph_outline(fallback, ascent), "space": blank,
                "fallback": glyph_outline(fallback, ascent), "lowsurrogate": blank}
    cmap = {0x20: "space", 0xA0: "space"}
    for code_point in sorted(glyphs):
        name = "uni%04X" % code_point if code_point <= 0xFFFF else "u%06X" % code_point
        order.append(name)
        outlines[name] = glyph_outline(glyphs[code_point], ascent)
        cmap[code_point] = name
    advance = width * UNIT
    builder = FontBuilder(ppem * UNIT, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap(cmap)
    # Everything else, planes 1-16 included, maps to the fallback glyph in a
    # many-to-one table: a character without its own glyph must not be left to
    # the system, whose font linking (Wine's) draws it in another font of another
    # width. A system that does not read format 13 keeps the format 4 table and
    # draws .notdef, which is the same glyph.
    everything = CmapSubtable.newSubtable(13)
    everything.platformID, everything.platEncID, everything.language = 3, 10, 0
    everything.cmap = {code_point: "fallback" for code_point in range(0x10000, 0x110000)}
    for code_point in range(0x20, 0x10000):
        everything.cmap[code_point] = cmap.get(code_point, "fallback")
    # A system that looks a character beyond U+FFFF up as its two UTF-16 units (Wine
    # does) finds the fallback for the first and nothing wide for the second: one cell.
    for code_point in range(0xDC00, 0xE000):
        everything.cmap[code_point] = "lowsurrogate"
    tables = builder.font["cmap"].tables
    tables[:] = [t for t in tables if not (t.platformID == 3 and t.platEncID == 10)] + [everything]
    builder.setupGlyf(outlines)
    metrics = {}
    for name in order:
        glyph = builder.font["glyf"][name]
        glyph.recalcBounds(builder.font["glyf"])
        metrics[name] = (0 if name == "lowsurrogate" else advance, getattr(glyph, "xMin", 0))
    builder.setupHorizontalMetrics(metrics)
    ascender = ascent * UNIT
    descender = (height - ascent) * UNIT
    builder.setupHorizontalHeader(ascent=ascender, descent=-descender, lineGap=0)
    builder.setupNameTable({
        "familyName": family,
        "styleName": "Regular",
        "uniqueFontIdentifier": family + " Regular",
        "fullName": family,
        "psName": family.replace(" ", "") + "-Regular",
        "copyright": "Glyphs derived from GNU Unifont and X11 misc-fixed",
    })
    builder.setupOS2(
        xAvgCharWidth=advance, usWeightClass=400, fsType=0,
        sTypoAscender=ascender, sTypoDescender=-descender, sTypoLineGap=0,
        usWinAscent=ascender, usWinDescent=descender,
        # Latin 1 (bit 0) and code page 437 (bit 63): both character sets find it.
        ulCodePageRange1=1, ulCodePageRange2=1 << 31,
        panose=_monospaced_panose(), achVendID="QLMF",
        sxHeight=0, sCapHeight=0,
    )
    builder.setupPost(isFixedPitch=1, underlinePosition=-UNIT, underlineThickness=UNIT)
    gasp = newTable("gasp")
    gasp.version = 1
    gasp.gaspRange = {0xFFFF: 0}  # no smoothing, no grid fitting at any size
    builder.font["gasp"] = gasp
    return builder


def _monospaced_panose():
    from fontTools.ttLib.tables.O_S_2f_2 import Panose
    panose = Panose()
    for field in ("bFamilyType", "bSerifStyle", "bWeight", "bProportion", "bContrast", "bStrokeVariation",
                  "bArmStyle", "bLetterForm", "bMidline", "bXHeight"):
        setattr(panose, field, 0)
    panose.bFamilyType = 2
    panose.bWeight = 5
    panose.bProportion = 9  # monospaced
    return panose


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--face", choices=sorted(CELLS), required=True)
    parser.add_argument("--family", required=True)
    parser.add_argument("--unifont", default="/usr/share/unifont/unifont.hex")
    parser.add_argument("--fixed", default="/usr/share/fonts/X11/misc/8x13.pcf.gz")
    args = parser.parse_args()
    try:
        builder = build(args.face, args.family, args)
    except OSError as error:
        sys.exit("make_unicode_ttf: cannot read the glyph source: %s (Debian packages unifont, xfonts-base)"
                 % error.strerror)
    builder.save(args.out)


if __name__ == "__main__":
    main()
