// The profile calls: values of any bytes, deleting, the name lists, sizes and short buffers.
#include <cstring>
#include <string>

#include "os2prf.h"
#include "system_fixture.h"

namespace {

// Gives the tests of this group their own name; the fixture behind it provides the `system` whose
// profile folder is used below.
class PrfApi : public os2::testing::SystemTest {};

std::string QueryString(PCSZ app, PCSZ key, PCSZ fallback = nullptr, ULONG size = 256) {
    // The filler byte is neither zero nor part of the expected texts, so a byte counted in the
    // result but not written would show up in the comparison.
    std::string buffer(size, '\x7f');
    ULONG got = PrfQueryProfileString(HINI_USERPROFILE, app, key, fallback, buffer.data(), size);
    // Cuts by the returned count, not at a zero byte, so the terminators are compared too.
    return buffer.substr(0, got);
}

TEST_F(PrfApi, StringsAndNumbers) {
    // Nothing is stored yet, so the 1 that comes back is the default. The write of "0" then has to
    // win over that same default.
    EXPECT_EQ(PrfQueryProfileInt(HINI_USERPROFILE, "Tavrelon", "CpuSwapWindow", 1), 1);
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Tavrelon", "CpuSwapWindow", "0"));
    EXPECT_EQ(PrfQueryProfileInt(HINI_USERPROFILE, "Tavrelon", "CpuSwapWindow", 1), 0);
    // The combined handle looks at the user profile first and finds the value there.
    EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, "Tavrelon", "CpuSwapWindow", 1), 0);

    struct Case {
        const char* text;
        LONG number;
    } numbers[] = {{"42", 42}, {"  -7", -7}, {"12abc", 12}, {"abc", 0}, {"", 0}};
    // The default of 99 must not appear in any case: "abc" and "" exist as values, so they give 0
    // instead.
    for (const auto& c : numbers) {
        ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "App", "N", c.text));
        EXPECT_EQ(PrfQueryProfileInt(HINI_USERPROFILE, "App", "N", 99), c.number) << c.text;
    }

    EXPECT_EQ(QueryString("Tavrelon", "CpuSwapWindow"), std::string("0\0", 2));
    EXPECT_EQ(QueryString("Tavrelon", "Missing", "dflt"), std::string("dflt\0", 5));
    // Without a default the buffer gets a lone zero byte but the count is 0, which makes the
    // string empty.
    EXPECT_EQ(QueryString("Tavrelon", "Missing"), "");
    // A short buffer is filled and still terminated.
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "App", "Long", "abcdefgh"));
    // Four bytes hold "abc" and the terminator; the 'd' copied first is overwritten by the zero.
    EXPECT_EQ(QueryString("App", "Long", nullptr, 4), std::string("abc\0", 4));
    ULONG size = 0;
    ASSERT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, "App", "Long", &size));
    // Eight letters plus the zero byte that PrfWriteProfileString stores with them.
    EXPECT_EQ(size, 9u);
}

TEST_F(PrfApi, DataOfAnyBytesSurvives) {
    // The length of 20 takes in both the zero byte written at the end and the literal's own
    // terminator. The bytes contain a line break, the separators and the text \x41, which must
    // come back as four characters and not as 'A'.
    std::string bytes("\0\n\r=[]\\x41 #\xff\x80 end\0", 20);
    // Each name but the first has a character that must be escaped in names: '=', brackets, a
    // leading '#' or space, a backslash, a line break.
    const char* names[] = {"plain", "with=equals", "[brackets]", "#hash",
                           " lead", "back\\slash", "new\nline"};
    for (const char* key : names)
        ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Bin App", key, bytes.data(),
                                        static_cast<ULONG>(bytes.size())))
            << key;
    // Reading starts after all writes, so two names that escaped to the same text would be noticed
    // by a missing or shared entry only if values differed; here the point is that each name is
    // still found after the later rewrites.
    for (const char* key : names) {
        char out[64];
        ULONG length = sizeof out;
        ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "Bin App", key, out, &length)) << key;
        EXPECT_EQ(std::string(out, length), bytes) << key;
    }
    char small[4];
    ULONG length = sizeof small;
    EXPECT_FALSE(PrfQueryProfileData(HINI_USERPROFILE, "Bin App", "plain", small, &length));
    // The call fails, but the length tells how many bytes were copied: 4 of the 20.
    EXPECT_EQ(length, 4u);
    length = sizeof small;
    EXPECT_FALSE(PrfQueryProfileData(HINI_USERPROFILE, "Bin App", "absent", small, &length));

    // The pointer is not null, so this stores an empty value and does not delete the key. The size
    // query then succeeds with 0, unlike for an absent key.
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Bin App", "empty", small, 0));
    ULONG size = 99;
    EXPECT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, "Bin App", "empty", &size));
    EXPECT_EQ(size, 0u);
}

