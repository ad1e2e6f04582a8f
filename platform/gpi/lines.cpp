// Lines, boxes, pels and rectangle fills.
#include "gpi/ps.h"

#include "os2gpi.h"

#include <algorithm>
#include <cstdlib>

using os2::gpi::Canvas;
using os2::gpi::LookupPS;
using os2::gpi::PresentationSpace;
using os2::gpi::ResolveColour;

namespace {

// Every pel of the line from (x0, y0) to (x1, y1), both ends included.
void DrawLine(Canvas& canvas, int x0, int y0, int x1, int y1, uint32_t rgb) {
    // Horizontal and vertical lines, and a single point, go as one rectangle. Fill leaves out its
    // far edge, so the + 1 brings the end pels in.
    if (x0 == x1 || y0 == y1) {
        canvas.Fill(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1,
                    rgb);
        return;
    }
    // Bresenham's method for all slopes: dx is kept positive and dy negative, and err weighs one
    // against the other. From (0,0) to (4,2), dx = 4, dy = -2 and err starts at 2; the pels are
    // (0,0), (1,1), (2,1), (3,2), (4,2).
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        canvas.Plot(x0, y0, rgb);
        if (x0 == x1 && y0 == y1)
            return;
        // Taken once, before err changes, so both tests judge the same error. Both may pass, which
        // gives a diagonal step.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

} // namespace

BOOL GpiMove(HPS hps, const POINTL* pptlPoint) {
    PresentationSpace* ps = LookupPS(hps);
    if (!ps || !pptlPoint)
        return FALSE;
    ps->position = *pptlPoint;
    return TRUE;
}

BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptlPoint) {
    PresentationSpace* ps = LookupPS(hps);
    if (!ps || !pptlPoint)
        return FALSE;
    *pptlPoint = ps->position;
    return TRUE;
}

// The end point becomes the new current position, so successive calls draw a connected path. On an
// error nothing is drawn and the position stays.
LONG GpiLine(HPS hps, const POINTL* pptlEndPoint) {
    PresentationSpace* ps = LookupPS(hps);
    uint32_t rgb;
    if (!ps || !pptlEndPoint || !ResolveColour(*ps, ps->colour, rgb))
        return GPI_ERROR;
    {
        // The inner scope ends the canvas, and so reports the touched area, before the position
        // moves.
        Canvas canvas(*ps);
        DrawLine(canvas, ps->position.x, ps->position.y, pptlEndPoint->x, pptlEndPoint->y, rgb);
    }
    ps->position = *pptlEndPoint;
    return GPI_OK;
}

// The current position and the given point are opposite corners, in either order. Unlike GpiLine,
// this leaves the position where it was.
LONG GpiBox(HPS hps, LONG lControl, const POINTL* pptlPoint, LONG, LONG) {
    PresentationSpace* ps = LookupPS(hps);
    uint32_t rgb;
    if (!ps || !pptlPoint || !ResolveColour(*ps, ps->colour, rgb))
        return GPI_ERROR;
    if (lControl != DRO_FILL && lControl != DRO_OUTLINE && lControl != DRO_OUTLINEFILL)
        return GPI_ERROR;
    int x0 = std::min(ps->position.x, pptlPoint->x), x1 = std::max(ps->position.x, pptlPoint->x);
    int y0 = std::min(ps->position.y, pptlPoint->y), y1 = std::max(ps->position.y, pptlPoint->y);
    Canvas canvas(*ps);
    if (lControl & DRO_FILL) {
        // Line and area colour are one here, so the filled box covers its outline too.
        canvas.Fill(x0, y0, x1 + 1, y1 + 1, rgb);
        return GPI_OK;
    }
    // Four one-pel strips, each including its corners. Corners are painted twice in the same
    // opaque colour, which changes nothing, and a box with no width or height becomes a line.
    canvas.Fill(x0, y0, x1 + 1, y0 + 1, rgb);
    canvas.Fill(x0, y1, x1 + 1, y1 + 1, rgb);
    canvas.Fill(x0, y0, x0 + 1, y1 + 1, rgb);
    canvas.Fill(x1, y0, x1 + 1, y1 + 1, rgb);
    return GPI_OK;
}

