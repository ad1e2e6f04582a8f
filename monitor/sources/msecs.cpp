// Millisecond clock of the CPU meter.
#include "msecs.h"

LONGLONG MsecsAdvance(MsecsClock* clock, LONGLONG msOfDay) {
    if (clock->last == 0)
        clock->last = msOfDay;
    LONGLONG t = clock->days * MSECS_PER_DAY + msOfDay;
    if (t < clock->last) {
        clock->days += 1;
        t += MSECS_PER_DAY;
    }
    clock->last = t;
    return t;
}
