// A fresh emulated system for each test, and the hooks that let a test set what the system
// reports: boot drive, version, the clock, failing queries and profile writes, and the beeps.
//
//   class MyTest : public os2::testing::SystemTest {};
//   TEST_F(MyTest, X) { SetBootDrive('E'); ... }
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hooks.h"
#include "os2dos.h"
#include "system.h"

namespace os2::testing {

// Points OS2_SYSTEM_ROOT at a new temporary folder for its lifetime and resets the layer's
// cached state and hooks on the way in and out. The system is created at first use. Beside it
// lies a scratch folder for the test's other files (sources, a desktop, modules), which goes
// with it. Meanwhile TMPDIR names the folder that holds both, so that what else the test puts
// in the temporary folder goes with it too, and so does the system of a death test's child,
// which ends without running this destructor.
class TempSystemRoot {
  public:
    TempSystemRoot();
    ~TempSystemRoot();
    TempSystemRoot(const TempSystemRoot&) = delete;
    TempSystemRoot& operator=(const TempSystemRoot&) = delete;

    const std::filesystem::path& Path() const { return root_; }
    const std::filesystem::path& Scratch() const { return scratch_; }
    // Host path of an OS/2 name in this system (lookup ignoring case).
    std::filesystem::path Host(const std::string& os2Name) const;

  private:
    std::filesystem::path base_; // holds both
    std::filesystem::path root_;
    std::filesystem::path scratch_;
    std::string previous_;
    bool hadPrevious_ = false;
    std::string previousTemp_;
    bool hadPreviousTemp_ = false;
};

// GoogleTest fixture over TempSystemRoot.
class SystemTest : public ::testing::Test {
  protected:
    TempSystemRoot system;
};

void SetBootDrive(char letter);
void SetVersion(ULONG major, ULONG minor);
// DosQuerySysInfo fails with `code` for ranges covering `index`; NO_ERROR clears.
void FailSysInfo(ULONG index, APIRET code);

// The system's one clock (DosSleep, DosGetDateTime, QSV_MS_COUNT, timers) made virtual and
// kept by the calling thread: it stands still until the thread steps it, sleeps (DosSleep) or
// pumps (PumpFor, or a message loop waiting for its next timer). A step goes from one
// sleeping thread's deadline to the next and lets the threads woken there run until they sleep
// again; a step of 0 only lets the threads started or woken so far run up to their sleep.
// SetClock also sets the date and time shown; a negative step sets them back.
// TempSystemRoot puts the real clock back.
void UseVirtualClock();
void SetClock(const DATETIME& now);
void StepClock(LONG milliseconds);
void UseRealClock();

// Tones are recorded but not waited for.
void SilenceBeeps();
std::vector<os2::dos::BeepRecord> Beeps();
void ClearBeeps();

// Profile writes fail in this process; `ForOtherProcesses` also sets the system's layer
// setting, which programs started on this system obey.
void MakeProfileWritesFail(bool fail);
void MakeProfileWritesFailForOtherProcesses(bool fail);

} // namespace os2::testing
