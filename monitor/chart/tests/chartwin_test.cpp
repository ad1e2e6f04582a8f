// A chart window on the headless desktop: its layout, "LOST", the bars of full and
// incremental drawing, the scale signal, the read-outs, its system menu and its removal.
#include "headless.h"

#include "chartframe.h"
#include "chartmsg.h"
#include "chartwin.h"
#include "dos/hooks.h"
#include "readout.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class ChartWindow : public HeadlessDesktop {
  protected:
    void Open(PCSZ title = "IP Thru", USHORT id = 130) {
        ASSERT_TRUE(CreateChartFrame(hab, title, &client, id));
        ASSERT_NE(client, NULLHANDLE);
        frame = WinQueryWindow(client, QW_PARENT);
        Pump();
        RECTL rcl = Rect(client);
        w = rcl.xRight;
        h = rcl.yTop;
        // Column W-1 never carries a bar: it shows the window background.
        background = Pel(client, w - 1, h - 1);
    }

    void Sample(int64_t value, LONG colour = CLR_NEUTRAL) {
        WinPostMsg(client, CHM_SAMPLE, MPFROMLONGLONG(value), MPFROMLONG(colour));
        Pump();
    }

    uint32_t Colour(LONG index) const { return Rgb(index, background); }

    // Rows 1 ... H-1 of a column, bottom first.
    std::vector<uint32_t> Column(int x) {
        std::vector<uint32_t> pels;
        for (int y = 1; y < h; ++y)
            pels.push_back(Pel(client, x, y));
        return pels;
    }

    // A column as bar rows 1 ... top in one colour and the rest in another.
    std::vector<uint32_t> Bar(int top, uint32_t bar, uint32_t rest) {
        std::vector<uint32_t> pels;
        for (int y = 1; y < h; ++y)
            pels.push_back(y <= top ? bar : rest);
        return pels;
    }

    const ChartData* Data() { return static_cast<const ChartData*>(WinQueryWindowPtr(client, 0)); }

    HWND client = NULLHANDLE, frame = NULLHANDLE;
    int w = 0, h = 0;
    uint32_t background = 0;
};

TEST_F(ChartWindow, FrameFitsReadoutsAndStrip) {
    Open();
    EXPECT_TRUE(WinIsWindowVisible(frame));
    EXPECT_EQ(WinQueryWindowUShort(frame, QWS_ID), 130);
    char title[32] = "";
    WinQueryWindowText(frame, sizeof title, title);
    EXPECT_STREQ(title, "IP Thru");
    EXPECT_NE(WinWindowFromID(frame, FID_SYSMENU), NULLHANDLE);
    EXPECT_NE(WinWindowFromID(frame, FID_TITLEBAR), NULLHANDLE);
    EXPECT_EQ(WinWindowFromID(frame, FID_MINMAX), NULLHANDLE);

    const ChartData* data = Data();
    ASSERT_NE(data, nullptr);
    SWP upper, lower;
    ASSERT_TRUE(WinQueryWindowPos(data->upperReadout, &upper));
    ASSERT_TRUE(WinQueryWindowPos(data->lowerReadout, &lower));
    EXPECT_GT(upper.cx, 2);
    EXPECT_GT(upper.cy, 2);
    EXPECT_LE(upper.cy + lower.cy, 42);
    EXPECT_EQ(h, 42);
    EXPECT_EQ(w, std::max(upper.cx, lower.cx) + 122);
    // Once the frame has its final size the read-outs sit at the client's top-left corner.
    EXPECT_EQ(upper.x, 0);
    EXPECT_EQ(upper.y + upper.cy, h);
    EXPECT_EQ(lower.x, 0);
    EXPECT_EQ(lower.y + lower.cy, upper.y);
}

// Text is drawn smoothed: its pels lie between the text colour and white.
bool Reddish(uint32_t rgb) {
    uint32_t r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return r >= 0xC0 && g == b && g < 0xA0;
}

TEST_F(ChartWindow, ShowsLostInRedAtBottomRightUntilTheFirstSample) {
    Open();
    ASSERT_EQ(Colour(CLR_RED), 0xFF0000u);
    int redRight = 0, redElsewhere = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!Reddish(Pel(client, x, y)))
                continue;
            if (x >= w - 40 && y < h / 2)
                ++redRight;
            else
                ++redElsewhere;
        }
    EXPECT_GT(redRight, 20);
    EXPECT_EQ(redElsewhere, 0);

    Sample(0);
    for (int y = 0; y < h; ++y)
        for (int x = w - 121; x < w; ++x)
            ASSERT_FALSE(Reddish(Pel(client, x, y))) << x << "," << y;
}

