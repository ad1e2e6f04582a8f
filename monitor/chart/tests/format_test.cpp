// The text forms of counts and sizes, including figures above 4 GiB.
#include "format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct SizeCase {
    uint64_t value;
    const char* text;
};

TEST(FormatSize, ThresholdsAndRounding) {
    const SizeCase cases[] = {
        {0, "0"},
        {1023, "1,023"},
        {1024, "1.00K"},
        {1536, "1.50K"},
        {2047, "2.00K"},
        {10239, "10.00K"},
        {10240, "10K"},
        {655360, "640K"},
        {1048575, "1,023K"},
        {1048576, "1.00M"},
        {2086666, "1.99M"},
        {10485759, "10.00M"},
        {10485760, "10M"},
        {536870912, "512M"},
        {1073741823, "1,023M"},
        {1073741824, "1.00G"},
        {1610612736, "1.50G"},
        {4294967295ULL, "4.00G"},
        // Beyond 32 bits the same pattern goes on through G, T, P and E.
        {5368709120ULL, "5.00G"},
        {10737418239ULL, "10.00G"},
        {10737418240ULL, "10G"},
        {1099511627775ULL, "1,023G"},
        {1099511627776ULL, "1.00T"},
        {1649267441664ULL, "1.50T"},
        {1ULL << 50, "1.00P"},
        {1ULL << 60, "1.00E"},
        {UINT64_MAX, "15E"},
    };
    for (const SizeCase& c : cases) {
        char buffer[FORMAT_BUFFER_SIZE];
        EXPECT_STREQ(FormatSize(buffer, c.value), c.text) << c.value;
    }
}

TEST(FormatScaled, AlwaysTwoDecimals) {
    char buffer[FORMAT_BUFFER_SIZE];
    EXPECT_STREQ(FormatScaled(buffer, 1075, 1024, "K"), "1.05K");
    EXPECT_STREQ(FormatScaled(buffer, 1048576, 1048576, "M"), "1.00M");
    EXPECT_STREQ(FormatScaled(buffer, 1101005, 1048576, "M"), "1.05M");
    EXPECT_STREQ(FormatScaled(buffer, 2086666, 1048576, "M"), "1.99M");
    // A remainder that rounds to a whole unit carries into the whole number.
    EXPECT_STREQ(FormatScaled(buffer, 2047, 1024, "K"), "2.00K");
    EXPECT_STREQ(FormatScaled(buffer, 1024 * 1234 + 1023, 1024, "K"), "1,235.00K");
}

TEST(FormatCount, SeparatorsAndSuffix) {
    const SizeCase cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {1000000, "1,000,000"},
        {1234567, "1,234,567"},
        {4294967295ULL, "4,294,967,295"},
        {UINT64_MAX, "18,446,744,073,709,551,615"},
    };
    for (const SizeCase& c : cases) {
        char buffer[FORMAT_BUFFER_SIZE];
        EXPECT_STREQ(FormatCount(buffer, c.value, ""), c.text) << c.value;
    }
    char buffer[FORMAT_BUFFER_SIZE];
    EXPECT_STREQ(FormatCount(buffer, 10239, "K"), "10,239K");
}

} // namespace

TEST(FormatReadout, EachForm) {
    const struct {
        uint64_t value;
        ReadoutForm form;
        const char* text;
    } cases[] = {
        {1075, READOUT_SIZE, "1.05K"},
        {87, READOUT_PERCENT, "87%"},
        {0, READOUT_PERCENT, "0%"},
        {54, READOUT_CELSIUS, "54\u00b0C"},
        {uint64_t(-7), READOUT_CELSIUS, "-7\u00b0C"}, // a LONG posted as a pointer-sized value
        {ReadoutNameValue("core"), READOUT_NAME, "core"},
        {ReadoutNameValue("x86_pkg_temp"), READOUT_NAME, "x86_pkg_"},
        {ReadoutNameValue(""), READOUT_NAME, ""},
    };
    for (const auto& c : cases) {
        char buffer[FORMAT_BUFFER_SIZE];
        EXPECT_STREQ(FormatReadout(buffer, c.value, c.form), c.text) << c.text;
    }
}
