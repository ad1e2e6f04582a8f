// The locked-file fallback: the command file gets the lines that restore CONFIG.SYS and empty
// the file itself, and CONFIG.SYS one CALL line that runs it at the next boot.
#include <cctype>
#include <vector>

#include "insres.h"
#include "install.h"
#include "query.h"

namespace {

std::string CallLine(const std::string& commandFile) {
    return std::string(1, QueryBootDrive()) + ":\\os2\\cmd.exe /C if exist " + commandFile + " " +
           commandFile;
}

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Whether CONFIG.SYS runs this command file already: then its backup is the CONFIG.SYS
// from before the first change and must stay so.
bool HasCallLine(const std::string& configSys, const std::string& commandFile) {
    FILE* in = DosOpenStream(configSys.c_str(), "r");
    if (!in)
        return false;
    std::string wanted = Lower("CALL=" + CallLine(commandFile));
    bool found = false;
    char buffer[1024];
    while (!found && std::fgets(buffer, sizeof(buffer), in)) {
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        found = start != std::string::npos && Lower(line.substr(start)) == wanted;
    }
    std::fclose(in);
    return found;
}

// How the file ends its lines: an appended statement must start a line of its own, also after
// a last line without an end, and end as the file's other lines do (a file edited on the host
// may break its lines with LF alone).
struct LineEnds {
    bool last = true; // the file ends with a line break (or is empty)
    bool lfOnly = false;
};

LineEnds ReadLineEnds(const std::string& name) {
    LineEnds ends;
    FILE* in = DosOpenStream(name.c_str(), "rb");
    if (!in)
        return ends;
    int previous = EOF, c, breaks = 0, crBreaks = 0;
    while ((c = std::fgetc(in)) != EOF) {
        if (c == '\n') {
            ++breaks;
            crBreaks += previous == '\r';
        }
        previous = c;
    }
    std::fclose(in);
    ends.last = previous == '\n' || previous == EOF;
    ends.lfOnly = breaks > 0 && crBreaks == 0;
    return ends;
}

// The command file's own last line only, for a boot that changes nothing in CONFIG.SYS.
void ManualBootOnly(HWND main, const std::string& commandFile) {
    FILE* out = DosOpenStream(commandFile.c_str(), "a");
    if (!out) {
        QueryRestoreConfigSys(main);
    } else {
        std::fprintf(out, "type nul >%s\n", commandFile.c_str());
        std::fclose(out);
    }
    QueryManualBoot(main);
}

} // namespace

void HandleLockedFiles(HWND main, const std::string& commandFile) {
    ULONG answer = QueryLockedFiles(main);
    if (answer == IDB_QUERY_BUTTON1)
        SetupLockedConfigSys(main, commandFile);
    else if (answer == IDB_QUERY_BUTTON2)
        QueryManualBoot(main);
}

void SetupLockedConfigSys(HWND main, const std::string& commandFile) {
    char configSys[16];
    char backup[16];
    std::snprintf(configSys, sizeof(configSys), "%c:\\config.sys", QueryBootDrive());
    std::snprintf(backup, sizeof(backup), "%c:\\config.crv", QueryBootDrive());

    bool alreadyCalled = HasCallLine(configSys, commandFile);
    if (!alreadyCalled && DosCopy(configSys, backup, DCPY_EXISTING) != NO_ERROR) {
        ShowNotice("Failed To Backup CONFIG.SYS to CONFIG.CRV", "SetupLockedConfigSys");
        // Without a fresh backup the restore line would put an old CONFIG.SYS, or none, in
        // place of the user's: leave CONFIG.SYS alone and send the user the manual way.
        ManualBootOnly(main, commandFile);
        return;
    }

    if (!alreadyCalled) {
        LineEnds ends = ReadLineEnds(configSys);
        FILE* config = DosOpenStream(configSys, ends.lfOnly ? "ab" : "a");
        if (!config) {
            ShowNotice("Failed To Update CONFIG.SYS, Please Follow Manual Procedure.",
                       "SetupLockedConfigSys");
            ManualBootOnly(main, commandFile);
            return;
        }
        std::fprintf(config, "%sCALL=%s\n", ends.last ? "" : "\n", CallLine(commandFile).c_str());
        std::fclose(config);
    }

    FILE* out = DosOpenStream(commandFile.c_str(), "a");
    if (!out) {
        QueryRestoreConfigSys(main);
    } else {
        std::fprintf(out, "%c:\\os2\\attrib -r %s\n", QueryBootDrive(), configSys);
        std::fprintf(out, "copy %s %s\n", backup, configSys);
        std::fprintf(out, "type nul >%s\n", commandFile.c_str());
        std::fclose(out);
    }

    if (QueryWhenToShutdown(main) == IDB_QUERY_BUTTON1)
        AutoShutdown(main);
}

void AutoShutdown(HWND main) {
    if (!WinShutdownSystem(WinQueryAnchorBlock(main), NULLHANDLE)) {
        ShowNotice("Failed To Initiate Shutdown, Please Follow Manual Procedure", "AutoShutdown");
        QueryManualBoot(main);
    }
}
