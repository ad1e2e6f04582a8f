// The de-install flow: objects and files go, files in use are left to the boot-time run.
#include "installer_env.h"
#include "store.h"

namespace {

class DeinstallFlowTest : public InstallerTest {
  protected:
    void Install() {
        Script({{"Where To Install?", 201}, {"Successful Install", 201}});
        InstallFlow(owner);
        dialogs.Forget();
    }
};

TEST_F(DeinstallFlowTest, RemovesObjectsAndFiles) {
    Install();
    Script({{"Deinstall Introduction", 201}, {"Successful Deinstall", 201}});
    DeinstallFlow(owner);
    EXPECT_EQ(Titles(),
              (std::vector<std::string>{"Deinstall Introduction", "Successful Deinstall"}));
    EXPECT_FALSE(Exists("C:\\OS2\\tavrelon.exe"));
    EXPECT_FALSE(Exists("C:\\OS2\\book\\tavrelon.inf"));
    EXPECT_FALSE(Exists("C:\\OS2\\help\\tavrelon.hlp"));
    EXPECT_EQ(WinQueryObject("<TavrelonExe>"), NULLHANDLE);
    EXPECT_EQ(WinQueryObject("<TavrelonBook>"), NULLHANDLE);
    EXPECT_TRUE(fs::is_empty(base_ / "desktop"));
    EXPECT_FALSE(Exists("C:\\tavinst.cmd"));
}

TEST_F(DeinstallFlowTest, ExitTouchesNothing) {
    Install();
    Script({{"Deinstall Introduction", 203}});
    DeinstallFlow(owner);
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Exists("C:\\OS2\\tavrelon.exe"));
    EXPECT_NE(WinQueryObject("<TavrelonBook>"), NULLHANDLE);
}

TEST_F(DeinstallFlowTest, NothingInstalledIsASuccess) {
    Script({{"Deinstall Introduction", 201}, {"Successful Deinstall", 201}});
    DeinstallFlow(owner);
    EXPECT_EQ(Titles(), (std::vector<std::string>{
                            "Deinstall Introduction", "Failed To Find Exe Object For Deletion!",
                            "Failed To Find Book Object For Deletion!", "Successful Deinstall"}));
    EXPECT_EQ(Boxes()[1].text, "Oops");
    EXPECT_FALSE(Exists("C:\\tavinst.cmd"));
}

TEST_F(DeinstallFlowTest, BookDeletedByHandStillRemovesTheRest) {
    Install();
    ASSERT_TRUE(WinDestroyObject(WinQueryObject("<TavrelonBook>")));
    Script({{"Deinstall Introduction", 201}, {"Successful Deinstall", 201}});
    DeinstallFlow(owner);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Deinstall Introduction",
                                                  "Failed To Find Book Object For Deletion!",
                                                  "Successful Deinstall"}));
    EXPECT_EQ(WinQueryObject("<TavrelonExe>"), NULLHANDLE);
    EXPECT_FALSE(Exists("C:\\OS2\\tavrelon.exe"));
}

// The program's record removed by hand: its launcher does not stay on the desktop.
TEST_F(DeinstallFlowTest, ARecordRemovedByHandTakesItsLauncherAlong) {
    Install();
    ASSERT_TRUE(os2::wps::DeleteObject("<TavrelonExe>"));
    Script({{"Deinstall Introduction", 201}, {"Successful Deinstall", 201}});
    DeinstallFlow(owner);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Deinstall Introduction",
                                                  "Failed To Find Exe Object For Deletion!",
                                                  "Successful Deinstall"}));
    EXPECT_TRUE(fs::is_empty(base_ / "desktop"));
}

TEST_F(DeinstallFlowTest, RunningMonitorIsLeftToTheBoot) {
    Install();
    RunFrom("C:\\OS2\\tavrelon.exe");
    Script({{"Deinstall Introduction", 201},
            {"Locked Files", 203},
            {"Manual Command-Prompt Boot", DID_CANCEL}});
    DeinstallFlow(owner);
    EXPECT_EQ(Lines("C:\\tavinst.cmd"),
              (std::vector<std::string>{"C:\\os2\\attrib -r C:\\OS2\\tavrelon.exe",
                                        "del C:\\OS2\\tavrelon.exe"}));
    EXPECT_EQ(TargetFiles[0].result, 0);
    EXPECT_EQ(TargetFiles[1].result, 1);
    EXPECT_FALSE(Exists("C:\\OS2\\book\\tavrelon.inf"));
    EXPECT_TRUE(Exists("C:\\OS2\\tavrelon.exe"));
}

// Nothing will remove the file at boot: the notice names what is left.
TEST_F(DeinstallFlowTest, LeftoverFilesAreNamedWithoutACommandFile) {
    Install();
    RunFrom("C:\\OS2\\tavrelon.exe");
    Write("C:\\tavinst.cmd", "");
    MakeReadOnly("C:\\tavinst.cmd");
    Script({{"Deinstall Introduction", 201}});
    DeinstallFlow(owner);
    ASSERT_EQ(Boxes().size(), 3u);
    EXPECT_EQ(Boxes()[1].title, "RemoveFiles");
    EXPECT_EQ(Boxes()[2].title, "RemoveFiles");
    EXPECT_NE(Boxes()[2].text.find("C:\\OS2\\tavrelon.exe"), std::string::npos) << Boxes()[2].text;
    EXPECT_EQ(Boxes()[2].text.find("tavrelon.inf"), std::string::npos) << Boxes()[2].text;
}

} // namespace
