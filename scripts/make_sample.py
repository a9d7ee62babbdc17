#!/usr/bin/env python3
"""Writes the built-in sample document: 42 lines of code page 437 text, each ended by
CR LF, showing one example of every style the viewer colours (811 bytes)."""
import argparse

BLOCKS = [219, 178, 177, 176]
DOUBLE_BOX = [201, 205, 203, 187, 186, 204, 206, 185, 200, 202, 188]
SINGLE_BOX = [218, 196, 194, 191, 179, 195, 197, 180, 192, 193, 217]


def box_rows(chars):
    """Seven rows of an 11-wide box of two cells, four wide and two high each."""
    tl, h, tee_down, tr, v, tee_right, cross, tee_left, bl, tee_up, br = chars
    run = [h] * 4
    top = [tl] + run + [tee_down] + run + [tr]
    body = [v] + [32] * 4 + [v] + [32] * 4 + [v]
    middle = [tee_right] + run + [cross] + run + [tee_left]
    bottom = [bl] + run + [tee_up] + run + [br]
    rows = [top, body, body, middle, body, body, bottom]
    assert all(len(r) == 11 for r in rows)
    return rows


def sample_lines():
    lines = [b"<block type>"]
    for i, code in enumerate(BLOCKS, start=1):
        lines.append(b"    <block type%d>" % i)
        lines.append(b" " * 6 + bytes([code]) * 11)
    lines.append(b"")
    lines.append(b"<line table>")
    for d, s in zip(box_rows(DOUBLE_BOX), box_rows(SINGLE_BOX)):
        lines.append(b" " * 4 + bytes(d) + b" " + bytes(s))
    lines.append(b"")
    lines += [b"<hyperlink>", b"    <email>",
              b"    mailto:viewer@quartzloom.org", b"    viewer@quartzloom.org",
              b"    <http>", b"    http://quartzloom.org", b"    www.quartzloom.org",
              b"    <file>", b"    file://somefile.zip"]
    lines.append(b"")
    lines += [b"<IRC Channel>", b"    #quartzloomusers", b"    #textmodeandansiartists"]
    lines.append(b"")
    lines += [b"<Extended o1>", b"    [find more at: www.quartzloom.org ...]"]
    lines.append(b"")
    lines += [b"<Extended o2>", b"    << Inside Extended_o2 [Here Extended_o1 TAG ...] ",
              b"       Inside Extended_o2 >>"]
    lines += [b"", b"", b""]
    assert len(lines) == 42, len(lines)
    return lines


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    data = b"".join(line + b"\r\n" for line in sample_lines())
    with open(args.out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
