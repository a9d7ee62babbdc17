#!/usr/bin/env python3
"""Writes the large files of the Wine benchmarks into a folder.

make_bench_files.py <folder> <corpus folder> [--1gb]

cp437-50mb.nfo  code page 437 block art, CR LF lines
utf16-50mb.nfo  UTF-16 LE with signature, box drawing and Latin-1 letters
utf8-50mb.nfo   the code page 437 lines as UTF-8 without signature (three bytes a block)
mix-50mb.nfo    the real documents of the corpus (those INDEX.tsv names) one after the other
cp437-1gb.nfo   with --1gb: the code page 437 lines up to 1 GB
Existing files of the right size are kept."""
import os
import sys

MB = 1024 * 1024


def write_repeated(path, unit, size):
    if os.path.exists(path) and os.path.getsize(path) == size:
        return
    block = unit * (4 * MB // len(unit) + 1)
    with open(path, "wb") as f:
        left = size
        while left > 0:
            piece = block[:left]
            f.write(piece)
            left -= len(piece)


def main():
    folder, corpus = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    art = bytes([219, 219, 178, 177, 176, 32, 201, 205, 205, 187, 32]) * 6 + b" www.example.org"
    line = art[:78] + b"\r\n"
    write_repeated(os.path.join(folder, "cp437-50mb.nfo"), line, 50 * MB // len(line) * len(line))

    text = "\u2588\u2588\u2593\u2592\u2591 \u2554\u2550\u2550\u2557 Gr\u00fc\u00dfe aus QUARTZLOOM \u2591\u2592\u2593\u2588\r\n"
    unit = text.encode("utf-16-le")
    path = os.path.join(folder, "utf16-50mb.nfo")
    size = 2 + 50 * MB // len(unit) * len(unit)
    if not (os.path.exists(path) and os.path.getsize(path) == size):
        with open(path, "wb") as f:
            f.write(b"\xff\xfe" + unit * (50 * MB // len(unit)))

    utf8 = line.decode("cp437").encode("utf-8")
    write_repeated(os.path.join(folder, "utf8-50mb.nfo"), utf8, 50 * MB // len(utf8) * len(utf8))

    with open(os.path.join(corpus, "INDEX.tsv"), encoding="utf-8") as index:
        names = [row.split("\t")[0] for row in index.read().splitlines()[1:] if row.strip()]
    documents = b"".join(open(os.path.join(corpus, name), "rb").read() for name in names)
    write_repeated(os.path.join(folder, "mix-50mb.nfo"), documents, 50 * MB)

    if "--1gb" in sys.argv:
        write_repeated(os.path.join(folder, "cp437-1gb.nfo"), line, 1024 * MB // len(line) * len(line))


main()
