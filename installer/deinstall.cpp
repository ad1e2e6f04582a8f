// The de-install flow: the desktop objects, then the three monitor files, with the same
// boot-time fallback as the install for files that are in use.
#include "insres.h"
#include "install.h"
#include "query.h"

void DeinstallFlow(HWND main) {
    if (QueryDeinstallIntro(main) != IDB_QUERY_BUTTON1)
        return;
    DestroyObjects();
    RemoveFiles(main);
}

void RemoveFiles(HWND main) {
    std::string name = CommandFileName();
    FILE* commandFile = DosOpenStream(name.c_str(), "w");
    if (!commandFile)
        ShowNotice("Failed To Create Fallback Command File, Let's Hope It All Works!",
                   "RemoveFiles");

    bool allDone = true;
    for (TargetFile& file : TargetFiles) {
        file.result = RemoveFile(file.fileName, file.subdirectory, commandFile);
        allDone = allDone && file.result;
    }

    if (allDone) {
        if (commandFile) {
            std::fclose(commandFile);
            DosDelete(name.c_str());
        }
        QuerySuccessfulDeinstall(main);
    } else if (commandFile) {
        std::fclose(commandFile);
        HandleLockedFiles(main, name);
    } else {
        // Nothing will remove them at boot: say which files are left, so the user can.
        std::string text = "These files could not be removed; please delete them by hand:\n";
        for (const TargetFile& file : TargetFiles)
            if (!file.result)
                text += "\n" + TargetPath(file);
        ShowNotice(text.c_str(), "RemoveFiles");
    }
}

LONG RemoveFile(PCSZ fileName, PCSZ subdirectory, FILE* commandFile) {
    TargetFile file = {fileName, subdirectory, 0};
    std::string target = TargetPath(file);
    APIRET rc = DosDelete(target.c_str());
    if (rc == NO_ERROR || rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND)
        return 1;
    if (commandFile)
        WriteDeleteLines(commandFile, target);
    return 0;
}
