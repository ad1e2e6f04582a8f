// The statistics records of the sockets module, filled from a host's figures: the three of the
// TCP/IP stack and the two of the host (os2hoststat.h). Counters are cut to their low 32 bits,
// so they wrap as the stack's own did; the interface bytes carry their high halves as well.
#pragma once

#include "agentcounting.h"

namespace so32::snmp {

// Fills the record a request asks for; false when the request is unknown, the buffer too small
// or the agent did not give the figures it needs.
bool FillAgentRecord(const HostFigures& figures, int request, char* buffer, int size);

} // namespace so32::snmp
