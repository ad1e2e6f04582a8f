// Region handles: canonical rectangle lists in window coordinates, shared by GPI calls and the
// window manager's update regions.
#include "gpi/handle_table.h"
#include "gpi/ps.h"
#include "gpi/region_math.h"

#include "os2gpi.h"

#include <algorithm>

namespace os2::gpi {

namespace {

HandleTable<Rects>& Regions() {
    static HandleTable<Rects> table(HandleKind::Region);
    return table;
}

// Copies the list out while the table holds the entry, so callers work on their own copy and a
// later change to the region does not reach it.
bool Read(HRGN hrgn, Rects& rects) {
    return Regions().With(hrgn, [&](const Rects& r) { rects = r; });
}

bool Write(HRGN hrgn, const Rects& rects) {
    return Regions().With(hrgn, [&](Rects& r) { r = rects; });
}

// Regions belong to no one space, so a null space is accepted; a stale one is not.
bool SpaceOk(HPS hps) {
    return hps == NULLHANDLE || LookupPS(hps) != nullptr;
}

} // namespace

HRGN MakeRegion(std::span<const RECTL> rects) {
    // Overlapping or touching input merges here: {0,0,10,10} and {5,0,20,10} are stored as the one
    // rectangle {0,0,20,10}.
    Rects canonical = Normalise(rects);
    return Regions().Add([&](Rects& r) { r = canonical; });
}

Rects RegionRects(HRGN hrgn) {
    Rects rects;
    // The result is ignored, so a handle that cannot be read gives an empty list, just as an empty
    // region does.
    Read(hrgn, rects);
    return rects;
}

void SetRegionRects(HRGN hrgn, std::span<const RECTL> rects) {
    Write(hrgn, Normalise(rects));
}

} // namespace os2::gpi

namespace gpi = os2::gpi;

HRGN GpiCreateRegion(HPS hps, LONG lCount, const RECTL* arclRectangles) {
    // The sign is tested before the cast to size_t below. A count of zero needs no array and makes
    // an empty region.
    if (!gpi::SpaceOk(hps) || lCount < 0 || (lCount > 0 && !arclRectangles))
        return NULLHANDLE;
    return gpi::MakeRegion({arclRectangles, static_cast<size_t>(lCount)});
}

BOOL GpiDestroyRegion(HPS hps, HRGN hrgn) {
    if (!gpi::SpaceOk(hps))
        return FALSE;
    return gpi::Regions().Remove(hrgn) ? TRUE : FALSE;
}

LONG GpiCombineRegion(HPS hps, HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2, LONG lMode) {
    gpi::Rects a, b, dest;
    // The destination's old rectangles are never used; reading them proves the handle before any
    // work. Since the sources are copied out, the destination may also be one of them.
    if (!gpi::SpaceOk(hps) || !gpi::Read(hrgnDest, dest) || !gpi::Read(hrgnSrc1, a))
        return RGN_ERROR;
    // A copy takes only the first source, so the second handle is not looked at.
    if (lMode != CRGN_COPY && !gpi::Read(hrgnSrc2, b))
        return RGN_ERROR;
    gpi::Rects result;
    switch (lMode) {
    case CRGN_COPY:
        result = a;
        break;
    case CRGN_OR:
        result = gpi::Combine(a, b, gpi::RegionOp::Or);
        break;
    case CRGN_AND:
        result = gpi::Combine(a, b, gpi::RegionOp::And);
        break;
    case CRGN_XOR:
        result = gpi::Combine(a, b, gpi::RegionOp::Xor);
        break;
    case CRGN_DIFF:
        // Order matters: the first source less the second. {0,0,10,10} less {4,0,6,10} leaves
        // {0,0,4,10} and {6,0,10,10}, which is RGN_COMPLEX.
        result = gpi::Combine(a, b, gpi::RegionOp::Diff);
        break;
    default:
        // Leaves before the write, so an unknown mode keeps the destination as it was.
        return RGN_ERROR;
    }
    LONG complexity = gpi::Complexity(result);
    gpi::Write(hrgnDest, result);
    return complexity;
}

LONG GpiQueryRegionBox(HPS hps, HRGN hrgn, PRECTL prclBound) {
    gpi::Rects rects;
    if (!gpi::SpaceOk(hps) || !prclBound || !gpi::Read(hrgn, rects))
        return RGN_ERROR;
    *prclBound = gpi::Bounds(rects);
    return gpi::Complexity(rects);
}

LONG GpiPtInRegion(HPS hps, HRGN hrgn, const POINTL* pptlPoint) {
    gpi::Rects rects;
    if (!gpi::SpaceOk(hps) || !pptlPoint || !gpi::Read(hrgn, rects))
        return PRGN_ERROR;
    // Right and top edges lie outside: {0,0,10,10} holds (0,0) but not (10,5).
    return gpi::Contains(rects, pptlPoint->x, pptlPoint->y) ? PRGN_INSIDE : PRGN_OUTSIDE;
}

BOOL GpiQueryRegionRects(HPS hps, HRGN hrgn, const RECTL* prclBound, PRGNRECT prgnrcControl,
                         PRECTL arclRect) {
    gpi::Rects rects;
    // ircStart counts from 1; refusing less keeps the unsigned subtraction below from wrapping.
    if (!gpi::SpaceOk(hps) || !prgnrcControl || !gpi::Read(hrgn, rects) ||
        prgnrcControl->ircStart < 1)
        return FALSE;
    if (prclBound)
        rects = gpi::Combine(rects, {prclBound, 1}, gpi::RegionOp::And);
    // The canonical order is bottom to top, left to right; other orders are sorts of it.
    auto order = [dir = prgnrcControl->ulDirection](const RECTL& a, const RECTL& b) {
        bool topDown = dir == RECTDIR_LFRT_TOPBOT || dir == RECTDIR_RTLF_TOPBOT;
        bool rightLeft = dir == RECTDIR_RTLF_TOPBOT || dir == RECTDIR_RTLF_BOTTOP;
        if (a.yBottom != b.yBottom)
            return topDown ? a.yBottom > b.yBottom : a.yBottom < b.yBottom;
        return rightLeft ? a.xLeft > b.xLeft : a.xLeft < b.xLeft;
    };
    std::stable_sort(rects.begin(), rects.end(), order);
    // Without an array this is a size query: the full count, whatever ircStart and crc say.
    if (!arclRect) {
        prgnrcControl->crcReturned = static_cast<ULONG>(rects.size());
        return TRUE;
    }
    ULONG first = prgnrcControl->ircStart - 1, count = 0;
    // With 5 rectangles, ircStart 4 and crc 10, indices 3 and 4 are copied and crcReturned is 2. A
    // start past the end returns 0 and still succeeds.
    for (ULONG i = first; i < rects.size() && count < prgnrcControl->crc; ++i)
        arclRect[count++] = rects[i];
    prgnrcControl->crcReturned = count;
    return TRUE;
}
