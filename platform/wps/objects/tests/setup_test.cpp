// Setup strings of desktop objects: keys, escapes, and outside input that is not well formed.
#include "setup.h"

#include <gtest/gtest.h>

using os2::wps::FormatSetup;
using os2::wps::ParseSetup;
using os2::wps::SetupValues;

TEST(SetupString, ReadsKeysAndValues) {
    SetupValues values =
        ParseSetup("EXENAME=view.exe;PARAMETERS=tavrelon.inf readme;OBJECTID=<TavrelonBook>");
    EXPECT_EQ(values["EXENAME"], "view.exe");
    EXPECT_EQ(values["PARAMETERS"], "tavrelon.inf readme");
    EXPECT_EQ(values["OBJECTID"], "<TavrelonBook>");
    EXPECT_EQ(values.size(), 3u);
}

TEST(SetupString, OddInputIsReadSafely) {
    // Keys lose the spaces around them and turn to upper case, while values keep theirs. A part
    // without a key or without = is dropped, the last of two equal keys wins, only the first =
    // splits, and ^ makes the next character literal, or stands for itself at the very end.
    struct Case {
        const char* setup;
        SetupValues expected;
    } cases[] = {
        {"", {}},
        {";;;", {}},
        {"novalue;=empty;  ", {}},
        {" exename = a.exe ;", {{"EXENAME", " a.exe "}}},
        {"A=1;a=2", {{"A", "2"}}},
        {"A=x^;y;B=^^", {{"A", "x;y"}, {"B", "^"}}},
        {"A=b=c", {{"A", "b=c"}}},
        {"A=^", {{"A", "^"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseSetup(c.setup), c.expected) << c.setup;
    // Bytes that are not text at all.
    std::string binary;
    for (int i = 0; i < 256; ++i)
        binary += static_cast<char>(i);
    // What these bytes parse to is left open; only the round trip has to be stable.
    SetupValues values = ParseSetup(binary);
    EXPECT_EQ(ParseSetup(FormatSetup(values)), values);
}

TEST(SetupString, FormatReadsBack) {
    // The key K;^ makes sure that keys are escaped as well as values.
    SetupValues values = {{"OBJECTID", "<A;B>"}, {"PARAMETERS", "x^y ;z"}, {"K;^", "v"}};
    EXPECT_EQ(ParseSetup(FormatSetup(values)), values);
}
