// Text: the system font's character box, face names, the text box, and WinDrawText's layout
// (alignment into the rectangle's corners, one line per call, word breaks, extent queries).
#include "fixture.h"
#include "gpi/fonts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

using os2::gpi::QueryFontMetrics;
using os2::gpi::TextWidth;

TEST(Fonts, SystemFontBoxMakesDialogUnitsTwoByTwo) {
    auto m = QueryFontMetrics("");
    EXPECT_EQ(m.averageWidth, 8);
    EXPECT_EQ(m.height, 16);
    EXPECT_EQ(m.ascent + m.descent, 16);
    auto named = QueryFontMetrics("10.System Proportional");
    EXPECT_EQ(named.averageWidth, 8);
    EXPECT_EQ(named.height, 16);

    PsFixture f(10, 10);
    FONTMETRICS fm{};
    ASSERT_TRUE(GpiQueryFontMetrics(f.hps, sizeof fm, &fm));
    EXPECT_EQ(fm.lAveCharWidth, 8);
    EXPECT_EQ(fm.lMaxBaselineExt, 16);
    EXPECT_STREQ(fm.szFacename, "System Proportional");
    EXPECT_EQ(fm.sNominalPointSize, 100);
}

TEST(Fonts, NamesAndSizes) {
    struct Case {
        const char* name;
        int points;
        const char* face;
        bool bold;
    } cases[] = {
        {"36.Tms Rmn", 36, "Tms Rmn", false},   {"12.Tms Rmn", 12, "Tms Rmn", false},
        {"8.Helv.Bold", 8, "Helv", true},       {"Helv", 10, "Helv", false},
        {"", 10, "System Proportional", false}, {" 18.Tms Rmn ", 18, "Tms Rmn", false},
    };
    for (const Case& c : cases) {
        auto n = os2::gpi::ParseFontName(c.name);
        EXPECT_EQ(n.pointSize, c.points) << c.name;
        EXPECT_EQ(n.face, c.face) << c.name;
        EXPECT_EQ(n.bold, c.bold) << c.name;
    }
    int h12 = QueryFontMetrics("12.Tms Rmn").height, h18 = QueryFontMetrics("18.Tms Rmn").height,
        h36 = QueryFontMetrics("36.Tms Rmn").height;
    EXPECT_LT(h12, h18);
    EXPECT_LT(h18, h36);
    EXPECT_GE(h36, 48); // 36 points at 96 dots an inch
    EXPECT_LT(TextWidth("12.Tms Rmn", "Tavrelon"), TextWidth("36.Tms Rmn", "Tavrelon"));
    EXPECT_EQ(TextWidth("", ""), 0);
}

TEST(Fonts, TmsRmnIsASerifFaceAndHelvASansFace) {
    std::lock_guard guard(os2::gpi::FontLock());
    std::string serif = os2::gpi::FontFor("12.Tms Rmn").renderedFamily;
    std::string sans = os2::gpi::FontFor("12.Helv").renderedFamily;
    if (serif.empty() || sans.empty())
        GTEST_SKIP() << "no fonts installed";
    EXPECT_NE(serif.find("Serif"), std::string::npos) << serif;
    EXPECT_EQ(sans.find("Serif"), std::string::npos) << sans;
}

namespace {

// Whether a file whose path holds `part` is mapped into this process, as FreeType maps faces.
bool FileMapped(const std::string& part) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find('/') != std::string::npos && line.find(part) != std::string::npos)
            return true;
    return false;
}

} // namespace

// fontconfig is let go after each lookup (its cache files are mapped no more): faces of names
// seen before stay known, the standard families' are found by the first load, and a new name
// is looked up afresh.
TEST(Fonts, FacesAreFoundAfterTheLookupIsLetGo) {
    std::lock_guard guard(os2::gpi::FontLock());
    if (os2::gpi::FontFor("12.Tms Rmn").renderedFamily.empty())
        GTEST_SKIP() << "no fonts installed";
    EXPECT_FALSE(FileMapped("/fontconfig/"));
    std::string serif = os2::gpi::FontFor("15.tms rmn").renderedFamily;
    std::string times = os2::gpi::FontFor("15.Times New Roman").renderedFamily;
    std::string mono = os2::gpi::FontFor("11.Courier").renderedFamily;
    std::string bold = os2::gpi::FontFor("11.Courier.Bold").renderedFamily;
    EXPECT_FALSE(FileMapped("/fontconfig/"));
    EXPECT_NE(serif.find("Serif"), std::string::npos) << serif;
    EXPECT_EQ(times, serif);
    EXPECT_NE(mono.find("Mono"), std::string::npos) << mono;
    EXPECT_NE(bold.find("Mono"), std::string::npos) << bold;
}

