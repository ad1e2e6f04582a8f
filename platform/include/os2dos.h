// The control program: system values, time, threads and priorities, mutex semaphores, files of
// the emulated system's drives, loadable modules, the speaker tone and the free-memory figure.
//
// Every call returns NO_ERROR (0) or one of the ERROR_ codes below; none of them ends the
// program. File names are OS/2 names ("C:\OS2\BOOK\x.inf"): drive letters, backslashes, found
// whatever their case. Z: is the host's root, so any host path has a name too.
#pragma once

#include <cstdio>

#include "os2def.h"

typedef uint64_t ULONGLONG;
typedef int64_t LONGLONG;
typedef ULONGLONG* PULONGLONG;

// Return codes.
#define NO_ERROR 0
#define ERROR_INVALID_FUNCTION 1
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_TOO_MANY_OPEN_FILES 4
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_INVALID_DRIVE 15
#define ERROR_NO_MORE_FILES 18
#define ERROR_WRITE_FAULT 29
#define ERROR_READ_FAULT 30
#define ERROR_GEN_FAILURE 31
#define ERROR_SHARING_VIOLATION 32
#define ERROR_INVALID_PARAMETER 87
#define ERROR_BUFFER_OVERFLOW 111
#define ERROR_DISK_FULL 112
#define ERROR_INVALID_NAME 123
#define ERROR_INVALID_LEVEL 124
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_PROC_NOT_FOUND 127
#define ERROR_BAD_EXE_FORMAT 193
#define ERROR_FILENAME_EXCED_RANGE 206
#define ERROR_EAS_NOT_SUPPORTED 282
#define ERROR_NOT_OWNER 288
#define ERROR_SEM_BUSY 301
#define ERROR_TIMEOUT 640

// ---------------------------------------------------------------------------------------------
// System values. DosQuerySysInfo fills ULONGs for the values first..last, in this order.
#define QSV_BOOT_DRIVE 1       // 1 = A:, 3 = C:
#define QSV_TIMER_INTERVAL 2   // clock resolution in tenths of a millisecond (100)
#define QSV_VERSION_MAJOR 3    // 20 for the 2.x family and later
#define QSV_VERSION_MINOR 4    // 40 by default
#define QSV_VERSION_REVISION 5 // 0
#define QSV_MAX_PATH_LENGTH 6  // longest full name, with its terminating zero
#define QSV_MS_COUNT 7         // milliseconds since boot, wrapping at 2^32
#define QSV_MAX QSV_MS_COUNT

#define CCHMAXPATH 260
#define CCHMAXPATHCOMP 256

// ERROR_INVALID_PARAMETER for an unknown range, ERROR_BUFFER_OVERFLOW when cbBuf is short.
APIRET APIENTRY DosQuerySysInfo(ULONG first, ULONG last, PVOID pBuf, ULONG cbBuf);

// ---------------------------------------------------------------------------------------------
// Date and time: local time, hundredths of a second (10 ms resolution).
typedef struct _DATETIME {
    UCHAR hours;
    UCHAR minutes;
    UCHAR seconds;
    UCHAR hundredths;
    UCHAR day;
    UCHAR month;
    USHORT year;
    SHORT timezone; // minutes west of UTC
    UCHAR weekday;  // 0 = Sunday
} DATETIME, *PDATETIME;

APIRET APIENTRY DosGetDateTime(PDATETIME pdt);

// ---------------------------------------------------------------------------------------------
// Threads.
typedef VOID(APIENTRY* PFNTHREAD)(uintptr_t arg);

#define CREATE_READY 0
#define STACK_SPARSE 0
#define STACK_COMMITTED 0

// Starts pfn(arg) on a new thread. Stacks below the platform's safe floor are raised to it.
APIRET APIENTRY DosCreateThread(PTID ptid, PFNTHREAD pfn, uintptr_t arg, ULONG flags,
                                ULONG cbStack);
// The C runtime's form: returns the thread id, or -1. `stack` is ignored (the layer allocates).
int _beginthread(void (*start)(void*), void* stack, unsigned stackSize, void* arg);

// Priorities. Scope, class and a level change of -31..+31 (PRTYD_MINIMUM..PRTYD_MAXIMUM).
// The idle-time class runs only when nothing else wants the processor; time-critical takes the
// highest priority the process is allowed. Never fails because a class is not permitted.
#define PRTYS_PROCESS 0
#define PRTYS_PROCESSTREE 1
#define PRTYS_THREAD 2

