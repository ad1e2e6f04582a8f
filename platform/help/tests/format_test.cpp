// Compiled help files and help sources: what the compiler writes the reader gets back, and
// faulty sources and damaged files are refused with a reason instead of being half-read.
#include "format/helpfile.h"
#include "format/helpsource.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace os2::help;

namespace {

const char* const kSource = R"(# comment
.library Tavrelon Help
.panel 110 cpuswap CPU/Swap Chart
The chart shows
processor load.

- first item
- second item
  continued
.heading Mouse
..dotted line
.panel - readme Read Me
Text.
)";

HelpFile Sample() {
    auto file = ParseHelpSource(kSource);
    EXPECT_TRUE(file.has_value());
    return file.value_or(HelpFile{});
}

void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace

TEST(HelpSource, ParsesPanelsParagraphsAndStyles) {
    HelpFile file = Sample();
    EXPECT_EQ(file.kind, FileKind::Library);
    EXPECT_EQ(file.title, "Tavrelon Help");
    ASSERT_EQ(file.panels.size(), 2u);
    const Panel& p = file.panels[0];
    EXPECT_EQ(p.id, 110u);
    EXPECT_EQ(p.name, "cpuswap");
    EXPECT_EQ(p.title, "CPU/Swap Chart");
    ASSERT_EQ(p.paragraphs.size(), 5u);
    EXPECT_EQ(p.paragraphs[0].text, "The chart shows processor load.");
    EXPECT_EQ(p.paragraphs[1].style, ParagraphStyle::Bullet);
    EXPECT_EQ(p.paragraphs[1].text, "first item");
    EXPECT_EQ(p.paragraphs[2].text, "second item continued");
    EXPECT_EQ(p.paragraphs[3].style, ParagraphStyle::Heading);
    EXPECT_EQ(p.paragraphs[3].text, "Mouse");
    EXPECT_EQ(p.paragraphs[4].text, ".dotted line");
    EXPECT_EQ(file.panels[1].id, 0u);
    EXPECT_EQ(file.FindByName("README"), &file.panels[1]);
    EXPECT_EQ(file.FindById(110), &file.panels[0]);
    EXPECT_EQ(file.FindById(0), nullptr);
    EXPECT_EQ(file.FindByName(""), nullptr);
}

TEST(HelpSource, RefusesFaultySources) {
    struct Case {
        const char* source;
        const char* error;
    } cases[] = {
        {"", "no .library or .book"},
        {".panel 1 a A\n", "line 1: the file must begin"},
        {".library L\ntext\n", "line 2: text outside a panel"},
        {".library L\n.book B\n", "line 2: second .library"},
        {".library L\n.panel 1 a\n", ".panel needs"},
        {".library L\n.panel 0 a A\n", "1 to 65535"},
        {".library L\n.panel 65536 a A\n", "1 to 65535"},
        {".library L\n.panel 12x a A\n", "1 to 65535"},
        {".library L\n.panel - - A\n", "a number or a name"},
        {".library L\n.panel 5 a A\n.panel 5 b B\n", "line 3: panel number 5 used twice"},
        {".library L\n.panel 5 a A\n.panel 6 A B\n", "panel name A used twice"},
        {".library L\n.panel 5 a A\n.frobnicate\n", "unknown directive .frobnicate"},
        {".library L\n.heading H\n", "heading outside a panel"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseHelpSource(c.source, &error).has_value()) << c.source;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.source << " -> " << error;
    }
}

TEST(HelpFileFormat, RoundTripKeepsEverything) {
    HelpFile file = Sample();
    file.kind = FileKind::Book;
    std::vector<uint8_t> bytes = WriteHelpFile(file);
    std::string error;
    auto back = ReadHelpFile(bytes, &error);
    ASSERT_TRUE(back.has_value()) << error;
    EXPECT_EQ(back->kind, FileKind::Book);
    EXPECT_EQ(back->title, file.title);
    ASSERT_EQ(back->panels.size(), file.panels.size());
    for (size_t i = 0; i < file.panels.size(); ++i) {
        EXPECT_EQ(back->panels[i].id, file.panels[i].id);
        EXPECT_EQ(back->panels[i].name, file.panels[i].name);
        EXPECT_EQ(back->panels[i].title, file.panels[i].title);
        ASSERT_EQ(back->panels[i].paragraphs.size(), file.panels[i].paragraphs.size());
        for (size_t j = 0; j < file.panels[i].paragraphs.size(); ++j) {
            EXPECT_EQ(back->panels[i].paragraphs[j].style, file.panels[i].paragraphs[j].style);
            EXPECT_EQ(back->panels[i].paragraphs[j].text, file.panels[i].paragraphs[j].text);
        }
    }
}

