// A headless system for help tests: a fresh system root, the memory display, a message queue,
// the virtual clock, and help files written into the system's help folder.
#pragma once

#include "dos/system.h"
#include "format/helpfile.h"
#include "pm/core/hooks.h"
#include "pm_testing.h"

#include <gtest/gtest.h>
#include <os2.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace helptest {

class HeadlessSystem : public ::testing::Test {
  protected:
    void SetUp() override {
        os2::testing::UseVirtualClock();
        os2::testing::UseHeadless(screenWidth_, screenHeight_);
        hab_ = WinInitialize(0);
        ASSERT_NE(hab_, NULLHANDLE);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        ASSERT_NE(hmq_, NULLHANDLE);
    }
    void TearDown() override {
        if (hmq_)
            WinDestroyMsgQueue(hmq_);
        if (hab_)
            WinTerminate(hab_);
    }

    // Writes `bytes` as an OS/2 file name of the system.
    static void WriteSystemFile(const std::string& os2Name, const std::vector<uint8_t>& bytes) {
        auto host = os2::dos::ToHostPath(os2Name);
        ASSERT_TRUE(host.has_value()) << os2Name;
        std::ofstream out(host->path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << os2Name;
    }

    static std::vector<uint8_t> Library(std::initializer_list<os2::help::Panel> panels,
                                        os2::help::FileKind kind = os2::help::FileKind::Library) {
        os2::help::HelpFile file;
        file.kind = kind;
        file.title = "Test";
        file.panels = panels;
        return os2::help::WriteHelpFile(file);
    }

    static os2::help::Panel MakePanel(uint32_t id, std::string name, std::string title,
                                      int paragraphs = 1) {
        os2::help::Panel p{id, std::move(name), std::move(title), {}};
        for (int i = 0; i < paragraphs; ++i)
            p.paragraphs.push_back({os2::help::ParagraphStyle::Text,
                                    "Paragraph " + std::to_string(i) +
                                        " of help text that is long enough to be wrapped over "
                                        "more than one line of the help window."});
        return p;
    }

    // Copies a compiled help file of the build into the system's help folder.
    static void InstallBuiltHelp(const std::string& distName, const std::string& os2Name) {
        const char* build = std::getenv("TAV_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        auto host = os2::dos::ToHostPath(os2Name);
        ASSERT_TRUE(host.has_value());
        std::error_code ec;
        std::filesystem::copy_file(std::string(build) + "/dist/" + distName, host->path,
                                   std::filesystem::copy_options::overwrite_existing, ec);
        ASSERT_FALSE(ec) << ec.message();
    }

    os2::testing::TempSystemRoot system;
    int screenWidth_ = 1024;
    int screenHeight_ = 768;
    HAB hab_ = NULLHANDLE;
    HMQ hmq_ = NULLHANDLE;
};

} // namespace helptest
