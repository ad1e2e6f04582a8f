// Number formatting of the chart display. Figures are 64-bit: free memory passes 4 GiB on the
// machines we run on, so FormatSize goes on past G in the same pattern.
#include "format.h"

#include <cstdio>
#include <cstring>

PSZ FormatCount(PSZ buffer, uint64_t value, PCSZ suffix) {
    char* out = buffer;
    bool written = false;
    uint64_t power = 10000000000000000000ULL;
    for (int place = 19; place >= 0; --place, power /= 10) {
        unsigned digit = unsigned(value / power);
        value %= power;
        if (digit != 0 || written || place == 0) {
            *out++ = char('0' + digit);
            written = true;
            // A comma after a digit in each thousands group above the units.
            if (place != 0 && place % 3 == 0)
                *out++ = ',';
        }
    }
    *out = '\0';
    std::strcat(buffer, suffix ? suffix : "");
    return buffer;
}

PSZ FormatScaled(PSZ buffer, uint64_t value, uint64_t unit, PCSZ suffix) {
    uint64_t whole = value / unit;
    uint64_t remainder = value % unit;
    uint64_t r = remainder / (unit / 1024);
    unsigned hundredths = unsigned((double(r) / 1024.0 + 0.005) * 100.0);
    if (hundredths == 100) {
        whole += 1;
        hundredths = 0;
    }
    FormatCount(buffer, whole, "");
    char* end = buffer + std::strlen(buffer);
    end[0] = '.';
    end[1] = char('0' + hundredths / 10);
    end[2] = char('0' + hundredths % 10);
    end[3] = '\0';
    std::strcat(buffer, suffix ? suffix : "");
    return buffer;
}

PSZ FormatSize(PSZ buffer, uint64_t value) {
    static const char* const suffixes[] = {"E", "P", "T", "G", "M", "K"};
    unsigned shift = 60;
    for (const char* suffix : suffixes) {
        uint64_t unit = uint64_t(1) << shift;
        // Below ten units two decimals; from ten units on the whole number alone.
        if (value / unit >= 10)
            return FormatCount(buffer, value / unit, suffix);
        if (value >= unit)
            return FormatScaled(buffer, value, unit, suffix);
        shift -= 10;
    }
    return FormatCount(buffer, value, "");
}

uint64_t ReadoutNameValue(const char* name) {
    uint64_t value = 0;
    for (int i = 0; i < 8 && name[i]; ++i)
        value |= uint64_t(uint8_t(name[i])) << (8 * i);
    return value;
}

PSZ FormatReadout(PSZ buffer, uint64_t value, ReadoutForm form) {
    switch (form) {
    case READOUT_SIZE:
        return FormatSize(buffer, value);
    case READOUT_PERCENT:
        return FormatCount(buffer, value, "%");
    case READOUT_CELSIUS: // a temperature may be below zero
        std::snprintf(buffer, FORMAT_BUFFER_SIZE, "%d\u00b0C", int(int32_t(value)));
        return buffer;
    case READOUT_NAME:
        for (int i = 0; i < 8; ++i)
            buffer[i] = char(value >> (8 * i));
        buffer[8] = '\0';
        return buffer;
    }
    return FormatSize(buffer, value);
}
