#!/usr/bin/env python3
"""Checks one chart window of a desktop screenshot taken at display scale 2.

usage: scaled.py SHOT.png X Y WIDTH HEIGHT [strip|readouts]
X, Y, WIDTH, HEIGHT: the chart frame on the screen in device pels (top-left origin, as
xwininfo gives it). Checks that the frame is twice the chart's logical 162 x 64, then (both
unless one is named) its strip: every column is a pair of equal device columns whose bar
rises from the strip's floor by whole logical pels, and the newest bar shows; its read-outs:
their text is rendered at the device's resolution (a pel-doubled picture consists of uniform
2 x 2 blocks only and has no grey level that its blocks' first pels lack; a chart whose strip
background reaches under its read-outs is no fit for this check). Prints what it measured;
exit 1 on a failure.
"""
import os
import sys
from collections import Counter

sys.path.insert(0, os.path.join(os.environ["TAV_SOURCE_DIR"], "tests", "e2e"))
from pngcheck import read_png  # noqa: E402

LOGICAL_WIDTH, LOGICAL_HEIGHT = 162, 64
N = 2


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


def main():
    path, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:6])
    parts = sys.argv[6:] or ["strip", "readouts"]
    shot = read_png(path)
    if (w, h) != (N * LOGICAL_WIDTH, N * LOGICAL_HEIGHT):
        fail(f"frame is {w} x {h}, not {N} x {LOGICAL_WIDTH} x {LOGICAL_HEIGHT}")

    def pel(fx, fy):  # frame-relative device pel, top-left origin
        return shot.pixel(x + fx, y + fy)

    if "strip" in parts:
        check_strip(pel, h)
    if "readouts" in parts:
        check_readouts(pel, h)


def check_strip(pel, h):
    # The strip, in logical frame pels from the left: columns cw-122 ... cw-3 (cw-2 stays
    # empty, cw-1 is the border); rows from the bottom: 2 ... 42 (0 border, 1 empty).
    cw = LOGICAL_WIDTH
    columns = {}
    for col in range(cw - 122, cw - 2):
        left = [pel(N * col, h - 1 - r) for r in range(N * 2, N * 43)]
        right = [pel(N * col + 1, h - 1 - r) for r in range(N * 2, N * 43)]
        if left != right:
            fail(f"logical column {col}: its two device columns differ")
        columns[col] = left
    background, _ = Counter(p for c in columns.values() for p in c).most_common(1)[0]
    for col, pels in columns.items():
        bar = 0
        while bar < len(pels) and pels[bar] != background:
            bar += 1
        if bar % N:
            fail(f"logical column {col}: bar of {bar} device pels, not whole logical pels")
        if col == cw - 3:
            newest = bar
    if newest == 0:
        fail("the newest bar is empty")
    print(f"strip: equal device column pairs; newest bar {newest} device pels high")


def check_readouts(pel, h):
    # The read-outs: left of the strip, below the title row.
    cw = LOGICAL_WIDTH
    left, right = N * 1, N * (cw - 123)
    top, bottom = N * 21, h - N * 1
    inked = split = 0
    levels, sampled = set(), set()
    paper = pel(left, bottom - 1)
    for by in range(top, bottom, N):
        for bx in range(left, right, N):
            block = [pel(bx + dx, by + dy) for dy in range(N) for dx in range(N)]
            counts = Counter(block)
            if all(p == paper for p in block):
                continue
            inked += 1
            split += len(counts) > 1
            levels.update(block)
            sampled.add(block[0])
    print(f"read-outs: {inked} inked blocks, {split} of them not uniform; "
          f"{len(levels)} grey levels, {len(sampled)} in a pel-doubled copy")
    if inked == 0:
        fail("the read-outs show no text")
    if split * 4 < inked:
        fail("read-out text looks pel-doubled: most of its 2 x 2 blocks are uniform")
    if len(levels) <= len(sampled):
        fail("read-out text has no more grey levels than a pel-doubled copy would")


if __name__ == "__main__":
    main()
