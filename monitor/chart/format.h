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

// How a read-out writes its value: the compact size of FormatSize (the form of the first five
// chart kinds), whole per cent, whole degrees Celsius, or a short name carried in the value.
typedef enum _ReadoutForm {
    READOUT_SIZE,
    READOUT_PERCENT,
    READOUT_CELSIUS,
    READOUT_NAME
} ReadoutForm;

// A name as a READOUT_NAME value: its first 8 characters.
uint64_t ReadoutNameValue(const char* name);

// The text of a read-out's value in its form.
PSZ FormatReadout(PSZ buffer, uint64_t value, ReadoutForm form);
