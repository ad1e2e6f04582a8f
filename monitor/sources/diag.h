// Diagnostic lines of the measurement sources. Each line reaches standard output at once, also
// when that is a file or a pipe, so a line is never lost or held back behind a running chart.
#pragma once

#include <os2.h>

void Diagnostic(PCSZ format, ...) __attribute__((format(printf, 1, 2)));

// A statistics read that failed, written as Diagnostic writes, except in an instance that
// watches another host: there the host's sockets module says once when its agent stops
// answering, and why, and once when it is back, rather than a line for every read.
void ReadFailure(PCSZ format, ...) __attribute__((format(printf, 1, 2)));
// Called once, before the feeders start, by an instance that watches another host.
void LeaveReadFailuresToTheModule(void);
