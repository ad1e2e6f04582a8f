#!/usr/bin/env python3
"""Reads pixels of a desktop screenshot for the demo's end-to-end test.

usage: shot.py SHOT.png X Y WIDTH HEIGHT [--pixel]
With --pixel, prints only the colour at (X, Y).
Prints, for the rectangle (top-left origin, as xwininfo gives it), the count of blue, red and
green bar pixels in the client, the title row's most common colour, and a digest of the client
strip (to tell two moments apart).
"""
import hashlib
import os
import sys
from collections import Counter

sys.path.insert(0, os.path.join(os.environ["TAV_SOURCE_DIR"], "tests", "e2e"))
from pngcheck import read_png  # noqa: E402


def main():
    path, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:6])
    shot = read_png(path)
    if "--pixel" in sys.argv:
        print("%02x%02x%02x" % shot.pixel(x, y))
        return
    title = Counter(shot.region(x + 30, y + 5, x + w - 30, y + 6)[0]).most_common(1)[0][0]
    client = shot.region(x + 1, y + 22, x + w - 1, y + h - 1)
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
