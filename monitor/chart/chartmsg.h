// The chart messages: the only channel from a feeder thread to its chart client. Feeders post
// them; the chart handles them on the main thread. Each returns 0.
#pragma once

#include <os2.h>

#define CHM_SAMPLE (WM_USER)       // mp1 sample value (signed), mp2 colour index of its bar
#define CHM_READOUTS (WM_USER + 1) // mp1 upper read-out value, mp2 lower read-out value
#define CHM_SCALE (WM_USER + 2)    // mp1 fixed scale or 0, mp2 scale step or 0
#define CHM_ENDED (WM_USER + 3)    // the feeder has ended: the chart removes its frame
// mp1 a word the chart shows in place of its bars (a string that lives as long as the
// program), or 0 to show the bars again.
#define CHM_NOTE (WM_USER + 4)

// The CPU meter's note while every processor has another meter counting on it.
#define CHART_NOTE_SHARED "SHARED"
