// The temporary system root and the test hooks of the control program.
#include "system_fixture.h"

#include <stdlib.h>

namespace fs = std::filesystem;

namespace os2::testing {
namespace {

void ResetHooks() {
    os2::dos::ResetCachedState();
    os2::dos::UseRealClock();
    os2::dos::SetBeepSink(nullptr);
    os2::dos::ClearBeepLog();
    os2::dos::SetProfileWritesFail(false);
    for (ULONG index = 1; index <= QSV_MAX; ++index)
        os2::dos::FailSysInfo(index, NO_ERROR);
}

} // namespace

TempSystemRoot::TempSystemRoot() {
    if (const char* env = ::getenv("OS2_SYSTEM_ROOT")) {
        previous_ = env;
        hadPrevious_ = true;
    }
    std::string pattern = (fs::temp_directory_path() / "tav-system-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary system root");
    base_ = pattern;
    if (const char* env = ::getenv("TMPDIR")) {
        previousTemp_ = env;
        hadPreviousTemp_ = true;
    }
    ::setenv("TMPDIR", base_.c_str(), 1);
    root_ = base_ / "system";
    scratch_ = base_ / "scratch";
    for (const fs::path& folder : {root_, scratch_}) {
        fs::create_directory(folder);
        fs::permissions(folder, fs::perms::owner_all);
    }
    ::setenv("OS2_SYSTEM_ROOT", root_.c_str(), 1);
    ResetHooks();
}

TempSystemRoot::~TempSystemRoot() {
    ResetHooks();
    if (hadPrevious_)
        ::setenv("OS2_SYSTEM_ROOT", previous_.c_str(), 1);
    else
        ::unsetenv("OS2_SYSTEM_ROOT");
    if (hadPreviousTemp_)
        ::setenv("TMPDIR", previousTemp_.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    std::error_code ec;
    // Read-only files and folders that a test left behind go too.
    for (auto it = fs::recursive_directory_iterator(base_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (!it->is_symlink())
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(base_, ec);
}

fs::path TempSystemRoot::Host(const std::string& os2Name) const {
    auto host = os2::dos::ToHostPath(os2Name);
    return host ? host->path : fs::path();
}

void SetBootDrive(char letter) {
    os2::dos::SetBootDrive(letter);
}
void SetVersion(ULONG major, ULONG minor) {
    os2::dos::SetVersion({major, minor});
}
void FailSysInfo(ULONG index, APIRET code) {
    os2::dos::FailSysInfo(index, code);
}

void UseVirtualClock() {
    os2::dos::UseVirtualClock();
}
void SetClock(const DATETIME& now) {
    os2::dos::SetClock(now);
}
void StepClock(LONG milliseconds) {
    os2::dos::StepClock(milliseconds);
}
void UseRealClock() {
    os2::dos::UseRealClock();
}

void SilenceBeeps() {
    os2::dos::SetBeepSink([](ULONG, ULONG) {});
}
std::vector<os2::dos::BeepRecord> Beeps() {
    return os2::dos::BeepLog();
}
void ClearBeeps() {
    os2::dos::ClearBeepLog();
}

void MakeProfileWritesFail(bool fail) {
    os2::dos::SetProfileWritesFail(fail);
}

void MakeProfileWritesFailForOtherProcesses(bool fail) {
    os2::dos::SetProfileWritesFail(fail);
    os2::dos::SetLayerSetting("ProfileWrites", fail ? "fail" : "");
}

} // namespace os2::testing
