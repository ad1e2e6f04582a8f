// Milliseconds since the midnight before the first reading, carried on past midnight so that
// the count never goes backwards: a clock set back counts as a new day.
#pragma once

#include <os2.h>

// Count in 64 bits so that it never wraps.
typedef struct _MsecsClock {
    LONGLONG last; // the last value returned; 0 before the first
    ULONG days;
} MsecsClock;

#define MSECS_PER_DAY 86400000LL

// One reading: msOfDay is the time of day in milliseconds (10 ms resolution).
LONGLONG MsecsAdvance(MsecsClock* clock, LONGLONG msOfDay);

// The process-wide reading over DosGetDateTime; its state outlives every chart.
LONGLONG GetMsecs(void);
// The system timer tick in whole milliseconds.
ULONG GetTimerInterval(void);
// The time of day as "hh:mm:ss" (the eight characters from index 11 of the asctime text).
void TimeOfDay(char text[9]);