TEST_F(PrfApi, NullValueDeletesKeyAndNullKeyTheApplication) {
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "k1", "1"));
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "k2", "2"));
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "B", "k1", "3"));

    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "k1", nullptr));
    EXPECT_EQ(PrfQueryProfileInt(HINI_USERPROFILE, "A", "k1", -1), -1);
    EXPECT_EQ(PrfQueryProfileInt(HINI_USERPROFILE, "A", "k2", -1), 2);
    // One name, its zero byte and the closing zero of the list: four bytes. The deleted k1 is gone
    // from it.
    EXPECT_EQ(QueryString("A", nullptr), std::string("k2\0\0", 4));
    EXPECT_EQ(QueryString(nullptr, nullptr), std::string("A\0B\0\0", 5));

    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", nullptr, nullptr));
    EXPECT_EQ(QueryString(nullptr, nullptr), std::string("B\0\0", 3));
    ULONG size = 0;
    // Asking for the names of an unknown application fails, whereas the list of applications below
    // always has an answer.
    EXPECT_FALSE(PrfQueryProfileSize(HINI_USERPROFILE, "A", nullptr, &size));
    ASSERT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, nullptr, nullptr, &size));
    EXPECT_EQ(size, 3u);
    // Deleting the last key of an application removes the application too.
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "B", "k1", nullptr, 0));
    // With no application left the list is just its closing zero byte.
    EXPECT_EQ(QueryString(nullptr, nullptr), std::string("\0", 1));
}

TEST_F(PrfApi, UserAndSystemProfilesAreApart) {
    ASSERT_TRUE(PrfWriteProfileString(HINI_SYSTEMPROFILE, "A", "k", "5"));
    EXPECT_EQ(PrfQueryProfileInt(HINI_USERPROFILE, "A", "k", -1), -1);
    // The combined handle finds the system's value where the user has none.
    EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, "A", "k", -1), 5);
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "k", "6"));
    // Both sides now hold the key, and the user's 6 hides the system's 5.
    EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, "A", "k", -1), 6);
    // A handle that is none of the known ones gives an empty path, which UpdateProfile refuses.
    EXPECT_FALSE(PrfWriteProfileString(HINI(77), "A", "k", "x"));
    EXPECT_FALSE(PrfWriteProfileString(HINI_USERPROFILE, nullptr, "k", "x"));
    EXPECT_FALSE(PrfWriteProfileString(HINI_USERPROFILE, "", "k", "x"));
}

TEST_F(PrfApi, WritesCanBeMadeToFail) {
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "k", "1"));
    os2::testing::MakeProfileWritesFail(true);
    EXPECT_FALSE(PrfWriteProfileString(HINI_USERPROFILE, "A", "k", "2"));
    EXPECT_FALSE(PrfWriteProfileData(HINI_USERPROFILE, "A", "k", nullptr, 0));
    os2::testing::MakeProfileWritesFail(false);
    // The old value shows that neither the refused change nor the refused deletion reached the
    // file.
    EXPECT_EQ(PrfQueryProfileInt(HINI_USERPROFILE, "A", "k", -1), 1);

    // A profile folder without write permission refuses writes, also to root.
    auto folder = system.Path() / "profile";
    // Takes the owner's write bit away but leaves reading and searching, so the refusal comes from
    // the check in FolderWritable.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_exec);
    EXPECT_FALSE(PrfWriteProfileString(HINI_USERPROFILE, "A", "k", "3"));
    // Restores the permissions, and the same write then succeeds, which ties the failure to the
    // folder alone.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "k", "3"));
}

} // namespace
