#!/usr/bin/env python3
"""Reads back the samples a chart plots from the heights of its bars on the screen.

usage: barvalues.py SHOT.png X Y WIDTH HEIGHT SCALE
X, Y, WIDTH, HEIGHT: the chart frame on the screen (as for bars.py); SCALE: the chart's
"Window Scale". Prints the 120 samples of the strip, oldest first. In a strip of R rows a
sample v is a bar of int(v * (R - 1) / SCALE) + 1 rows from the bottom, and a height of 1 is
not drawn; with a scale of at most R - 1 every whole v has a height of its own.
"""
import os
import sys
from collections import Counter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bars import read_png, strip  # noqa: E402


def main():
    path, x, y, w, h, scale = sys.argv[1], *map(int, sys.argv[2:7])
    pixels = read_png(path).region(*strip(x, y, w, h))
    rows = len(pixels)
    if not 1 <= scale <= rows - 1:
        sys.exit(f"a scale of {scale} cannot be read back from {rows} rows")
    sample_of = {int(v * (rows - 1) / scale + 1.0): v for v in range(scale + 1)}
    sample_of[0] = sample_of.pop(1)  # nothing drawn
    background = Counter(p for row in pixels for p in row).most_common(1)[0][0]
    values = []
    for column in range(len(pixels[0])):
        height = 0
        while height < rows and pixels[rows - 1 - height][column] != background:
            height += 1
        if height not in sample_of:
            sys.exit(f"column {column}: a bar {height} rows high is no sample at scale {scale}")
        values.append(sample_of[height])
    print(" ".join(map(str, values)))


if __name__ == "__main__":
    main()
