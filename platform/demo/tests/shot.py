#!/usr/bin/env python3
"""Reads pixels of a desktop screenshot for the demo's end-to-end test.

usage: shot.py SHOT.png X Y WIDTH HEIGHT [--pixel]
With --pixel, prints only the colour at (X, Y).
Prints, for the rectangle (top-left origin, as xwininfo gives it), the count of blue, red and
green bar pixels in the client, the title row's most common colour, and a digest of the client
strip (to tell two moments apart).
"""
import hashlib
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
    width = height = channels = 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("only 8-bit RGB or RGBA, not interlaced")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = prev[i], prev[i - channels] if i >= channels else 0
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
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        prev = line
    return rows


def main():
    path, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:6])
    rows = read_png(path)
    if "--pixel" in sys.argv:
        print("%02x%02x%02x" % rows[y][x])
        return
    title = Counter(rows[y + 5][x + 30:x + w - 30]).most_common(1)[0][0]
    client = [row[x + 1:x + w - 1] for row in rows[y + 22:y + h - 1]]
    bars = Counter()
    for row in client:
        for r, g, b in row:
            if b > 150 and r < 100 and g < 100:
                bars["blue"] += 1
            elif r > 150 and g < 100 and b < 100:
                bars["red"] += 1
            elif g > 150 and r < 100 and b < 100:
                bars["green"] += 1
    digest = hashlib.sha1(repr(client).encode()).hexdigest()[:12]
    print(bars["blue"], bars["red"], bars["green"], "%02x%02x%02x" % title, digest)


main()
