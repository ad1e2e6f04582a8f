// The help routing of a chart: help for a chart window shows the panel named after its frame.
#include "chartframe.h"
#include "monitorenv.h"

namespace {

class ChartHelp : public monitortest::MonitorSystem {};

TEST_F(ChartHelp, HelpErrorShowsThePanelOfTheChartsFrame) {
    HWND client = NULLHANDLE;
    ASSERT_TRUE(CreateChartFrame(hab_, "IP Thru", &client, 130));
    ASSERT_NE(WinQueryHelpInstance(client), NULLHANDLE);
    WinSendMsg(client, WM_HELP, MPVOID, MPVOID); // no help table: HM_ERROR 0x2004 comes back
    EXPECT_TRUE(HelpShows(client, 130));

    WinSendMsg(client, HM_ERROR, MPFROMLONG(5), MPVOID);
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Help Error 5 (0x5)");
    WinDestroyWindow(WinQueryWindow(client, QW_PARENT));
}

} // namespace
