// Programs writing one profile at the same time, a writer killed in the middle of writing, and
// the os2prf tool.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "os2prf.h"
#include "profile_store.h"
#include "system_fixture.h"

namespace fs = std::filesystem;

namespace {

// The paths and calls are the same in parent and children, so the processes share one profile file
// and its lock.
class PrfProcesses : public os2::testing::SystemTest {
  protected:
    fs::path File() { return os2::prf::ProfileFile(HINI_USERPROFILE, true); }
};

// Runs `body` in a child process once `start` is readable; returns its pid.
template <typename Body> pid_t Spawn(int start, Body body) {
    // The child blocks on the pipe until the parent writes a byte. It leaves through _exit, so it
    // neither runs the parent's exit handlers nor returns into the test framework.
    pid_t pid = fork();
    if (pid == 0) {
        char go;
        if (read(start, &go, 1) != 1)
            _exit(3);
        _exit(body());
    }
    return pid;
}

int Status(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    // Folds both ways of ending into one number: a normal end gives its exit code, a signal gives
    // 100 plus its number, so SIGKILL (9) shows as 109.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST_F(PrfProcesses, TwoWritersAtOnceLoseNothing) {
    os2::dos::SystemRoot();
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    auto writer = [](const char* prefix) {
        int failed = 0;
        for (int i = 0; i < 500; ++i) {
            std::string key = std::string(prefix) + std::to_string(i);
            // The key doubles as the value, so the parent can work out what every entry should
            // hold.
            if (!PrfWriteProfileString(HINI_USERPROFILE, "Shared", key.c_str(), key.c_str()))
                ++failed;
        }
        return failed ? 1 : 0;
    };
    // Both children are forked before the gate opens, so neither gets a head start while the other
    // is being created.
    pid_t first = Spawn(gate[0], [&] { return writer("a"); });
    pid_t second = Spawn(gate[0], [&] { return writer("b"); });
    // One byte for each child, as each reads exactly one. The parent may close its ends right
    // after, because the children hold their own copies of the read end.
    ASSERT_EQ(write(gate[1], "gg", 2), 2); // both start together
    close(gate[0]);
    close(gate[1]);
    EXPECT_EQ(Status(first), 0);
    EXPECT_EQ(Status(second), 0);

    os2::prf::Profile profile;
    ASSERT_EQ(os2::prf::ReadProfile(File(), profile), os2::prf::FileState::Sound);
    // Two writers with 500 different keys each make 1000. A writer that changed a profile read
    // before the other's rename would wipe out that key, and the count would fall short.
    ASSERT_EQ(profile["Shared"].size(), 1000u);
    for (const char* prefix : {"a", "b"})
        for (int i = 0; i < 500; ++i) {
            std::string key = prefix + std::to_string(i);
            // PrfWriteProfileString stores the closing zero byte, so it belongs to the expected
            // value.
            EXPECT_EQ(profile["Shared"][key], key + '\0');
        }
}

TEST_F(PrfProcesses, WriterKilledMidWriteLeavesAReadableProfile) {
    // This entry is in place before any writer is killed; each round checks that it outlives the
    // writer's end.
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Keep", "k", "kept"));
    for (int round = 0; round < 8; ++round) {
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        pid_t child = Spawn(gate[0], [] {
            // Up to 300 keys of 4000 letters let the file grow past a million bytes, which makes
            // each write longer and a kill in the middle of one more likely.
            std::string big(4000, 'v');
            // The loop has no end of its own; the child stops when it is killed.
            for (int i = 0;; ++i)
                PrfWriteProfileString(HINI_USERPROFILE, "Busy", std::to_string(i % 300).c_str(),
                                      big.c_str());
            return 0;
        });
        ASSERT_EQ(write(gate[1], "g", 1), 1);
        close(gate[0]);
        close(gate[1]);
        // The waits go from 20 ms in round 0 to 139 ms in round 7, so the kills fall at different
        // points of the writing.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + round * 17));
        kill(child, SIGKILL);
        // Makes sure that the child died from the signal and did not end earlier. Waiting for it
        // also means its lock is released before the file is read.
        EXPECT_EQ(Status(child), 100 + SIGKILL);

        os2::prf::Profile profile;
        // The real file changes by rename alone, so a kill leaves a complete file, old or new.
        ASSERT_EQ(os2::prf::ReadProfile(File(), profile), os2::prf::FileState::Sound)
            << "round " << round;
        EXPECT_EQ(profile["Keep"]["k"], std::string("kept\0", 5));
    }
    // The next writer clears what the killed ones left half made.
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Keep", "k2", "x"));
    for (const auto& entry : fs::directory_iterator(File().parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos);
}

// Runs the os2prf tool on this system; its output and exit status.
std::pair<int, std::string> Tool(const std::string& arguments) {
    // The command goes through the shell, which splits the arguments at spaces; those used here
    // need no quoting.
    std::string command = (os2::dos::LayerBinFolder() / "os2prf").string() + " " + arguments;
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    std::array<char, 256> chunk;
    // Each chunk ends at a zero byte, so this suits text output; lines longer than 255 characters
    // arrive in pieces and are joined again.
    while (pipe && fgets(chunk.data(), chunk.size(), pipe))
        output += chunk.data();
    int status = pipe ? pclose(pipe) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST_F(PrfProcesses, ToolListsGetsSetsAndDeletes) {
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Tavrelon", "AboutWindow", "1"));
    char binary[] = {'a', '\n', 0};
    // The length of 2 leaves the third byte out, so the stored value has no closing zero.
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Tavrelon", "CPU/Swap", binary, 2));

    EXPECT_EQ(Tool("set Tavrelon CpuSwapWindow 0"), std::make_pair(0, std::string()));
    EXPECT_EQ(PrfQueryProfileInt(HINI_USERPROFILE, "Tavrelon", "CpuSwapWindow", 1), 0);
    // The stored value is "1" and a zero byte; the tool prints it without the zero and with a line
    // break.
    EXPECT_EQ(Tool("get Tavrelon AboutWindow"), std::make_pair(0, std::string("1\n")));
    EXPECT_EQ(Tool("list"), std::make_pair(0, std::string("Tavrelon\n")));
    // Keys come in byte order, so CPU/Swap precedes CpuSwapWindow because 'P' sorts before 'p'.
    // The line break in the value is shown as an escape and keeps each key on one line.
    EXPECT_EQ(Tool("list Tavrelon"),
              std::make_pair(0, std::string("AboutWindow=1\nCPU/Swap=a\\x0A\nCpuSwapWindow=0\n")));
    EXPECT_EQ(Tool("delete Tavrelon AboutWindow").first, 0);
    // The exit status tells the cases apart: 1 for a key that is not there, 2 further down for an
    // unknown command.
    EXPECT_EQ(Tool("get Tavrelon AboutWindow").first, 1);
    EXPECT_EQ(Tool("delete Tavrelon").first, 0);
    // After the application is deleted the list prints nothing, yet still exits with 0.
    EXPECT_EQ(Tool("list"), std::make_pair(0, std::string()));
    EXPECT_EQ(Tool("frobnicate").first, 2);

    // The layer setting makes the tool's writes fail too.
    os2::testing::MakeProfileWritesFailForOtherProcesses(true);
    EXPECT_EQ(Tool("set Tavrelon AboutWindow 0").first, 1);
    os2::testing::MakeProfileWritesFailForOtherProcesses(false);
    // The same command succeeds once the setting is lifted, so the failure before came from the
    // setting and not from the arguments.
    EXPECT_EQ(Tool("set Tavrelon AboutWindow 0").first, 0);
}

// The tool hears of a damaged profile and of one that is no file at all, at once.
TEST_F(PrfProcesses, ToolSaysWhatIsWrongWithTheProfile) {
    os2::dos::SystemRoot();
    fs::path file = os2::dos::SystemRoot() / "profile" / "user.prf";
    std::FILE* out = std::fopen(file.c_str(), "wb");
    std::fputs("\x8f\x01random bytes\xfe", out);
    std::fclose(out);
    auto [status, said] = Tool("list Tavrelon 2>&1");
    EXPECT_NE(said.find("os2prf: The profile " + file.string() + " is damaged, copy kept at " +
                        file.string() + ".bad-"),
              std::string::npos)
        << said;
    EXPECT_EQ(Tool("list Tavrelon 2>&1").second.find("damaged"), std::string::npos)
        << "reported once";

    fs::remove(file);
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    std::tie(status, said) = Tool("list Tavrelon 2>&1");
    EXPECT_EQ(status, 1);
    EXPECT_NE(said.find("The profile " + file.string() + " is not a regular file"),
              std::string::npos)
        << said;
}

// Only the owner can open the lock, so no one else can hold it; a program of the owner's that
// holds it keeps a write waiting a short while, after which the write fails and says why.
TEST_F(PrfProcesses, ALockHeldElsewhereFailsTheWriteAfterAShortWait) {
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "k", "1"));
    fs::path lock = File().parent_path() / ".lock";
    EXPECT_EQ(fs::status(lock).permissions() & fs::perms::all, fs::perms(0600));
    // One that others could open (an older version's, a wider umask) is made anew: a
    // descriptor opened on it before, and the lock held through it, stop no writer.
    fs::permissions(lock, fs::perms(0644));
    int before = ::open(lock.c_str(), O_RDONLY);
    ASSERT_EQ(flock(before, LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "k", "2"));
    ::close(before);
    EXPECT_EQ(fs::status(lock).permissions() & fs::perms::all, fs::perms(0600));

    int held[2], release[2];
    ASSERT_EQ(pipe(held), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t holder = fork();
    if (holder == 0) {
        int fd = ::open(lock.c_str(), O_RDWR);
        char go = flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        if (write(held[1], &go, 1) != 1 || read(release[0], &go, 1) != 1)
            _exit(3);
        _exit(0);
    }
    char go = 0;
    ASSERT_EQ(read(held[0], &go, 1), 1);
    ASSERT_EQ(go, 'y');
    ::testing::internal::CaptureStderr();
    bool written = PrfWriteProfileString(HINI_USERPROFILE, "A", "k", "3");
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(written);
    EXPECT_NE(said.find("The profile " + File().string() + " is busy"), std::string::npos) << said;
    EXPECT_EQ(PrfQueryProfileInt(HINI_USERPROFILE, "A", "k", 0), 2);
    ASSERT_EQ(write(release[1], "x", 1), 1);
    EXPECT_EQ(Status(holder), 0);
    EXPECT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "k", "4"));
}

} // namespace
