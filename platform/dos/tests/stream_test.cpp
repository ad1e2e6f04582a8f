// C streams on OS/2 names: CR LF in text mode, bytes as they are in binary mode.
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "system_fixture.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DosStreams : public os2::testing::SystemTest {
  protected:
    void SetUp() override { drive = os2::dos::SystemRoot() / "C"; }
    fs::path drive;
};

TEST_F(DosStreams, TextModeWritesCrLfAndReadsItBack) {
    FILE* out = DosOpenStream("C:\\tavinst.cmd", "w");
    ASSERT_NE(out, nullptr);
    std::fprintf(out, "copy %s %s\n", "D:\\a", "C:\\b");
    std::fputs("type nul >C:\\tavinst.cmd\n", out);
    ASSERT_EQ(std::fclose(out), 0);
    EXPECT_EQ(ReadAll(drive / "tavinst.cmd"), "copy D:\\a C:\\b\r\ntype nul >C:\\tavinst.cmd\r\n");

    out = DosOpenStream("c:\\TAVINST.CMD", "a");
    ASSERT_NE(out, nullptr);
    std::fputs("last", out);
    std::fclose(out);

    FILE* in = DosOpenStream("C:\\tavinst.cmd", "r");
    ASSERT_NE(in, nullptr);
    char line[64];
    std::vector<std::string> lines;
    while (std::fgets(line, sizeof line, in))
        lines.emplace_back(line);
    std::fclose(in);
    EXPECT_EQ(lines, (std::vector<std::string>{"copy D:\\a C:\\b\n", "type nul >C:\\tavinst.cmd\n",
                                               "last"}));
}

TEST_F(DosStreams, LoneCarriageReturnsSurviveReading) {
    std::ofstream(drive / "odd.txt", std::ios::binary) << "a\rb\r\r\nc\r";
    FILE* in = DosOpenStream("C:\\odd.txt", "r");
    ASSERT_NE(in, nullptr);
    std::string text;
    for (int c; (c = std::fgetc(in)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(in);
    EXPECT_EQ(text, "a\rb\r\nc\r");
}

TEST_F(DosStreams, BinaryModeKeepsBytes) {
    FILE* out = DosOpenStream("C:\\raw.bin", "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite("a\nb\r\n", 1, 5, out);
    std::fclose(out);
    EXPECT_EQ(ReadAll(drive / "raw.bin"), "a\nb\r\n");
}

TEST_F(DosStreams, ReadOnlyAndMissingFilesDoNotOpen) {
    std::ofstream(drive / "ro.txt") << "x";
    fs::permissions(drive / "ro.txt", fs::perms::owner_read);
    errno = 0;
    EXPECT_EQ(DosOpenStream("C:\\ro.txt", "a"), nullptr);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(DosOpenStream("C:\\missing.txt", "r"), nullptr);
    EXPECT_EQ(DosOpenStream("C:\\nofolder\\x.txt", "w"), nullptr);
    EXPECT_EQ(DosOpenStream("C:\\OS2", "r"), nullptr);
    FILE* ok = DosOpenStream("C:\\ro.txt", "r");
    ASSERT_NE(ok, nullptr);
    std::fclose(ok);
}

} // namespace
