// Seams of the control program that the window manager and tests turn: where DosBeep's tone
// goes, the clock every wait and time of the system reads, and system queries made to fail.
#pragma once

#include <functional>
#include <vector>

#include "os2dos.h"

namespace os2::dos {

// DosBeep records every tone in the beep log and then hands it to the sink, which returns when
// the tone has finished: the one a test set, else the speaker, else a silent wait for the
// duration. The window manager makes the display's bell the speaker while a display is open.
// A null sink or speaker takes it away again. The log holds the latest 256 tones.
using BeepSink = std::function<void(ULONG frequency, ULONG duration)>;
void SetBeepSink(BeepSink sink);
void SetSpeaker(BeepSink speaker);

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
