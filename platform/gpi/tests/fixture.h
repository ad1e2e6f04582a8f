// A memory store with one window drawn through a presentation space, as the window manager sets
// it up: the window's origin inside the store, its clip rectangles and the touched callback.
#pragma once

#include "gpi/ps_target.h"
#include "os2gpi.h"

#include <set>
#include <utility>
#include <vector>

constexpr uint32_t kPaper = 0xFFFFFF; // the window background in these tests

class PsFixture {
  public:
    // A window of `width` x `height` at (originX, originY) in a store `margin` pels larger on
    // every side, clipped to the window unless told otherwise; a store of `scale` holds that
    // many device pels each way per pel.
    PsFixture(int width, int height, int margin = 0, int scale = 1);
    ~PsFixture();

    void Reclip(const std::vector<os2::display::Rect>& storeRects);
    // Window coordinates (the bottom-left device pel of the pel's block); pels outside the
    // window read as 0xFF000000.
    uint32_t Pel(int x, int y) const;
    // Device pels of the window, from its bottom-left.
    uint32_t DevicePel(int x, int y) const;
    // Window pels that are not the background colour.
    std::set<std::pair<int, int>> Inked() const;
    // Bounding box (inclusive-exclusive) of the inked pels; all zero when none.
    RECTL InkBox() const;

    os2::display::Surface store;
    os2::gpi::PsTarget target;
    HPS hps = 0;
    static std::vector<os2::display::Rect> touched;
};
