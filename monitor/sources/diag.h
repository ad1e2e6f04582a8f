// Diagnostic lines of the measurement sources. Each line reaches standard output at once, also
// when that is a file or a pipe, so a line is never lost or held back behind a running chart.
#pragma once

#include <os2.h>

void Diagnostic(PCSZ format, ...) __attribute__((format(printf, 1, 2)));
