#!/usr/bin/env python3
"""Checks a screenshot of os2dlgdemo's box: a grey box near the centre of the screen with an
active (navy) title bar, the blue information icon at its left and navy text in it."""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    pos, idat = 8, b""
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
    assert depth == 8 and colour in (2, 6), "8-bit RGB or RGBA expected"
    bpp = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), width * bpp
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, [[(r[x * bpp] << 16) | (r[x * bpp + 1] << 8) | r[x * bpp + 2]
                            for x in range(width)] for r in rows]


def main():
    width, height, pels = read_png(sys.argv[1])
    assert (width, height) == (1024, 768), f"screen is {width} x {height}"
    grey = [(x, y) for y in range(height) for x in range(width) if pels[y][x] == 0xCCCCCC]
    assert len(grey) > 5000, "no dialog-grey box on the screen"
    xs, ys = [p[0] for p in grey], [p[1] for p in grey]
    left, right, top, bottom = min(xs), max(xs), min(ys), max(ys)
    cx, cy = (left + right) / 2, (top + bottom) / 2
    assert abs(cx - 512) < 40 and abs(cy - 384) < 40, f"box centred at {cx}, {cy}"
    box = [pels[y][left:right + 1] for y in range(top, bottom + 1)]
    count = lambda colour: sum(row.count(colour) for row in box)
    assert count(0x000080) > 500, "no active title bar or text"
    assert count(0x2E6FD8) > 100, "no information icon"
    left_half = sum(row[: (right - left) // 3].count(0x2E6FD8) for row in box)
    assert left_half == count(0x2E6FD8), "the icon is not at the box's left"
    print(f"box {right - left + 1} x {bottom - top + 1} at ({left}, {top}) from the top-left")


if __name__ == "__main__":
    main()