TEST_F(ChartWindow, GrowthShowsBlueForTwoSamples) {
    Open();
    uint32_t blue = Colour(CLR_BLUE), neutral = Colour(CLR_NEUTRAL);
    Sample(37); // scale 1 -> 40
    EXPECT_EQ(Data()->scale, 40);
    // top = 37 * 40 / 40 + 1 = 38
    EXPECT_EQ(Column(w - 2), Bar(38, neutral, blue));
    EXPECT_EQ(Column(w - 121), Bar(0, neutral, blue));

    Sample(20); // still signalling: drawn as a new bar on blue
    EXPECT_EQ(Column(w - 2), Bar(21, neutral, blue));
    EXPECT_EQ(Column(w - 3), Bar(38, neutral, blue));

    Sample(20); // the signal ends: everything repainted on the normal background
    EXPECT_EQ(Column(w - 121), Bar(0, neutral, background));
    EXPECT_EQ(Column(w - 4), Bar(38, neutral, background));
    EXPECT_EQ(Column(w - 3), Bar(21, neutral, background));
    EXPECT_EQ(Column(w - 2), Bar(21, neutral, background));
}

TEST_F(ChartWindow, SampleAtScaleReachesTheTopRow) {
    Open();
    WinPostMsg(client, CHM_SCALE, MPFROMLONG(100), MPFROMLONG(0));
    uint32_t green = Colour(CLR_GREEN), red = Colour(CLR_RED);
    Sample(100, CLR_GREEN);
    EXPECT_EQ(Column(w - 2), Bar(h - 1, green, background));
    EXPECT_EQ(Pel(client, w - 2, 0), background);
    EXPECT_EQ(Pel(client, w - 1, 1), background);

    // Drawn incrementally: the strip scrolls one column and the new bar clears above itself.
    Sample(50, CLR_RED); // top = 50 * 40 / 100 + 1 = 21
    EXPECT_EQ(Column(w - 3), Bar(h - 1, green, background));
    EXPECT_EQ(Column(w - 2), Bar(21, red, background));

    Sample(0, CLR_RED); // no bar; ends the first sample's signal with a full repaint
    EXPECT_EQ(Column(w - 4), Bar(h - 1, green, background));
    EXPECT_EQ(Column(w - 3), Bar(21, red, background));
    EXPECT_EQ(Column(w - 2), Bar(0, red, background));

    Sample(10, CLR_PINK); // incremental again
    EXPECT_EQ(Column(w - 5), Bar(h - 1, green, background));
    EXPECT_EQ(Column(w - 2), Bar(5, Colour(CLR_PINK), background));
    EXPECT_EQ(Column(w - 122), std::vector<uint32_t>(size_t(h - 1), background));
}

class ChartWindowAtScaleTwo : public ChartWindow {
  protected:
    ChartWindowAtScaleTwo() { scale = 2; }
    // Device rows 0 ... 2h-1 of device column x that show `rgb`.
    std::vector<int> DeviceRows(int x, uint32_t rgb) {
        std::vector<int> rows;
        for (int y = 0; y < 2 * h; ++y)
            if (DevicePel(client, x, y) == rgb)
                rows.push_back(y);
        return rows;
    }
};

TEST_F(ChartWindowAtScaleTwo, DoubleSizeWithBarsOfWholeBlocks) {
    Open();
    // The same chart in logical pels, twice the size on the display.
    SWP swp;
    WinQueryWindowPos(frame, &swp);
    int ox = 0, oy = 0;
    const os2::display::Surface* store = os2::pm::WindowStore(frame, ox, oy);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->width, 2 * swp.cx);
    EXPECT_EQ(store->height, 2 * swp.cy);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 1024);

    uint32_t blue = Colour(CLR_BLUE), neutral = Colour(CLR_NEUTRAL);
    Sample(37); // top = 38: logical rows 1 ... 38, device rows 2 ... 77
    std::vector<int> bar;
    for (int y = 2; y < 2 * 39; ++y)
        bar.push_back(y);
    for (int x : {2 * (w - 2), 2 * (w - 2) + 1})
        EXPECT_EQ(DeviceRows(x, neutral), bar) << "device column " << x;
    EXPECT_TRUE(DeviceRows(2 * (w - 2) - 1, neutral).empty());
    EXPECT_TRUE(DeviceRows(2 * (w - 1), neutral).empty());
    EXPECT_EQ(DevicePel(client, 2 * (w - 2), 2 * 39), blue);

    // The next sample scrolls the strip by one logical pel: two device pels.
    Sample(20);
    std::vector<int> lower;
    for (int y = 2; y < 2 * 22; ++y)
        lower.push_back(y);
    for (int x : {2 * (w - 3), 2 * (w - 3) + 1})
        EXPECT_EQ(DeviceRows(x, neutral), bar) << "device column " << x;
    for (int x : {2 * (w - 2), 2 * (w - 2) + 1})
        EXPECT_EQ(DeviceRows(x, neutral), lower) << "device column " << x;
}

