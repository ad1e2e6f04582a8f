#!/usr/bin/env python3
"""Checks in a screenshot that a dialog or box of the layer shows its controls whole: each lies
below the title bar and inside the border, and the top line of text is drawn with a row of the
dialog's own background between it and the title bar.

    clearoftitle.py SHOT DIALOG_LOG TITLE X Y WIDTH HEIGHT

SHOT is a screenshot, DIALOG_LOG the log of shown dialogs (OS2_DIALOG_LOG), TITLE the title of
the dialog to look at (its last record counts) and X Y WIDTH HEIGHT its place on the screen,
top-left origin, as `geometry` prints it.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngcheck import read_png  # noqa: E402

BORDER = 3  # a dialog border


def controls_of(log, title):
    """The controls of the last dialog shown with that title: (label, x, y, width, height)."""
    handle, controls = None, {}
    with open(log, encoding="utf-8", errors="replace") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "dialog" and fields[3] == title:
                handle = fields[1]
                controls[handle] = []
            elif fields[0] == "control" and fields[1] in controls:
                label = fields[4]
                x, y, w, h = (int(v) for v in fields[5:9])
                controls[fields[1]].append((label, x, y, w, h))
    if handle is None:
        sys.exit(f"FAIL: no dialog '{title}' in the log")
    return controls[handle]


def title_bottom(shot, x, y, width):
    """The first row below the title bar: past its colour at the bar's right end and the dark
    line of its lower edge (an inactive bar has the dialog's own grey)."""
    column = x + width - BORDER - 4
    colour = shot.pixel(column, y + BORDER + 2)
    row = y + BORDER + 2
    while row < shot.height and shot.pixel(column, row) == colour:
        row += 1
    return row + 1


def main():
    shot_file, log, title = sys.argv[1:4]
    x, y, width, height = (int(v) for v in sys.argv[4:8])
    shot = read_png(shot_file)
    below_title = title_bottom(shot, x, y, width)
    faults = []
    placed = []
    for label, cx, cy, cw, ch in controls_of(log, title):
        if cw <= 0 or ch <= 0:
            continue
        placed.append((label, cx, cy, cw, ch))
        if cy < below_title:
            faults.append(f"'{label}' starts at row {cy}, under the title bar (to row {below_title})")
        if cx < x + BORDER or cx + cw > x + width - BORDER or cy + ch > y + height - BORDER:
            faults.append(f"'{label}' at {cx},{cy} {cw}x{ch} reaches into the border")
    # The top line of text: its ink starts below a row of the dialog's own background.
    background = shot.pixel(x + BORDER + 1, below_title + 1)
    labelled = [c for c in placed if c[0]]
    if labelled:
        label, cx, cy, cw, ch = min(labelled, key=lambda c: c[2])
        left, right = max(cx, x + BORDER), min(cx + cw, x + width - BORDER)
        rows = shot.region(left, below_title, right, cy + ch)
        inked = [i for i, row in enumerate(rows) if any(p != background for p in row)]
        if not inked:
            faults.append(f"the top line '{label}' shows nothing")
        elif inked[0] == 0:
            faults.append(f"the top line '{label}' runs up to the title bar: its top is cut")
        else:
            print(f"'{title}': top line '{label[:40]}' drawn from row {below_title + inked[0]}, "
                  f"title bar ends at row {below_title - 1}")
    if faults:
        sys.exit("FAIL: " + "; ".join(faults))


if __name__ == "__main__":
    main()
