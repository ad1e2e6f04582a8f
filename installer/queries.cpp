// The installer's question boxes: their records and one entry point each.
#include "query.h"

namespace {

const QuerySpec WhereToInstall = {
    "Use ~OS/2", "~Manual", 2, "Where To Install?",
    "If you want the software installed in the OS/2 tree, click the Use OS/2 button.  If you "
    "want instructions on the CONFIG.SYS modifications required, press the Manual button"};

const QuerySpec SuccessfulInstall = {
    "~OK", "", 4, "Successful Install",
    "The installation of Corvane Tavrelon was successful!\n\nEnjoy knowing more about your IP "
    "Performance!"};

const QuerySpec LockedFiles = {
    "~Automatic", "~Manual", 5, "Locked Files",
    "Several required files were locked by the currently executing copy of OS/2.  \nTo have the "
    "installer take care of these files, click the Automatic button.  To do it yourself (via a "
    "manual, command-prompt boot), click the Manual button."};

const QuerySpec WhenToShutdown = {
    "~Shutdown", "~Do It Later", 6, "When To Shutdown?",
    "Your CONFIG.SYS file has been updated to execute a command file on the next reboot.  It is "
    "recommended that you reboot now.  To automatically initiate a system shutdown, click the "
    "Shutdown button.  If you would like to shutdown later, click the Do It Later button.  "
    "Please remember to reboot soon to avoid unnessesary confusion with non-functional "
    "objects.\n\nAfter the reboot, please re-execute this install and take the manual "
    "installation option.  Say that the modifications have been made and follow the prompts "
    "from there."};

const QuerySpec ManualInstall = {
    "~Continue", "E~xit", 7, "Manual Install",
    "If you have already done the manual install (or automatic install with a required reboot), "
    "press the Continue button.  If not, press the Exit button and make the required changes "
    "(see Help).  The Exit button can also be used if you want to go back to do an automatic "
    "install."};

const QuerySpec InstallFailed = {
    "E~xit", "", 8, "Install Failed!",
    "Something went wrong, I can't access one or more of the required files.  Please ensure "
    "that the following files are in place.\n\ntavrelon.exe in \\OS2 or a directory in the "
    "PATH\ntavrelon.inf in \\OS2\\BOOK or a directory in BOOKSHELF\ntavrelon.hlp in \\OS2\\HELP "
    "or a directory in HELP\n\nAfter making sure that the files are in place (and a reboot has "
    "been performed if CONFIG.SYS needed to be modified), please re-execute this install and "
    "take the manual installation option.  Say that the modifications have been made and follow "
    "the prompts from there."};

const QuerySpec WrongVersion = {
    "E~xit", "", 9, "Wrong Product Version!",
    "This product REQUIRES OS/2 Warp V3 or higher and the Internet Access Kit (or TCP/IP for "
    "OS/2 V2.0).  (I'm amazed you even got this far if you don't have Warp!)  Please install the "
    "appropriate products and re-execute this install procedure."};

const QuerySpec ManualBoot = {
    "", "", 11, "Manual Command-Prompt Boot",
    "Please shut down your system and reboot to a command prompt to execute the tavinst.cmd "
    "procedure.\n\nIf you are installing, please re-execute this install after that reboot and "
    "take the manual installation option.  Say that the modifications have been made and follow "
    "the prompts from there."};

const QuerySpec RestoreConfigSys = {
    "~Ok", "", 13, "Manually Restore CONFIG.SYS",
    "Install was unable to add an auto-recovery line to tavinst.cmd in the root of your current "
    "system drive.  As a result, you will need to manually remove the invocation of this "
    "procedure from your CONFIG.SYS and delete the tavinst.cmd file AFTER your next reboot."};

const QuerySpec DeinstallIntro = {
    "~Continue", "E~xit", 31, "Deinstall Introduction",
    "If you are sure you want to deinstall, press the Continue button.  If you want to keep your "
    "Tavrelon, click on Exit."};

const QuerySpec SuccessfulDeinstall = {
    "~OK", "", 32, "Successful Deinstall",
    "The deinstallation of Corvane Tavrelon was successful!\n\nI hope you don't miss the comfort "
    "of knowing your IP performance!"};

} // namespace

ULONG QueryWhereToInstall(HWND owner) {
    return ShowQuery(owner, &WhereToInstall);
}
ULONG QuerySuccessfulInstall(HWND owner) {
    return ShowQuery(owner, &SuccessfulInstall);
}
ULONG QueryLockedFiles(HWND owner) {
    return ShowQuery(owner, &LockedFiles);
}
ULONG QueryWhenToShutdown(HWND owner) {
    return ShowQuery(owner, &WhenToShutdown);
}
ULONG QueryManualInstall(HWND owner) {
    return ShowQuery(owner, &ManualInstall);
}
ULONG QueryInstallFailed(HWND owner) {
    return ShowQuery(owner, &InstallFailed);
}
ULONG QueryWrongVersion(HWND owner) {
    return ShowQuery(owner, &WrongVersion);
}
ULONG QueryManualBoot(HWND owner) {
    return ShowQuery(owner, &ManualBoot);
}
ULONG QueryRestoreConfigSys(HWND owner) {
    return ShowQuery(owner, &RestoreConfigSys);
}
ULONG QueryDeinstallIntro(HWND owner) {
    return ShowQuery(owner, &DeinstallIntro);
}
ULONG QuerySuccessfulDeinstall(HWND owner) {
    return ShowQuery(owner, &SuccessfulDeinstall);
}