LONG GpiSetPel(HPS hps, const POINTL* pptlPoint) {
    PresentationSpace* ps = LookupPS(hps);
    uint32_t rgb;
    if (!ps || !pptlPoint || !ResolveColour(*ps, ps->colour, rgb))
        return GPI_ERROR;
    Canvas canvas(*ps);
    canvas.Plot(pptlPoint->x, pptlPoint->y, rgb);
    return GPI_OK;
}

// Reading ignores the clip list, and since nothing is drawn the canvas reports no touched area.
LONG GpiQueryPel(HPS hps, const POINTL* pptlPoint) {
    PresentationSpace* ps = LookupPS(hps);
    uint32_t rgb;
    if (!ps || !pptlPoint)
        return GPI_ALTERROR;
    Canvas canvas(*ps);
    return canvas.Read(pptlPoint->x, pptlPoint->y, rgb) ? static_cast<LONG>(rgb) : GPI_ALTERROR;
}

// The extent is in window pels, which Fill scales; the clip list still limits what is erased.
BOOL GpiErase(HPS hps) {
    PresentationSpace* ps = LookupPS(hps);
    uint32_t rgb;
    if (!ps || !ResolveColour(*ps, CLR_BACKGROUND, rgb))
        return FALSE;
    Canvas canvas(*ps);
    canvas.Fill(0, 0, ps->target.width, ps->target.height, rgb);
    return TRUE;
}

// The right and top edges are exclusive. An empty rectangle paints nothing and still returns TRUE.
BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor) {
    PresentationSpace* ps = LookupPS(hps);
    uint32_t rgb;
    if (!ps || !prcl || !ResolveColour(*ps, lColor, rgb))
        return FALSE;
    Canvas canvas(*ps);
    canvas.Fill(prcl->xLeft, prcl->yBottom, prcl->xRight, prcl->yTop, rgb);
    return TRUE;
}

BOOL WinDrawBorder(HPS hps, const RECTL* prcl, LONG cx, LONG cy, LONG clrFore, LONG clrBack,
                   ULONG flCmd) {
    PresentationSpace* ps = LookupPS(hps);
    if (!ps || !prcl)
        return FALSE;
    if (flCmd & DB_AREAATTRS) {
        clrFore = ps->colour;
        clrBack = ps->backColour;
    }
    uint32_t fore, back, light = 0, dark = 0;
    if (!ResolveColour(*ps, clrFore, fore) || !ResolveColour(*ps, clrBack, back))
        return FALSE;
    ResolveColour(*ps, SYSCLR_BUTTONLIGHT, light);
    ResolveColour(*ps, SYSCLR_BUTTONDARK, dark);
    uint32_t topLeft = fore, bottomRight = fore;
    // Raised is tested first, so it wins when both flags are set.
    if (flCmd & DB_RAISED) {
        topLeft = light;
        bottomRight = dark;
    } else if (flCmd & DB_DEPRESSED) {
        topLeft = dark;
        bottomRight = light;
    }
    int x0 = prcl->xLeft, y0 = prcl->yBottom, x1 = prcl->xRight, y1 = prcl->yTop;
    // Each side gets at most half the rectangle: with a width of 10, cx = 8 becomes 5 and the two
    // sides meet without overlapping. The inner max keeps the upper bound from falling below 0 for
    // an inverted rectangle, as std::clamp requires.
    cx = std::clamp<LONG>(cx, 0, std::max(0, (x1 - x0) / 2));
    cy = std::clamp<LONG>(cy, 0, std::max(0, (y1 - y0) / 2));
    Canvas canvas(*ps);
    if (flCmd & DB_INTERIOR)
        canvas.Fill(x0 + cx, y0 + cy, x1 - cx, y1 - cy, back);
    // Top and bottom run the full width and own the corners; left and right fill only the rows
    // between them, so no pel is painted twice.
    canvas.Fill(x0, y1 - cy, x1, y1, topLeft);           // top
    canvas.Fill(x0, y0 + cy, x0 + cx, y1 - cy, topLeft); // left
    canvas.Fill(x0, y0, x1, y0 + cy, bottomRight);       // bottom
    canvas.Fill(x1 - cx, y0 + cy, x1, y1 - cy, bottomRight);
    return TRUE;
}
