// The monitor's help library, found on the help path like every other.
#include "help.h"

const char* const HelpLibraryName = "Tavrelon.hlp";
