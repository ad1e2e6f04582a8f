// Object identifiers of IP-MIB, TCP-MIB, IF-MIB, HOST-RESOURCES-MIB and UCD-SNMP-MIB, and the
// decoding of an answer into a reading.
#include "agentobjects.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace so32::snmp {
namespace {

const Oid kMib2 = {1, 3, 6, 1, 2, 1};
const Oid kUcd = {1, 3, 6, 1, 4, 1, 2021};

Oid Under(const Oid& base, std::initializer_list<uint32_t> tail) {
    Oid oid = base;
    oid.insert(oid.end(), tail);
    return oid;
}

constexpr uint64_t kEthernet = 6; // ethernetCsmacd

const Oid kCacheTimeout = {1, 3, 6, 1, 4, 1, 8072, 1, 5, 3, 1, 2};

// The instance of each scalar; the request asks for a name just before it (NameBefore).
const std::array<Oid, ScalarCount>& ScalarInstances() {
    static const std::array<Oid, ScalarCount> instances = {
        Under(kMib2, {1, 3, 0}),            // sysUpTime
        Under(kMib2, {4, 3, 0}),            // ipInReceives
        Under(kMib2, {4, 10, 0}),           // ipOutRequests
        Under(kMib2, {4, 31, 1, 1, 4, 1}),  // ipSystemStatsHCInReceives.ipv4
        Under(kMib2, {4, 31, 1, 1, 21, 1}), // ipSystemStatsHCOutRequests.ipv4
        Under(kMib2, {6, 10, 0}),           // tcpInSegs
        Under(kMib2, {6, 11, 0}),           // tcpOutSegs
        Under(kMib2, {6, 12, 0}),           // tcpRetransSegs
        Under(kMib2, {6, 14, 0}),           // tcpInErrs
        Under(kMib2, {6, 17, 0}),           // tcpHCInSegs
        Under(kMib2, {6, 18, 0}),           // tcpHCOutSegs
        Under(kUcd, {4, 6, 0}),             // memAvailReal
        Under(kUcd, {4, 27, 0}),            // memSysAvail
        Under(kUcd, {4, 3, 0}),             // memTotalSwap
        Under(kUcd, {4, 4, 0}),             // memAvailSwap
        Under(kUcd, {11, 50, 0}),           // ssCpuRawUser
        Under(kUcd, {11, 51, 0}),           // ssCpuRawNice
        Under(kUcd, {11, 52, 0}),           // ssCpuRawSystem
        Under(kUcd, {11, 53, 0}),           // ssCpuRawIdle
        Under(kUcd, {11, 54, 0}),           // ssCpuRawWait
        Under(kUcd, {11, 64, 0}),           // ssCpuRawSteal
        // nsCacheTimeout, indexed by the object identifier of what is kept
        Under(kCacheTimeout, {1, 3, 6, 1, 2, 1, 2, 2}),     // ifTable
        Under(kCacheTimeout, {1, 3, 6, 1, 2, 1, 4}),        // ip
        Under(kCacheTimeout, {1, 3, 6, 1, 2, 1, 4, 31, 1}), // ipSystemStatsTable
        Under(kCacheTimeout, {1, 3, 6, 1, 2, 1, 6}),        // tcp
    };
    return instances;
}

const Oid kIfType = Under(kMib2, {2, 2, 1, 3});
const Oid kIfDescr = Under(kMib2, {2, 2, 1, 2});
const Oid kIfName = Under(kMib2, {31, 1, 1, 1, 1});
const Oid kIfInOctets = Under(kMib2, {2, 2, 1, 10});
const Oid kIfOutOctets = Under(kMib2, {2, 2, 1, 16});
const Oid kIfHCInOctets = Under(kMib2, {31, 1, 1, 1, 6});
const Oid kIfHCOutOctets = Under(kMib2, {31, 1, 1, 1, 10});
const Oid kHrStorageType = Under(kMib2, {25, 2, 3, 1, 2});
const Oid kHrStorageUnits = Under(kMib2, {25, 2, 3, 1, 4});
const Oid kHrStorageSize = Under(kMib2, {25, 2, 3, 1, 5});
const Oid kHrStorageUsed = Under(kMib2, {25, 2, 3, 1, 6});
const Oid kHrStorageRam = Under(kMib2, {25, 2, 1, 2});
const Oid kHrStorageVirtualMemory = Under(kMib2, {25, 2, 1, 3});
const Oid kHrProcessorLoad = Under(kMib2, {25, 3, 3, 1, 2});
const Oid kDiskIODevice = Under(kUcd, {13, 15, 1, 1, 2});
const Oid kDiskIONReadX = Under(kUcd, {13, 15, 1, 1, 12});
const Oid kDiskIONWrittenX = Under(kUcd, {13, 15, 1, 1, 13});
const Oid kLmTempDevice = Under(kUcd, {13, 16, 2, 1, 2});
const Oid kLmTempValue = Under(kUcd, {13, 16, 2, 1, 3});

// The row index of a cell of `column`, when `oid` is one.
std::optional<uint32_t> CellIndex(const Oid& oid, const Oid& column) {
    if (oid.size() != column.size() + 1 || !InSubtree(oid, column))
        return std::nullopt;
    return oid.back();
}

struct InterfaceRow {
    std::optional<uint64_t> type;
    std::string name;
    std::optional<Counter> in, out, hcIn, hcOut;
};

struct DiskRow {
    std::optional<std::string> device;
    std::optional<Counter> read, written;
};

struct StorageCells {
    std::optional<Oid> type;
    std::optional<uint64_t> units, size, used;
};

// A name whose next is `instance` wherever nothing lies between: the object of a `.0`
// instance, else the instance with its last sub-identifier one lower and the largest one after
// it (a cache entry is not the first of its table).
Oid NameBefore(const Oid& instance) {
    Oid name = instance;
    if (name.back() == 0) {
        name.pop_back();
    } else {
        --name.back();
        name.push_back(UINT32_MAX);
    }
    return name;
}

} // namespace

