#!/usr/bin/env python3
"""Checks a screenshot of os2dlgdemo's box: a grey box near the centre of the screen with an
active (navy) title bar, the blue information icon at its left and navy text in it."""
import os
import sys

sys.path.insert(0, os.path.join(os.environ["TAV_SOURCE_DIR"], "tests", "e2e"))
from pngcheck import read_png  # noqa: E402

DIALOG_GREY = (0xCC, 0xCC, 0xCC)
NAVY = (0x00, 0x00, 0x80)
ICON_BLUE = (0x2E, 0x6F, 0xD8)


def main():
    shot = read_png(sys.argv[1])
    width, height = shot.width, shot.height
    assert (width, height) == (1024, 768), f"screen is {width} x {height}"
    grey = [(x, y) for y, row in enumerate(shot.rows) for x, p in enumerate(row)
            if p == DIALOG_GREY]
    assert len(grey) > 5000, "no dialog-grey box on the screen"
    xs, ys = [p[0] for p in grey], [p[1] for p in grey]
    left, right, top, bottom = min(xs), max(xs), min(ys), max(ys)
    cx, cy = (left + right) / 2, (top + bottom) / 2
    assert abs(cx - 512) < 40 and abs(cy - 384) < 40, f"box centred at {cx}, {cy}"
    box = shot.region(left, top, right + 1, bottom + 1)
    count = lambda colour: sum(row.count(colour) for row in box)
    assert count(NAVY) > 500, "no active title bar or text"
    assert count(ICON_BLUE) > 100, "no information icon"
    left_half = sum(row[: (right - left) // 3].count(ICON_BLUE) for row in box)
    assert left_half == count(ICON_BLUE), "the icon is not at the box's left"
    print(f"box {right - left + 1} x {bottom - top + 1} at ({left}, {top}) from the top-left")


if __name__ == "__main__":
    main()
