// The monitor's help library, found on the help path like every other.
#include "../../common/help/help.h"

const char* const HelpLibraryName = "Tavrelon.hlp";
