// The install flow: version check, the choice between the OS/2 tree and a manual install,
// the copy of the three monitor files, then the desktop objects (objects.cpp) or the
// locked-file fallback (locked.cpp). Also the pieces every flow shares.
#include "install.h"

#include <unistd.h>

#include <cstring>
#include <vector>

#include <os2host.h>

#include "insres.h"
#include "query.h"

TargetFile TargetFiles[TargetFileCount] = {
    {"tavrelon.exe", "", 0},
    {"tavrelon.inf", "\\book", 0},
    {"tavrelon.hlp", "\\help", 0},
};

void ShowNotice(PCSZ text, PCSZ title) {
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, title, 20,
                  MB_OK | MB_INFORMATION | MB_MOVEABLE);
}

void ShowReturnValue(PCSZ call, APIRET rc) {
    char title[64];
    std::snprintf(title, sizeof(title), "Return Value %ld", static_cast<long>(rc));
    ShowNotice(call, title);
}

CHAR QueryBootDrive(void) {
    ULONG Drive = 3;
    APIRET rc = DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &Drive, sizeof(Drive));
    if (rc != NO_ERROR) {
        ShowReturnValue("DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &Drive, sizeof(Drive))",
                        rc);
        Drive = 3;
    }
    return static_cast<CHAR>('A' + Drive - 1);
}

std::string TargetPath(const TargetFile& file) {
    char path[CCHMAXPATH];
    std::snprintf(path, sizeof(path), "%c:\\OS2%s\\%s", QueryBootDrive(), file.subdirectory,
                  file.fileName);
    return path;
}

std::string CommandFileName(void) {
    char name[16];
    std::snprintf(name, sizeof(name), "%c:\\tavinst.cmd", QueryBootDrive());
    return name;
}

void InstallFlow(HWND main) {
    if (CheckVersion())
        ChooseInstallKind(main);
    else
        QueryWrongVersion(main);
}

BOOL CheckVersion(void) {
    ULONG Major = 0;
    ULONG Minor = 0;
    APIRET rc = DosQuerySysInfo(QSV_VERSION_MAJOR, QSV_VERSION_MAJOR, &Major, sizeof(Major));
    if (rc != NO_ERROR) {
        ShowReturnValue(
            "DosQuerySysInfo(QSV_VERSION_MAJOR, QSV_VERSION_MAJOR, &Major, sizeof(Major))", rc);
        return FALSE; // a version that cannot be read is not a version that passes
    }
    rc = DosQuerySysInfo(QSV_VERSION_MINOR, QSV_VERSION_MINOR, &Minor, sizeof(Minor));
    if (rc != NO_ERROR) {
        ShowReturnValue(
            "DosQuerySysInfo(QSV_VERSION_MINOR, QSV_VERSION_MINOR, &Minor, sizeof(Minor))", rc);
        return FALSE;
    }
    return Major > 20 || (Major == 20 && Minor >= 30);
}

void ChooseInstallKind(HWND main) {
    for (;;) {
        ULONG answer = QueryWhereToInstall(main);
        if (answer == IDB_QUERY_BUTTON1) {
            CopyToTargets(main);
            return;
        }
        if (answer != IDB_QUERY_BUTTON2)
            return;
        if (ManualInstall(main))
            return;
    }
}

LONG ManualInstall(HWND main) {
    if (QueryManualInstall(main) != IDB_QUERY_BUTTON1)
        return 0;
    CreateObjects(main);
    return 1;
}

namespace {

// The files missing from the folder installed from.
std::vector<std::string> MissingSources() {
    std::vector<std::string> missing;
    for (const TargetFile& file : TargetFiles) {
        FILESTATUS3 status{};
        if (DosQueryPathInfo(file.fileName, FIL_STANDARD, &status, sizeof(status)) != NO_ERROR)
            missing.push_back(file.fileName);
    }
    return missing;
}

} // namespace

std::optional<std::string> ChooseSourceFolder(void) {
    // A folder that holds some of the files is one the user meant; the install names the rest.
    if (MissingSources().size() < TargetFileCount)
        return std::nullopt;
    std::optional<std::string> set = os2::host::PackageDistributionSet();
    if (!set || chdir(set->c_str()) != 0)
        return std::nullopt;
    return set;
}