// A font not used between two sweeps goes, and with the last font of its file the face and
// the file's mapping; its name makes it anew, the same as before.
TEST(Fonts, AFontUnusedBetweenSweepsGoesWithItsFaceAndComesBackByName) {
    using namespace os2::gpi;
    std::lock_guard guard(FontLock());
    LetUnusedFontsGo();
    LetUnusedFontsGo(); // nothing is left of earlier uses
    std::string family = FontFor("12.Tms Rmn").renderedFamily;
    if (family.empty() || FontFor("12.Helv").renderedFamily.empty())
        GTEST_SKIP() << "no fonts installed";
    const int advance = FontFor("12.Tms Rmn").Advance('W');
    ASSERT_TRUE(FileMapped("Serif"));

    LetUnusedFontsGo(); // both were used since the last sweep
    EXPECT_TRUE(FileMapped("Serif"));
    FontFor("12.Helv");
    LetUnusedFontsGo();
    EXPECT_FALSE(FileMapped("Serif"));
    EXPECT_TRUE(FileMapped("Sans"));

    Font& again = FontFor("12.tms rmn");
    EXPECT_EQ(again.renderedFamily, family);
    EXPECT_EQ(again.Advance('W'), advance);
    EXPECT_TRUE(FileMapped("Serif"));
}

TEST(Text, DecodesUtf8AndTakesStrayBytesAsLatin1) {
    const char text[] = "a\xC3\xBC\xE2\x82\xAC\xFC!";
    auto chars = os2::gpi::DecodeUtf8(text, std::strlen(text));
    ASSERT_EQ(chars.size(), 5u);
    EXPECT_EQ(chars[1].codepoint, 0xFCu);
    EXPECT_EQ(chars[2].codepoint, 0x20ACu);
    EXPECT_EQ(chars[2].offset, 3u);
    EXPECT_EQ(chars[3].codepoint, 0xFCu); // the stray byte
    EXPECT_EQ(chars[4].offset, 7u);
}

TEST(Text, TextBoxAndCharString) {
    PsFixture f(200, 40);
    POINTL box[TXTBOX_COUNT];
    ASSERT_TRUE(GpiQueryTextBox(f.hps, 4, "LOST", TXTBOX_COUNT, box));
    int width = TextWidth("", "LOST");
    EXPECT_GT(width, 0);
    EXPECT_EQ(box[TXTBOX_TOPRIGHT].x - box[TXTBOX_TOPLEFT].x, width);
    EXPECT_EQ(box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y, 16);
    EXPECT_LT(box[TXTBOX_BOTTOMLEFT].y, 0);
    EXPECT_EQ(box[TXTBOX_CONCAT].x, width);
    EXPECT_EQ(box[TXTBOX_CONCAT].y, 0);

    POINTL at{10, 10};
    GpiSetColor(f.hps, CLR_RED);
    ASSERT_EQ(GpiCharStringAt(f.hps, &at, -1, "LOST"), GPI_OK);
    RECTL ink = f.InkBox();
    EXPECT_GE(ink.xLeft, 10);
    EXPECT_LE(ink.xRight, 10 + width + 1);
    EXPECT_GE(ink.yBottom, 10); // capitals sit on the baseline
    EXPECT_LE(ink.yTop, 10 + 12);
    POINTL now{};
    GpiQueryCurrentPosition(f.hps, &now);
    EXPECT_EQ(now.x, 10 + width);
    EXPECT_EQ(now.y, 10);
}

