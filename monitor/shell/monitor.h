// The monitor program as a routine: start-up, the window walk and the message loop.
#pragma once

#include <os2.h>

// Runs the monitor on the calling thread until its message loop ends; returns the exit code.
int RunMonitor(void);
