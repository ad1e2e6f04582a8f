// The install flow on a system of its own: what lands on disk, which boxes show, and what the
// fallback command file holds when a target cannot be replaced.
#include "installer_env.h"

#include "cmdline.h"

namespace {

const char* const Targets[] = {"C:\\OS2\\tavrelon.exe", "C:\\OS2\\book\\tavrelon.inf",
                               "C:\\OS2\\help\\tavrelon.hlp"};

class InstallFlowTest : public InstallerTest {};

TEST_F(InstallFlowTest, InstallsIntoAnEmptyTree) {
    Script({{"Where To Install?", 201}, {"Successful Install", 201}});
    InstallFlow(owner);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Where To Install?", "Successful Install"}));
    for (int i = 0; i < TargetFileCount; ++i) {
        EXPECT_EQ(Read(Targets[i]), std::string("new ") + TargetFiles[i].fileName);
        EXPECT_EQ(TargetFiles[i].result, 1);
    }
    EXPECT_NE(WinQueryObject("<TavrelonExe>"), NULLHANDLE);
    EXPECT_NE(WinQueryObject("<TavrelonBook>"), NULLHANDLE);
    EXPECT_FALSE(Exists("C:\\tavinst.cmd"));
}

// Up to date means same stamps and size: such a target is left alone, content or not.
TEST_F(InstallFlowTest, CopiesOnlyWhatDiffers) {
    Script({{"Where To Install?", 201}, {"Successful Install", 201}});
    InstallFlow(owner);
    std::vector<ino_t> inodes;
    for (const char* target : Targets) {
        struct stat st;
        ASSERT_EQ(stat(Host(target).c_str(), &st), 0);
        inodes.push_back(st.st_ino);
    }

    // Same size and stamps, other content: still counts as installed.
    fs::path book = Host(Targets[1]);
    auto when = fs::last_write_time(book);
    WriteHost(book, std::string("NEW tavrelon.inf"));
    fs::last_write_time(book, when);

    dialogs.Forget();
    Script({{"Where To Install?", 201}, {"Successful Install", 201}});
    InstallFlow(owner);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Where To Install?", "Successful Install"}));
    for (int i = 0; i < TargetFileCount; ++i) {
        struct stat st;
        ASSERT_EQ(stat(Host(Targets[i]).c_str(), &st), 0);
        EXPECT_EQ(st.st_ino, inodes[i]) << Targets[i] << " was copied again";
    }
    EXPECT_EQ(Read(Targets[1]), "NEW tavrelon.inf");
    // Updated, not duplicated: still two objects, two launchers.
    EXPECT_NE(WinQueryObject("<TavrelonExe>"), NULLHANDLE);
    size_t launchers = 0;
    for (const auto& entry : fs::directory_iterator(base_ / "desktop"))
        launchers += entry.path().extension() == ".desktop";
    EXPECT_EQ(launchers, 2u);
}

TEST_F(InstallFlowTest, ManualExitAsksWhereAgain) {
    Write("C:\\OS2\\tavrelon.exe", "put in place by hand");
    Script({{"Where To Install?", 203},
            {"Manual Install", 203},
            {"Where To Install?", 203},
            {"Manual Install", 203},
            {"Where To Install?", 203},
            {"Manual Install", 201},
            {"Successful Install", 201}});
    InstallFlow(owner);
    EXPECT_EQ(Boxes().size(), 7u);
    EXPECT_EQ(Read("C:\\OS2\\tavrelon.exe"), "put in place by hand");
    for (const char* target : {Targets[1], Targets[2]})
        EXPECT_FALSE(Exists(target)) << "the manual path copies nothing";
    EXPECT_NE(WinQueryObject("<TavrelonExe>"), NULLHANDLE);
}

// A program object whose program is not in place has no launcher to start it: it is not
// made, and the user is told where the files must be.
TEST_F(InstallFlowTest, ManualInstallWithoutTheProgramFails) {
    Script({{"Where To Install?", 203}, {"Manual Install", 201}, {"Install Failed!", 201}});
    InstallFlow(owner);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Where To Install?", "Manual Install",
                                                  "Exe Failed!", "Install Failed!"}));
    EXPECT_EQ(WinQueryObject("<TavrelonExe>"), NULLHANDLE);
    EXPECT_NE(WinQueryObject("<TavrelonBook>"), NULLHANDLE);
}

