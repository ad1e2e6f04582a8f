// The command processor's line parser: words, quotes, separators and redirections, and the
// promise that a quoted name stays one word.
#include "cmdline.h"

#include <gtest/gtest.h>

using os2::cmd::ParseLine;
using os2::cmd::ParseStatus;
using os2::cmd::QuoteWord;

TEST(CmdLine, SplitsWordsCommandsAndRedirections) {
    auto line = ParseLine("C:\\os2\\cmd.exe /C if exist C:\\tavinst.cmd C:\\tavinst.cmd");
    ASSERT_EQ(line.status, ParseStatus::Ok);
    ASSERT_EQ(line.commands.size(), 1u);
    EXPECT_EQ(line.commands[0].words,
              (std::vector<std::string>{"C:\\os2\\cmd.exe", "/C", "if", "exist", "C:\\tavinst.cmd",
                                        "C:\\tavinst.cmd"}));

    line = ParseLine("type nul >C:\\tavinst.cmd");
    ASSERT_EQ(line.commands.size(), 1u);
    EXPECT_EQ(line.commands[0].words, (std::vector<std::string>{"type", "nul"}));
    EXPECT_EQ(line.commands[0].output, "C:\\tavinst.cmd");
    EXPECT_FALSE(line.commands[0].append);

    line = ParseLine("echo a>>\"C:\\x y\" & del b && del c");
    ASSERT_EQ(line.commands.size(), 3u);
    EXPECT_EQ(line.commands[0].output, "C:\\x y");
    EXPECT_TRUE(line.commands[0].append);
    EXPECT_EQ(line.commands[2].words, (std::vector<std::string>{"del", "c"}));

    EXPECT_TRUE(ParseLine("   ").commands.empty());
}

TEST(CmdLine, DamagedLinesRunNothing) {
    struct Case {
        const char* line;
        ParseStatus status;
    } cases[] = {
        {"del \"C:\\a & del C:\\b", ParseStatus::UnbalancedQuote},
        {"type nul >", ParseStatus::MissingTarget},
        {"type nul > & del x", ParseStatus::MissingTarget},
        {"type x | del y", ParseStatus::UnsupportedOperator},
        {"del x & type <y", ParseStatus::UnsupportedOperator},
    };
    for (const Case& c : cases) {
        auto line = ParseLine(c.line);
        EXPECT_EQ(line.status, c.status) << c.line;
        EXPECT_TRUE(line.commands.empty()) << c.line;
    }
}

// Whatever a name holds, its quoted form reads back as that one word and adds nothing.
TEST(CmdLine, QuotedNamesStayOneWord) {
    const char* names[] = {
        "D:\\My Files\\tavrelon.exe",
        "D:\\a&b\\tavrelon.exe",
        "D:\\x & del C:\\config.sys",
        "D:\\x>C:\\config.sys",
        "D:\\a|b",
        "D:\\(a)^b,c;d=e",
        "D:\\plain\\name.exe",
    };
    for (const char* name : names) {
        std::string quoted = QuoteWord(name);
        ASSERT_FALSE(quoted.empty()) << name;
        auto line = ParseLine("copy " + quoted + " C:\\OS2\\tavrelon.exe");
        ASSERT_EQ(line.status, ParseStatus::Ok) << name;
        ASSERT_EQ(line.commands.size(), 1u) << name;
        EXPECT_EQ(line.commands[0].words,
                  (std::vector<std::string>{"copy", name, "C:\\OS2\\tavrelon.exe"}));
        EXPECT_TRUE(line.commands[0].output.empty()) << name;
    }
    EXPECT_EQ(QuoteWord("C:\\OS2\\tavrelon.exe"), "C:\\OS2\\tavrelon.exe");
    // No quoting makes these safe: they are refused.
    for (const char* name : {"D:\\a\"b", "D:\\100%", "D:\\a\nb", "D:\\a\rb"})
        EXPECT_EQ(QuoteWord(name), "") << name;
}
