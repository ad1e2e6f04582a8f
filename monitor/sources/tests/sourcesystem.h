// A fresh emulated system for the sources' tests, and helpers to read what they write.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <os2.h>
#include <string>

class FreshSystem : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/tav-sources-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        setenv("OS2_SYSTEM_ROOT", (root + "/system").c_str(), 1);
        script = root + "/so32.script";
        setenv("SO32TEST_SCRIPT", script.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    void Script(const std::string& text) { std::ofstream(script) << text; }

    // Replaces the boot drive's CONFIG.SYS, keeping its LIBPATH.
    void WriteConfigSys(const std::string& text) {
        FILE* f = DosOpenStream("C:\\config.sys", "w");
        ASSERT_NE(f, nullptr);
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }

    std::string root;
    std::string script;
};
