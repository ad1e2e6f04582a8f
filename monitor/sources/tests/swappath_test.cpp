// SWAPPATH discovery over configuration texts, with its exact diagnostic lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "swappath.h"

namespace {

std::string configText;

FILE* OpenText(PCSZ) {
    return fmemopen(const_cast<char*>(configText.data()), configText.size(), "r");
}
FILE* OpenNothing(PCSZ) {
    return nullptr;
}
FILE* OpenFolder(PCSZ) {
    return std::fopen("/", "r");
} // opens, but cannot be read

struct Found {
    std::string name;
    std::string lines;
};

Found Discover(const std::string& text, FILE* (*open)(PCSZ) = OpenText) {
    configText = text;
    testing::internal::CaptureStdout();
    std::string name = DiscoverSwapFile("C:\\config.sys", 3, open);
    return {name, testing::internal::GetCapturedStdout()};
}

const char* const kNotFound = "Failed to locate swap drive in C:\\config.sys, using 3\n";

} // namespace

TEST(SwapPath, StatementsThatNameTheSwapFile) {
    struct Case {
        const char* text;
        const char* name;
    } cases[] = {
        {"SWAPPATH=C:\\OS2\\SYSTEM 2048 4096\n", "C:\\OS2\\SYSTEM\\swapper.dat"},
        {"swappath = C:\\ 2048\n", "C:\\swapper.dat"},
        {"LIBPATH=.;C:\\OS2\\DLL\nSwapPath=\tD:\\SWAP\t512\r\nSWAPPATH=E:\\\n",
         "D:\\SWAP\\swapper.dat"},
        {"SWAPPATH=E:\\", "E:\\swapper.dat"},
        {"SWAPPATH=E:\\X\\\\ 1\n", "E:\\X\\\\swapper.dat"}, // one backslash only
    };
    for (const Case& c : cases) {
        Found f = Discover(c.text);
        EXPECT_EQ(f.name, c.name) << c.text;
        EXPECT_EQ(f.lines, "") << c.text;
    }
}

TEST(SwapPath, AVeryLongDirectoryIsKeptWhole) {
    std::string dir = "C:\\" + std::string(200, 'd');
    EXPECT_EQ(Discover("SWAPPATH=" + dir + " 2048\n").name, dir + "\\swapper.dat");
}

TEST(SwapPath, StatementsThatAreNotRecognisedOrMalformed) {
    struct Case {
        const char* name;
        std::string text;
        std::string lines;
    } cases[] = {
        {"none at all", "LIBPATH=.\nSET PATH=C:\\OS2\n", kNotFound},
        {"indented", " SWAPPATH=C:\\OS2\\SYSTEM\n", kNotFound},
        {"behind REM", "REM SWAPPATH=C:\\OS2\\SYSTEM\n", kNotFound},
        {"no equals sign", "SWAPPATH C:\\OS2\n",
         std::string("Can't find = in SWAPPATH C:\\OS2\n") + kNotFound},
        {"nothing after the equals sign", "SWAPPATH=  \t\n",
         std::string("No drive after = in SWAPPATH=  \t\n") + kNotFound},
        {"only the first statement counts", "SWAPPATH\nSWAPPATH=C:\\OS2\n",
         std::string("Can't find = in SWAPPATH\n") + kNotFound},
        {"empty file", "", kNotFound},
    };
    for (const Case& c : cases) {
        Found f = Discover(c.text);
        EXPECT_EQ(f.name, "") << c.name;
        EXPECT_EQ(f.lines, c.lines) << c.name;
    }
}

TEST(SwapPath, AFileThatCannotBeOpenedOrRead) {
    Found missing = Discover("", OpenNothing);
    EXPECT_EQ(missing.name, "");
    EXPECT_EQ(missing.lines, std::string("Failed to open C:\\config.sys\n") + kNotFound);
    Found unreadable = Discover("", OpenFolder);
    EXPECT_EQ(unreadable.name, "");
    EXPECT_EQ(unreadable.lines, kNotFound);
}
