// The trust rule for system folders and modules: what is refused, what is let through, and
// that a refusal ends the program with a message naming the path and the fix.
#include <pwd.h>
#include <unistd.h>

#include <fstream>

#include <gmock/gmock.h>

#include "system_fixture.h"
#include "trust.h"

namespace fs = std::filesystem;
using os2::dos::CheckTrusted;
using os2::dos::Untrusted;

namespace {

class Trust : public os2::testing::SystemTest {
  protected:
    void SetUp() override { base_ = system.Scratch(); }
    fs::path Folder(const std::string& name, fs::perms mode) {
        fs::path folder = base_ / name;
        fs::create_directories(folder);
        fs::permissions(folder, mode);
        return folder;
    }
    fs::path base_;
};

TEST_F(Trust, WhatOthersMayChangeIsRefused) {
    const auto open = fs::perms(0755), everyone = fs::perms(0777), sticky = fs::perms(01777);
    fs::path own = Folder("own", open);
    fs::path shared = Folder("shared", everyone);
    fs::path tmp = Folder("tmp", sticky);
    fs::path inShared = Folder("shared/inner", open);
    fs::path inTmp = Folder("tmp/inner", open);
    fs::path file = own / "CONFIG.SYS";
    std::ofstream(file) << "x";
    fs::path writableFile = own / "world.dll";
    std::ofstream(writableFile) << "x";
    fs::permissions(writableFile, fs::perms(0666));
    fs::create_directory_symlink(shared, base_ / "link");

    struct Case {
        fs::path path;
        std::optional<Untrusted::Why> why;
        fs::path offending;
    } cases[] = {
        {own, std::nullopt, {}},
        {file, std::nullopt, {}},
        {inTmp, std::nullopt, {}}, // a sticky folder lets only the owner replace an entry
        {writableFile, Untrusted::Why::Writable, writableFile},
        {shared, Untrusted::Why::Writable, shared},
        {inShared, Untrusted::Why::Writable, shared},
        {tmp, Untrusted::Why::Writable, tmp}, // sticky or not, never as the folder itself
        {base_ / "link", Untrusted::Why::Writable, shared},
        {own / "missing", Untrusted::Why::Missing, own / "missing"},
    };
    for (const Case& c : cases) {
        std::optional<Untrusted> problem = CheckTrusted(c.path);
        ASSERT_EQ(problem.has_value(), c.why.has_value()) << c.path;
        if (!problem)
            continue;
        EXPECT_EQ(problem->why, *c.why) << c.path;
        EXPECT_EQ(problem->path, c.offending) << c.path;
    }
    // Packages install under folders that root owns: those are trusted.
    EXPECT_FALSE(CheckTrusted("/usr/bin").has_value());
}

TEST_F(Trust, MessagesNameThePathAndTheFix) {
    std::string writable = os2::dos::RefusalMessage(
        "The system folder /s", {Untrusted::Why::Writable, "/s/C", 0}, "Set OS2_SYSTEM_ROOT.");
    EXPECT_EQ(writable, "The system folder /s is not safe to use: /s/C may be changed by other "
                        "users. Make it writable by its owner only (chmod go-w /s/C).");
    std::string owner = os2::dos::RefusalMessage(
        "The module /m/so32dll.dll", {Untrusted::Why::Owner, "/m", 1234}, "Take it out.");
    EXPECT_EQ(owner, "The module /m/so32dll.dll is not safe to use: /m belongs to user 1234, not "
                     "to you or root. Take it out.");
}

TEST_F(Trust, WithoutHomeTheHomeComesFromThePasswordDatabase) {
    unsetenv("OS2_SYSTEM_ROOT");
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    passwd* user = getpwuid(geteuid());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(os2::dos::SystemRootLocation(),
              fs::path(user->pw_dir) / ".local" / "share" / "tavrelon-system");
}

using TrustDeathTest = Trust;

TEST_F(TrustDeathTest, ASystemRootOthersMayChangeEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    fs::path root = Folder("root", fs::perms(0777));
    setenv("OS2_SYSTEM_ROOT", root.c_str(), 1);
    os2::dos::ResetCachedState();
    EXPECT_EXIT(os2::dos::SystemRoot(), ::testing::ExitedWithCode(1),
                "The system folder .*root is not safe to use: .*root may be changed by other "
                "users.*chmod go-w");
    EXPECT_FALSE(fs::exists(root / "C")) << "nothing is made in a folder that is refused";
}

TEST_F(TrustDeathTest, ACONFIGSYSOthersMayChangeEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    fs::permissions(system.Host("C:\\CONFIG.SYS"), fs::perms(0666));
    os2::dos::ResetCachedState();
    EXPECT_EXIT(os2::dos::SystemRoot(), ::testing::ExitedWithCode(1),
                "CONFIG.SYS is not safe to use: .*CONFIG.SYS may be changed");
}

TEST_F(Trust, AModuleOthersMayChangeIsPassedOverOnceWithOneLine) {
    fs::path folder = Folder("dlls", fs::perms(0777));
    fs::copy_file(fs::path(TEST_MODULE_DIR) / "dostestmod.dll", folder / "dostestmod.dll");
    std::ofstream(system.Host("C:\\CONFIG.SYS"), std::ios::trunc)
        << "LIBPATH=C:\\OS2\\DLL;" << os2::dos::ToOs2Name(folder) << "\r\n";
    HMODULE module = 0;
    char failName[64] = "";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(DosLoadModule(failName, sizeof failName, "DOSTESTMOD", &module),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DosLoadModule(failName, sizeof failName, "DOSTESTMOD", &module),
              ERROR_FILE_NOT_FOUND);
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(said, ::testing::MatchesRegex(".*: dostestmod.dll in the LIBPATH folder .*dlls "
                                              "\\(.*dlls\\) is passed over: .*dlls may be "
                                              "changed by other users.\n"));

    // Once the folder is the owner's alone, the module loads.
    fs::permissions(folder, fs::perms(0755));
    EXPECT_EQ(DosLoadModule(nullptr, 0, "DOSTESTMOD", &module), 0u);
}

} // namespace
