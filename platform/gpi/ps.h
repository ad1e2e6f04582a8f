// Inside GPI: the presentation-space record behind an HPS, and the canvas through which every
// primitive draws. A canvas maps window coordinates to the store, clips to the target's
// rectangles and, when it goes out of scope, tells the window manager what it touched.
// On a store of scale N every window pel is an N x N block of device pels: fills, lines and
// bitmaps draw whole blocks, while text draws each device pel of its own.
#pragma once

#include "gpi/ps_target.h"

#include <array>
#include <cstdint>

namespace os2::gpi {

struct PresentationSpace {
    PsTarget target;
    LONG colour = 0, backColour = 0, backMix = 0; // set by ResetAttributes
    POINTL position{0, 0};
    bool rgbMode = false;             // colour values are RGB, not indices
    std::array<uint32_t, 16> table{}; // the logical colour table
    std::array<bool, 16> redefined{}; // entries the program loaded itself
};

// Null for a handle that is not a live space.
PresentationSpace* LookupPS(HPS hps);
void ResetAttributes(PresentationSpace& ps);

// RGB of a colour value in this space; false when the value means no colour here.
bool ResolveColour(const PresentationSpace& ps, LONG colour, uint32_t& rgb);

class Canvas {
  public:
    // `limit` (window coordinates, inclusive-exclusive) narrows the clip further.
    explicit Canvas(PresentationSpace& ps, const RECTL* limit = nullptr);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Window coordinates; the rectangle is inclusive-exclusive.
    void Fill(int x0, int y0, int x1, int y1, uint32_t rgb);
    void Plot(int x, int y, uint32_t rgb);
    void Blend(int x, int y, uint32_t rgb, unsigned alpha); // alpha 0..255
    bool Read(int x, int y, uint32_t& rgb) const;           // unclipped, within the window
    bool Empty() const { return clips_.empty(); }

    // From here on the canvas reports only the pels whose value its drawing changed, not all
    // it drew over: an area drawn again whole, as text over its erased rectangle, then shows
    // only what is new in it (the digits of a figure that changed).
    void ReportChangesOnly();

    // Device pels: scale times window coordinates, from the window's bottom-left.
    int Scale() const { return ps_.target.scale; }
    void BlendDevice(int x, int y, uint32_t rgb, unsigned alpha);

  private:
    void FillDevice(int x0, int y0, int x1, int y1, uint32_t rgb);
    void Touch(size_t clip, int x0, int y0, int x1, int y1);

    PresentationSpace& ps_;
    ClipRects clips_; // store coordinates
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool used = false;
    };
    SmallVector<Box, 8> touched_; // one for each clip
    bool changesOnly_ = false;    // the clips' pels as they were are in the thread's snapshot
};

} // namespace os2::gpi