TEST_F(InstallFlowTest, VersionDecidesWhetherToGoOn) {
    struct Case {
        ULONG major, minor;
        BOOL good;
    } cases[] = {{20, 29, FALSE}, {20, 30, TRUE}, {20, 40, TRUE}, {21, 0, TRUE}, {20, 10, FALSE}};
    for (const Case& c : cases) {
        os2::dos::SetVersion({c.major, c.minor});
        EXPECT_EQ(CheckVersion(), c.good) << c.major << "." << c.minor;
    }

    os2::dos::SetVersion({20, 29});
    Script({{"Wrong Product Version!", 201}});
    InstallFlow(owner);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Wrong Product Version!"}));
    EXPECT_FALSE(Exists(Targets[0]));
}

// A version that cannot be read does not pass.
TEST_F(InstallFlowTest, FailedVersionQueryFailsTheCheck) {
    os2::dos::FailSysInfo(QSV_VERSION_MINOR, ERROR_INVALID_PARAMETER);
    Script({{"Wrong Product Version!", 201}});
    InstallFlow(owner);
    os2::dos::FailSysInfo(QSV_VERSION_MINOR, NO_ERROR);
    std::vector<os2::testing::ShownDialog> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "Return Value 87");
    EXPECT_EQ(boxes[0].text,
              "DosQuerySysInfo(QSV_VERSION_MINOR, QSV_VERSION_MINOR, &Minor, sizeof(Minor))");
    EXPECT_EQ(boxes[1].title, "Wrong Product Version!");
}

TEST_F(InstallFlowTest, BootDriveNamesEveryPath) {
    os2::dos::SetBootDrive('E');
    EXPECT_EQ(QueryBootDrive(), 'E');
    Write("E:\\OS2\\help\\tavrelon.hlp", "old");
    MakeReadOnly("E:\\OS2\\help\\tavrelon.hlp");
    Script({{"Where To Install?", 201},
            {"Locked Files", 203},
            {"Manual Command-Prompt Boot", DID_CANCEL}});
    InstallFlow(owner);
    EXPECT_EQ(Read("E:\\OS2\\tavrelon.exe"), "new tavrelon.exe");
    EXPECT_EQ(Read("E:\\OS2\\book\\tavrelon.inf"), "new tavrelon.inf");
    EXPECT_EQ(Lines("E:\\tavinst.cmd"),
              (std::vector<std::string>{"E:\\os2\\attrib -r E:\\OS2\\help\\tavrelon.hlp",
                                        "copy " + SourceName("tavrelon.hlp") +
                                            " E:\\OS2\\help\\tavrelon.hlp"}));

    os2::dos::FailSysInfo(QSV_BOOT_DRIVE, ERROR_INVALID_PARAMETER);
    dialogs.Forget();
    EXPECT_EQ(QueryBootDrive(), 'C');
    os2::dos::FailSysInfo(QSV_BOOT_DRIVE, NO_ERROR);
    std::vector<os2::testing::ShownDialog> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Return Value 87");
}

// A file that cannot be copied and no command file to copy it at boot: the manual way.
TEST_F(InstallFlowTest, FailuresWithoutCommandFileGoTheManualWay) {
    RunFrom(Targets[1]);
    Write("C:\\tavinst.cmd", "");
    MakeReadOnly("C:\\tavinst.cmd");
    Script({{"Where To Install?", 201}, {"Manual Install", 203}});
    InstallFlow(owner);
    std::vector<os2::testing::ShownDialog> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].title, "Where To Install?");
    EXPECT_EQ(boxes[1].title, "CopyToTargets");
    EXPECT_EQ(boxes[1].text, "Failed To Create Fallback Command File, Let's Hope It All Works!");
    EXPECT_EQ(boxes[2].text, "Failed To Copy Files To Targets, Please Do A Manual Install.");
    EXPECT_EQ(boxes[3].title, "Manual Install");
    EXPECT_EQ(TargetFiles[1].result, 0);
    EXPECT_EQ(TargetFiles[0].result, 1);
}

// A file missing from the folder is no locked file: nothing is copied or left for the boot,
// and the install fails naming what is missing.
TEST_F(InstallFlowTest, MissingSourcesFailTheInstallByName) {
    fs::remove(source_ / "tavrelon.inf");
    fs::remove(source_ / "tavrelon.hlp");
    Script({{"Where To Install?", 201}, {"Install Failed!", 201}});
    InstallFlow(owner);
    EXPECT_EQ(Titles(),
              (std::vector<std::string>{"Where To Install?", "CopyToTargets", "Install Failed!"}));
    EXPECT_EQ(Box("CopyToTargets")->text, "These files are missing from " +
                                              os2::dos::ToOs2Name(source_) +
                                              ":\n\ntavrelon.inf\ntavrelon.hlp");
    for (const char* target : Targets)
        EXPECT_FALSE(Exists(target)) << target;
    EXPECT_FALSE(Exists("C:\\tavinst.cmd"));
}

