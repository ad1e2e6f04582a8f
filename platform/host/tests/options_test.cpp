// The command-line habits every program shares: what ends the program at once, with what
// status and on which stream, and what reaches the program's own options and operands.
#include <os2host.h>

#include <gtest/gtest.h>

#include <sstream>

namespace {

using os2::host::CommandLine;
using os2::host::Program;

// What one run leaves behind: the parsed result and the text written to each stream, kept apart so
// a test can tell an answer on standard output from a complaint on standard error.
struct Outcome {
    CommandLine result;
    std::string out, err;
};

// Runs ReadCommandLine as if the program had been started with args. The list is taken by value
// because the program path is added to it and argv needs writable strings. Option values land in
// the std::string targets the program points to, so they outlive args.
Outcome Read(const Program& program, std::vector<std::string> args) {
    // A full path goes in as argv[0], while the expected texts carry the bare name, so the tests
    // also prove that the folder is dropped. It must be inserted before pointers are taken, since
    // insertion moves the strings.
    args.insert(args.begin(), std::string("/usr/bin/") + program.name);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    // A C argv ends with a null pointer that argc does not count, hence args.size() rather than
    // argv.size() in the call.
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Outcome run;
    run.result = os2::host::ReadCommandLine(static_cast<int>(args.size()), argv.data(), program);
    run.out = testing::internal::GetCapturedStdout();
    run.err = testing::internal::GetCapturedStderr();
    return run;
}

class HostCommandLine : public ::testing::Test {
  protected:
    // Targets of the two options: nullopt means not given. GoogleTest builds a new fixture for
    // each test, but within one test a value stays from one Read to the next.
    std::optional<std::string> host, verbose;
    // The empty third member means no operand forms, so this program rejects any operand. A null
    // argument name makes --verbose a plain flag.
    Program program{"tavtest",
                    "Watches the test, and goes on watching it for as long as it is asked to "
                    "and a little longer, so that this summary needs more than one line.",
                    {},
                    {{"--host", "NAME[:PORT]",
                      "watch NAME, read from its agent (credentials: ~/.snmp/snmp.conf), which "
                      "takes more than a line too",
                      &host},
                     {"--verbose", nullptr, "say more", &verbose}}};
};

TEST_F(HostCommandLine, HelpAndVersionAnswerOnStandardOutput) {
    // --he is the shortest abbreviation that works here, because --h also fits --host.
    for (const char* ask : {"--help", "-h", "--he"}) {
        Outcome help = Read(program, {ask});
        EXPECT_TRUE(help.result.exitNow) << ask;
        EXPECT_EQ(help.result.exitStatus, 0) << ask;
        EXPECT_EQ(help.err, "") << ask;
        // rfind with position 0 can match only at the start, so this is a starts-with test.
        EXPECT_EQ(help.out.rfind("Usage: tavtest [OPTION]...\nWatches the test,", 0), 0u)
            << help.out;
        // The leading newline in each text pins it to the start of a line.
        for (const char* line : {"\n      --host=NAME[:PORT]  watch NAME", "\n      --verbose ",
                                 "\n  -h, --help ", "\n  -V, --version ", "\nReport bugs to: ",
                                 "\nTavrelon home page: <" TAV_WEB_ADDRESS ">\n"})
            EXPECT_NE(help.out.find(line), std::string::npos) << line << "\n" << help.out;
        std::istringstream lines(help.out);
        size_t count = 0;
        for (std::string text; std::getline(lines, text); ++count)
            EXPECT_LE(text.size(), 79u) << text;
        EXPECT_GT(count, 10u) << "the summary and the --host help wrap";
    }

    for (const char* ask : {"--version", "-V", "--vers"}) {
        // A valid option with its value comes first, to show that the request is still honoured
        // after it.
        Outcome version = Read(program, {"--host", "x", ask});
        EXPECT_TRUE(version.result.exitNow) << ask;
        EXPECT_EQ(version.result.exitStatus, 0) << ask;
        EXPECT_EQ(version.out.rfind(
                      std::string("tavtest (Tavrelon) ") + TAV_VERSION + "\nCopyright (C) 20", 0),
                  0u)
            << version.out;
        EXPECT_NE(version.out.find("\nLicense MIT: <"), std::string::npos) << version.out;
        EXPECT_NE(version.out.find("\nThere is NO WARRANTY, to the extent permitted by law.\n"),
                  std::string::npos)
            << version.out;
        EXPECT_EQ(version.err, "");
    }
}

// What is wrong, named as glibc names it, then where to find help: never the whole usage.
TEST_F(HostCommandLine, WrongCommandLinesSayWhatAndWhereHelpIs) {
    struct Case {
        std::vector<std::string> args;
        // The first line of the error output only; the hint that follows is the same for each case
        // and is added in the comparison.
        const char* message;
    } cases[] = {
        {{"--bogus"}, "tavtest: unrecognized option '--bogus'\n"},
        {{"-x"}, "tavtest: invalid option -- 'x'\n"},
        {{"--help=1"}, "tavtest: option '--help' doesn't allow an argument\n"},
        {{"--version=1"}, "tavtest: option '--version' doesn't allow an argument\n"},
        {{"--verbose=yes"}, "tavtest: option '--verbose' doesn't allow an argument\n"},
        {{"--host"}, "tavtest: option '--host' requires an argument\n"},
        {{"--h"}, "tavtest: option '--h' is ambiguous; possibilities: '--host' '--help'\n"},
        {{"--host", "a", "extra"}, "tavtest: extra operand 'extra'\n"},
    };
    for (const Case& c : cases) {
        Outcome run = Read(program, c.args);
        EXPECT_TRUE(run.result.exitNow) << c.message;
        // Status 2 marks a usage error, against 0 for help and version.
        EXPECT_EQ(run.result.exitStatus, 2) << c.message;
        EXPECT_EQ(run.out, "") << c.message;
        EXPECT_EQ(run.err, std::string(c.message) + "Try 'tavtest --help' for more information.\n");
    }
}

TEST_F(HostCommandLine, OptionsReachTheProgramAndOperandsFollowThem) {
    Program tool{
        "os2test",
        "Edits the test.",
        {"get KEY", "set KEY VALUE", "-r NAME"},
        {{"--host", "NAME", "watch NAME", &host}, {"--verbose", nullptr, "say more", &verbose}}};
    // With the path at index 0, --verb is 1, --host=far:161 is 2 and set is 3. Parsing stops at
    // set, so --help neither prints nor ends the program, and -r stays an operand.
    Outcome run = Read(tool, {"--verb", "--host=far:161", "set", "--help", "-r"});
    EXPECT_FALSE(run.result.exitNow);
    EXPECT_EQ(run.result.firstOperand, 3) << "an option after the first operand is an operand";
    EXPECT_EQ(host, "far:161");
    // A flag without an argument stores "1" when given.
    EXPECT_EQ(verbose, "1");
    EXPECT_EQ(run.out + run.err, "");

    struct Case {
        std::vector<std::string> args;
        // An index into argv, counting the program path. It equals argc when no operands are left:
        // 1 for an empty list, 3 for --host with a separate value.
        int firstOperand;
        std::optional<std::string> host;
    } cases[] = {
        {{}, 1, std::nullopt},
        {{"--", "--help"}, 2, std::nullopt},
        {{"--host", "--near"}, 3, "--near"},
        {{"--ho="}, 2, ""}, // given empty is given
        {{"--host", ""}, 3, ""},
        {{"-r", "name"}, 1, std::nullopt}, // a form's first word
        {{"--host=x", "-", "y"}, 2, "x"},
    };
    for (const Case& c : cases) {
        // Clears the value left by the previous case, without which the rows expecting nullopt
        // would see it.
        host.reset();
        Outcome read = Read(tool, c.args);
        EXPECT_FALSE(read.result.exitNow) << read.err;
        EXPECT_EQ(read.result.firstOperand, c.firstOperand) << testing::PrintToString(c.args);
        // Comparing optionals keeps "given empty" apart from "not given": --ho= must yield an
        // empty string, not nullopt.
        EXPECT_EQ(host, c.host) << testing::PrintToString(c.args);
    }

    Outcome help = Read(tool, {"--help"});
    // Each form gets its own usage line, the later ones led by "or:". The compared prefix ends
    // after the second form.
    EXPECT_EQ(help.out.rfind("Usage: os2test [OPTION]... get KEY\n"
                             "   or: os2test [OPTION]... set KEY VALUE\n",
                             0),
              0u)
        << help.out;
}

} // namespace
