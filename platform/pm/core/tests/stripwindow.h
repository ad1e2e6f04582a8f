// A top-level window of a chart's strip size whose every column has a colour of its own, and
// an RGB presentation space on it: the scroll and present tests move and show its pels.
#pragma once

#include "pm_testing.h"
#include "recorder.h"

namespace pmtest {

constexpr LONG kStripW = 122, kStripH = 42;

inline uint32_t ColumnColour(LONG x) {
    return 0x100000u + static_cast<uint32_t>(x) * 0x0101;
}

class StripWindowTest : public os2::testing::PmTest {
  protected:
    void SetUp() override {
        PmTest::SetUp();
        RegisterRecorder(hab);
        hwnd = WinCreateWindow(HWND_DESKTOP, kRecorderClass, "", WS_VISIBLE, 0, 0, kStripW, kStripH,
                               0, HWND_TOP, 1, nullptr, nullptr);
        ASSERT_NE(hwnd, 0u);
        ASSERT_TRUE(os2::testing::PumpUntilIdle());
        hps = WinGetPS(hwnd);
        ASSERT_NE(hps, 0u);
        ASSERT_TRUE(GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr));
        for (LONG x = 0; x < kStripW; ++x) {
            RECTL col{x, 0, x + 1, kStripH};
            WinFillRect(hps, &col, static_cast<LONG>(ColumnColour(x)));
        }
    }
    void TearDown() override {
        WinReleasePS(hps);
        PmTest::TearDown();
    }
    HWND hwnd = 0;
    HPS hps = 0;
};

} // namespace pmtest