#define PRTYC_NOCHANGE 0
#define PRTYC_IDLETIME 1
#define PRTYC_REGULAR 2
#define PRTYC_TIMECRITICAL 3
#define PRTYC_FOREGROUNDSERVER 4

#define PRTYD_MINIMUM (-31)
#define PRTYD_MAXIMUM 31

// id 0 means the calling thread (or process).
APIRET APIENTRY DosSetPriority(ULONG scope, ULONG priorityClass, LONG delta, ULONG id);

// Processor affinity: bit n of the mask is processor n (mask[0] 0..31, mask[1] 32..63).
typedef struct _MPAFFINITY {
    ULONG mask[2];
} MPAFFINITY, *PMPAFFINITY;

#define AFNTY_THREAD 0 // the processors the calling thread may run on
#define AFNTY_SYSTEM 1 // the processors the system has

APIRET APIENTRY DosQueryThreadAffinity(ULONG scope, PMPAFFINITY pAffinity);
// Binds the calling thread to the given processors; ERROR_INVALID_PARAMETER for an empty mask.
APIRET APIENTRY DosSetThreadAffinity(PMPAFFINITY pAffinity);

// DosSleep(0) gives up the rest of the time slice.
APIRET APIENTRY DosSleep(ULONG msec);

// ---------------------------------------------------------------------------------------------
// Mutex semaphores (private ones: a null name). Recursive for their owner.
#define SEM_INDEFINITE_WAIT ((ULONG)-1)
#define SEM_IMMEDIATE_RETURN ((ULONG)0)
#define DC_SEM_SHARED 0x01

APIRET APIENTRY DosCreateMutexSem(PCSZ pszName, PHMTX phmtx, ULONG flAttr, BOOL fState);
// ERROR_TIMEOUT when the semaphore was not obtained within `msec`.
APIRET APIENTRY DosRequestMutexSem(HMTX hmtx, ULONG msec);
// ERROR_NOT_OWNER when the caller does not hold it.
APIRET APIENTRY DosReleaseMutexSem(HMTX hmtx);
APIRET APIENTRY DosCloseMutexSem(HMTX hmtx);

// ---------------------------------------------------------------------------------------------
// Files. Dates and times in the directory-entry format.
typedef struct _FDATE {
    USHORT day : 5;
    USHORT month : 4;
    USHORT year : 7; // since 1980
} FDATE, *PFDATE;

typedef struct _FTIME {
    USHORT twosecs : 5;
    USHORT minutes : 6;
    USHORT hours : 5;
} FTIME, *PFTIME;

// File attributes.
#define FILE_NORMAL 0x0000
#define FILE_READONLY 0x0001
#define FILE_HIDDEN 0x0002
#define FILE_SYSTEM 0x0004
#define FILE_DIRECTORY 0x0010
#define FILE_ARCHIVED 0x0020

// Information levels.
#define FIL_STANDARD 1      // FILESTATUS3 / FILEFINDBUF3
#define FIL_QUERYFULLNAME 2 // DosQueryPathInfo: the fully qualified name, as text

// Sizes are 64-bit: host files (and the swap figure) pass 4 GiB.
typedef struct _FILESTATUS3 {
    FDATE fdateCreation;
    FTIME ftimeCreation;
    FDATE fdateLastAccess;
    FTIME ftimeLastAccess;
    FDATE fdateLastWrite;
    FTIME ftimeLastWrite;
    ULONGLONG cbFile;
    ULONGLONG cbFileAlloc;
    ULONG attrFile;
} FILESTATUS3, *PFILESTATUS3;

typedef struct _FILEFINDBUF3 {
    ULONG oNextEntryOffset; // 0 on the last entry of a buffer
    FDATE fdateCreation;
    FTIME ftimeCreation;
    FDATE fdateLastAccess;
    FTIME ftimeLastAccess;
    FDATE fdateLastWrite;
    FTIME ftimeLastWrite;
    ULONGLONG cbFile;
    ULONGLONG cbFileAlloc;
    ULONG attrFile;
    UCHAR cchName;
    char achName[CCHMAXPATHCOMP]; // plain char, for the string routines
} FILEFINDBUF3, *PFILEFINDBUF3;

