// What one chart sample costs the window manager: a one-pixel scroll of a 122 x 42 client plus
// two line segments on a cached space, and the full repaint of all 120 bars that a scale
// change or an exposure brings. Runs on the headless display.
#include <benchmark/benchmark.h>

#include "os2.h"
#include "pm/core/hooks.h"

namespace {

constexpr LONG W = 122, H = 42;

MRESULT EXPENTRY PlainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

struct Session {
    Session() {
        os2::pm::UseHeadlessDisplay(1024, 768);
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "BenchClient", PlainProc, CS_CLIPCHILDREN, 4);
        ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER | FCF_TASKLIST | FCF_NOBYTEALIGN |
                    FCF_CLOSEBUTTON;
        frame =
            WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "BenchClient", "Bench", 0, 0, 110, &client);
        RECTL r{0, 0, W, H};
        WinCalcFrameRect(frame, &r, FALSE);
        WinSetWindowPos(frame, 0, 0, 0, r.xRight - r.xLeft, r.yTop - r.yBottom,
                        SWP_MOVE | SWP_SIZE | SWP_SHOW);
        os2::pm::PumpUntilIdle(5000);
    }
    ~Session() {
        WinDestroyWindow(frame);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
    HAB hab = 0;
    HMQ hmq = 0;
    HWND frame = 0, client = 0;
};

LONG Top(LONG value) {
    return static_cast<LONG>(value * (H - 2) / 100.0 + 1.0);
}

void BM_ScrollOneSample(benchmark::State& state) {
    Session s;
    LONG v = 0;
    for (auto _ : state) {
        HPS hps = WinGetPS(s.client);
        HRGN rgn = GpiCreateRegion(hps, 0, nullptr);
        RECTL strip{W - 120, 1, W - 1, H}, update;
        LONG complexity = WinScrollWindow(s.client, -1, 0, &strip, nullptr, rgn, &update, 0);
        benchmark::DoNotOptimize(complexity);
        LONG top = Top(v);
        POINTL base{W - 2, 1}, bar{W - 2, top}, ceiling{W - 2, H - 1};
        GpiSetColor(hps, CLR_NEUTRAL);
        GpiMove(hps, &base);
        GpiLine(hps, &bar);
        GpiSetColor(hps, CLR_BACKGROUND);
        GpiLine(hps, &ceiling);
        GpiDestroyRegion(hps, rgn);
        WinReleasePS(hps);
        v = (v + 7) % 100;
    }
    os2::pm::PumpUntilIdle(5000);
}
BENCHMARK(BM_ScrollOneSample);

void BM_RepaintHundredTwentyBars(benchmark::State& state) {
    Session s;
    for (auto _ : state) {
        WinInvalidateRect(s.client, nullptr, FALSE);
        RECTL update;
        HPS hps = WinBeginPaint(s.client, 0, &update);
        WinFillRect(hps, &update, CLR_BACKGROUND);
        LONG colour = -1;
        for (LONG k = 0; k < 120; ++k) {
            LONG c = (k / 30) % 2 ? CLR_RED : CLR_NEUTRAL;
            if (c != colour)
                GpiSetColor(hps, colour = c);
            POINTL base{W - 121 + k, 1}, bar{W - 121 + k, Top((k * 13) % 100)};
            GpiMove(hps, &base);
            GpiLine(hps, &bar);
        }
        WinEndPaint(hps);
    }
    os2::pm::PumpUntilIdle(5000);
}
BENCHMARK(BM_RepaintHundredTwentyBars);

// The same sample with the loop presenting to the display after each one, as the program
// does between samples.
void BM_ScrollOneSampleAndPresent(benchmark::State& state) {
    Session s;
    for (auto _ : state) {
        HPS hps = WinGetPS(s.client);
        RECTL strip{W - 120, 1, W - 1, H}, update;
        WinScrollWindow(s.client, -1, 0, &strip, nullptr, 0, &update, 0);
        POINTL base{W - 2, 1}, bar{W - 2, 20};
        GpiMove(hps, &base);
        GpiLine(hps, &bar);
        WinReleasePS(hps);
        os2::pm::PumpUntilIdle(5000);
    }
}
BENCHMARK(BM_ScrollOneSampleAndPresent);

} // namespace

BENCHMARK_MAIN();
