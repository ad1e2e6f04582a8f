// Rates and the bad-byte share of the network charts.
#include "netrates.h"

#include "diag.h"

namespace {

// 32-bit two's-complement arithmetic, as the stack's counters and the chart's figures are.
LONGLONG Wrap(LONGLONG v, BOOL wide) {
    return wide ? v : (LONG)(ULONG)(ULONGLONG)v;
}

// (dt + d - 1) / dt: rounds increases up; truncates toward zero like the rest.
LONGLONG RoundedUp(LONGLONG d, LONG dt, BOOL wide) {
    return Wrap((LONGLONG)dt + d - 1, wide) / dt;
}

} // namespace

BOOL WideRateStep(RateBaseline* baseline, LONG time, LONGLONG a, LONGLONG b, BOOL wide,
                  RateSample* sample) {
    LONG dt = (LONG)Wrap((LONGLONG)time - baseline->time, FALSE);
    LONGLONG da = Wrap(a - baseline->a, wide);
    LONGLONG db = Wrap(b - baseline->b, wide);
    BOOL post = baseline->have;
    if (post) {
        sample->seconds = dt;
        sample->a = da;
        sample->b = db;
        LONGLONG total = Wrap(da + db, wide);
        if (dt != 0) {
            total = total / dt;
            da = RoundedUp(da, dt, wide);
            db = RoundedUp(db, dt, wide);
        }
        sample->total = total;
        sample->rateA = da;
        sample->rateB = db;
    }
    baseline->have = TRUE;
    baseline->time = time;
    baseline->a = a;
    baseline->b = b;
    return post;
}

BOOL RateStep(RateBaseline* baseline, LONG time, LONG a, LONG b, RateSample* sample) {
    return WideRateStep(baseline, time, a, b, FALSE, sample);
}

LONGLONG BadShare(const RateSample* goodBad, LONGLONG* share, BOOL* inconsistent) {
    *inconsistent = FALSE;
    *share = 0;
    LONGLONG total = goodBad->total;
    if (total == 0)
        return 0;
    LONGLONG graph = (LONGLONG)goodBad->rateB * 100 / total;
    *share = graph;
    if (graph > 100) {
        LONGLONG gap = total - goodBad->rateA - goodBad->rateB;
        if (graph > 110 && (gap > 1 || gap < -1))
            *inconsistent = TRUE;
        graph = 100;
    }
    return graph;
}

void ReportBadShare(const RateSample* goodBad, LONGLONG share, LONG time, LONG good, LONG bad,
                    const RateBaseline* last) {
    Diagnostic("DeltaGood %ld DeltaBad %ld Total %ld Graph %lld\n", (long)goodBad->rateA,
               (long)goodBad->rateB, (long)goodBad->total, (long long)share);
    Diagnostic("BytesGood %ld BytesBad %ld LastGood %ld LastBad %ld Time %ld\n", (long)good,
               (long)bad, (long)last->a, (long)last->b, (long)time);
}