bool InSubtree(const Oid& oid, const Oid& prefix) {
    return oid.size() > prefix.size() && std::equal(prefix.begin(), prefix.end(), oid.begin());
}

bool IsWholeDiskDevice(const std::string& device, const std::vector<std::string>& devices) {
    for (const char* stacked : {"loop", "ram", "zram", "dm-", "md"})
        if (device.starts_with(stacked))
            return false;
    for (const std::string& disk : devices) {
        if (disk.empty() || disk.size() >= device.size() || !device.starts_with(disk))
            continue;
        std::string rest = device.substr(disk.size());
        if (rest.size() > 1 && rest[0] == 'p' && std::isdigit((unsigned char)disk.back()))
            rest.erase(0, 1); // nvme0n1p1, mmcblk0p1
        if (std::all_of(rest.begin(), rest.end(),
                        [](char c) { return std::isdigit((unsigned char)c); }))
            return false;
    }
    return true;
}

bool IsVirtualInterfaceName(const std::string& name) {
    static const char* const kVirtual[] = {
        "br",   "virbr", "lxcbr", "docker", "veth", "vxlan", "ifb",     "macvlan", "macvtap",
        "bond", "team",  "vlan",  "tap",    "tun",  "cni",   "flannel", "cali",    "vnet",
        "kube", "genev", "gre",   "ipip",   "sit",  "wg",    "ovs",     "vrf"};
    for (const char* prefix : kVirtual) {
        if (name.rfind(prefix, 0) == 0)
            return true;
    }
    // eth0.100 and the like: a VLAN on another interface.
    return name.find('.') != std::string::npos || name.find('@') != std::string::npos;
}

bool IsCountedInterfaceType(uint64_t ifType) {
    switch (ifType) {
    case 6:   // ethernetCsmacd
    case 7:   // iso88023Csmacd
    case 23:  // ppp
    case 24:  // softwareLoopback
    case 62:  // fastEther
    case 69:  // fastEtherFX
    case 71:  // ieee80211
    case 117: // gigabitEthernet
        return true;
    default:
        return false;
    }
}

