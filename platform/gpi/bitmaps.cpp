// Bitmaps: images kept as 0xAARRGGBB pels, bottom row first, drawn into a presentation space
// with alpha blending. Palettised and 24-bit images become opaque pels when they are created.
#include "gpi/ps.h"

#include "os2gpi.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

struct Bitmap {
    int cx = 0, cy = 0;
    std::vector<uint32_t> argb;
};

struct BitmapTable {
    std::mutex lock;
    std::unordered_map<HBITMAP, std::shared_ptr<const Bitmap>> bitmaps;
    HBITMAP next = 0x30000;
};

BitmapTable& Bitmaps() {
    static BitmapTable table;
    return table;
}

std::shared_ptr<const Bitmap> Find(HBITMAP hbm) {
    BitmapTable& t = Bitmaps();
    std::lock_guard guard(t.lock);
    auto it = t.bitmaps.find(hbm);
    return it == t.bitmaps.end() ? nullptr : it->second;
}

bool Decode(const BITMAPINFOHEADER2& h, const BYTE* bits, const BITMAPINFO2* info, Bitmap& out) {
    const int depth = h.cBitCount;
    const size_t stride = (static_cast<size_t>(h.cx) * depth + 31) / 32 * 4;
    for (int y = 0; y < out.cy; ++y) {
        const BYTE* row = bits + stride * y;
        for (int x = 0; x < out.cx; ++x) {
            uint32_t pel;
            if (depth == 32) {
                const BYTE* p = row + 4 * x; // little-endian ULONG 0xAARRGGBB
                pel = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
            } else if (depth == 24) {
                const BYTE* p = row + 3 * x;
                pel = 0xFF000000u | p[2] << 16 | p[1] << 8 | p[0];
            } else {
                unsigned index = depth == 8   ? row[x]
                                 : depth == 4 ? (row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F
                                              : (row[x / 8] >> (7 - x % 8)) & 1;
                if (!info)
                    return false;
                const RGB2& c = info->argbColor[index];
                pel = 0xFF000000u | c.bRed << 16 | c.bGreen << 8 | c.bBlue;
            }
            out.argb[static_cast<size_t>(y) * out.cx + x] = pel;
        }
    }
    return true;
}

} // namespace

HBITMAP GpiCreateBitmap(HPS, const BITMAPINFOHEADER2* pbmpNew, ULONG flOptions,
                        const BYTE* pbInitData, const BITMAPINFO2* pbmiInfoTable) {
    if (!pbmpNew || pbmpNew->cx == 0 || pbmpNew->cy == 0 || pbmpNew->cx > 16384 ||
        pbmpNew->cy > 16384)
        return NULLHANDLE;
    const USHORT depth = pbmpNew->cBitCount;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32)
        return NULLHANDLE;
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->cx = static_cast<int>(pbmpNew->cx);
    bitmap->cy = static_cast<int>(pbmpNew->cy);
    bitmap->argb.assign(static_cast<size_t>(bitmap->cx) * bitmap->cy, 0);
    if (flOptions & CBM_INIT) {
        if (!pbInitData || !Decode(*pbmpNew, pbInitData, pbmiInfoTable, *bitmap))
            return NULLHANDLE;
    }
    BitmapTable& t = Bitmaps();
    std::lock_guard guard(t.lock);
    HBITMAP hbm = t.next++;
    t.bitmaps[hbm] = std::move(bitmap);
    return hbm;
}

BOOL GpiDeleteBitmap(HBITMAP hbm) {
    BitmapTable& t = Bitmaps();
    std::lock_guard guard(t.lock);
    return t.bitmaps.erase(hbm) ? TRUE : FALSE;
}

BOOL GpiQueryBitmapInfoHeader(HBITMAP hbm, PBITMAPINFOHEADER2 pbmpData) {
    auto bitmap = Find(hbm);
    if (!bitmap || !pbmpData)
        return FALSE;
    pbmpData->cbFix = sizeof(BITMAPINFOHEADER2);
    pbmpData->cx = static_cast<ULONG>(bitmap->cx);
    pbmpData->cy = static_cast<ULONG>(bitmap->cy);
    pbmpData->cPlanes = 1;
    pbmpData->cBitCount = 32;
    return TRUE;
}

BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, const RECTL* prclSrc, const POINTL* pptlDst, LONG, LONG,
                   ULONG fl) {
    os2::gpi::PresentationSpace* ps = os2::gpi::LookupPS(hpsDst);
    auto bitmap = Find(hbm);
    if (!ps || !bitmap || !pptlDst)
        return FALSE;
    RECTL src{0, 0, bitmap->cx, bitmap->cy};
    if (prclSrc) {
        src.xLeft = std::clamp<LONG>(prclSrc->xLeft, 0, bitmap->cx);
        src.yBottom = std::clamp<LONG>(prclSrc->yBottom, 0, bitmap->cy);
        src.xRight = std::clamp<LONG>(prclSrc->xRight, src.xLeft, bitmap->cx);
        src.yTop = std::clamp<LONG>(prclSrc->yTop, src.yBottom, bitmap->cy);
    }
    const LONG sw = src.xRight - src.xLeft, sh = src.yTop - src.yBottom;
    RECTL dst{pptlDst->x, pptlDst->y, pptlDst->x + sw, pptlDst->y + sh};
    if (fl & DBM_STRETCH)
        dst = *reinterpret_cast<const RECTL*>(pptlDst); // the point is a rectangle here
    const LONG dw = dst.xRight - dst.xLeft, dh = dst.yTop - dst.yBottom;
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return TRUE;
    os2::gpi::Canvas canvas(*ps);
    for (LONG y = 0; y < dh; ++y) {
        LONG sy = src.yBottom + y * sh / dh;
        for (LONG x = 0; x < dw; ++x) {
            LONG dx = dst.xLeft + x, dy = dst.yBottom + y;
            if ((fl & DBM_HALFTONE) && ((dx + dy) & 1))
                continue;
            uint32_t pel =
                bitmap->argb[static_cast<size_t>(sy) * bitmap->cx + src.xLeft + x * sw / dw];
            canvas.Blend(dx, dy, pel & 0xFFFFFF, pel >> 24);
        }
    }
    return TRUE;
}
