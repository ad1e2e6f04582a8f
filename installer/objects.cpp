// The two desktop objects: the monitor program and its book.
#include "install.h"
#include "query.h"

void CreateObjects(HWND main) {
    HOBJECT exe =
        WinCreateObject("WPProgram", "Tavrelon", "EXENAME=tavrelon.exe;OBJECTID=<TavrelonExe>",
                        "<WP_DESKTOP>", CO_UPDATEIFEXISTS);
    if (exe == NULLHANDLE)
        ShowNotice("Oops", "Exe Failed!");
    HOBJECT book =
        WinCreateObject("WPProgram", "Corvane^Tavrelon",
                        "EXENAME=view.exe;PARAMETERS=tavrelon.inf readme;OBJECTID=<TavrelonBook>",
                        "<WP_DESKTOP>", CO_UPDATEIFEXISTS);
    if (book == NULLHANDLE)
        ShowNotice("Oops", "Book Failed!");
    if (exe != NULLHANDLE && book != NULLHANDLE)
        QuerySuccessfulInstall(main);
    else
        QueryInstallFailed(main);
}

void DestroyObjects(void) {
    HOBJECT exe = WinQueryObject("<TavrelonExe>");
    if (exe == NULLHANDLE)
        ShowNotice("Oops", "Failed To Find Exe Object For Deletion!");
    else if (!WinDestroyObject(exe))
        ShowNotice("Oops", "Destroy Exe Object Failed!");

    HOBJECT book = WinQueryObject("<TavrelonBook>");
    if (book == NULLHANDLE)
        ShowNotice("Oops", "Failed To Find Book Object For Deletion!");
    else if (!WinDestroyObject(book))
        ShowNotice("Oops", "Destroy Book Object Failed!");
}
