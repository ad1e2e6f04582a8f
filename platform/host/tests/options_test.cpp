// The command-line habits every program shares: what ends the program at once, with what
// status and on which stream, and what reaches the program's own options and operands.
#include <os2host.h>

#include <gtest/gtest.h>

namespace {

using os2::host::CommandLine;
using os2::host::Program;

struct Outcome {
    CommandLine result;
    std::string out, err;
};

// Runs the parser on `args` with the program's name put in front as argv[0], and collects both
// streams. Option values land in the strings that `program` points to, so they carry over from one
// call to the next within a test.
Outcome Read(const Program& program, std::vector<std::string> args) {
    args.insert(args.begin(), program.name);
    std::vector<char*> argv;
    // The pointers refer to the strings' own buffers, so they are taken only after the insertion
    // above, which may move the strings.
    for (std::string& arg : args)
        argv.push_back(arg.data());
    // The closing null follows the C convention for argv; argc comes from args.size() and leaves
    // it out.
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Outcome run;
    run.result = os2::host::ReadCommandLine(static_cast<int>(args.size()), argv.data(), program);
    run.out = testing::internal::GetCapturedStdout();
    run.err = testing::internal::GetCapturedStderr();
    return run;
}

TEST(HostCommandLine, HelpAndVersionAnswerOnStandardOutput) {
    std::string host;
    Program program{"tavtest", "Watches the test.", {}, {{"--host", "NAME", "watch NAME", &host}}};
    Outcome help = Read(program, {"--help"});
    EXPECT_TRUE(help.result.exitNow);
    EXPECT_EQ(help.result.exitStatus, 0);
    EXPECT_EQ(help.err, "");
    // rfind with position 0 can match only at the start, so this checks a prefix and leaves the
    // option list free to follow.
    EXPECT_EQ(help.out.rfind("Usage: tavtest [OPTION]...\nWatches the test.\n", 0), 0u) << help.out;
    for (const char* line : {"  --host NAME", "watch NAME\n", "  --help ", "  --version "})
        EXPECT_NE(help.out.find(line), std::string::npos) << line;

    // The options before --version are still parsed: "x" is consumed as the value of --host, and
    // only then is the version printed.
    Outcome version = Read(program, {"--host", "x", "--version"});
    EXPECT_TRUE(version.result.exitNow);
    EXPECT_EQ(version.result.exitStatus, 0);
    EXPECT_EQ(version.out, std::string("tavtest ") + TAV_VERSION + "\n");
    EXPECT_EQ(version.err, "");
}

TEST(HostCommandLine, WrongCommandLinesEndWithUsageOnStandardError) {
    std::string host, verbose;
    Program program{
        "tavtest",
        "Watches the test.",
        {},
        {{"--host", "NAME", "watch NAME", &host}, {"--verbose", nullptr, "say more", &verbose}}};
    // With no forms in the program, the last two cases fail as operands: "-h" has a single dash
    // and so is never looked up as an option, and "extra" is left over once --host has taken "a".
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--bogus"}, "tavtest: unknown option '--bogus'\n"},
        {{"--help=1"}, "tavtest: unknown option '--help'\n"},
        {{"--host"}, "tavtest: option '--host' needs NAME\n"},
        {{"--verbose=yes"}, "tavtest: option '--verbose' takes no value\n"},
        {{"-h"}, "tavtest: unexpected argument '-h'\n"},
        {{"--host", "a", "extra"}, "tavtest: unexpected argument 'extra'\n"},
    };
    for (const Case& c : cases) {
        Outcome run = Read(program, c.args);
        EXPECT_TRUE(run.result.exitNow) << c.message;
        EXPECT_EQ(run.result.exitStatus, 2) << c.message;
        EXPECT_EQ(run.out, "") << c.message;
        // The message has to come first and the usage directly after it, both on standard error.
        EXPECT_EQ(run.err.rfind(std::string(c.message) + "Usage: tavtest [OPTION]...\n", 0), 0u)
            << run.err;
    }
}

TEST(HostCommandLine, OptionsReachTheProgramAndOperandsFollowThem) {
    std::string host, verbose;
    Program program{
        "os2test",
        "Edits the test.",
        {"get KEY", "set KEY VALUE"},
        {{"--host", "NAME", "watch NAME", &host}, {"--verbose", nullptr, "say more", &verbose}}};
    // The program's name is argument 0 and the two options are 1 and 2, so "set" is operand 3.
    // Parsing stops there, which is why the later --help prints nothing.
    Outcome run = Read(program, {"--verbose", "--host=far:161", "set", "--help", "-r"});
    EXPECT_FALSE(run.result.exitNow);
    EXPECT_EQ(run.result.firstOperand, 3) << "an option after the first operand is an operand";
    EXPECT_EQ(host, "far:161");
    EXPECT_EQ(verbose, "1");
    EXPECT_EQ(run.out + run.err, "");

    // "--" is argument 1 and is skipped, leaving --help as operand 2 instead of a request for
    // help.
    EXPECT_EQ(Read(program, {"--", "--help"}).result.firstOperand, 2);
    EXPECT_EQ(Read(program, {"--host", "--near"}).result.firstOperand, 3) << host;
    EXPECT_EQ(host, "--near");
    // With only the program's name, argc is 1 and so is the index: no operands.
    EXPECT_EQ(Read(program, {}).result.firstOperand, 1);

    Outcome help = Read(program, {"--help"});
    EXPECT_EQ(help.out.rfind("Usage: os2test [OPTION]... get KEY\n"
                             "   or: os2test [OPTION]... set KEY VALUE\n",
                             0),
              0u)
        << help.out;
}

} // namespace