TEST(WinDrawText, RightBottomAlignmentLandsInTheCorner) {
    PsFixture f(122, 42);
    RECTL rect{0, 0, 122, 42};
    RECTL extent = rect;
    LONG n = WinDrawText(f.hps, -1, "LOST", &extent, CLR_RED, CLR_BACKGROUND,
                         DT_RIGHT | DT_BOTTOM | DT_QUERYEXTENT);
    EXPECT_EQ(n, 4);
    int width = TextWidth("", "LOST");
    EXPECT_EQ(extent.xRight, 122);
    EXPECT_EQ(extent.xLeft, 122 - width);
    EXPECT_EQ(extent.yBottom, 0);
    EXPECT_EQ(extent.yTop, 16);
    EXPECT_TRUE(f.Inked().empty()); // an extent query draws nothing

    // Drawn, the ink lies inside that box and reaches towards its right edge.
    RECTL dirty{0, 0, 122, 42};
    WinFillRect(f.hps, &dirty, CLR_BLUE);
    EXPECT_EQ(WinDrawText(f.hps, -1, "LOST", &rect, CLR_RED, CLR_BACKGROUND,
                          DT_RIGHT | DT_BOTTOM | DT_ERASERECT),
              4);
    RECTL ink = f.InkBox();
    EXPECT_GE(ink.xLeft, extent.xLeft);
    EXPECT_LE(ink.xRight, 122);
    EXPECT_GE(ink.xRight, 122 - 3);
    EXPECT_GE(ink.yBottom, 0);
    EXPECT_LE(ink.yTop, 16);
    EXPECT_EQ(f.Pel(0, 41), kPaper); // erased to the window background, not left blue
    bool red = false;                // glyphs are anti-aliased: stems come close to the full colour
    for (auto [x, y] : f.Inked())
        red |= (f.Pel(x, y) & 0xFF0000) == 0xFF0000 && (f.Pel(x, y) & 0xFF) < 0x20;
    EXPECT_TRUE(red);
}

TEST(WinDrawText, AlignmentsInTheirBoxes) {
    PsFixture f(100, 50);
    int width = TextWidth("", "Wide");
    struct Case {
        ULONG flags;
        RECTL expected;
    } cases[] = {
        {DT_LEFT | DT_TOP, {10, 40 - 16, 10 + width, 40}},
        {DT_CENTER | DT_VCENTER, {10 + (80 - width) / 2, 5 + (35 - 16) / 2, 0, 0}},
        {DT_RIGHT | DT_TOP, {90 - width, 24, 90, 40}},
        {DT_LEFT | DT_BOTTOM, {10, 5, 10 + width, 21}},
    };
    for (const Case& c : cases) {
        RECTL r{10, 5, 90, 40};
        WinDrawText(f.hps, -1, "Wide", &r, CLR_NEUTRAL, CLR_BACKGROUND, c.flags | DT_QUERYEXTENT);
        EXPECT_EQ(r.xLeft, c.expected.xLeft) << c.flags;
        EXPECT_EQ(r.yBottom, c.expected.yBottom) << c.flags;
        EXPECT_EQ(r.xRight - r.xLeft, width) << c.flags;
        EXPECT_EQ(r.yTop - r.yBottom, 16) << c.flags;
    }
}

TEST(WinDrawText, OneLinePerCallAndWordBreakCounts) {
    PsFixture f(400, 40);
    const int space = TextWidth("", " ");
    const int two = TextWidth("", "aaa bbb");
    struct Case {
        const char* text;
        LONG width;
        ULONG flags;
        LONG expected;
    } cases[] = {
        {"aaa bbb ccc", 1000, DT_WORDBREAK, 11},       // all fits
        {"aaa bbb ccc", two + space, DT_WORDBREAK, 8}, // two words and the blank after them
        {"aaa bbb ccc", two, DT_WORDBREAK, 8},         // trailing blanks need no room
        {"aaa bbb ccc", two - 1, DT_WORDBREAK, 4},
        {"aaaaaaaaaaaa bb", 5, DT_WORDBREAK, 13}, // a word too long still goes: progress
        {"aaa bbb", 5, 0, 7},                     // without word breaks the line goes whole
        {"ab\ncd", 1000, 0, 3},                   // the line end is consumed
        {"ab\r\ncd", 1000, DT_WORDBREAK, 4},
        {"\n\nx", 1000, DT_WORDBREAK, 1},
        {"aaa   \nbbb", two, DT_WORDBREAK, 7}, // blanks before the line end go with it
        {"aaa bbb\nccc", TextWidth("", "aaa b"), DT_WORDBREAK, 4},
        {"", 1000, DT_WORDBREAK, 0},
    };
    for (const Case& c : cases) {
        RECTL r{0, 0, c.width, 40};
        EXPECT_EQ(WinDrawText(f.hps, -1, c.text, &r, CLR_NEUTRAL, CLR_BACKGROUND,
                              c.flags | DT_QUERYEXTENT),
                  c.expected)
            << '"' << c.text << "\" in " << c.width;
    }
    // An explicit length stops the text there.
    RECTL r{0, 0, 1000, 40};
    EXPECT_EQ(WinDrawText(f.hps, 3, "aaa bbb", &r, CLR_NEUTRAL, CLR_BACKGROUND, DT_QUERYEXTENT), 3);
}

