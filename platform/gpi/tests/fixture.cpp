/*
 * Puts a presentation space over an in-memory surface and reads the surface back, so that tests
 * can check which pels were drawn. The constructor fills the store with `kPaper` and describes a
 * window inside it to CreatePS; Inked and InkBox then treat every window pel that is no longer
 * `kPaper` as drawn. The `touched` list is shared by all fixtures and emptied by each constructor,
 * so it has to be examined before another fixture is built.
 */
#include "fixture.h"

#include <algorithm>

std::vector<os2::display::Rect> PsFixture::touched;

PsFixture::PsFixture(int width, int height, int margin, int scale) {
    store.Resize((width + 2 * margin) * scale, (height + 2 * margin) * scale, kPaper);
    target.store = &store;
    target.scale = scale;
    target.originX = margin * scale;
    target.originY = margin * scale;
    target.width = width;
    target.height = height;
    // Given as a corner and a size, so the margin around the window is outside the clip.
    target.clip = {{margin * scale, margin * scale, width * scale, height * scale}};
    target.windowBackground = kPaper;
    // The callback is a plain function pointer and cannot capture `this`, which is why `touched`
    // is static.
    target.touched = [](HWND, const os2::display::Rect& r) { touched.push_back(r); };
    touched.clear();
    hps = os2::gpi::CreatePS(target);
}

PsFixture::~PsFixture() {
    os2::gpi::DestroyPS(hps);
}

void PsFixture::Reclip(const std::vector<os2::display::Rect>& storeRects) {
    os2::gpi::SetPSClip(hps, storeRects);
}

uint32_t PsFixture::Pel(int x, int y) const {
    if (x < 0 || y < 0 || x >= target.width || y >= target.height)
        return 0xFF000000;
    // Samples one device pel, the bottom-left of the `scale` x `scale` block; DevicePel reaches
    // the others.
    return DevicePel(x * target.scale, y * target.scale);
}

uint32_t PsFixture::DevicePel(int x, int y) const {
    if (x < 0 || y < 0 || x >= target.width * target.scale || y >= target.height * target.scale)
        return 0xFF000000;
    return store.At(x + target.originX, y + target.originY);
}

std::set<std::pair<int, int>> PsFixture::Inked() const {
    std::set<std::pair<int, int>> inked;
    for (int y = 0; y < target.height; ++y)
        for (int x = 0; x < target.width; ++x)
            if (Pel(x, y) != kPaper)
                inked.insert({x, y});
    return inked;
}

RECTL PsFixture::InkBox() const {
    auto inked = Inked();
    if (inked.empty())
        return {0, 0, 0, 0};
    RECTL box{inked.begin()->first, inked.begin()->second, inked.begin()->first,
              inked.begin()->second};
    for (auto [x, y] : inked) {
        box.xLeft = std::min<LONG>(box.xLeft, x);
        box.yBottom = std::min<LONG>(box.yBottom, y);
        box.xRight = std::max<LONG>(box.xRight, x);
        box.yTop = std::max<LONG>(box.yTop, y);
    }
    // The loop found the last inked pels, while a RECTL excludes its right and top: a lone pel at
    // 4,5 gives 4,5..5,6.
    ++box.xRight;
    ++box.yTop;
    return box;
}
