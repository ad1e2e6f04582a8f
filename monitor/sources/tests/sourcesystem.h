// A fresh emulated system for the sources' tests, the script of the scripted sockets module,
// and helpers to write the system's files.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <os2.h>
#include <string>

#include "system_fixture.h"

class FreshSystem : public os2::testing::SystemTest {
  protected:
    void SetUp() override {
        script = (system.Scratch() / "so32.script").string();
        setenv("SO32TEST_SCRIPT", script.c_str(), 1);
    }

    void Script(const std::string& text) { std::ofstream(script) << text; }

    // Replaces the boot drive's CONFIG.SYS, keeping its LIBPATH.
    void WriteConfigSys(const std::string& text) {
        FILE* f = DosOpenStream("C:\\config.sys", "w");
        ASSERT_NE(f, nullptr);
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }

    std::string script;
};