// Search handles: HDIR_SYSTEM is the process's standard handle, reused by every search that
// names it; HDIR_CREATE asks for a new handle, returned in *phdir.
#define HDIR_SYSTEM ((HDIR)1)
#define HDIR_CREATE ((HDIR)-1)

// Attributes: entries with FILE_HIDDEN, FILE_SYSTEM or FILE_DIRECTORY are found only when the
// search asks for them; `*`, `?` match as on OS/2 (case-insensitive). *pcFound on input: the
// most entries wanted; on output: the entries returned. ERROR_NO_MORE_FILES when none match.
APIRET APIENTRY DosFindFirst(PCSZ pszSpec, PHDIR phdir, ULONG flAttribute, PVOID pfindbuf,
                             ULONG cbBuf, PULONG pcFound, ULONG ulInfoLevel);
APIRET APIENTRY DosFindNext(HDIR hdir, PVOID pfindbuf, ULONG cbBuf, PULONG pcFound);
APIRET APIENTRY DosFindClose(HDIR hdir);

// FIL_STANDARD fills a FILESTATUS3; FIL_QUERYFULLNAME writes the full name (drive, root, every
// component in the case found on disk) into a text buffer of cbInfoBuf bytes.
APIRET APIENTRY DosQueryPathInfo(PCSZ pszPath, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf);
// FIL_STANDARD: sets attrFile (FILE_READONLY) and the last-write stamp if it is not zero.
APIRET APIENTRY DosSetPathInfo(PCSZ pszPath, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf,
                               ULONG flOptions);

// DosCopy options.
#define DCPY_EXISTING 0x0001 // replace an existing target
#define DCPY_APPEND 0x0002   // append to an existing target
#define DCPY_FAILEAS 0x0004  // fail when the extended attributes cannot be copied

// Copies one file. The target is written beside itself and renamed into place, so it is never
// left half written; it keeps the source's creation and last-write stamps. Errors:
// ERROR_SHARING_VIOLATION for a target in use by a running program, ERROR_ACCESS_DENIED for a
// read-only one, ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND for a missing source or folder,
// ERROR_ACCESS_DENIED for an existing target without DCPY_EXISTING.
APIRET APIENTRY DosCopy(PCSZ pszSource, PCSZ pszTarget, ULONG option);
// Same errors as DosCopy for the file deleted.
APIRET APIENTRY DosDelete(PCSZ pszFile);
APIRET APIENTRY DosCreateDir(PCSZ pszDirName, PVOID peaop2);
// Removes an empty folder: ERROR_ACCESS_DENIED when it holds anything, ERROR_PATH_NOT_FOUND
// when it is not there.
APIRET APIENTRY DosDeleteDir(PCSZ pszDirName);

// Opens an OS/2 name as a C stream. Modes "r", "w", "a" (optionally with "+"): text mode, in
// which "\n" is written as CR LF and a CR before LF is dropped when reading. Adding "b" opens
// the file in binary mode, byte for byte. Null with errno set when the file cannot be opened.
// Close with fclose.
FILE* DosOpenStream(PCSZ pszName, PCSZ pszMode);

// ---------------------------------------------------------------------------------------------
// Loadable modules. DosLoadModule("so32dll") finds so32dll.dll (the file name in lower case)
// in a folder of the system's LIBPATH. On failure the name that failed is copied into
// pszFailName (cbFailName bytes, always terminated). A missing export: ERROR_PROC_NOT_FOUND.
typedef int(APIENTRY* PFN)(void);

APIRET APIENTRY DosLoadModule(PSZ pszFailName, ULONG cbFailName, PCSZ pszModName, PHMODULE phmod);
// By name (ordinal 0) or by ordinal; names are looked up as given.
APIRET APIENTRY DosQueryProcAddr(HMODULE hmod, ULONG ordinal, PCSZ pszName, PFN* ppfn);
APIRET APIENTRY DosFreeModule(HMODULE hmod);

// ---------------------------------------------------------------------------------------------
// The speaker: a tone of `frequency` Hz for `duration` ms; returns when it has finished.
// Safe from any thread.
APIRET APIENTRY DosBeep(ULONG frequency, ULONG duration);

// Free memory: the host's available memory in bytes (a 64-bit figure).
APIRET APIENTRY DosMemAvail(PULONGLONG pcbFree);
