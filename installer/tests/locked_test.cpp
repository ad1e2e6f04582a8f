// The locked-file fallback: the command file's lines, the CALL line and backup of CONFIG.SYS,
// their failures, and the shutdown that completes the job at once.
#include "installer_env.h"

namespace {

const std::string CallLine = "CALL=C:\\os2\\cmd.exe /C if exist C:\\tavinst.cmd C:\\tavinst.cmd";

class LockedFilesTest : public InstallerTest {
  protected:
    void SetUp() override {
        InstallerTest::SetUp();
        originalConfig = Read("C:\\CONFIG.SYS");
        Write("C:\\OS2\\help\\tavrelon.hlp", "old help");
        MakeReadOnly("C:\\OS2\\help\\tavrelon.hlp");
    }

    std::vector<std::string> HelpLines() {
        return {"C:\\os2\\attrib -r C:\\OS2\\help\\tavrelon.hlp",
                "copy " + SourceName("tavrelon.hlp") + " C:\\OS2\\help\\tavrelon.hlp"};
    }

    static std::vector<std::string> RestoreLines() {
        return {"C:\\os2\\attrib -r C:\\config.sys", "copy C:\\config.crv C:\\config.sys",
                "type nul >C:\\tavinst.cmd"};
    }

    int CallLines() {
        int count = 0;
        for (const std::string& line : Lines("C:\\CONFIG.SYS"))
            count += line == CallLine;
        return count;
    }

    void InstallAutomaticLater() {
        Script({{"Where To Install?", 201}, {"Locked Files", 201}, {"When To Shutdown?", 203}});
        InstallFlow(owner);
    }

    std::string originalConfig;
};

TEST_F(LockedFilesTest, ManualLeavesConfigSysAlone) {
    Script({{"Where To Install?", 201},
            {"Locked Files", 203},
            {"Manual Command-Prompt Boot", DID_CANCEL}});
    InstallFlow(owner);
    EXPECT_EQ(Lines("C:\\tavinst.cmd"), HelpLines());
    EXPECT_EQ(Read("C:\\CONFIG.SYS"), originalConfig);
    EXPECT_FALSE(Exists("C:\\config.crv"));
    EXPECT_EQ(TargetFiles[2].result, 0);
    EXPECT_EQ(Read("C:\\OS2\\tavrelon.exe"), "new tavrelon.exe");
}

TEST_F(LockedFilesTest, AutomaticPreparesTheNextBoot) {
    InstallAutomaticLater();
    std::vector<std::string> expected = HelpLines();
    for (const std::string& line : RestoreLines())
        expected.push_back(line);
    EXPECT_EQ(Lines("C:\\tavinst.cmd"), expected);
    EXPECT_EQ(Read("C:\\config.crv"), originalConfig);
    EXPECT_EQ(Read("C:\\CONFIG.SYS"), originalConfig + CallLine + "\r\n");
    EXPECT_EQ(Titles().back(), "When To Shutdown?");
}

// However often the fallback runs before the boot, CONFIG.SYS gets one CALL line and the
// backup stays the CONFIG.SYS from before the first change.
TEST_F(LockedFilesTest, RepeatedFallbackKeepsOneCallLineAndTheFirstBackup) {
    InstallAutomaticLater();
    InstallAutomaticLater();
    EXPECT_EQ(CallLines(), 1);
    EXPECT_EQ(Read("C:\\config.crv"), originalConfig);
    std::vector<std::string> lines = Lines("C:\\tavinst.cmd");
    EXPECT_EQ(lines.size(), 5u) << "the command file is written afresh";
}

// The CALL line is a line of its own, also after a last line without an end, and ends as the
// file's lines do: a CONFIG.SYS edited on the host may break its lines with LF alone.
TEST_F(LockedFilesTest, CallLineStartsALineOfItsOwnAndEndsAsTheOthers) {
    struct Case {
        std::string config, after;
    } cases[] = {
        {originalConfig + "REM no line end", "\r\n" + CallLine + "\r\n"},
        {"LIBPATH=.;C:\\OS2\\DLL\nREM lf\n", CallLine + "\n"},
        {"LIBPATH=.;C:\\OS2\\DLL\nREM no line end", "\n" + CallLine + "\n"},
    };
    for (const Case& c : cases) {
        Write("C:\\CONFIG.SYS", c.config);
        fs::remove(Host("C:\\config.crv"));
        InstallAutomaticLater();
        EXPECT_EQ(Read("C:\\CONFIG.SYS"), c.config + c.after) << c.config;
    }
}

TEST_F(LockedFilesTest, FailedBackupChangesNothingInConfigSys) {
    Write("C:\\config.crv", "an older backup");
    MakeReadOnly("C:\\config.crv");
    Script({{"Where To Install?", 201},
            {"Locked Files", 201},
            {"Manual Command-Prompt Boot", DID_CANCEL}});
    InstallFlow(owner);
    std::optional<os2::testing::ShownDialog> notice = Box("SetupLockedConfigSys");
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->text, "Failed To Backup CONFIG.SYS to CONFIG.CRV");
    EXPECT_EQ(Read("C:\\CONFIG.SYS"), originalConfig);
    std::vector<std::string> expected = HelpLines();
    expected.push_back("type nul >C:\\tavinst.cmd");
    EXPECT_EQ(Lines("C:\\tavinst.cmd"), expected);
    EXPECT_EQ(Titles().back(), "Manual Command-Prompt Boot");
}

