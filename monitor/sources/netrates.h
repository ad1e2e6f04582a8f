// Per-second rates of the network charts over two readings of their counters. 32-bit counters
// wrap as the stack's did; their differences and rates are signed 32-bit, so one wrap between
// two readings still gives the true increase, and a counter that goes backwards gives a
// negative one. Interface traffic comes as 64-bit counters where the sockets module gives
// them: a link of 10 Gbit/s or more, or the loopback, passes 2^31 bytes in one period.
#pragma once

#include <os2.h>

// The last successful reading of a feeder: time in seconds and two counters.
typedef struct _RateBaseline {
    BOOL have;
    LONG time;
    LONGLONG a;
    LONGLONG b;
} RateBaseline;

typedef struct _RateSample {
    LONGLONG total; // (dA + dB) / dt, rounded down: the plotted value
    LONGLONG rateA; // dA / dt, rounded up
    LONGLONG rateB; // dB / dt, rounded up
    LONG seconds;   // dt
    LONGLONG a, b;  // the raw differences
} RateSample;

// Takes a reading of 32-bit counters. The first one only becomes the baseline (FALSE: nothing
// to post); every later one fills *sample and becomes the new baseline. dt of 0 posts the raw
// differences.
BOOL RateStep(RateBaseline* baseline, LONG time, LONG a, LONG b, RateSample* sample);
// The same over counters that are 64-bit when `wide` is set (they never wrap), else 32-bit.
BOOL WideRateStep(RateBaseline* baseline, LONG time, LONGLONG a, LONGLONG b, BOOL wide,
                  RateSample* sample);

// The Tcp GvB figure of one rate sample taken over (good, bad): the share of bad bytes in per
// cent, at most 100 (no lower limit); *share is the figure before that limit. *inconsistent is
// set when the share passes 110 % and the rates disagree with the total by more than rounding
// explains.
LONGLONG BadShare(const RateSample* goodBad, LONGLONG* share, BOOL* inconsistent);

// The two diagnostic lines of a share that does not fit its counts: the rates and the share
// before its limit, then the counters of this reading and of the baseline it was taken against.
void ReportBadShare(const RateSample* goodBad, LONGLONG share, LONG time, LONG good, LONG bad,
                    const RateBaseline* last);
