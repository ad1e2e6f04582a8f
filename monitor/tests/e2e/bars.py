#!/usr/bin/env python3
"""Looks for bars in one chart window of a desktop screenshot.

usage: bars.py SHOT.png X Y WIDTH HEIGHT
X, Y, WIDTH, HEIGHT: the chart frame on the screen (top-left origin, as xwininfo gives it).
Prints the chart strip's background and bar pixel counts. Exit 0 when the strip shows bars,
1 when it shows none, 2 when it still shows the red "LOST" of a chart without data.
"""
import struct
import sys
import zlib
from collections import Counter


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat = 8, b""
    width = height = colour_type = 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour_type not in (2, 6) or interlace:
                raise ValueError("only 8-bit RGB or RGBA, not interlaced")
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    channels = 3 if colour_type == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def main():
    path, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:6])
    width, height, channels, rows = read_png(path)

    def pixel(px, py):
        row = rows[py]
        return tuple(row[px * channels:px * channels + 3])

    # The strip: the 120 columns left of the empty column and the one-pixel border at the
    # right, the rows above the empty bottom row and the bottom border, 41 rows high.
    left, right = max(x + w - 122, x), x + w - 2
    bottom, top = y + h - 2, max(y + h - 43, y)
    area = [pixel(px, py) for py in range(top, bottom) for px in range(left, right)
            if 0 <= px < width and 0 <= py < height]
    counts = Counter(area)
    background, _ = counts.most_common(1)[0]
    bars = sum(n for colour, n in counts.items() if colour != background)
    red = counts.get((255, 0, 0), 0)
    print(f"background {background} bar pixels {bars} red {red}")
    if red > 0 and bars <= red:
        return 2
    return 0 if bars >= 20 else 1


if __name__ == "__main__":
    sys.exit(main())
