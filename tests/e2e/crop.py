#!/usr/bin/env python3
"""Saves part of a screenshot: crop.py SHOT.png PART.png LEFT TOP RIGHT BOTTOM
(top-left origin; right and bottom excluded)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngcheck import read_png, write_png  # noqa: E402

if __name__ == "__main__":
    shot, part = sys.argv[1], sys.argv[2]
    left, top, right, bottom = map(int, sys.argv[3:7])
    write_png(part, read_png(shot).region(left, top, right, bottom))
