// Text forms of the figures a chart shows: counts with thousands separators, and sizes in
// units of 1024 (K, M, G and on to E) in the compact form of the read-outs ("1.99M").
#pragma once

#include <cstdint>
#include <os2.h>

// Enough for the longest count (20 digits, 6 commas) with a short suffix and the NUL.
#define FORMAT_BUFFER_SIZE 32

PSZ FormatCount(PSZ buffer, uint64_t value, PCSZ suffix);
PSZ FormatScaled(PSZ buffer, uint64_t value, uint64_t unit, PCSZ suffix);
PSZ FormatSize(PSZ buffer, uint64_t value);
