// The command processor: runs lines and command files with the few commands that command
// files of this system use.
//
//   if [not] exist NAME COMMAND...   runs COMMAND when NAME exists (or does not)
//   copy SOURCE TARGET               replaces TARGET by a copy of SOURCE
//   del NAME                         deletes one file
//   type NAME [>TARGET]              writes a file ("nul" is empty); type nul >X empties X
//   attrib -r|+r NAME                clears or sets the read-only attribute
//   rem ..., echo ...                as usual
//   NAME.cmd, or NAME with a .cmd    runs that command file, line by line
//   cmd [/Q] [/S] /C|/K LINE         runs one line (/Q, /S: nothing to change here; /K's
//                                    prompt afterwards has no place at boot)
//
// Names are OS/2 names and go through the control program, so they mean the same here as
// in the programs. Every command reports 0 on success, 1 otherwise; a command file goes on
// after a failing line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cmdline.h"

namespace os2::cmd {

class Processor {
  public:
    // Runs one line; the result of its last command.
    int RunLine(std::string_view line);
    // Runs the already separated words of one command, with an optional redirection.
    int RunCommand(const Command& command);
    // Runs a command file line by line; 1 when it cannot be opened.
    int RunFile(const std::string& name);

    // Diagnostics go here ("The system cannot find the file specified." and the like).
    std::vector<std::string> messages;
    // Lines of command files that failed; a command file goes on after them.
    int failedLines = 0;

  private:
    int Run(const std::vector<std::string>& words, size_t first, const Command& command);
    int Copy(const std::vector<std::string>& args);
    int Delete(const std::vector<std::string>& args);
    int Type(const std::vector<std::string>& args, const Command& command);
    int Echo(const std::vector<std::string>& args, const Command& command);
    int Fail(std::string message);
    // A command's output: to the screen, or to the file it is redirected to ("NUL" takes it).
    int Output(const std::string& text, const Command& command);

    int depth_ = 0; // command files calling command files
};

// The index of the first word after cmd's switches, from `at`: /Q and /S are passed over, and a
// /C or /K ends them (`oneLine` tells whether one did), as the rest is the line to run.
size_t SkipCmdSwitches(const std::vector<std::string>& words, size_t at, bool& oneLine);

// attrib's work, shared by the built-in command and attrib.exe: "-r"/"+r" then names.
int RunAttrib(const std::vector<std::string>& args, std::vector<std::string>& messages);

} // namespace os2::cmd