RequestPlan PlanRequest(const AgentShape& shape) {
    RequestPlan plan;
    for (const Oid& instance : ScalarInstances())
        plan.scalars.push_back(NameBefore(instance));
    plan.columns.push_back(kIfType);
    if (shape.wideInterfaceCounters) {
        plan.columns.push_back(kIfName);
        plan.columns.push_back(kIfHCInOctets);
        plan.columns.push_back(kIfHCOutOctets);
    } else {
        plan.columns.push_back(kIfDescr);
        plan.columns.push_back(kIfInOctets);
        plan.columns.push_back(kIfOutOctets);
    }
    if (shape.hostResources) {
        for (const Oid* column :
             {&kHrStorageType, &kHrStorageUnits, &kHrStorageSize, &kHrStorageUsed})
            plan.columns.push_back(*column);
    }
    // Every processor's load (the busiest, and how many), the disks and the temperatures.
    for (const Oid* column : {&kHrProcessorLoad, &kDiskIODevice, &kDiskIONReadX, &kDiskIONWrittenX,
                              &kLmTempDevice, &kLmTempValue})
        plan.columns.push_back(*column);
    return plan;
}

AgentReading DecodeReading(const std::vector<Varbind>& answer) {
    AgentReading reading;
    std::map<uint32_t, InterfaceRow> interfaces;
    std::map<uint32_t, StorageCells> storage;
    std::map<uint32_t, DiskRow> disks;
    std::map<uint32_t, TemperatureSensor> sensors;
    std::map<uint32_t, bool> sensorValued;
    const auto& instances = ScalarInstances();
    for (const Varbind& vb : answer) {
        if (vb.missing)
            continue;
        Counter value{vb.value, vb.wide};
        auto scalar = std::find(instances.begin(), instances.end(), vb.oid);
        if (scalar != instances.end()) {
            reading.scalars[size_t(scalar - instances.begin())] = value;
            continue;
        }
        if (auto i = CellIndex(vb.oid, kIfType)) {
            interfaces[*i].type = vb.value;
        } else if (auto i = CellIndex(vb.oid, kIfName)) {
            interfaces[*i].name = vb.text;
        } else if (auto i = CellIndex(vb.oid, kIfDescr)) {
            interfaces[*i].name = vb.text;
        } else if (auto i = CellIndex(vb.oid, kIfHCInOctets)) {
            interfaces[*i].hcIn = value;
        } else if (auto i = CellIndex(vb.oid, kIfHCOutOctets)) {
            interfaces[*i].hcOut = value;
        } else if (auto i = CellIndex(vb.oid, kIfInOctets)) {
            interfaces[*i].in = value;
        } else if (auto i = CellIndex(vb.oid, kIfOutOctets)) {
            interfaces[*i].out = value;
        } else if (auto i = CellIndex(vb.oid, kHrStorageType)) {
            storage[*i].type = vb.objectValue;
        } else if (auto i = CellIndex(vb.oid, kHrStorageUnits)) {
            storage[*i].units = vb.value;
        } else if (auto i = CellIndex(vb.oid, kHrStorageSize)) {
            storage[*i].size = vb.value;
        } else if (auto i = CellIndex(vb.oid, kHrStorageUsed)) {
            storage[*i].used = vb.value;
        } else if (CellIndex(vb.oid, kHrProcessorLoad)) {
            reading.processorLoads.push_back(vb.value);
        } else if (auto i = CellIndex(vb.oid, kDiskIODevice)) {
            disks[*i].device = vb.text;
        } else if (auto i = CellIndex(vb.oid, kDiskIONReadX)) {
            disks[*i].read = value;
        } else if (auto i = CellIndex(vb.oid, kDiskIONWrittenX)) {
            disks[*i].written = value;
        } else if (auto i = CellIndex(vb.oid, kLmTempDevice)) {
            sensors[*i].device = vb.text;
        } else if (auto i = CellIndex(vb.oid, kLmTempValue)) {
            sensors[*i].millidegrees = vb.value;
            sensorValued[*i] = true;
        }
    }
    for (auto& [index, row] : interfaces) {
        reading.hasInterfaceTable = reading.hasInterfaceTable || row.type.has_value();
        reading.hasWideInterfaceCounters = reading.hasWideInterfaceCounters || row.hcIn.has_value();
        if (!row.type || !IsCountedInterfaceType(*row.type) ||
            (*row.type == kEthernet && IsVirtualInterfaceName(row.name)))
            continue;
        if (row.hcIn && row.hcOut)
            reading.interfaces.push_back({index, *row.hcIn, *row.hcOut});
        else if (row.in && row.out)
            reading.interfaces.push_back({index, *row.in, *row.out});
    }
    std::vector<std::string> devices;
    for (auto& [index, row] : disks)
        if (row.device)
            devices.push_back(*row.device);
    for (auto& [index, row] : disks) {
        reading.hasDiskTable = reading.hasDiskTable || row.device.has_value();
        if (row.device && row.read && row.written && IsWholeDiskDevice(*row.device, devices))
            reading.disks.push_back({index, *row.read, *row.written});
    }
    for (auto& [index, sensor] : sensors)
        if (sensorValued[index])
            reading.temperatures.push_back(sensor);
    for (auto& [index, cells] : storage) {
        if (!cells.type || !cells.units || !cells.size || !cells.used)
            continue;
        reading.storage.push_back({*cells.type == kHrStorageRam,
                                   *cells.type == kHrStorageVirtualMemory, *cells.units,
                                   *cells.size, *cells.used});
    }
    return reading;
}

