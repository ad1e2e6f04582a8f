// Profile files that are cut short, garbled or not ours: read as far as they are sound, and
// replaced whole at the next write with the unreadable one kept beside.
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <random>

#include "os2prf.h"
#include "profile_store.h"
#include "system_fixture.h"

namespace fs = std::filesystem;
using os2::prf::FileState;
using namespace std::string_literals;

namespace {

// Binary mode keeps every byte as it is, so a kept copy can be compared exactly. A file that
// cannot be opened reads as empty.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class PrfFile : public os2::testing::SystemTest {
  protected:
    // The first call for a path also runs ProfileFile's damage check, which would mend a damaged
    // file. Later calls just return the path.
    fs::path File() { return os2::prf::ProfileFile(HINI_USERPROFILE, true); }
    void Put(const std::string& text) {
        // File() is called before the text is written, so the first-use check is already spent and
        // the damaged text stays for the test to find.
        fs::create_directories(File().parent_path());
        // The stream is a temporary and closes at the end of the statement, so the text is in the
        // file before anything reads it.
        std::ofstream(File(), std::ios::binary | std::ios::trunc) << text;
    }
    std::vector<fs::path> KeptCopies() {
        std::vector<fs::path> copies;
        for (const auto& entry : fs::directory_iterator(File().parent_path()))
            if (entry.path().filename().string().starts_with("user.prf.bad-"))
                copies.push_back(entry.path());
        return copies;
    }
};

TEST_F(PrfFile, DamagedFilesAreReadAsFarAsTheyAreSound) {
    const std::string good = "#OS2PRF 1\n[A]\nk1=one\\x00\nk2=two\\x00\n#END\n";
    struct Case {
        const char* what;
        std::string text;
        LONG k1; // the value read back, or -1 for missing
        bool k2;
    } cases[] = {
        {"sound", good, -2, true},
        {"cut in the last value", good.substr(0, good.find("two") + 2), -2, false},
        {"cut before the end line", good.substr(0, good.find("#END")), -2, true},
        {"not ours", "[A]\nk1=one\n", -1, false},
        {"bad escape", "#OS2PRF 1\n[A]\nk1=one\\x00\nk2=t\\xZZ\n#END\n", -2, false},
        {"key outside an application", "#OS2PRF 1\nk1=x\n#END\n", -1, false},
        {"NUL bytes", "#OS2PRF 1\n[A]\nk1=one\\x00\n\0\0\0\n"s, -2, false},
        {"empty", "", -1, false},
        {"garbage after the end", good + "junk", -2, true},
    };
    // "Cut in the last value" ends in "k2=tw" without a line break, so that line is dropped and k1
    // stays. With junk after the end line the file counts as damaged, yet both keys had been read
    // by then. In k1, -1 expects the default "-" and any other number expects "one".
    for (const auto& c : cases) {
        Put(c.text);
        char value[16] = "";
        PrfQueryProfileString(HINI_USERPROFILE, "A", "k1", "-", value, sizeof value);
        EXPECT_EQ(std::string(value), c.k1 == -1 ? "-" : "one") << c.what;
        ULONG size = 0;
        EXPECT_EQ(PrfQueryProfileSize(HINI_USERPROFILE, "A", "k2", &size) != 0, c.k2) << c.what;
    }
}

TEST_F(PrfFile, NewSystemsProfileIsSoundAndEmpty) {
    os2::prf::Profile profile;
    // Sound and not Missing: a file with header and end line is already there before the first
    // write.
    EXPECT_EQ(os2::prf::ReadProfile(File(), profile), FileState::Sound);
    EXPECT_TRUE(profile.empty());
}

TEST_F(PrfFile, NoiseNeverCrashesTheReader) {
    // A fixed seed gives the same 300 texts on each run, so a failure can be repeated.
    std::mt19937 random(12345);
    const std::string good = "#OS2PRF 1\n[App]\nkey=value\\x00\n#END\n";
    for (int round = 0; round < 300; ++round) {
        std::string text = good;
        for (int flips = 0; flips < 4; ++flips)
            text[random() % text.size()] = static_cast<char>(random());
        // The remainder runs from 0 to the full length, so both an empty and an uncut text can
        // occur, and the text is not lengthened.
        text.resize(random() % (text.size() + 1));
        os2::prf::Profile profile;
        os2::prf::ParseProfile(text, profile);
        // What was read writes out and reads back the same.
        os2::prf::Profile again;
        // However bad the noise, FormatProfile adds a header and an end line, so the second read
        // must be sound. Applications without keys are dropped when read, so the two profiles can
        // be equal.
        EXPECT_EQ(os2::prf::ParseProfile(os2::prf::FormatProfile(profile), again),
                  FileState::Sound);
        EXPECT_EQ(again, profile);
    }
}

