// Feeders of CPU All, Disk I/O and Temp for a watched host: its agent's processor loads
// (HOST-RESOURCES), disk table (UCD-DISKIO) and temperature sensors (LM-SENSORS). An agent
// without the figures posts nothing, and the chart shows "LOST".
#include "chartkinds.h"
#include "chartmsg.h"
#include "diag.h"
#include "feederthreads.h"
#include "hostfigures.h"

namespace {

// A figure the agent does not give is said once, not every period, until it comes.
class Missing {
  public:
    explicit Missing(PCSZ what) : what_(what) {}
    void Say() {
        if (!said_)
            Diagnostic("%s failed!\n", what_);
        said_ = true;
    }
    void Over() { said_ = false; }

  private:
    PCSZ what_;
    BOOL said_ = FALSE;
};

} // namespace

void CpuAllHostThread(HWND client, const ChartKind& kind) {
    Missing missing("GetHostProcessors");
    FeedEveryPeriod(client, kind, [&] {
        LONG load = -1, busiest = 0;
        ULONG count = 0;
        if (!GetHostLoad(&load) || !GetHostProcessors(&busiest, &count))
            return missing.Say();
        missing.Over();
        if (load < 0) // the first reading only starts the count
            return;
        WinPostMsg(client, CHM_SAMPLE, MPFROMLONG(load), MPFROMULONG(CLR_NEUTRAL));
        WinPostMsg(client, CHM_READOUTS, MPFROMLONG(busiest), MPFROMULONG(count));
    });
}

void DiskIOHostThread(HWND client, const ChartKind& kind) {
    Missing missing("GetHostDisk");
    DiskBaseline baseline = {};
    FeedEveryPeriod(client, kind, [&] {
        DiskBytes now;
        if (!GetHostDisk(&now.read, &now.written))
            return missing.Say();
        missing.Over();
        PostDiskRates(client, &baseline, now);
    });
}

void TempHostThread(HWND client, const ChartKind& kind) {
    Missing missing("GetHostTemperature");
    FeedEveryPeriod(client, kind, [&] {
        LONG millidegrees = 0;
        char name[9];
        if (!GetHostTemperature(&millidegrees, name))
            return missing.Say();
        missing.Over();
        PostHottest(client, millidegrees, name);
    });
}