// Started in a folder that holds none of the files, the installer takes its package's
// distribution set; a folder with some of them stays the one installed from.
TEST_F(InstallFlowTest, AFolderWithoutTheFilesGivesWayToTheDistributionSet) {
    fs::path dist = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "dist";
    fs::remove(source_ / "tavrelon.hlp");
    EXPECT_EQ(ChooseSourceFolder(), std::nullopt);
    EXPECT_EQ(fs::current_path(), source_);

    fs::path empty = base_ / "home";
    fs::create_directories(empty);
    fs::current_path(empty);
    EXPECT_EQ(ChooseSourceFolder(), dist.string());
    EXPECT_EQ(fs::current_path(), dist);
}

// Names with blanks or operators are quoted and read back as one name each.
TEST_F(InstallFlowTest, OddSourceNamesCannotAddCommands) {
    RunFrom("C:\\OS2\\tavrelon.exe");
    for (const char* folder : {"my sources", "a&b & del config.sys", "x>config.sys"}) {
        SCOPED_TRACE(folder);
        UseSourceFolder(folder);
        dialogs.Forget();
        Script({{"Where To Install?", 201},
                {"Locked Files", 203},
                {"Manual Command-Prompt Boot", DID_CANCEL}});
        InstallFlow(owner);
        EXPECT_EQ(TargetFiles[0].result, 0);
        std::vector<std::string> lines = Lines("C:\\tavinst.cmd");
        ASSERT_EQ(lines.size(), 2u);
        os2::cmd::ParsedLine copy = os2::cmd::ParseLine(lines[1]);
        ASSERT_EQ(copy.commands.size(), 1u) << lines[1];
        EXPECT_EQ(copy.commands[0].words,
                  (std::vector<std::string>{"copy", SourceName("tavrelon.exe"),
                                            "C:\\OS2\\tavrelon.exe"}));
        EXPECT_TRUE(copy.commands[0].output.empty());
    }
}

// A locked file that no line can copy at boot (a source name no quoting makes safe, or no full
// name for it): named in a notice, no boot-time update is offered, and the manual way follows.
TEST_F(InstallFlowTest, FilesNoBootLineCanCopyGoTheManualWay) {
    std::string deep = "unpack";
    while (deep.size() < 2100)
        deep += "/" + std::string(200, 'd');
    struct Case {
        std::string folder;
        bool fullName; // whether the source's full name can be had
    } cases[] = {{"50%dist", true}, {deep, false}};
    RunFrom("C:\\OS2\\tavrelon.exe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.substr(0, 20));
        UseSourceFolder(c.folder);
        dialogs.Forget();
        Script({{"Where To Install?", 201}, {"Manual Install", 203}});
        InstallFlow(owner);
        std::vector<os2::testing::ShownDialog> boxes = Boxes();
        ASSERT_EQ(boxes.size(), c.fullName ? 4u : 5u);
        size_t notice = 1;
        if (!c.fullName) {
            EXPECT_EQ(boxes[1].text, "DosQueryPathInfo(File, FIL_QUERYFULLNAME, Source, 2048)");
            EXPECT_EQ(boxes[1].title.rfind("Return Value ", 0), 0u) << boxes[1].title;
            ++notice;
        }
        EXPECT_EQ(boxes[notice].title, "CopyToTargets");
        std::string named = c.fullName ? SourceName("tavrelon.exe") : "tavrelon.exe";
        EXPECT_NE(boxes[notice].text.find("\n" + named), std::string::npos) << boxes[notice].text;
        EXPECT_EQ(boxes[notice + 1].text,
                  "Failed To Copy Files To Targets, Please Do A Manual Install.");
        EXPECT_EQ(boxes[notice + 2].title, "Manual Install");
        EXPECT_EQ(TargetFiles[0].result, 0);
        EXPECT_FALSE(Exists("C:\\tavinst.cmd"));
        EXPECT_EQ(Read("C:\\CONFIG.SYS").find("tavinst"), std::string::npos);
    }
}

} // namespace