AgentShape ShapeAfter(const AgentReading& reading) {
    AgentShape shape;
    // An agent without ifXTable answers the 32-bit octets of ifTable instead.
    shape.wideInterfaceCounters = !reading.hasInterfaceTable || reading.hasWideInterfaceCounters;
    bool ucdMemory =
        reading.Has(MemAvailReal) && reading.Has(MemTotalSwap) && reading.Has(MemAvailSwap);
    bool ucdCpu = reading.Has(CpuUser) && reading.Has(CpuSystem) && reading.Has(CpuIdle);
    shape.hostResources = !ucdMemory || !ucdCpu;
    return shape;
}

std::string MissingObjects(const AgentReading& r, const AgentShape& asked) {
    std::string missing;
    auto lacks = [&](bool has, const char* what) {
        if (!has)
            missing += (missing.empty() ? "" : ", ") + std::string(what);
    };
    lacks((r.Has(IpInReceivesWide) || r.Has(IpInReceives)) &&
              (r.Has(IpOutRequestsWide) || r.Has(IpOutRequests)),
          "IP-MIB ipInReceives and ipOutRequests");
    lacks((r.Has(TcpInSegsWide) || r.Has(TcpInSegs)) && r.Has(TcpRetransSegs) && r.Has(TcpInErrs),
          "TCP-MIB tcpInSegs, tcpOutSegs, tcpRetransSegs and tcpInErrs");
    lacks(r.hasInterfaceTable, "IF-MIB ifTable");
    if (asked.hostResources) {
        bool ram = std::any_of(r.storage.begin(), r.storage.end(),
                               [](const StorageRow& row) { return row.ram; });
        lacks((r.Has(MemAvailReal) && r.Has(MemTotalSwap) && r.Has(MemAvailSwap)) || ram,
              "UCD-SNMP-MIB memory (or HOST-RESOURCES-MIB hrStorage)");
        lacks((r.Has(CpuUser) && r.Has(CpuSystem) && r.Has(CpuIdle)) || !r.processorLoads.empty(),
              "UCD-SNMP-MIB ssCpuRaw (or HOST-RESOURCES-MIB hrProcessorLoad)");
    }
    return missing;
}

} // namespace so32::snmp