TEST_F(PrfFile, NextWriteReplacesTheWholeFileAndKeepsTheDamagedOne) {
    const std::string damaged = "#OS2PRF 1\n[A]\nk1=one\\x00\n[B\x01garbage";
    Put(damaged);
    // The write itself meets the damage here: it keeps the copy, then adds its key to what could
    // be read. The unfinished line for B is lost.
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "C", "k", "new"));

    os2::prf::Profile profile;
    EXPECT_EQ(os2::prf::ReadProfile(File(), profile), FileState::Sound);
    // The stored value includes its closing zero byte, so the length is given as 4. Without it the
    // string would stop at three.
    EXPECT_EQ(profile["A"]["k1"], std::string("one\0", 4)); // what was sound stays
    EXPECT_EQ(profile["C"]["k"], std::string("new\0", 4));
    auto copies = KeptCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadAll(copies[0]), damaged);

    // A sound file is not copied again.
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "C", "k", "newer"));
    EXPECT_EQ(KeptCopies().size(), 1u);
}

// Damage found at a program's first use of the profile is told at once, with where the copy
// is kept, and mended: the next program finds nothing to tell.
TEST_F(PrfFile, ADamagedProfileIsReportedOnceAtFirstUse) {
    os2::dos::SystemRoot();
    // The path is put together by hand because File() would use up the first-use check before the
    // damaged text is in place.
    fs::path file = os2::dos::SystemRoot() / "profile" / "user.prf";
    const std::string damaged = "#OS2PRF 1\n[A]\nk1=one\\x00\n\x8f\xfe noise";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
    ::testing::internal::CaptureStderr();
    // The key is there but its text "one" has no digits, so the result is 0. The default 7 would
    // mean the key was lost.
    EXPECT_EQ(PrfQueryProfileInt(HINI_USERPROFILE, "A", "k1", 7), 0) << "what was sound is used";
    // A second use while the output is still captured: a repeated report would make the exact
    // comparison below fail.
    PrfQueryProfileInt(HINI_USERPROFILE, "A", "k1", 7);
    std::string said = ::testing::internal::GetCapturedStderr();
    auto copies = KeptCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadAll(copies[0]), damaged);
    EXPECT_EQ(said, std::string(program_invocation_short_name) + ": The profile " + file.string() +
                        " is damaged, copy kept at " + copies[0].string() +
                        "; what could be read of it is used.\n");
    os2::prf::Profile profile;
    EXPECT_EQ(os2::prf::ReadProfile(file, profile), FileState::Sound);
}

TEST_F(PrfFile, UnderAnOpenUmaskTheProfileAndItsLockAreTheOwnersAlone) {
    mode_t previous = ::umask(0);
    // The result is kept and asserted only after the umask is back, since a failed ASSERT leaves
    // the test at once and the umask holds for the whole process.
    bool written = PrfWriteProfileString(HINI_USERPROFILE, "A", "k", "1");
    ::umask(previous);
    ASSERT_TRUE(written);
    for (const char* name : {"user.prf", ".lock"})
        EXPECT_EQ(fs::status(File().parent_path() / name).permissions(), fs::perms(0600)) << name;
    EXPECT_EQ(fs::status(File().parent_path()).permissions(), fs::perms(0755));
}

// The user's permissions on the profile stand: a read-only profile is a store that fails,
// and a private one stays private after a write.
TEST_F(PrfFile, WritesKeepTheFilesPermissions) {
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "k", "old"));
    const std::string before = ReadAll(File());
    fs::permissions(File(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // UpdateProfile looks at the owner's write bit itself, so the refusal holds for root too.
    EXPECT_FALSE(PrfWriteProfileString(HINI_USERPROFILE, "A", "k", "new"));
    // A null key removes the whole application, which is also a write and must be refused.
    EXPECT_FALSE(PrfWriteProfileString(HINI_USERPROFILE, "A", nullptr, nullptr));
    EXPECT_EQ(ReadAll(File()), before);
    EXPECT_EQ(fs::status(File()).permissions() & fs::perms::all, fs::perms(0444));

    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "k", "new"));
    // Shows that the write succeeded in fact and not just by its return value.
    EXPECT_NE(ReadAll(File()), before);
    EXPECT_EQ(fs::status(File()).permissions() & fs::perms::all, fs::perms(0600));
}

} // namespace
