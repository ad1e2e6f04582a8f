// The command processor on a real system folder: the commands of a boot-time command file,
// and the boot step that runs CONFIG.SYS's CALL= statements.
#include "processor.h"

#include <sys/stat.h>

#include "bootstep.h"
#include "tempsystem.h"

using os2::cmd::Processor;

class CommandProcessor : public TempSystem {};

TEST_F(CommandProcessor, CopiesDeletesAndEmpties) {
    Write("C:\\src\\a.txt", "new");
    Write("C:\\OS2\\a.txt", "old");
    Write("C:\\gone.txt", "x");
    Write("C:\\full.txt", "content");
    Processor p;
    EXPECT_EQ(p.RunLine("copy C:\\src\\a.txt C:\\OS2\\a.txt"), 0);
    EXPECT_EQ(p.RunLine("del c:\\GONE.TXT"), 0);
    EXPECT_EQ(p.RunLine("type nul >C:\\full.txt"), 0);
    EXPECT_EQ(p.RunLine("type nul >C:\\made.txt"), 0);
    EXPECT_TRUE(p.messages.empty());
    EXPECT_EQ(Read("C:\\OS2\\a.txt"), "new");
    EXPECT_FALSE(Exists("C:\\gone.txt"));
    EXPECT_TRUE(Exists("C:\\full.txt"));
    EXPECT_EQ(Read("C:\\full.txt"), "");
    EXPECT_EQ(Read("C:\\made.txt"), "");

    EXPECT_EQ(p.RunLine("del C:\\missing.txt"), 1);
    EXPECT_EQ(p.RunLine("copy C:\\missing.txt C:\\x.txt"), 1);
    EXPECT_EQ(p.RunLine("frobnicate C:\\x"), 1);
    EXPECT_EQ(p.messages.size(), 3u);
}

TEST_F(CommandProcessor, IfExistRunsOnlyWhenTheFileIsThere) {
    Write("C:\\here.txt", "x");
    Processor p;
    EXPECT_EQ(p.RunLine("if exist C:\\nothere.txt del C:\\here.txt"), 0);
    EXPECT_TRUE(Exists("C:\\here.txt"));
    EXPECT_EQ(p.RunLine("if not exist C:\\nothere.txt type nul >C:\\flag.txt"), 0);
    EXPECT_TRUE(Exists("C:\\flag.txt"));
    EXPECT_EQ(p.RunLine("if exist C:\\here.txt del C:\\here.txt"), 0);
    EXPECT_FALSE(Exists("C:\\here.txt"));
}

TEST_F(CommandProcessor, AttribClearsReadOnly) {
    Write("C:\\OS2\\ro.txt", "x");
    std::filesystem::permissions(Host("C:\\OS2\\ro.txt"), std::filesystem::perms::owner_read);
    Processor p;
    EXPECT_EQ(p.RunLine("del C:\\OS2\\ro.txt"), 1);
    EXPECT_EQ(p.RunLine("C:\\os2\\attrib -r C:\\OS2\\ro.txt"), 0);
    EXPECT_EQ(p.RunLine("del C:\\OS2\\ro.txt"), 0);
    EXPECT_FALSE(Exists("C:\\OS2\\ro.txt"));
}

// A quoted name with an operator in it is one name; nothing after it runs as a command.
TEST_F(CommandProcessor, QuotedNamesAddNoCommand) {
    Write("C:\\keep.txt", "keep");
    Write("C:\\a & del C:\\keep.txt", "odd");
    Processor p;
    EXPECT_EQ(p.RunLine("del \"C:\\a & del C:\\keep.txt\""), 0);
    EXPECT_FALSE(Exists("C:\\a & del C:\\keep.txt"));
    EXPECT_EQ(Read("C:\\keep.txt"), "keep");
}

TEST_F(CommandProcessor, RunsCommandFilesUntilTheyNestTooDeeply) {
    Write("C:\\job.cmd", "type nul >C:\\one.txt\r\nrem a remark\r\ntype nul >C:\\two.txt\r\n");
    Write("C:\\loop.cmd", "C:\\loop.cmd\r\n");
    Processor p;
    EXPECT_EQ(p.RunLine("C:\\os2\\cmd.exe /C C:\\job.cmd"), 0);
    EXPECT_TRUE(Exists("C:\\one.txt"));
    EXPECT_TRUE(Exists("C:\\two.txt"));
    EXPECT_EQ(p.RunLine("C:\\loop.cmd"), 1);
}

// The switches that CALL statements of real systems give cmd before the line it runs.
TEST_F(CommandProcessor, CmdTakesItsSwitchesBeforeTheLine) {
    Write("C:\\job.cmd", "type nul >C:\\ran.txt\r\n");
    struct Case {
        const char* line;
        bool runs;
    } cases[] = {{"C:\\OS2\\CMD.EXE /Q /C C:\\job.cmd", true},
                 {"cmd /q /s /c C:\\job.cmd", true},
                 {"C:\\os2\\cmd.exe /K C:\\job.cmd", true},
                 {"cmd.exe /S /Q /K C:\\job.cmd", true},
                 {"cmd /C /Q C:\\job.cmd", false}}; // after /C, "/Q" is the command
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::filesystem::remove(Host("C:\\ran.txt"));
        Processor p;
        EXPECT_EQ(p.RunLine(c.line), c.runs ? 0 : 1);
        EXPECT_EQ(Exists("C:\\ran.txt"), c.runs);
    }
}