void CopyToTargets(HWND main) {
    // A file missing from the folder is no locked file that a boot could copy later: the
    // install fails before anything is copied, naming the files.
    if (std::vector<std::string> missing = MissingSources(); !missing.empty()) {
        char folder[CCHMAXPATH] = ".";
        DosQueryPathInfo(".", FIL_QUERYFULLNAME, folder, sizeof(folder));
        std::string text = std::string("These files are missing from ") + folder + ":\n";
        for (const std::string& file : missing)
            text += "\n" + file;
        ShowNotice(text.c_str(), "CopyToTargets");
        QueryInstallFailed(main);
        return;
    }
    std::string name = CommandFileName();
    FILE* commandFile = DosOpenStream(name.c_str(), "w");
    if (!commandFile)
        ShowNotice("Failed To Create Fallback Command File, Let's Hope It All Works!",
                   "CopyToTargets");

    bool allDone = true;
    std::vector<std::string> unqueued;
    for (TargetFile& file : TargetFiles) {
        std::string source;
        file.result = CopyToTarget(file.fileName, file.subdirectory, commandFile, &source);
        allDone = allDone && file.result;
        if (!source.empty())
            unqueued.push_back(source);
    }

    if (allDone) {
        if (commandFile) {
            std::fclose(commandFile);
            DosDelete(name.c_str());
        }
        CreateObjects(main);
        return;
    }
    if (commandFile) {
        std::fclose(commandFile);
        // A boot that copies only some of the files would leave a mixed install behind.
        if (unqueued.empty()) {
            HandleLockedFiles(main, name);
            return;
        }
        DosDelete(name.c_str());
        std::string text = "These files could not be copied, nor left to be copied at the next "
                           "boot:\n";
        for (const std::string& source : unqueued)
            text += "\n" + source;
        ShowNotice(text.c_str(), "CopyToTargets");
    }
    ShowNotice("Failed To Copy Files To Targets, Please Do A Manual Install.", "CopyToTargets");
    ManualInstall(main);
}

namespace {

USHORT Packed(const void* field) {
    USHORT value;
    std::memcpy(&value, field, sizeof(value));
    return value;
}

// Same stamps and size: the target is the file already. Access stamps, allocation and
// attributes do not count.
bool SameFile(const FILESTATUS3& a, const FILESTATUS3& b) {
    return Packed(&a.fdateCreation) == Packed(&b.fdateCreation) &&
           Packed(&a.ftimeCreation) == Packed(&b.ftimeCreation) &&
           Packed(&a.fdateLastWrite) == Packed(&b.fdateLastWrite) &&
           Packed(&a.ftimeLastWrite) == Packed(&b.ftimeLastWrite) && a.cbFile == b.cbFile;
}

} // namespace

LONG CopyToTarget(PCSZ fileName, PCSZ subdirectory, FILE* commandFile, std::string* unqueued) {
    TargetFile file = {fileName, subdirectory, 0};
    std::string target = TargetPath(file);

    FILESTATUS3 source{};
    FILESTATUS3 existing{};
    if (DosQueryPathInfo(fileName, FIL_STANDARD, &source, sizeof(source)) == NO_ERROR &&
        DosQueryPathInfo(target.c_str(), FIL_STANDARD, &existing, sizeof(existing)) == NO_ERROR &&
        SameFile(source, existing))
        return 1;

    APIRET rc = DosCopy(fileName, target.c_str(), DCPY_EXISTING | DCPY_FAILEAS);
    if (rc != NO_ERROR && commandFile) {
        char Source[2048];
        APIRET query = DosQueryPathInfo(fileName, FIL_QUERYFULLNAME, Source, sizeof(Source));
        if (query != NO_ERROR) {
            ShowReturnValue("DosQueryPathInfo(File, FIL_QUERYFULLNAME, Source, 2048)", query);
            // A line naming a source nobody can find at boot helps nobody.
            if (unqueued)
                *unqueued = fileName;
        } else if (!WriteCopyLines(commandFile, Source, target) && unqueued) {
            *unqueued = Source;
        }
    }
    return rc == NO_ERROR ? 1 : 0;
}
