// The meter's clock over the control program's date and time.
#include "msecs.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex msecsLock;
MsecsClock msecsClock;
} // namespace

LONGLONG GetMsecs(void) {
    DATETIME dt;
    DosGetDateTime(&dt);
    LONGLONG ms =
        ((((LONGLONG)dt.hours * 60 + dt.minutes) * 60 + dt.seconds) * 100 + dt.hundredths) * 10;
    std::lock_guard<std::mutex> hold(msecsLock);
    return MsecsAdvance(&msecsClock, ms);
}

ULONG GetTimerInterval(void) {
    ULONG tenths = 0;
    DosQuerySysInfo(QSV_TIMER_INTERVAL, QSV_TIMER_INTERVAL, &tenths, sizeof tenths);
    return tenths / 10;
}

void TimeOfDay(char text[9]) {
    DATETIME dt;
    DosGetDateTime(&dt);
    std::snprintf(text, 9, "%02u:%02u:%02u", dt.hours % 100u, dt.minutes % 100u, dt.seconds % 100u);
}
