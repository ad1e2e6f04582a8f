// Modules found along LIBPATH, and what a failure reports.
#include <fstream>

#include "system_fixture.h"

namespace {

class DosModules : public os2::testing::SystemTest {
  protected:
    void LibPath(const std::string& folders) {
        std::ofstream(os2::dos::SystemRoot() / "C" / "CONFIG.SYS", std::ios::trunc)
            << "LIBPATH=" << folders << "\r\n";
    }
};

TEST_F(DosModules, FoundAlongLibPathAndResolvedByName) {
    LibPath("C:\\OS2\\DLL;" + os2::dos::ToOs2Name(TEST_MODULE_DIR));
    char fail[256] = "untouched";
    HMODULE module = 0;
    ASSERT_EQ(DosLoadModule(fail, sizeof fail, "DOSTESTMOD", &module), 0u);
    PFN proc = nullptr;
    ASSERT_EQ(DosQueryProcAddr(module, 0, "TESTPROC", &proc), 0u);
    EXPECT_EQ(proc(), 42);
    EXPECT_EQ(DosQueryProcAddr(module, 0, "NOSUCHPROC", &proc), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(DosQueryProcAddr(module, 0, "testproc", &proc), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(DosFreeModule(module), 0u);
    EXPECT_EQ(DosQueryProcAddr(module, 0, "TESTPROC", &proc), ERROR_INVALID_HANDLE);
}

TEST_F(DosModules, MissingModuleReportsItsName) {
    LibPath("C:\\OS2\\DLL");
    char fail[256] = "";
    HMODULE module = 0;
    EXPECT_NE(DosLoadModule(fail, sizeof fail, "dostestmod", &module), 0u);
    EXPECT_STREQ(fail, "DOSTESTMOD");

    // A short buffer still ends in a zero byte.
    char tiny[4];
    EXPECT_NE(DosLoadModule(tiny, sizeof tiny, "so32dll", &module), 0u);
    EXPECT_STREQ(tiny, "SO3");
}

TEST_F(DosModules, AFileThatIsNoModuleFails) {
    LibPath("C:\\OS2\\DLL");
    std::ofstream(os2::dos::SystemRoot() / "C" / "OS2" / "DLL" / "broken.dll") << "not a module";
    char fail[256] = "";
    HMODULE module = 0;
    EXPECT_EQ(DosLoadModule(fail, sizeof fail, "BROKEN", &module), ERROR_BAD_EXE_FORMAT);
    EXPECT_STRNE(fail, "");
}

} // namespace
