#!/usr/bin/env python3
"""Looks for bars in one chart window of a desktop screenshot.

usage: bars.py SHOT.png X Y WIDTH HEIGHT
X, Y, WIDTH, HEIGHT: the chart frame on the screen (top-left origin, as xwininfo gives it).
Prints the chart strip's background and bar pixel counts. Exit 0 when the strip shows bars,
1 when it shows none, 2 when it still shows the red "LOST" of a chart without data.
"""
import os
import sys
from collections import Counter

sys.path.insert(0, os.path.join(os.environ["TAV_SOURCE_DIR"], "tests", "e2e"))
from pngcheck import read_png  # noqa: E402


def strip(x, y, w, h):
    """The chart strip of a frame on the screen as (left, top, right, bottom), right and bottom
    excluded: the 120 columns left of the empty column and the one-pixel border at the right,
    the rows above the empty bottom row and the bottom border, 41 rows high."""
    return max(x + w - 122, x), max(y + h - 43, y), x + w - 2, y + h - 2


def main():
    path, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:6])
    pixels = read_png(path).region(*strip(x, y, w, h))
    counts = Counter(p for row in pixels for p in row)
    background = counts.most_common(1)[0][0]
    bars = sum(n for colour, n in counts.items() if colour != background)
    # The word is drawn smoothed: its pels lie between red and the background.
    red = sum(n for (r, g, b), n in counts.items() if r >= 0xC0 and g == b and g < r)
    print(f"background {background} bar pixels {bars} red {red}")
    if red > 0 and bars <= red:
        return 2
    return 0 if bars >= 20 else 1


if __name__ == "__main__":
    sys.exit(main())
