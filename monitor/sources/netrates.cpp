// Rates and the bad-byte share of the network charts.
#include "netrates.h"

#include "diag.h"

namespace {

// 32-bit two's-complement arithmetic, as the stack's counters and the chart's figures are.
LONG Wrap(LONGLONG v) {
    return (LONG)(ULONG)(ULONGLONG)v;
}
LONG Minus(LONG x, LONG y) {
    return Wrap((LONGLONG)x - y);
}

// (dt + d - 1) / dt: rounds increases up; truncates toward zero like the rest.
LONG RoundedUp(LONG d, LONG dt) {
    return (LONG)((LONGLONG)Wrap((LONGLONG)dt + d - 1) / dt);
}

} // namespace

BOOL RateStep(RateBaseline* baseline, LONG time, LONG a, LONG b, RateSample* sample) {
    LONG dt = Minus(time, baseline->time);
    LONG da = Minus(a, baseline->a);
    LONG db = Minus(b, baseline->b);
    BOOL post = baseline->have;
    if (post) {
        sample->seconds = dt;
        sample->a = da;
        sample->b = db;
        LONG total = Wrap((LONGLONG)da + db);
        if (dt != 0) {
            total = (LONG)((LONGLONG)total / dt);
            da = RoundedUp(da, dt);
            db = RoundedUp(db, dt);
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

LONGLONG BadShare(const RateSample* goodBad, LONGLONG* share, BOOL* inconsistent) {
    *inconsistent = FALSE;
    *share = 0;
    LONG total = goodBad->total;
    if (total == 0)
        return 0;
    LONGLONG graph = (LONGLONG)goodBad->rateB * 100 / total;
    *share = graph;
    if (graph > 100) {
        LONGLONG gap = (LONGLONG)total - goodBad->rateA - goodBad->rateB;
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
