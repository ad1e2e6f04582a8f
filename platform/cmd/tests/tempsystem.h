// A system of its own for each test: a temporary OS2_SYSTEM_ROOT, created at first use by the
// control program, and helpers to put files on its drives and read them back byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <os2.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "system.h"
#include "system_fixture.h"

class TempSystem : public ::testing::Test {
  protected:
    void SetUp() override {
        base_ = system.Scratch();
        unsetenv("OS2_DESKTOP_DIR");
        unsetenv("OS2_SHUTDOWN");
        os2::dos::SystemRoot(); // created now, with its default CONFIG.SYS
    }

    // Host path of an OS/2 name of the test system.
    std::filesystem::path Host(const std::string& os2Name) {
        auto host = os2::dos::ToHostPath(os2Name);
        EXPECT_TRUE(host.has_value()) << os2Name;
        return host ? host->path : std::filesystem::path();
    }

    void Write(const std::string& os2Name, const std::string& bytes) {
        std::filesystem::path path = Host(os2Name);
        std::filesystem::create_directories(path.parent_path());
        // The system's programs are links into the build: never write through one.
        if (std::filesystem::is_symlink(path))
            std::filesystem::remove(path);
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::string Read(const std::string& os2Name) {
        std::ifstream in(Host(os2Name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool Exists(const std::string& os2Name) {
        auto host = os2::dos::ToHostPath(os2Name);
        return host && host->exists;
    }

    os2::testing::TempSystemRoot system;
    std::filesystem::path base_; // beside the system: anything else a test needs
};