TEST(WinDrawText, MeasuringAParagraphLineByLine) {
    // How a message box sizes its text: lay out line after line until the text is used up.
    PsFixture f(400, 40);
    const char* text = "Install the monitor now?\n\nThe files go to the system folder.";
    const LONG fieldWidth = TextWidth("", "Install the monitor") + 2;
    int lines = 0;
    LONG height = 0;
    const char* at = text;
    while (*at && lines < 20) {
        RECTL r{0, 0, fieldWidth, 100};
        LONG n = WinDrawText(f.hps, -1, at, &r, 0, 0, DT_WORDBREAK | DT_TEXTATTRS | DT_QUERYEXTENT);
        if (n == 0)
            break;
        EXPECT_LE(r.xRight - r.xLeft, fieldWidth);
        height += r.yTop - r.yBottom;
        at += n;
        ++lines;
    }
    EXPECT_EQ(*at, '\0');
    // "Install the monitor" / "now?" / "" / two or more for the last sentence.
    EXPECT_GE(lines, 5);
    EXPECT_EQ(height, lines * 16);
    EXPECT_TRUE(f.Inked().empty());
}

TEST(WinDrawText, ClipsToTheRectangleAndHonoursAttributes) {
    PsFixture f(100, 40);
    GpiSetColor(f.hps, CLR_GREEN);
    RECTL r{0, 0, 12, 40};
    WinDrawText(f.hps, -1, "WWWWWWWW", &r, CLR_RED, CLR_BACKGROUND, DT_TEXTATTRS);
    RECTL ink = f.InkBox();
    EXPECT_LE(ink.xRight, 12);
    EXPECT_GT(ink.xRight, 0);
    bool green = false;
    for (auto [x, y] : f.Inked()) {
        EXPECT_EQ(f.Pel(x, y) & 0xFF00, 0xFF00u); // green blended over white, never red
        green |= (f.Pel(x, y) & 0xFF0000) < 0x200000;
    }
    EXPECT_TRUE(green);
}

TEST(WinDrawText, MnemonicMarkerIsNotDrawnButUnderlines) {
    PsFixture f(200, 40);
    RECTL plain{0, 0, 200, 40}, marked = plain;
    WinDrawText(f.hps, -1, "Install", &plain, 0, 0, DT_QUERYEXTENT);
    EXPECT_EQ(WinDrawText(f.hps, -1, "~Install", &marked, 0, 0, DT_QUERYEXTENT | DT_MNEMONIC), 8);
    EXPECT_EQ(marked.xRight - marked.xLeft, plain.xRight - plain.xLeft);

    PsFixture g(200, 40);
    RECTL r{0, 0, 200, 40};
    WinDrawText(f.hps, -1, "Install", &r, CLR_NEUTRAL, 0, DT_BOTTOM);
    WinDrawText(g.hps, -1, "~Install", &r, CLR_NEUTRAL, 0, DT_BOTTOM | DT_MNEMONIC);
    // The underline lies below the baseline, under the first letter only.
    const int belowBaseline = 4 - 2;
    EXPECT_EQ(f.Pel(1, belowBaseline), kPaper);
    EXPECT_EQ(g.Pel(1, belowBaseline), 0x000000u);
    EXPECT_EQ(g.Pel(TextWidth("", "Inst"), belowBaseline), kPaper);
}
