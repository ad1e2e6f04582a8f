// One monitor per system: a second start on a system whose monitor runs brings that monitor's
// charts forward and ends; a watched host is a system of its own.
#pragma once

#include <os2.h>

// The running monitor's side, once the main thread has its queue: the requests of later
// starts reach the main thread through an object window, which brings the charts forward.
void AnswerLaterStarts(HAB hab);
// A later start's side: what it says on its terminal, and its exit code.
int ReportRunningMonitor(bool answered, long pid);
// Called on the thread that hears a later start.
void BringChartsForwardSoon();