// The boot-time run of the installer's fallback: replace the locked file, restore CONFIG.SYS
// from its backup and empty the command file, so a second boot finds nothing to do.
TEST_F(CommandProcessor, BootStepRunsTheFallbackOnce) {
    std::string config = Read("C:\\CONFIG.SYS");
    Write("C:\\config.crv", config);
    Write("C:\\CONFIG.SYS",
          config + "CALL=C:\\os2\\cmd.exe /C if exist C:\\tavinst.cmd C:\\tavinst.cmd\r\n");
    Write("C:\\UNPACK\\tavrelon.exe", "new program");
    Write("C:\\OS2\\tavrelon.exe", "old program");
    std::filesystem::permissions(Host("C:\\OS2\\tavrelon.exe"), std::filesystem::perms::owner_read);
    Write("C:\\tavinst.cmd", "C:\\os2\\attrib -r C:\\OS2\\tavrelon.exe\r\n"
                             "copy C:\\UNPACK\\tavrelon.exe C:\\OS2\\tavrelon.exe\r\n"
                             "C:\\os2\\attrib -r C:\\config.sys\r\n"
                             "copy C:\\config.crv C:\\config.sys\r\n"
                             "type nul >C:\\tavinst.cmd\r\n");

    os2::boot::BootReport report = os2::boot::RunBootStep();
    EXPECT_TRUE(report.configRead);
    EXPECT_EQ(report.statements, 1);
    EXPECT_EQ(report.failures, 0) << (report.messages.empty() ? "" : report.messages[0]);
    EXPECT_EQ(Read("C:\\OS2\\tavrelon.exe"), "new program");
    EXPECT_EQ(Read("C:\\CONFIG.SYS"), config);
    EXPECT_TRUE(Exists("C:\\tavinst.cmd"));
    EXPECT_EQ(Read("C:\\tavinst.cmd"), "");

    report = os2::boot::RunBootStep();
    EXPECT_EQ(report.statements, 0);
}

// A command file goes on after a failing line and ends with the result of its last line; the
// boot step still counts the statement as failed and says which command failed.
TEST_F(CommandProcessor, BootStepReportsACommandThatFailedInsideTheCommandFile) {
    Write("C:\\CONFIG.SYS",
          Read("C:\\CONFIG.SYS") +
              "CALL=C:\\os2\\cmd.exe /C if exist C:\\tavinst.cmd C:\\tavinst.cmd\r\n");
    Write("C:\\tavinst.cmd", "copy C:\\UNPACK\\missing.exe C:\\OS2\\tavrelon.exe\r\n"
                             "type nul >C:\\tavinst.cmd\r\n");
    os2::boot::BootReport report = os2::boot::RunBootStep();
    EXPECT_EQ(report.statements, 1);
    EXPECT_EQ(report.failures, 1);
    ASSERT_EQ(report.messages.size(), 1u);
    EXPECT_NE(report.messages[0].find("cannot copy C:\\UNPACK\\missing.exe"), std::string::npos)
        << report.messages[0];
}

// A failed statement of another program is named apart from the update, which is told by the
// command file it runs; neither keeps the other from running.
TEST_F(CommandProcessor, BootStepTellsTheUpdateFromOtherStatements) {
    Write("C:\\CONFIG.SYS",
          Read("C:\\CONFIG.SYS") +
              "CALL=C:\\OS2\\CMD.EXE /Q /C C:\\OTHER\\START.CMD\r\n"
              "CALL=C:\\os2\\cmd.exe /C if exist C:\\tavinst.cmd C:\\tavinst.cmd\r\n"
              "CALL=C:\\OS2\\CMD.EXE /Q /C C:\\OTHER\\FINE.CMD\r\n");
    Write("C:\\OTHER\\FINE.CMD", "rem nothing to do\r\n");
    Write("C:\\tavinst.cmd", "type nul >C:\\tavinst.cmd\r\n");
    os2::boot::BootReport report = os2::boot::RunBootStep();
    EXPECT_EQ(report.statements, 3);
    EXPECT_EQ(report.failures, 1);
    EXPECT_EQ(report.updateFailures, 0);
    EXPECT_EQ(report.otherFailures,
              std::vector<std::string>{"CALL=C:\\OS2\\CMD.EXE /Q /C C:\\OTHER\\START.CMD"});

    Write("C:\\tavinst.cmd", "copy C:\\UNPACK\\missing.exe C:\\OS2\\tavrelon.exe\r\n");
    report = os2::boot::RunBootStep();
    EXPECT_EQ(report.failures, 2);
    EXPECT_EQ(report.updateFailures, 1);
    EXPECT_EQ(report.otherFailures.size(), 1u);
}