TEST(HelpFileFormat, EveryTruncationIsRefused) {
    std::vector<uint8_t> bytes = WriteHelpFile(Sample());
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::span<const uint8_t> prefix(bytes.data(), n);
        EXPECT_FALSE(ReadHelpFile(prefix).has_value()) << n;
    }
}

TEST(HelpFileFormat, DamagedHeaderAndOffsetsAreRefused) {
    const std::vector<uint8_t> good = WriteHelpFile(Sample());
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        const char* error;
    } cases[] = {
        {"magic", 0, 0x46485655, "not a help file"},
        {"version", 4, 0x00020002, "version"}, // also keeps the kind's low half
        {"file size", 8, 0xFFFFFFFF, "truncated or padded"},
        {"panel count", 12, 0x10000000, "index outside"},
        {"index offset", 16, 3, "index outside"},
        {"title offset", 20, 0xFFFFFFF0, "title outside"},
        {"name offset", 24 + 4, 0xFFFFFFFF, "name or title outside"},
        {"body offset", 24 + 12, 0x7FFFFFFF, "body outside"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        PutU32(bytes, c.at, c.value);
        std::string error;
        EXPECT_FALSE(ReadHelpFile(bytes, &error).has_value()) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << " -> " << error;
    }
    std::vector<uint8_t> badKind = good;
    badKind[6] = 7;
    EXPECT_FALSE(ReadHelpFile(badKind).has_value());
}

TEST(HelpFileFormat, HugeCountsAndSharedRecordsCannotBlowUpTheReader) {
    std::vector<uint8_t> bytes = WriteHelpFile(Sample());
    uint32_t body = 0;
    std::memcpy(&body, &bytes[24 + 12], 4);
    std::vector<uint8_t> hugeParagraphs = bytes;
    PutU32(hugeParagraphs, body, 0xFFFFFFFF);
    std::string error;
    EXPECT_FALSE(ReadHelpFile(hugeParagraphs, &error).has_value());
    EXPECT_NE(error.find("paragraph count"), std::string::npos) << error;

    // A file whose index points every panel at the same body many times over: the decoded
    // size would be far beyond the file's own, so it is refused.
    HelpFile big;
    big.title = "t";
    Panel p;
    p.id = 1;
    p.title = "t";
    p.paragraphs.assign(2000, Paragraph{ParagraphStyle::Text, std::string(40, 'x')});
    big.panels.push_back(p);
    for (int i = 0; i < 2000; ++i)
        big.panels.push_back(Panel{static_cast<uint32_t>(i + 2), "", "t", {}});
    std::vector<uint8_t> shared = WriteHelpFile(big);
    uint32_t firstBody = 0;
    std::memcpy(&firstBody, &shared[24 + 12], 4);
    for (size_t i = 1; i < big.panels.size(); ++i)
        PutU32(shared, 24 + i * 16 + 12, firstBody);
    EXPECT_FALSE(ReadHelpFile(shared, &error).has_value());
    EXPECT_NE(error.find("larger than the file"), std::string::npos) << error;
}

TEST(HelpFileFormat, FlippedBytesNeverCrashTheReader) {
    const std::vector<uint8_t> good = WriteHelpFile(Sample());
    size_t accepted = 0;
    for (size_t at = 0; at < good.size(); ++at) {
        for (uint8_t flip : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
            std::vector<uint8_t> bytes = good;
            bytes[at] ^= flip;
            if (auto file = ReadHelpFile(bytes)) {
                ++accepted; // a flip inside text or an id still gives a well-formed file
                EXPECT_EQ(file->panels.size(), 2u);
            }
        }
    }
    EXPECT_LT(accepted, good.size() * 3);
}
