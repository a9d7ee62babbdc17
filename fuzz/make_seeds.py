#!/usr/bin/env python3
"""Writes the small crafted seed inputs of the fuzz targets into fuzz/seeds/<target>/.

Each seed starts with the target's own control bytes (see the comment at the top of each
fuzz/*.cpp). The real documents of ../shared/corpus are added as a second seed folder when
the decoder's target runs; they are not copied here."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(here, "seeds", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


art = bytes([219, 219, 178, 177, 176, 32, 201, 205, 187, 32]) * 3
decode = {
    "cp437-crlf": art + b"\r\n" + art + b"\r\n",
    "lf-empty-lines": b"a\n\nb\n\n\nc",
    "cr-runs": b"logo\r\r\r\nline\r\r\nend\r",
    "utf8-signature": b"\xef\xbb\xbf" + "\u2588 Gr\u00fc\u00dfe\r\n".encode("utf-8"),
    "utf8-plain": "\u2554\u2550\u2557 caf\u00e9\n".encode("utf-8"),
    "utf16le-signature": b"\xff\xfe" + "\u2588\u2593 text\r\n".encode("utf-16-le"),
    "utf16be-signature": b"\xfe\xff" + "\u2588\u2593 text\r\n".encode("utf-16-be"),
    "utf16-no-signature": "plain text in utf-16\r\n".encode("utf-16-le"),
    "utf16-surrogates": b"\xff\xfe" + "\U0001F600\ud800".encode("utf-16-le", "surrogatepass"),
    "controls": bytes(range(0, 32)) + b"\x0f\xff\x7f",
}
for i, (name, text) in enumerate(decode.items()):
    # flag bytes: scripted answer for some, the portable test for others
    write("decode_fuzz", name, bytes([i & 0x0F, 0x00 if i % 2 else 0xFF, 0x00]) + text)

ini = {
    "settings": b"[Settings]\r\nMaxMRU=8\r\nReuseWindow=1\r\nLastFolder=C:\\nfo\r\n\r\n[MRU]\r\n0=a.nfo\r\n",
    "quotes": b"[A]\nkey=\"quoted value\"\nother='single'\nblank=  padded  \n",
    "odd": b"no section=1\n[Empty]\n[B]\n=no key\nnoequals\n[b]\ndup=1\n",
    "binary": b"[Bin]\nData=0A0B0C0D\r\n;comment\r\n  [ Spaced ]  \r\nk=v",
}
for name, text in ini.items():
    write("ini_fuzz", name, text)

styles = [
    b"f:$554328;b:$eee8db", b"F:$FFFFFF; B:$000000", b"h:$0000ff", b"charset:238",
    b"f: $12;charset: -1;b:$", b"back:$00ff00;fore:$ff0000", b"f:$1234567890;b:xyz",
]
for i, style in enumerate(styles):
    write("style_string_fuzz", "style%d" % i, bytes([i % 12, 0x12, 0x34, 0x56]) + style)

scans = [
    (0x07, b"%d %s", b" 12 abc"), (0x0F, b"%[a-z]%x", b"abc ff"), (0x13, b"%5c%m", b"hello 12"),
    (0x0B, b"%p %e", b"$FF 1.5e3"), (0x1C, b"%*d %h", b" 1 32767"), (0x05, b"%i,%u %%", b"-9,7 %"),
    (0x16, b"%[^;];%g", b"name;2.5"), (0x07, b"%3d%3x%2s", b"123abcde"), (0x00, b"%f %p", b"\x08\r\n 0x10"),
]
for i, (choice, fmt, text) in enumerate(scans):
    write("scan_text_fuzz", "scan%d" % i, bytes([choice]) + fmt + b"\0" + text)

formats = [
    (0x00, b"%d %u %x %X", b""), (0x0F, b"%s|%-10s|%.2s|%S", b"text"), (0x01, b"%5d [%#08x] %c", b"arg"),
    (0xF2, b"%I64u %I32d %lc %hC", b"x"), (0x80, b"%-#012lx%%%p", b""), (0x3C, b"%q %10q %", b"z"),
    (0x00, b"no conversions at all", b""),
]
for i, (kinds, fmt, text) in enumerate(formats):
    numbers = struct.pack("<IIII", 0xFFFFFF85, 255, 0x41, 12345 + i)
    write("format_fuzz", "format%d" % i, bytes([kinds]) + numbers + fmt + b"\0" + text)


def entry(kind, text, command, caption=b"", suffix_flag=0):
    return bytes([kind, text, command, len(caption) | suffix_flag]) + caption


ITEM, SEP, POPUP, END = 0, 1, 2, 3
menus = {
    "bar": [entry(POPUP, 1, 0), entry(ITEM, 2, 1), entry(SEP, 0, 0), entry(ITEM, 3, 3), entry(END, 0, 0),
            entry(POPUP, 0, 0, b"sub Text"), entry(ITEM, 4, 5, b" (Text)", 0x10),
            entry(POPUP, 5, 0), entry(ITEM, 6, 6), entry(END, 0, 0), entry(END, 0, 0)],
    "unbalanced": [entry(END, 0, 0), entry(POPUP, 1, 0), entry(ITEM, 0xFF, 9), entry(POPUP, 2, 0)],
    "captions": [entry(POPUP, 0, 0, b"\xc4\x01caption"), entry(ITEM, 0, 7, b"item\x80"), entry(END, 0, 0)],
}
for i, (name, entries) in enumerate(menus.items()):
    write("menu_template_fuzz", name, bytes([i * 3]) + b"".join(entries))


# A tiny PE32 library: one section whose raw data starts at file offset 0x400 and is mapped
# at 0x1000, holding the import table, a relocation block and the entry point.
def tiny_pe(imports=True, relocations=True, entry_point=0x1800, sections=1):
    nt = 0x80
    body = bytearray(0x1000)

    def put(rva, data):
        body[rva - 0x1000:rva - 0x1000 + len(data)] = data

    import_dir = reloc_dir = reloc_size = 0
    if imports:
        import_dir = 0x1000
        put(0x1000, struct.pack("<IIIII", 0, 0, 0, 0x1100, 0x1200))
        put(0x1100, b"kernel32.dll\0")
        put(0x1200, struct.pack("<III", 0x1300, 0x80000005, 0))
        put(0x1300, b"\0\0GetTickCount\0")
    if relocations:
        reloc_dir, reloc_size = 0x1400, 16
        put(0x1400, struct.pack("<IIHHHH", 0x1000, 16, 0x3500, 0x2504, 0x1508, 0))
        put(0x1500, struct.pack("<I", 0x10001234))
    put(0x1800, b"\xb8\x01\x00\x00\x00\xc2\x0c\x00")
    f = bytearray(0x400 + len(body))
    f[0:2] = b"MZ"
    struct.pack_into("<I", f, 60, nt)
    f[nt:nt + 4] = b"PE\0\0"
    struct.pack_into("<HH", f, nt + 4, 0x14C, sections)
    struct.pack_into("<HHH", f, nt + 20, 224, 0x2102, 0x10B)
    struct.pack_into("<I", f, nt + 40, entry_point)
    struct.pack_into("<III", f, nt + 52, 0x10000000, 0x1000, 0x200)
    struct.pack_into("<II", f, nt + 80, 0x3000, 0x400)
    struct.pack_into("<I", f, nt + 116, 16)
    struct.pack_into("<I", f, nt + 128, import_dir)
    struct.pack_into("<II", f, nt + 160, reloc_dir, reloc_size)
    for s in range(sections):
        sh = nt + 248 + 40 * s
        f[sh:sh + 5] = b".data"
        struct.pack_into("<IIII", f, sh + 8, 0x1000, 0x1000 + 0x1000 * s, 0x1000 if s == 0 else 0, 0x400)
        struct.pack_into("<I", f, sh + 36, 0xE0000060)
    f[0x400:] = body
    return bytes(f)


write("loader_fuzz", "relocated", bytes([0x00, 0x00]) + tiny_pe())
write("loader_fuzz", "preferred-base", bytes([0x03, 0x00]) + tiny_pe())
write("loader_fuzz", "no-imports", bytes([0x10, 0x01]) + tiny_pe(imports=False, entry_point=0))
write("loader_fuzz", "two-sections", bytes([0x0C, 0x00]) + tiny_pe(relocations=False, sections=2))
write("loader_fuzz", "headers-only", bytes([0x00, 0x00]) + tiny_pe()[:0x200])
