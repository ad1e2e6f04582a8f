// Workplace Shell services: desktop objects and the system shutdown. (The window-position
// store, WinStoreWindowPos and WinRestoreWindowPos, is declared with the window manager.)
//
// Desktop objects are kept in the desktop folder of the system, keyed by their object id
// ("<TavrelonExe>"); a program object's title may hold '^', shown as a line break. When the
// system is the user's own, each object is also a launcher on the user's desktop.
#pragma once

#include "os2def.h"

// What WinCreateObject does when an object with the same OBJECTID exists.
#define CO_FAILIFEXISTS 0    // create nothing, answer NULLHANDLE
#define CO_REPLACEIFEXISTS 1 // destroy the old object, create a new one
#define CO_UPDATEIFEXISTS 2  // apply the title and setup string to the old one

// Creates an object of class pszClassName ("WPProgram") in the folder pszLocation
// ("<WP_DESKTOP>"). The setup string is "KEY=value;..." with OBJECTID=<id>, EXENAME= and
// PARAMETERS=; "^;" is a semicolon inside a value. NULLHANDLE on failure.
HOBJECT APIENTRY WinCreateObject(PCSZ pszClassName, PCSZ pszTitle, PCSZ pszSetupString,
                                 PCSZ pszLocation, ULONG ulFlags);
// The object with that id ("<...>"), or NULLHANDLE when there is none.
HOBJECT APIENTRY WinQueryObject(PCSZ pszObjectID);
// Deletes the object (a program object only, never the program's file). FALSE for an
// unknown handle.
BOOL APIENTRY WinDestroyObject(HOBJECT hObject);

// Ends the programs running on the system (WM_QUIT to each one's queue), waits for them to
// end and then performs the boot step (CONFIG.SYS's CALL= statements). The calling program is
// asked to quit last, without waiting. FALSE when the shutdown is refused: the layer refuses
// when OS2_SHUTDOWN=refuse is set or the system's layer.cfg holds Shutdown=refuse, and when a
// program does not end within ten seconds.
BOOL APIENTRY WinShutdownSystem(HAB hab, HMQ hmq);
