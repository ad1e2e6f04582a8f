// The boot step (see bootstep.h).
#include "bootstep.h"

#include <algorithm>
#include <cctype>

#include <os2.h>

#include "files.h"
#include "processor.h"

namespace os2::boot {
namespace {

// The text after "CALL=" when the line is a CALL statement (blanks around the key allowed).
bool CallStatement(const std::string& line, std::string& command) {
    size_t at = 0;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    static const char key[] = "CALL";
    for (const char* k = key; *k; ++k, ++at) {
        if (at >= line.size() || std::toupper(static_cast<unsigned char>(line[at])) != *k)
            return false;
    }
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    if (at >= line.size() || line[at] != '=')
        return false;
    command = line.substr(at + 1);
    return true;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Whether any word of the statement names the update's command file.
bool RunsTheUpdate(const std::string& command, char drive) {
    const std::string update = std::string(1, drive) + ":" + UpdateCommandFile;
    for (const cmd::Command& part : cmd::ParseLine(command).commands)
        for (const std::string& word : part.words)
            if (EqualNoCase(word, update))
                return true;
    return false;
}

} // namespace

BootReport RunBootStep() {
    BootReport report;
    ULONG drive = 3;
    DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &drive, sizeof(drive));
    const char letter = static_cast<char>('A' + drive - 1);
    std::string config = std::string(1, letter) + ":\\CONFIG.SYS";

    std::vector<std::string> lines;
    if (!cmd::ReadTextLines(config, lines)) {
        report.messages.push_back("Cannot read " + config);
        return report;
    }
    report.configRead = true;
    for (const std::string& line : lines) {
        std::string command;
        if (!CallStatement(line, command))
            continue;
        ++report.statements;
        cmd::Processor processor;
        // A command file goes on after a failing line and ends with its last line's result:
        // any line that failed fails the statement.
        if (processor.RunLine(command) != 0 || processor.failedLines > 0) {
            ++report.failures;
            if (RunsTheUpdate(command, letter))
                ++report.updateFailures;
            else
                report.otherFailures.push_back(line);
        }
        for (std::string& message : processor.messages)
            report.messages.push_back(std::move(message));
    }
    return report;
}

} // namespace os2::boot
