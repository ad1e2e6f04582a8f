// An instance of the monitor that watches another host: its charts read that host's agent
// through the sockets module of the host's own system (the layer chooses it from the host's
// name), their titles name the host, and CPU/Swap and Mem/Swap take the agent's figures.
#pragma once

#include <os2.h>

// What keeps a NAME[:PORT] from naming an agent (an empty name or port, a port out of 1-65535,
// a blank or control character, more than one colon outside brackets), or null.
PCSZ HostNameFault(PCSZ name);
// Makes this instance watch the named host (NAME or NAME:PORT); FALSE, changing nothing, for a
// name that cannot be a host. Called once, before the charts start.
BOOL WatchRemoteHost(PCSZ name);
// The watched host, or null for an instance that watches its own machine.
PCSZ RemoteHostName(void);
// A chart's title: "IP Pkts" of the own machine, "IP Pkts - NAME" of a watched host, NAME cut
// to the first label of a host name ("IP Pkts - router1" for router1.example.org:1161 keeps
// ":1161"). The title keys the chart's saved position within the host's own system.
PCSZ ChartTitle(PCSZ title);
