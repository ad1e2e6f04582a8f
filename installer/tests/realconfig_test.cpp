// The installer's round trips on CONFIG.SYS files of real systems (configsys/ORIGINS.txt):
// install, locked install, the boot that completes it, and de-install. Each makes both desktop
// objects and leaves CONFIG.SYS as it was, byte for byte; the boot's own CALL lines that fail
// are told apart from the update.
#include "installer_env.h"

#include "bootstep.h"
#include "endprograms.h"

namespace {

class RealConfigSys : public InstallerTest, public ::testing::WithParamInterface<const char*> {
  protected:
    static std::string Fixture(const std::string& name) {
        return ReadHost(fs::path(TAV_CONFIGSYS_DIR) / name);
    }
};

TEST_P(RealConfigSys, InstallLockedInstallBootAndDeinstallLeaveItAsItWas) {
    const std::string config = Fixture(GetParam());
    ASSERT_FALSE(config.empty());
    Write("C:\\CONFIG.SYS", config);

    Script({{"Where To Install?", 201}, {"Successful Install", 201}});
    InstallFlow(owner);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Where To Install?", "Successful Install"}));
    EXPECT_EQ(Read("C:\\CONFIG.SYS"), config);

    // The monitor runs from the tree, and a newer one is installed over it.
    RunFrom("C:\\OS2\\tavrelon.exe");
    WriteHost(source_ / "tavrelon.exe", "newer tavrelon.exe");
    dialogs.Forget();
    Script({{"Where To Install?", 201}, {"Locked Files", 201}, {"When To Shutdown?", 203}});
    InstallFlow(owner);
    EXPECT_EQ(Titles(),
              (std::vector<std::string>{"Where To Install?", "Locked Files", "When To Shutdown?"}));
    EXPECT_EQ(Read("C:\\config.crv"), config);
    ASSERT_EQ(Read("C:\\CONFIG.SYS").rfind(config, 0), 0u) << "CONFIG.SYS lost its own lines";

    os2::wps::EndedPrograms ended = os2::wps::EndSystemPrograms(10000);
    EXPECT_TRUE(ended.stillRunning.empty());
    os2::boot::BootReport boot = os2::boot::RunBootStep();
    EXPECT_EQ(boot.updateFailures, 0) << (boot.messages.empty() ? "" : boot.messages[0]);
    EXPECT_EQ(boot.failures, static_cast<int>(boot.otherFailures.size()));
    for (const std::string& other : boot.otherFailures)
        EXPECT_NE(config.find(other), std::string::npos) << other;
    EXPECT_EQ(Read("C:\\OS2\\tavrelon.exe"), "newer tavrelon.exe");
    EXPECT_EQ(Read("C:\\CONFIG.SYS"), config);
    EXPECT_EQ(Read("C:\\tavinst.cmd"), "");

    dialogs.Forget();
    Script({{"Deinstall Introduction", 201}, {"Successful Deinstall", 201}});
    DeinstallFlow(owner);
    EXPECT_EQ(Titles(),
              (std::vector<std::string>{"Deinstall Introduction", "Successful Deinstall"}));
    EXPECT_EQ(WinQueryObject("<TavrelonExe>"), NULLHANDLE);
    EXPECT_FALSE(Exists("C:\\OS2\\tavrelon.exe"));
    EXPECT_FALSE(Exists("C:\\Desktop")) << "the emptied desktop folder of the objects stayed";
    EXPECT_EQ(Read("C:\\CONFIG.SYS"), config);
}

INSTANTIATE_TEST_SUITE_P(Files, RealConfigSys,
                         ::testing::Values("warp4-install.sys", "cp-install.sys", "warp45-cid.sys",
                                           "path-without-set.sys"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name;
                             for (const char* c = info.param; *c && *c != '.'; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

} // namespace