TEST_F(ChartWindow, ExposedChartRepaintsItsBars) {
    Open();
    WinPostMsg(client, CHM_SCALE, MPFROMLONG(100), MPFROMLONG(0));
    for (int v : {100, 50, 30, 70})
        Sample(v);
    std::vector<std::vector<uint32_t>> before;
    for (int x = w - 6; x < w; ++x)
        before.push_back(Column(x));
    WinInvalidateRect(client, nullptr, FALSE);
    Pump();
    for (int x = w - 6; x < w; ++x)
        EXPECT_EQ(Column(x), before[size_t(x - (w - 6))]) << "column " << x;
}

TEST_F(ChartWindow, CoveredPartIsRightOnceUncovered) {
    Open("IP Pkts", 120);
    HWND chart = client, chartFrame = frame;
    int width = w;
    HWND otherClient = NULLHANDLE;
    ASSERT_TRUE(CreateChartFrame(hab, "IP Thru", &otherClient, 130));
    HWND other = WinQueryWindow(otherClient, QW_PARENT);
    WinSetWindowPos(chartFrame, NULLHANDLE, 100, 100, 0, 0, SWP_MOVE);
    // The other chart covers the right half of this one's strip while samples arrive.
    WinSetWindowPos(other, HWND_TOP, 100 + width - 60, 90, 0, 0, SWP_MOVE | SWP_ZORDER);
    Pump();
    WinPostMsg(chart, CHM_SCALE, MPFROMLONG(100), MPFROMLONG(0));
    for (int v : {100, 20, 60, 40, 80, 10, 90, 30})
        Sample(v, v % 20 ? CLR_RED : CLR_NEUTRAL);
    WinSetWindowPos(other, NULLHANDLE, 600, 600, 0, 0, SWP_MOVE);
    Pump();

    os2::display::HeadlessDriver* driver = os2::display::AsHeadless(os2::pm::CurrentDriver());
    ASSERT_NE(driver, nullptr);
    os2::display::Surface desktop = driver->Compose();
    POINTL origin = {0, 0};
    WinMapWindowPoints(chart, HWND_DESKTOP, &origin, 1);
    for (int x = w - 10; x < w; ++x) {
        std::vector<uint32_t> shown;
        for (int y = 1; y < h; ++y)
            shown.push_back(desktop.At(int(origin.x) + x, int(origin.y) + y));
        EXPECT_EQ(shown, Column(x)) << "column " << x;
    }
    EXPECT_EQ(Column(w - 2), Bar(ChartBarTop(30, h, 100), Colour(CLR_RED), background));
    EXPECT_EQ(Column(w - 3), Bar(ChartBarTop(90, h, 100), Colour(CLR_RED), background));
}

// Counts the paints of a read-out.
PFNWP readoutProc = nullptr;
int readoutPaints = 0;
MRESULT EXPENTRY CountingReadoutProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT)
        ++readoutPaints;
    return readoutProc(hwnd, msg, mp1, mp2);
}

PFNWP chartProc = nullptr;
int chartPaints = 0;
MRESULT EXPENTRY CountingChartProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT)
        ++chartPaints;
    return chartProc(hwnd, msg, mp1, mp2);
}

TEST_F(ChartWindow, OrdinarySamplesScrollWithoutARepaint) {
    Open();
    chartProc = WinSubclassWindow(client, CountingChartProc);
    chartPaints = 0;
    Sample(5); // the first sample: a full repaint
    EXPECT_EQ(chartPaints, 1);
    Sample(5);
    Sample(5); // the end of the signal: another
    EXPECT_EQ(chartPaints, 2);
    for (int i = 0; i < 10; ++i)
        Sample(3 + i % 4);
    EXPECT_EQ(chartPaints, 2) << "a sample within the scale is drawn in place";
    Sample(95); // growth
    EXPECT_EQ(chartPaints, 3);
    WinSubclassWindow(client, chartProc);
}

