// Desktop objects on a system of its own: the store keyed by object id, the launchers that
// realise the objects, and the shutdown that ends the system's programs and boots it.
#include <atomic>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "launcher.h"
#include "running.h"
#include "shutdown.h"
#include "tempsystem.h"

namespace {

namespace fs = std::filesystem;

const char* const BookSetup =
    "EXENAME=view.exe;PARAMETERS=tavrelon.inf readme;OBJECTID=<TavrelonBook>";

class DesktopObjects : public TempSystem {
  protected:
    void SetUp() override {
        TempSystem::SetUp();
        desktop_ = base_ / "desktop";
        setenv("OS2_DESKTOP_DIR", desktop_.c_str(), 1);
        Write("C:\\OS2\\tavrelon.exe", "program");
    }
    std::string Launcher(const std::string& id) {
        std::ifstream in(os2::wps::LauncherFileName(desktop_.string(), id));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path desktop_;
};

TEST_F(DesktopObjects, CreateFindAndDestroyById) {
    HOBJECT exe =
        WinCreateObject("WPProgram", "Tavrelon", "EXENAME=tavrelon.exe;OBJECTID=<TavrelonExe>",
                        "<WP_DESKTOP>", CO_UPDATEIFEXISTS);
    ASSERT_NE(exe, NULLHANDLE);
    EXPECT_EQ(WinQueryObject("<TavrelonExe>"), exe);
    EXPECT_EQ(WinQueryObject("<tavrelonexe>"), exe);
    EXPECT_EQ(WinQueryObject("<TavrelonBook>"), NULLHANDLE);

    // Updated in place, not doubled; refused when asked to fail.
    EXPECT_EQ(WinCreateObject("WPProgram", "Other title",
                              "EXENAME=tavrelon.exe;OBJECTID=<TavrelonExe>", "<WP_DESKTOP>",
                              CO_UPDATEIFEXISTS),
              exe);
    EXPECT_EQ(WinCreateObject("WPProgram", "x", "OBJECTID=<TavrelonExe>", "<WP_DESKTOP>",
                              CO_FAILIFEXISTS),
              NULLHANDLE);
    EXPECT_EQ(os2::wps::LoadAllObjects().size(), 1u);
    EXPECT_EQ(os2::wps::LoadObject("<TavrelonExe>")->title, "Other title");

    EXPECT_TRUE(WinDestroyObject(exe));
    EXPECT_EQ(WinQueryObject("<TavrelonExe>"), NULLHANDLE);
    EXPECT_FALSE(WinDestroyObject(exe));
    EXPECT_FALSE(fs::exists(os2::wps::LauncherFileName(desktop_.string(), "<TavrelonExe>")));
}

// The desktop folder that the first object made goes with the last one, unless something else
// was put in it; one that was there before stays.
TEST_F(DesktopObjects, TheLastObjectTakesTheFolderItsFirstMade) {
    const char* setup = "EXENAME=tavrelon.exe;OBJECTID=<TavrelonExe>";
    for (bool before : {false, true}) {
        SCOPED_TRACE(before ? "folder there before" : "folder made by the first object");
        if (before)
            fs::create_directories(Host("C:\\Desktop"));
        HOBJECT exe = WinCreateObject("WPProgram", "Tavrelon", setup, "<WP_DESKTOP>", 0);
        HOBJECT book = WinCreateObject("WPProgram", "Book", BookSetup, "<WP_DESKTOP>", 0);
        ASSERT_TRUE(WinDestroyObject(exe));
        EXPECT_TRUE(fs::exists(Host("C:\\Desktop"))); // the book is still in it
        ASSERT_TRUE(WinDestroyObject(book));
        EXPECT_EQ(fs::exists(Host("C:\\Desktop")), before);
        fs::remove_all(Host("C:\\Desktop"));
    }

    // Something the user put there keeps it.
    HOBJECT exe = WinCreateObject("WPProgram", "Tavrelon", setup, "<WP_DESKTOP>", 0);
    Write("C:\\Desktop\\notes.txt", "mine");
    ASSERT_TRUE(WinDestroyObject(exe));
    EXPECT_EQ(Read("C:\\Desktop\\notes.txt"), "mine");
}

// Two installers at once make the same object: every call of each succeeds, and the object
// is whole afterwards (a launcher or record half written by one must not fail the other).
TEST_F(DesktopObjects, InstallersAtOnceBothMakeTheObject) {
    std::vector<pid_t> installers;
    for (int installer = 0; installer < 4; ++installer) {
        pid_t pid = fork();
        if (pid == 0) {
            int failed = 0;
            for (int i = 0; i < 100; ++i)
                failed += WinCreateObject("WPProgram", "Tavrelon",
                                          "EXENAME=tavrelon.exe;OBJECTID=<TavrelonExe>",
                                          "<WP_DESKTOP>", CO_UPDATEIFEXISTS) == NULLHANDLE;
            _exit(std::min(failed, 100));
        }
        installers.push_back(pid);
    }
    for (pid_t pid : installers) {
        int status = -1;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << WEXITSTATUS(status) << " of 100 failed";
    }
    EXPECT_NE(WinQueryObject("<TavrelonExe>"), NULLHANDLE);
    EXPECT_EQ(os2::wps::LoadAllObjects().size(), 1u);
}

TEST_F(DesktopObjects, RefusesWhatItCannotKeep) {
    struct Case {
        const char* cls;
        const char* setup;
        const char* location;
    } cases[] = {
        {"WPFolder", "OBJECTID=<A>", "<WP_DESKTOP>"},
        {"WPProgram", "EXENAME=a.exe", "<WP_DESKTOP>"},
        {"WPProgram", "OBJECTID=NoBrackets", "<WP_DESKTOP>"},
        {"WPProgram", "OBJECTID=<A>", "<WP_NOWHERE>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WinCreateObject(c.cls, "t", c.setup, c.location, CO_UPDATEIFEXISTS), NULLHANDLE)
            << c.setup;
    EXPECT_EQ(WinQueryObject(nullptr), NULLHANDLE);
    EXPECT_EQ(WinQueryObject("<>"), NULLHANDLE);
}

// An object id is a name inside the desktop folder whatever it holds.
TEST_F(DesktopObjects, IdsStayInTheDesktopFolder) {
    HOBJECT odd =
        WinCreateObject("WPProgram", "t", "EXENAME=tavrelon.exe;OBJECTID=<..\\..\\CONFIG.SYS>",
                        "<WP_DESKTOP>", CO_UPDATEIFEXISTS);
    ASSERT_NE(odd, NULLHANDLE);
    std::string config = Read("C:\\CONFIG.SYS");
    EXPECT_NE(config.find("SET PATH="), std::string::npos);
    EXPECT_EQ(WinQueryObject("<..\\..\\CONFIG.SYS>"), odd);
    EXPECT_TRUE(WinDestroyObject(odd));
    EXPECT_EQ(Read("C:\\CONFIG.SYS"), config);
}

// The launcher is the object as the user sees it: with its record or its launcher gone the
// object is gone, and what is left of it goes too; no launcher can be made, no object.
TEST_F(DesktopObjects, AnObjectIsItsRecordAndItsLauncherTogether) {
    const char* setup = "EXENAME=tavrelon.exe;OBJECTID=<TavrelonExe>";
    auto create = [&](const char* how = nullptr) {
        return WinCreateObject("WPProgram", "Tavrelon", how ? how : setup, "<WP_DESKTOP>",
                               CO_UPDATEIFEXISTS);
    };
    fs::path launcher = os2::wps::LauncherFileName(desktop_.string(), "<TavrelonExe>");

    ASSERT_NE(create(), NULLHANDLE);
    fs::remove(launcher); // the user deleted it
    EXPECT_EQ(WinQueryObject("<TavrelonExe>"), NULLHANDLE);
    EXPECT_FALSE(os2::wps::LoadObject("<TavrelonExe>").has_value());

    ASSERT_NE(create(), NULLHANDLE);
    os2::wps::DeleteObject("<TavrelonExe>"); // the record removed by hand
    EXPECT_EQ(WinQueryObject("<TavrelonExe>"), NULLHANDLE);
    EXPECT_FALSE(fs::exists(launcher));

    EXPECT_EQ(create("EXENAME=nowhere.exe;OBJECTID=<TavrelonExe>"), NULLHANDLE);
    EXPECT_FALSE(os2::wps::LoadObject("<TavrelonExe>").has_value());
    EXPECT_FALSE(fs::exists(launcher));

    // An update that cannot make its launcher leaves the object as it was.
    HOBJECT exe = create();
    ASSERT_NE(exe, NULLHANDLE);
    EXPECT_EQ(create("EXENAME=nowhere.exe;OBJECTID=<TavrelonExe>"), NULLHANDLE);
    EXPECT_EQ(WinQueryObject("<TavrelonExe>"), exe);
    EXPECT_NE(Launcher("<TavrelonExe>").find("tavrelon.exe"), std::string::npos);
}

TEST_F(DesktopObjects, LaunchersStartTheProgramOnThisSystem) {
    Write("C:\\OS2\\view.exe", "viewer");
    ASSERT_NE(WinCreateObject("WPProgram", "Corvane^Tavrelon", BookSetup, "<WP_DESKTOP>",
                              CO_UPDATEIFEXISTS),
              NULLHANDLE);
    std::string text = Launcher("<TavrelonBook>");
    EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(text.find("Name=Corvane\\nTavrelon\n"), std::string::npos) << text;
    std::string exec =
        "Exec=env " +
        os2::wps::QuoteExecArgument("OS2_SYSTEM_ROOT=" + os2::dos::SystemRoot().string()) + " " +
        os2::wps::QuoteExecArgument(Host("C:\\OS2\\view.exe").string()) + " tavrelon.inf readme\n";
    EXPECT_NE(text.find(exec), std::string::npos) << text;
    // The book shows the icon of the program whose book it is, as exported at build time.
    size_t icon = text.find("Icon=");
    ASSERT_NE(icon, std::string::npos) << text;
    std::string iconFile = text.substr(icon + 5, text.find('\n', icon) - icon - 5);
    EXPECT_EQ(fs::path(iconFile).filename(), "tavrelon-32.png");
    EXPECT_TRUE(fs::is_regular_file(iconFile)) << iconFile;
    EXPECT_TRUE(
        (fs::status(os2::wps::LauncherFileName(desktop_.string(), "<TavrelonBook>")).permissions() &
         fs::perms::owner_exec) != fs::perms::none);
}

// A test system without a desktop folder of its own never touches the user's desktop.
TEST_F(DesktopObjects, NoLaunchersForAForeignSystem) {
    unsetenv("OS2_DESKTOP_DIR");
    EXPECT_FALSE(os2::wps::LauncherFolder().has_value());
    EXPECT_NE(WinCreateObject("WPProgram", "Tavrelon",
                              "EXENAME=tavrelon.exe;OBJECTID=<TavrelonExe>", "<WP_DESKTOP>",
                              CO_UPDATEIFEXISTS),
              NULLHANDLE);
    EXPECT_FALSE(fs::exists(desktop_));
}

TEST(LauncherExec, QuotesWhatTheDesktopWouldReadOtherwise) {
    struct Case {
        const char* argument;
        const char* quoted;
    } cases[] = {
        {"/usr/bin/tavrelon.exe", "/usr/bin/tavrelon.exe"},
        {"/tmp/my dir/x", "\"/tmp/my dir/x\""},
        {"a\"b", "\"a\\\"b\""},
        {"$HOME`x`", "\"\\$HOME\\`x\\`\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"100%", "\"100%%\""},
        {"", "\"\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(os2::wps::QuoteExecArgument(c.argument), c.quoted) << c.argument;
}

// Starts the helper program of the system, built beside this test program, and waits until
// it has registered.
pid_t StartRunningHelper() {
    fs::path helper = fs::read_symlink("/proc/self/exe").parent_path() / "wps_running_helper";
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    pid_t child = fork();
    if (child == 0) {
        dup2(ready[1], STDOUT_FILENO);
        execl(helper.c_str(), "wps_running_helper", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    char byte = 0;
    bool started = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    return started ? child : -1;
}

// A registered program is asked to quit, the shutdown waits for it, then boots the system.
TEST_F(DesktopObjects, ShutdownEndsRegisteredProgramsThenBoots) {
    Write("C:\\CONFIG.SYS",
          Read("C:\\CONFIG.SYS") + "CALL=C:\\os2\\cmd.exe /C type nul >C:\\booted.txt\r\n");
    pid_t child = StartRunningHelper();
    ASSERT_GT(child, 0) << "the helper did not start";
    ASSERT_EQ(os2::wps::RunningPrograms().size(), 1u);

    os2::wps::SetShutdownPolicy(os2::wps::ShutdownPolicy::Accept);
    EXPECT_TRUE(WinShutdownSystem(NULLHANDLE, NULLHANDLE));
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "asked to quit";
    EXPECT_TRUE(Exists("C:\\booted.txt"));
    EXPECT_TRUE(os2::wps::RunningPrograms().empty());
    os2::wps::SetShutdownPolicy(os2::wps::ShutdownPolicy::FromEnvironment);
}

// A program killed by a signal cannot take its record away; the next start of any program
// of the system drops it.
TEST_F(DesktopObjects, RecordsOfKilledProgramsGoAtTheNextStart) {
    pid_t child = StartRunningHelper();
    ASSERT_GT(child, 0) << "the helper did not start";
    fs::path folder = os2::wps::RunningRecordsFolder();
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_TRUE(fs::exists(folder / std::to_string(child)));

    os2::wps::RegisterRunningProgram([] {});
    EXPECT_FALSE(fs::exists(folder / std::to_string(child)));
    EXPECT_TRUE(fs::exists(folder / std::to_string(getpid())));
    os2::wps::UnregisterRunningProgram();
}

// The records are runtime state: in the user's runtime folder where there is one, a folder
// for each system, and taken away with the last program; never in the system's folder then.
// A runtime folder that others may write is not one.
TEST_F(DesktopObjects, RecordsLiveInTheRuntimeFolder) {
    fs::path runtime = base_ / "runtime";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    fs::path folder = os2::wps::RunningRecordsFolder();
    EXPECT_EQ(folder.parent_path(), runtime / "tavrelon");

    pid_t child = StartRunningHelper();
    ASSERT_GT(child, 0) << "the helper did not start";
    EXPECT_TRUE(fs::exists(folder / std::to_string(child)));
    EXPECT_FALSE(Exists("C:\\OS2\\SYSTEM\\RUNNING\\" + std::to_string(child)));
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    ASSERT_EQ(os2::wps::RunningPrograms().size(), 1u);
    ASSERT_TRUE(os2::wps::RequestQuit(os2::wps::RunningPrograms()[0]));
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "asked to quit";
    EXPECT_FALSE(fs::exists(folder)) << "the last program left its folder";

    {
        os2::testing::TempSystemRoot other;
        EXPECT_NE(os2::wps::RunningRecordsFolder(), folder.string()) << "two systems, one folder";
    }

    fs::permissions(runtime, fs::perms::all);
    EXPECT_EQ(fs::path(os2::wps::RunningRecordsFolder()), Host("C:\\OS2\\SYSTEM\\RUNNING"));
    // Also for a system not made yet: never a folder of the current one.
    os2::testing::TempSystemRoot fresh;
    EXPECT_EQ(fs::path(os2::wps::RunningRecordsFolder()),
              fresh.Path() / "C" / "OS2" / "SYSTEM" / "RUNNING");
    unsetenv("XDG_RUNTIME_DIR");
}

// The request is seen when it is made, and still when the folder of the records was made
// anew while the program ran.
TEST_F(DesktopObjects, QuitRequestsReachTheProgramAlsoInAFolderMadeAnew) {
    std::atomic<int> asked{0};
    os2::wps::RegisterRunningProgram([&asked] { ++asked; });
    fs::path folder = os2::wps::RunningRecordsFolder();
    fs::path quit = folder / (std::to_string(getpid()) + ".quit");
    auto answered = [&](int times) {
        for (int i = 0; i < 500 && asked < times; ++i)
            DosSleep(10);
        return asked == times;
    };
    std::ofstream{quit};
    EXPECT_TRUE(answered(1));
    EXPECT_FALSE(fs::exists(quit));

    fs::remove_all(folder);
    fs::create_directory(folder);
    std::ofstream{quit};
    EXPECT_TRUE(answered(2));
    os2::wps::UnregisterRunningProgram();
}

TEST_F(DesktopObjects, ShutdownCanBeRefused) {
    Write("C:\\CONFIG.SYS",
          Read("C:\\CONFIG.SYS") + "CALL=C:\\os2\\cmd.exe /C type nul >C:\\booted.txt\r\n");
    setenv("OS2_SHUTDOWN", "refuse", 1);
    EXPECT_FALSE(WinShutdownSystem(NULLHANDLE, NULLHANDLE));
    unsetenv("OS2_SHUTDOWN");
    os2::dos::SetLayerSetting("Shutdown", "refuse");
    EXPECT_FALSE(WinShutdownSystem(NULLHANDLE, NULLHANDLE));
    EXPECT_FALSE(Exists("C:\\booted.txt"));
    os2::dos::SetLayerSetting("Shutdown", "");
    EXPECT_TRUE(WinShutdownSystem(NULLHANDLE, NULLHANDLE));
    EXPECT_TRUE(Exists("C:\\booted.txt"));
}

} // namespace
