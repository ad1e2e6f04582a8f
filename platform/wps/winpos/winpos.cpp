// The window-position store. One profile entry per (application, key) holds a small record of
// our own: position, size, state, then the window's presentation parameters.
//
//   "WPOS" version x y cx cy state count { id cb bytes[cb] padded to 4 }*   (ULONG/LONG each)
#include "os2.h"
#include "pm/core/hooks.h"

#include <cstring>
#include <vector>

namespace {

constexpr ULONG kMagic = 0x534F5057; // "WPOS" read as bytes
// A restore refuses every other version, so a change to the record's layout needs a new number
// here, and entries stored before it then count as missing.
constexpr ULONG kVersion = 1;
constexpr ULONG kVisible = 1;
// Limits what a restore allocates for an entry. The store itself stays far below: 32 bytes of
// header and at most five values of 8 + 256 bytes make 1352.
constexpr ULONG kMaxRecord = 64 * 1024;

// The presentation parameters the store keeps.
const ULONG kParams[] = {PP_FOREGROUNDCOLOR, PP_BACKGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX,
                         PP_BACKGROUNDCOLORINDEX, PP_FONTNAMESIZE};

void PutLong(std::vector<BYTE>& out, ULONG v) {
    BYTE b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
}

// Reads the record from front to back without owning it, so the buffer must outlive the reader and
// the pointers Bytes hands out. The position at_ stays at or below n_, which keeps n_ - at_ from
// wrapping, and a failed read moves nothing.
class Reader {
  public:
    Reader(const BYTE* p, size_t n) : p_(p), n_(n) {}
    bool Long(ULONG& v) {
        if (n_ - at_ < 4)
            return false;
        std::memcpy(&v, p_ + at_, 4);
        at_ += 4;
        return true;
    }
    bool Bytes(size_t cb, const BYTE*& out) {
        // A length of 11 takes up 12 bytes, and the padding must be there even after the last
        // value. Checking cb against n_ as well catches a huge length for which cb + 3 wraps round
        // to a small number.
        size_t padded = (cb + 3) & ~size_t{3};
        if (cb > n_ || n_ - at_ < padded)
            return false;
        out = p_ + at_;
        at_ += padded;
        return true;
    }

  private:
    const BYTE* p_;
    size_t n_;
    size_t at_ = 0;
};

} // namespace

BOOL APIENTRY WinStoreWindowPos(PCSZ pszAppName, PCSZ pszKeyName, HWND hwnd) {
    SWP swp;
    if (!pszAppName || !pszKeyName || !WinQueryWindowPos(hwnd, &swp))
        return FALSE;
    // Where the window belongs, not where the host or a small screen shows it for now.
    POINTL chosen;
    if (os2::pm::ChosenPosition(hwnd, chosen)) {
        swp.x = chosen.x;
        swp.y = chosen.y;
    }
    std::vector<BYTE> rec;
    PutLong(rec, kMagic);
    PutLong(rec, kVersion);
    PutLong(rec, static_cast<ULONG>(swp.x));
    PutLong(rec, static_cast<ULONG>(swp.y));
    PutLong(rec, static_cast<ULONG>(swp.cx));
    PutLong(rec, static_cast<ULONG>(swp.cy));
    PutLong(rec, (swp.fl & SWP_SHOW) ? kVisible : 0);
    std::vector<std::pair<ULONG, std::vector<BYTE>>> params;
    for (ULONG id : kParams) {
        BYTE buf[256];
        ULONG found = 0;
        ULONG cb = WinQueryPresParam(hwnd, id, 0, &found, sizeof buf, buf, QPF_NOINHERIT);
        if (cb > 0)
            params.emplace_back(id, std::vector<BYTE>(buf, buf + cb));
    }
    PutLong(rec, static_cast<ULONG>(params.size()));
    for (auto& [id, value] : params) {
        PutLong(rec, id);
        PutLong(rec, static_cast<ULONG>(value.size()));
        rec.insert(rec.end(), value.begin(), value.end());
        rec.resize((rec.size() + 3) & ~size_t{3}, 0);
    }
    return PrfWriteProfileData(HINI_USERPROFILE, pszAppName, pszKeyName, rec.data(),
                               static_cast<ULONG>(rec.size()));
}

BOOL APIENTRY WinRestoreWindowPos(PCSZ pszAppName, PCSZ pszKeyName, HWND hwnd) {
    if (!pszAppName || !pszKeyName || !WinIsWindow(0, hwnd))
        return FALSE;
    ULONG size = 0;
    if (!PrfQueryProfileSize(HINI_USERPROFILE, pszAppName, pszKeyName, &size) || size == 0 ||
        size > kMaxRecord)
        return FALSE;
    std::vector<BYTE> rec(size);
    if (!PrfQueryProfileData(HINI_USERPROFILE, pszAppName, pszKeyName, rec.data(), &size))
        return FALSE;
    // The entry is outside input: take nothing from it unless all of it reads.
    Reader r(rec.data(), size);
    ULONG magic, version, x, y, cx, cy, state, count;
    if (!r.Long(magic) || magic != kMagic || !r.Long(version) || version != kVersion ||
        !r.Long(x) || !r.Long(y) || !r.Long(cx) || !r.Long(cy) || !r.Long(state) ||
        !r.Long(count) || count > 64)
        return FALSE;
    std::vector<std::pair<ULONG, std::vector<BYTE>>> params;
    for (ULONG i = 0; i < count; ++i) {
        ULONG id, cb;
        const BYTE* data;
        if (!r.Long(id) || !r.Long(cb) || !r.Bytes(cb, data))
            return FALSE;
        params.emplace_back(id, std::vector<BYTE>(data, data + cb));
    }
    // The window belongs at the saved place, and is shown as near as the screen allows; the
    // entry itself stays as it is until the user moves the window.
    WinSetWindowPos(hwnd, 0, 0, 0, static_cast<LONG>(cx), static_cast<LONG>(cy), SWP_SIZE);
    if (!os2::pm::PlaceTopLevel(hwnd, POINTL{static_cast<LONG>(x), static_cast<LONG>(y)}))
        WinSetWindowPos(hwnd, 0, static_cast<LONG>(x), static_cast<LONG>(y), 0, 0, SWP_MOVE);
    for (auto& [id, value] : params)
        WinSetPresParam(hwnd, id, static_cast<ULONG>(value.size()), value.data());
    return TRUE;
}
