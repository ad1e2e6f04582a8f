// A program with a message queue is one of the system's running programs: the system's quit
// request reaches its loop as WM_QUIT.
#include "pm_testing.h"
#include "running.h"

namespace {

using namespace os2::testing;

class RunningTest : public PmTest {};

TEST_F(RunningTest, SystemQuitRequestEndsTheLoop) {
    ASSERT_TRUE(os2::wps::QuitThisProgram());
    QMSG qmsg;
    ASSERT_TRUE(WinPeekMsg(hab, &qmsg, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(qmsg.msg, static_cast<ULONG>(WM_QUIT));
    EXPECT_FALSE(WinPeekMsg(hab, &qmsg, 0, 0, 0, PM_REMOVE));
}

} // namespace