TEST_F(LockedFilesTest, UnopenableConfigSysSendsTheUserToAManualBoot) {
    MakeReadOnly("C:\\CONFIG.SYS");
    Script({{"Where To Install?", 201},
            {"Locked Files", 201},
            {"Manual Command-Prompt Boot", DID_CANCEL}});
    InstallFlow(owner);
    std::optional<os2::testing::ShownDialog> notice = Box("SetupLockedConfigSys");
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->text, "Failed To Update CONFIG.SYS, Please Follow Manual Procedure.");
    EXPECT_EQ(Read("C:\\CONFIG.SYS"), originalConfig);
    std::vector<std::string> expected = HelpLines();
    expected.push_back("type nul >C:\\tavinst.cmd");
    EXPECT_EQ(Lines("C:\\tavinst.cmd"), expected);
}

// The command file cannot be reopened: the user is told to undo the CALL line by hand, and
// the flow goes on as if the lines had been written.
TEST_F(LockedFilesTest, CommandFileThatCannotBeReopenedIsReported) {
    beforeAnswer = [this](const os2::testing::ShownDialog& shown) {
        if (shown.title == "Locked Files")
            MakeReadOnly("C:\\tavinst.cmd");
    };
    Script({{"Where To Install?", 201},
            {"Locked Files", 201},
            {"Manually Restore CONFIG.SYS", 201},
            {"When To Shutdown?", 203}});
    InstallFlow(owner);
    EXPECT_EQ(Lines("C:\\tavinst.cmd"), HelpLines());
    EXPECT_EQ(CallLines(), 1);
    EXPECT_EQ(Read("C:\\config.crv"), originalConfig);
}

TEST_F(LockedFilesTest, RefusedShutdownFallsBackToTheManualBoot) {
    Script({{"Where To Install?", 201},
            {"Locked Files", 201},
            {"When To Shutdown?", 201},
            {"Manual Command-Prompt Boot", DID_CANCEL}});
    InstallFlow(owner);
    std::optional<os2::testing::ShownDialog> notice = Box("AutoShutdown");
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->text, "Failed To Initiate Shutdown, Please Follow Manual Procedure");
    EXPECT_EQ(Titles().back(), "Manual Command-Prompt Boot");
    EXPECT_EQ(CallLines(), 1);
}

// The whole way: the monitor runs from the target, the shutdown ends it and the boot step
// replaces it, restores CONFIG.SYS and empties the command file.
TEST_F(LockedFilesTest, ShutdownEndsTheMonitorAndCompletesAtBoot) {
    fs::permissions(Host("C:\\OS2\\help\\tavrelon.hlp"), fs::perms::owner_all);
    RunFrom("C:\\OS2\\tavrelon.exe");
    os2::wps::SetShutdownPolicy(os2::wps::ShutdownPolicy::Accept);
    Script({{"Where To Install?", 201}, {"Locked Files", 201}, {"When To Shutdown?", 201}});
    InstallFlow(owner);
    EXPECT_EQ(Titles(),
              (std::vector<std::string>{"Where To Install?", "Locked Files", "When To Shutdown?"}));
    EXPECT_EQ(Read("C:\\OS2\\tavrelon.exe"), "new tavrelon.exe");
    EXPECT_EQ(Read("C:\\OS2\\help\\tavrelon.hlp"), "new tavrelon.hlp");
    EXPECT_EQ(Read("C:\\CONFIG.SYS"), originalConfig);
    EXPECT_TRUE(Exists("C:\\tavinst.cmd"));
    EXPECT_EQ(Read("C:\\tavinst.cmd"), "");
}

// A CONFIG.SYS that is a link stays one through the fallback and the boot that completes it:
// the CALL line goes to the file it names and is taken out there, and that file keeps its
// permissions.
TEST_F(LockedFilesTest, ALinkedConfigSysStaysALinkThroughTheBoot) {
    fs::path config = Host("C:\\CONFIG.SYS");
    fs::path real = config.parent_path().parent_path() / "config.real";
    fs::rename(config, real);
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(real, config);
    fs::permissions(Host("C:\\OS2\\help\\tavrelon.hlp"), fs::perms::owner_all);
    RunFrom("C:\\OS2\\tavrelon.exe");
    os2::wps::SetShutdownPolicy(os2::wps::ShutdownPolicy::Accept);
    Script({{"Where To Install?", 201}, {"Locked Files", 201}, {"When To Shutdown?", 201}});
    InstallFlow(owner);
    EXPECT_EQ(Read("C:\\OS2\\tavrelon.exe"), "new tavrelon.exe");
    EXPECT_TRUE(fs::is_symlink(config));
    EXPECT_EQ(ReadHost(real), originalConfig);
    EXPECT_EQ(fs::status(real).permissions(), fs::perms(0600));
}

} // namespace