TEST_F(ChartWindow, ReadoutsRepaintOnlyOnChange) {
    Open();
    HWND upper = Data()->upperReadout;
    readoutProc = WinSubclassWindow(upper, CountingReadoutProc);
    readoutPaints = 0;

    // Before any sample the read-outs take colour 7.
    WinPostMsg(client, CHM_READOUTS, MPFROMLONG(5), MPFROMLONG(6));
    Pump();
    EXPECT_EQ(readoutPaints, 1);
    RECTL rcl = Rect(upper);
    ASSERT_EQ(Colour(CLR_NEUTRAL), 0x000000u);
    int dark = 0;
    for (int y = 0; y < rcl.yTop; ++y)
        for (int x = 0; x < rcl.xRight; ++x) {
            uint32_t rgb = Pel(upper, x, y);
            dark += (rgb >> 16) < 0x60 && (rgb >> 16) == (rgb & 0xFF);
        }
    EXPECT_GT(dark, 5) << "the figure is drawn in the neutral colour";

    WinPostMsg(client, CHM_READOUTS, MPFROMLONG(5), MPFROMLONG(6));
    Pump();
    EXPECT_EQ(readoutPaints, 1) << "same value and colour repainted";

    Sample(1, CLR_RED);
    WinPostMsg(client, CHM_READOUTS, MPFROMLONG(5), MPFROMLONG(6));
    Pump();
    EXPECT_EQ(readoutPaints, 2) << "same value in another colour";

    WinSendMsg(upper, RDM_SETVALUE, MPFROMLONGLONG(int64_t(6) << 30), MPFROMLONG(CLR_RED));
    Pump();
    EXPECT_EQ(readoutPaints, 3) << "new value";
    const ReadoutData* readout = static_cast<const ReadoutData*>(WinQueryWindowPtr(upper, 0));
    EXPECT_EQ(readout->value, uint64_t(6) << 30);
    WinSubclassWindow(upper, readoutProc);
}

TEST_F(ChartWindow, SystemMenuEndsWithTheChartItems) {
    Open();
    HWND sysMenu = WinWindowFromID(frame, FID_SYSMENU);
    ASSERT_NE(sysMenu, NULLHANDLE);
    USHORT topId = SHORT1FROMMR(WinSendMsg(sysMenu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), 0));
    MENUITEM top = {};
    ASSERT_TRUE(WinSendMsg(sysMenu, MM_QUERYITEM, MPFROM2SHORT(topId, FALSE), MPFROMP(&top)));
    HWND pullDown = top.hwndSubMenu;
    ASSERT_NE(pullDown, NULLHANDLE);
    LONG count = LONGFROMMR(WinSendMsg(pullDown, MM_QUERYITEMCOUNT, 0, 0));
    ASSERT_GT(count, 5) << "the standard entries come first";

    struct {
        USHORT style;
        USHORT id;
        const char* text;
    } expected[] = {{MIS_SEPARATOR, 0, ""},
                    {MIS_TEXT, IDM_CHART_PROPERTIES, "~Properties"},
                    {MIS_TEXT, IDM_CHART_HELP, "~Help"},
                    {MIS_SEPARATOR, 0, ""},
                    {MIS_TEXT, IDM_CHART_ABOUT, "~About"}};
    for (int i = 0; i < 5; ++i) {
        SHORT position = SHORT(count - 5 + i);
        USHORT id =
            SHORT1FROMMR(WinSendMsg(pullDown, MM_ITEMIDFROMPOSITION, MPFROMSHORT(position), 0));
        MENUITEM item = {};
        WinSendMsg(pullDown, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), MPFROMP(&item));
        EXPECT_EQ(item.afStyle & (MIS_SEPARATOR | MIS_TEXT), expected[i].style) << i;
        if (expected[i].style == MIS_TEXT) {
            EXPECT_EQ(id, expected[i].id) << i;
            char text[32] = "";
            WinSendMsg(pullDown, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), MPFROMP(text));
            EXPECT_STREQ(text, expected[i].text);
        }
    }
}

TEST_F(ChartWindow, EndedRemovesTheFrame) {
    Open();
    HWND upper = Data()->upperReadout;
    WinPostMsg(client, CHM_ENDED, 0, 0);
    Pump();
    EXPECT_FALSE(WinIsWindow(hab, frame));
    EXPECT_FALSE(WinIsWindow(hab, client));
    EXPECT_FALSE(WinIsWindow(hab, upper));
    // What a feeder still posts to the old handle is lost without effect.
    EXPECT_FALSE(WinPostMsg(client, CHM_SAMPLE, MPFROMLONG(1), MPFROMLONG(CLR_NEUTRAL)));
    Pump();
}

