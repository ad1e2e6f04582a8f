// Profile services: the user profile, a store of (application, key) -> bytes kept in the
// emulated system. Every write reaches the disk before the call returns, and programs writing
// the profile at the same time lose nothing of each other's.
//
// Names are compared exactly (case matters). A null application or key asks for the list of
// applications (or of an application's keys): the names one after another, each ended by a
// zero byte, the list ended by one more zero byte.
#pragma once

#include "os2def.h"

#define HINI_PROFILE ((HINI)3)       // queries: the user profile, then the system profile
#define HINI_USERPROFILE ((HINI)1)   // the user profile
#define HINI_SYSTEMPROFILE ((HINI)2) // the system profile, a file of its own

// The key's value as a number (leading blanks, a sign and decimal digits); `defaultValue` when
// the key is missing; 0 when its value does not start with a number.
LONG APIENTRY PrfQueryProfileInt(HINI hini, PCSZ pszApp, PCSZ pszKey, LONG defaultValue);

// Copies the value, ended by a zero byte, into pBuffer (at most cchBufferMax bytes, always
// terminated); `pszDefault` (or nothing) when the key is missing. Returns the bytes copied,
// the terminating zero included; 0 when nothing was copied.
ULONG APIENTRY PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault,
                                     PVOID pBuffer, ULONG cchBufferMax);

// Writes the text with its terminating zero. A null value deletes the key; a null key deletes
// the application with all its keys. FALSE when the profile could not be written.
BOOL APIENTRY PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData);

// *pulBufferLength on input: the buffer's size; on output: the bytes copied. FALSE when the
// key is missing; when the buffer is too small, it is filled and FALSE returned.
BOOL APIENTRY PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer,
                                  PULONG pulBufferLength);

// Writes the bytes as they are (any value, zero bytes included). A null pData deletes the key.
BOOL APIENTRY PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pData,
                                  ULONG ulDataLength);

// The size of a value (or of a name list, see above) in bytes. FALSE when it is missing.
BOOL APIENTRY PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen);
