// The objects the module reads from an agent, and what one answer says about the host. An answer
// is a list of (object identifier, value) pairs in any order; DecodeReading picks out the
// scalars and table cells it knows and leaves the rest.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace so32::snmp {

using Oid = std::vector<uint32_t>;

// One pair of an answer. Counters, gauges, integers and time ticks carry their value; `wide` is
// set for 64-bit counters. An object the agent does not have (no such object or instance, end
// of the MIB view) is `missing`.
struct Varbind {
    Oid oid;
    uint64_t value = 0;
    bool wide = false;
    bool missing = false;
    Oid objectValue;  // an object identifier value (hrStorageType)
    std::string text; // an octet string value (ifName, ifDescr, diskIODevice, lmTempSensorsDevice)
};

// A value as the agent gave it.
struct Counter {
    uint64_t value = 0;
    bool wide = false; // a 64-bit counter: it never wraps
};

// The scalars the module asks for. The 64-bit counters (Wide) are taken where the agent has them.
enum Scalar {
    UpTime,       // sysUpTime, hundredths of a second: goes back when the agent restarts
    IpInReceives, // ipInReceives, or ipSystemStatsHCInReceives of IPv4 (Wide)
    IpOutRequests,
    IpInReceivesWide,
    IpOutRequestsWide,
    TcpInSegs,
    TcpOutSegs,
    TcpRetransSegs,
    TcpInErrs,
    TcpInSegsWide,
    TcpOutSegsWide,
    MemAvailReal, // UCD-SNMP-MIB memory, kB
    MemSysAvail,  // what can be had without swapping, where the agent knows it
    MemTotalSwap,
    MemAvailSwap,
    CpuUser, // UCD-SNMP-MIB ssCpuRaw*, ticks
    CpuNice,
    CpuSystem,
    CpuIdle,
    CpuWait,
    CpuSteal,
    // NET-SNMP-AGENT-MIB nsCacheTimeout, seconds: how long a net-snmp agent may keep answering
    // with the counters it last read, for the interface table, the IP scalars, ipSystemStats
    // and the TCP scalars.
    CacheInterfaces,
    CacheIp,
    CacheIpSystemStats,
    CacheTcp,
    ScalarCount
};

struct InterfaceCounters {
    uint32_t index = 0;
    Counter in, out;
};

// UCD-DISKIO-MIB: one whole disk and its byte counters.
struct DiskCounters {
    uint32_t index = 0;
    Counter read, written;
};

// LM-SENSORS-MIB: one temperature sensor.
struct TemperatureSensor {
    std::string device;
    uint64_t millidegrees = 0;
};

struct StorageRow {
    bool ram = false;        // hrStorageRam
    bool virtualMem = false; // hrStorageVirtualMemory
    uint64_t units = 0, size = 0, used = 0;
};

// What one answer says. Every figure is optional: agents differ in the MIBs they carry.
struct AgentReading {
    std::array<std::optional<Counter>, ScalarCount> scalars;
    // The interfaces that count (loopback and physical ones), each with both byte counts.
    std::vector<InterfaceCounters> interfaces;
    bool hasInterfaceTable = false;
    bool hasWideInterfaceCounters = false; // ifHCInOctets answered
    // HOST-RESOURCES-MIB.
    std::vector<StorageRow> storage;
    std::vector<uint64_t> processorLoads;
    // UCD-DISKIO-MIB, its whole disks only; LM-SENSORS-MIB temperatures.
    std::vector<DiskCounters> disks;
    bool hasDiskTable = false;
    std::vector<TemperatureSensor> temperatures;

    bool Has(Scalar s) const { return scalars[s].has_value(); }
    uint64_t Value(Scalar s) const { return scalars[s] ? scalars[s]->value : 0; }
};

// Which tables the next request walks, from what the last answer showed.
struct AgentShape {
    bool wideInterfaceCounters = true; // ifXTable; else the 32-bit ifTable octets
    bool hostResources = false;        // hrStorage and hrProcessor, for agents without UCD
};

// One request: scalars asked with get-next semantics (a name just before the instance, whose
// next is the instance) and table columns walked row by row.
struct RequestPlan {
    std::vector<Oid> scalars;
    std::vector<Oid> columns;
};

RequestPlan PlanRequest(const AgentShape& shape);
AgentReading DecodeReading(const std::vector<Varbind>& answer);
// The shape the next request takes after this answer.
AgentShape ShapeAfter(const AgentReading& reading);
// The objects a chart needs that the answer to a request of `asked` did not hold, named as the
// agent's administrator would look for them; empty when it held them all. Memory and processor
// count as missing only once the request asked for HOST-RESOURCES-MIB as well.
std::string MissingObjects(const AgentReading& reading, const AgentShape& asked);

// Interfaces counted by their ifType: loopback and the physical kinds. Bridges, tunnels, VLANs,
// link aggregates and virtual interfaces carry the same packets again and are left out.
bool IsCountedInterfaceType(uint64_t ifType);
// An agent on Linux gives bridges, veth pairs, macvlan, vxlan, ifb, bonds and VLANs on another
// interface the ifType of ethernet: those are told apart by the names Linux gives them.
bool IsVirtualInterfaceName(const std::string& name);

// A device of the disk table that is a whole disk: not a partition of another device listed
// (sda1 of sda, nvme0n1p1 of nvme0n1), nor a loop, RAM, device-mapper or software RAID
// device, which carry bytes their disks count again or no disk's at all.
bool IsWholeDiskDevice(const std::string& device, const std::vector<std::string>& devices);

// True when `oid` lies inside the subtree `prefix` (and is longer).
bool InSubtree(const Oid& oid, const Oid& prefix);

} // namespace so32::snmp
