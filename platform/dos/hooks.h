// Seams of the control program that the window manager and tests turn: where DosBeep's tone
// goes, the clock every wait and time of the system reads, and system queries made to fail.
#pragma once

#include <functional>
#include <vector>

#include "os2dos.h"

namespace os2::dos {

// DosBeep records every tone in the beep log and then hands it to the sink, which returns when
// the tone has finished. The default sink only waits for the duration. The window manager
// installs the display's bell. A null sink restores the default.
using BeepSink = std::function<void(ULONG frequency, ULONG duration)>;
void SetBeepSink(BeepSink sink);

struct BeepRecord {
    ULONG frequency;
    ULONG duration;
};
std::vector<BeepRecord> BeepLog();
void ClearBeepLog();

// The virtual clock (clock.h), kept by the calling thread: it stands still until stepped.
// SetClock also sets the date and time it shows; a step lets the time pass, a negative one
// sets the date and time back. UseRealClock wakes every sleeper on it.
void UseVirtualClock();
void SetClock(const DATETIME& now);
void StepClock(LONG milliseconds);
void UseRealClock();

// DosQuerySysInfo answers `code` whenever its range covers `index`; NO_ERROR clears.
void FailSysInfo(ULONG index, APIRET code);

// Profile writes fail (in this process) while set.
void SetProfileWritesFail(bool fail);
bool ProfileWritesFail();

} // namespace os2::dos
