// The installer's flows: install (InstallFlow), desktop objects, de-install (DeinstallFlow)
// and the locked-file fallback, with the pieces they share: the file table, the boot drive,
// the notice box and the return-value box.
//
// Start reading at InstallFlow (install.cpp). Everything runs on the main thread inside the
// main window's command handling; every question is a modal question box.
#pragma once

#include <os2.h>

#include <cstdio>
#include <optional>
#include <string>

typedef struct _TARGETFILE {
    PCSZ fileName;
    PCSZ subdirectory; // "" or "\\book", "\\help"
    LONG result;       // set by the last copy or removal run: 1 done, 0 failed
} TargetFile;

constexpr int TargetFileCount = 3;
extern TargetFile TargetFiles[TargetFileCount];

// Notice box: OK, information icon, moveable; parent and owner the desktop, window id 20.
void ShowNotice(PCSZ text, PCSZ title);
// A failed system query: the call as text, titled "Return Value <rc>".
void ShowReturnValue(PCSZ call, APIRET rc);

CHAR QueryBootDrive(void);
std::string TargetPath(const TargetFile& file);
std::string CommandFileName(void);

// Install (install.cpp).
// The files installed are those of the current folder. When it holds none of them, the
// distribution set of the package tavinst belongs to becomes the current folder, and its host
// path is returned.
std::optional<std::string> ChooseSourceFolder(void);
void InstallFlow(HWND main);
BOOL CheckVersion(void);
void ChooseInstallKind(HWND main);
LONG ManualInstall(HWND main);
void CopyToTargets(HWND main);
// A failed copy that no line of the command file will redo at boot names its source in
// `unqueued` (when given): the full name that cannot be written, or the bare file name.
LONG CopyToTarget(PCSZ fileName, PCSZ subdirectory, FILE* commandFile,
                  std::string* unqueued = nullptr);

// Desktop objects (objects.cpp).
void CreateObjects(HWND main);
void DestroyObjects(void);

// De-install (deinstall.cpp).
void DeinstallFlow(HWND main);
void RemoveFiles(HWND main);
LONG RemoveFile(PCSZ fileName, PCSZ subdirectory, FILE* commandFile);

// Locked-file fallback (locked.cpp).
void HandleLockedFiles(HWND main, const std::string& commandFile);
void SetupLockedConfigSys(HWND main, const std::string& commandFile);
void AutoShutdown(HWND main);

// Command-file lines (cmdfile.cpp). A name that cannot be written safely gives an empty
// string; the file it belongs to then counts as failed.
std::string CommandName(const std::string& name);
// Writes the lines; false when a name could not be written, in which case nothing was.
bool WriteCopyLines(FILE* commandFile, const std::string& source, const std::string& target);
bool WriteDeleteLines(FILE* commandFile, const std::string& target);
