// The installer on a headless desktop with a system of its own: a source folder holding the
// three monitor files (the current directory, as when tavinst is started from its folder),
// question boxes answered from a script, notices answered with OK and every box recorded.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <os2.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hooks.h"
#include "insres.h"
#include "install.h"
#include "pm/core/hooks.h"
#include "shutdown.h"
#include "system.h"
#include "system_fixture.h"
#include "testing/dialogs/dialogs.h"

namespace fs = std::filesystem;

struct Answer {
    std::string title; // the question box expected next
    ULONG button;      // 201, 203, or DID_CANCEL
};

class InstallerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        base_ = system.Scratch();
        setenv("OS2_DESKTOP_DIR", (base_ / "desktop").c_str(), 1);
        unsetenv("OS2_SHUTDOWN");
        os2::dos::SystemRoot();
        os2::wps::SetShutdownPolicy(os2::wps::ShutdownPolicy::Refuse);
        for (TargetFile& file : TargetFiles)
            file.result = -1;
        UseSourceFolder("unpack");

        os2::pm::UseHeadlessDisplay(screenWidth_, screenHeight_);
        dialogs.AnswerOthers([this](const os2::testing::ShownDialog& shown) { AnswerBox(shown); });
        hab = WinInitialize(0);
        ASSERT_NE(hab, NULLHANDLE);
        hmq = WinCreateMsgQueue(hab, 0);
        owner = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Owner", 0, 0, 0, 50, 50, NULLHANDLE,
                                HWND_TOP, 1, nullptr, nullptr);
        watchdog_ = std::thread([this] { Watch(); });
        ASSERT_NE(owner, NULLHANDLE);
    }

    void TearDown() override {
        {
            std::lock_guard<std::mutex> lock(watchMutex_);
            finished_ = true;
        }
        watchCondition_.notify_all();
        if (watchdog_.joinable())
            watchdog_.join();
        for (pid_t pid : running_) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        os2::wps::SetShutdownPolicy(os2::wps::ShutdownPolicy::FromEnvironment);
        WinDestroyWindow(owner);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        fs::current_path("/");
    }

    // A fresh folder of sources (the current directory) with the three monitor files.
    void UseSourceFolder(const std::string& name) {
        source_ = base_ / name;
        fs::create_directories(source_);
        fs::current_path(source_);
        for (const TargetFile& file : TargetFiles)
            WriteHost(source_ / file.fileName, std::string("new ") + file.fileName);
    }

    void Script(std::vector<Answer> answers) { script_.assign(answers.begin(), answers.end()); }

    // Every box shown, questions and notices, in order: not the main window or a help window.
    std::vector<os2::testing::ShownDialog> Boxes() const {
        std::vector<os2::testing::ShownDialog> boxes;
        for (const os2::testing::ShownDialog& shown : dialogs.Shown())
            if (shown.messageBox || shown.id == IDD_QUERY)
                boxes.push_back(shown);
        return boxes;
    }

    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (const os2::testing::ShownDialog& shown : Boxes())
            titles.push_back(shown.title);
        return titles;
    }

    std::optional<os2::testing::ShownDialog> Box(const std::string& title) const {
        for (const os2::testing::ShownDialog& shown : Boxes())
            if (shown.title == title)
                return shown;
        return std::nullopt;
    }

    // ---- the system's files ----
    fs::path Host(const std::string& os2Name) {
        auto host = os2::dos::ToHostPath(os2Name);
        EXPECT_TRUE(host.has_value()) << os2Name;
        return host ? host->path : fs::path();
    }
    bool Exists(const std::string& os2Name) {
        auto host = os2::dos::ToHostPath(os2Name);
        return host && host->exists;
    }
    std::string Read(const std::string& os2Name) { return ReadHost(Host(os2Name)); }
    void Write(const std::string& os2Name, const std::string& bytes) {
        WriteHost(Host(os2Name), bytes);
    }
    static std::string ReadHost(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void WriteHost(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        // The system's programs are links into the build: never write through one.
        if (fs::is_symlink(path))
            fs::remove(path);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    void MakeReadOnly(const std::string& os2Name) {
        fs::permissions(Host(os2Name), fs::perms::owner_read | fs::perms::group_read);
    }
    // Puts a running program in place of the file, so that it is truly in use.
    void RunFrom(const std::string& os2Name) {
        fs::path path = Host(os2Name);
        fs::create_directories(path.parent_path());
        fs::copy_file("/bin/sleep", path, fs::copy_options::overwrite_existing);
        pid_t pid = fork();
        if (pid == 0) {
            execl(path.c_str(), "sleep", "60", static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        running_.push_back(pid);
        // Running once the kernel has the file as a program text.
        for (int i = 0; i < 200; ++i) {
            fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe");
            if (exe == path)
                break;
            usleep(10000);
        }
    }
    // The lines of a text file of the system, without their CR LF.
    std::vector<std::string> Lines(const std::string& os2Name) {
        std::vector<std::string> lines;
        std::string text = Read(os2Name);
        std::string line;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text.compare(i, 2, "\r\n") == 0) {
                lines.push_back(line);
                line.clear();
                ++i;
            } else {
                line += text[i];
            }
        }
        EXPECT_TRUE(line.empty()) << "a line without CR LF in " << os2Name;
        return lines;
    }

    std::string SourceName(const std::string& fileName) {
        return os2::dos::ToOs2Name(source_ / fileName);
    }

    // Called for each question box before it is answered, to change the world meanwhile.
    std::function<void(const os2::testing::ShownDialog&)> beforeAnswer;

    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
    HWND owner = NULLHANDLE;
    int screenWidth_ = 1024, screenHeight_ = 768; // set before SetUp for another screen
    // Every dialog shown; notices answered with OK, questions from the script.
    os2::testing::DialogScript dialogs;
    os2::testing::TempSystemRoot system;
    fs::path base_; // beside the system: the desktop and the source folders
    fs::path source_;

    // Every control of the window or box can be read and clicked: none lies under its title bar
    // or its border.
    static void ExpectClearOfFrame(const os2::testing::ShownDialog& shown) {
        for (const std::string& fault : os2::testing::ControlsUnderFrame(shown.hwnd))
            ADD_FAILURE() << '"' << shown.title << "\": " << fault;
    }

  private:
    void AnswerBox(const os2::testing::ShownDialog& shown) {
        ExpectClearOfFrame(shown);
        if (!shown.messageBox && shown.id != IDD_QUERY)
            return; // the main window, or a help window
        if (shown.messageBox) {
            os2::testing::OkMessageBoxes()(shown);
            return;
        }
        if (beforeAnswer)
            beforeAnswer(shown);
        ULONG button = IDB_QUERY_BUTTON1;
        if (script_.empty()) {
            ADD_FAILURE() << "unexpected box \"" << shown.title << "\"";
            button = shown.title == "Manual Command-Prompt Boot" ? DID_CANCEL : IDB_QUERY_BUTTON1;
        } else {
            EXPECT_EQ(shown.title, script_.front().title);
            button = script_.front().button;
            script_.pop_front();
        }
        // A box without answers is cancelled as the user does it, with Esc.
        if (button == DID_CANCEL)
            os2::testing::PressKey(VK_ESC)(shown);
        else
            os2::testing::PressButton(button)(shown);
    }

    // A flow that never ends fails the run instead of hanging it.
    void Watch() {
        std::unique_lock<std::mutex> lock(watchMutex_);
        if (!watchCondition_.wait_for(lock, std::chrono::seconds(30),
                                      [this] { return finished_; })) {
            std::fprintf(stderr, "installer test did not finish within 30 s\n");
            std::abort();
        }
    }

    std::deque<Answer> script_;
    std::vector<pid_t> running_;
    std::thread watchdog_;
    std::mutex watchMutex_;
    std::condition_variable watchCondition_;
    bool finished_ = false;
};