TEST_F(ChartWindow, ComesBackAtItsSavedPositionAtItsOwnSize) {
    Open("Mem/Swap", 150);
    SWP created;
    WinQueryWindowPos(frame, &created);
    // A move by the user while the chart is shown is saved at once.
    WinSetWindowPos(frame, NULLHANDLE, 200, 300, 0, 0, SWP_MOVE);
    Pump();
    WinDestroyWindow(frame);
    Pump();

    Open("Mem/Swap", 150);
    SWP again;
    WinQueryWindowPos(frame, &again);
    EXPECT_EQ(again.x, 200);
    EXPECT_EQ(again.y, 300);
    EXPECT_EQ(again.cx, created.cx);
    EXPECT_EQ(again.cy, created.cy);

    // A size that the profile holds never survives.
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, created.cx + 50, created.cy + 30, SWP_SIZE);
    WinStoreWindowPos("Tavrelon", "Mem/Swap", frame);
    WinDestroyWindow(frame);
    Pump();
    Open("Mem/Swap", 150);
    WinQueryWindowPos(frame, &again);
    EXPECT_EQ(again.x, 200);
    EXPECT_EQ(again.y, 300);
    EXPECT_EQ(again.cx, created.cx);
    EXPECT_EQ(again.cy, created.cy);
    EXPECT_EQ(h, 42);
}

TEST_F(ChartWindow, PositionStoreProblemsAreShownAndTheChartGoesOn) {
    Open("Tcp GvB", 140);
    os2::dos::SetProfileWritesFail(true);
    WinSetWindowPos(frame, NULLHANDLE, 50, 60, 0, 0, SWP_MOVE);
    Pump();
    WinSetWindowPos(frame, NULLHANDLE, 70, 80, 0, 0, SWP_MOVE);
    Pump();
    os2::dos::SetProfileWritesFail(false);
    std::vector<os2::testing::ShownDialog> failed = Shown("SaveWindowPosition Error");
    ASSERT_EQ(failed.size(), 2u) << "one box per move that could not be saved";
    EXPECT_EQ(failed[0].text, "Error Storing Window Positiuon");
    EXPECT_EQ(failed[0].owner, frame);
    EXPECT_EQ(failed[0].style & (MB_INFORMATION | MB_WARNING | MB_ERROR), ULONG(MB_ERROR));
    EXPECT_NE(failed[0].style & MB_MOVEABLE, 0u);
    Sample(5);
    EXPECT_TRUE(WinIsWindow(hab, frame));
    EXPECT_EQ(Data()->values[0], 5);

    // A window without a name has no key to be kept under.
    WinSetWindowText(frame, "");
    EXPECT_TRUE(SaveChartPosition(frame));
    EXPECT_TRUE(RestoreChartPosition(frame));
    Pump();
    std::vector<os2::testing::ShownDialog> unnamed = Shown("SaveWindowPosition Error");
    ASSERT_EQ(unnamed.size(), 3u);
    EXPECT_EQ(unnamed[2].text, "Window MUST Have A Name (Possibly Not Frame Window?)");
    std::vector<os2::testing::ShownDialog> restore = Shown("RestoreWindowPosition Error");
    ASSERT_EQ(restore.size(), 1u);
    EXPECT_EQ(restore[0].text, "Window MUST Have A Name (Possibly Not Frame Window?)");
}

// A profile the user made read-only is a store that fails like any other: the chart says so
// at the drag, and the file stays as the user left it.
TEST_F(ChartWindow, AReadOnlyProfileIsNotReplacedByADrag) {
    Open("IP Pkts", 120);
    std::filesystem::path profile = os2::dos::SystemRoot() / "profile" / "user.prf";
    std::filesystem::permissions(profile, std::filesystem::perms(0444));
    WinSetWindowPos(frame, NULLHANDLE, 50, 60, 0, 0, SWP_MOVE);
    Pump();
    EXPECT_EQ(Shown("SaveWindowPosition Error").size(), 1u);
    EXPECT_EQ(std::filesystem::status(profile).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0444));
    ULONG size = 0;
    EXPECT_FALSE(PrfQueryProfileSize(HINI_USERPROFILE, "Tavrelon", "IP Pkts", &size));
}

} // namespace
