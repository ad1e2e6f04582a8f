// Continuous counters and the memory and processor figures of one answer.
#include "agentcounting.h"

#include <algorithm>
#include <climits>
#include <map>

namespace so32::snmp {
namespace {

constexpr uint64_t kWrap32 = uint64_t(1) << 32;

// The increase of one role, read from its 64-bit counter where both answers have it, else from
// the 32-bit one; a role that changes counters between two answers adds nothing that period.
uint64_t RoleIncrease(const AgentReading& before, const AgentReading& now, Scalar wide,
                      Scalar narrow, bool restarted, bool narrowFirst = false) {
    if (narrowFirst && before.Has(narrow) && now.Has(narrow))
        return Increase(before.scalars[narrow], *now.scalars[narrow], restarted);
    if (before.Has(wide) && now.Has(wide))
        return Increase(before.scalars[wide], *now.scalars[wide], restarted);
    if (before.Has(narrow) && now.Has(narrow))
        return Increase(before.scalars[narrow], *now.scalars[narrow], restarted);
    return 0;
}

uint64_t ScalarIncrease(const AgentReading& before, const AgentReading& now, Scalar s,
                        bool restarted) {
    return now.Has(s) ? Increase(before.scalars[s], *now.scalars[s], restarted) : 0;
}

// A net-snmp agent keeps ipSystemStats for a minute and its IP scalars for seconds: a chart
// of two-second periods needs the counters read more often, wide or not.
bool IpNarrowFirst(const AgentReading& r) {
    return r.Has(CacheIp) && r.Has(CacheIpSystemStats) &&
           r.Value(CacheIpSystemStats) > r.Value(CacheIp);
}

// An agent that does not say what it keeps shows it: the 64-bit IP counters stood still while
// the 32-bit ones rose (every request is a packet the host receives).
bool WideIpStandsStill(const AgentReading& before, const AgentReading& now) {
    auto same = [&](Scalar s) {
        return before.Has(s) && now.Has(s) && before.Value(s) == now.Value(s);
    };
    auto rose = [&](Scalar s) {
        return before.Has(s) && now.Has(s) && before.Value(s) != now.Value(s);
    };
    return same(IpInReceivesWide) && rose(IpInReceives);
}

uint32_t Kept(const AgentReading& r, Scalar cache) {
    return uint32_t(std::min<uint64_t>(r.Value(cache), 3600));
}

bool HasEither(const AgentReading& r, Scalar wide, Scalar narrow) {
    return r.Has(wide) || r.Has(narrow);
}

void TakeMemory(const AgentReading& r, HostFigures& f) {
    if ((r.Has(MemSysAvail) || r.Has(MemAvailReal)) && r.Has(MemTotalSwap) && r.Has(MemAvailSwap)) {
        // What can be had without swapping, where the agent knows it; else the unused memory.
        uint64_t availableKiB = r.Has(MemSysAvail) ? r.Value(MemSysAvail) : r.Value(MemAvailReal);
        uint64_t total = r.Value(MemTotalSwap), unused = r.Value(MemAvailSwap);
        f.memory = true;
        f.memAvailable = availableKiB * 1024;
        f.swapInUse = (total > unused ? total - unused : 0) * 1024;
        return;
    }
    const StorageRow* ram = nullptr;
    const StorageRow* virtualMem = nullptr;
    for (const StorageRow& row : r.storage) {
        if (row.ram && !ram)
            ram = &row;
        if (row.virtualMem && (!virtualMem || row.size > virtualMem->size))
            virtualMem = &row;
    }
    f.memory = ram != nullptr;
    if (!ram)
        return;
    f.memAvailable = (ram->size > ram->used ? ram->size - ram->used : 0) * ram->units;
    // Virtual memory is memory and swap together: what it uses beyond memory is swap.
    uint64_t ramUsed = ram->used * ram->units;
    uint64_t virtualUsed = virtualMem ? virtualMem->used * virtualMem->units : 0;
    f.swapInUse = virtualUsed > ramUsed ? virtualUsed - ramUsed : 0;
}

void TakeCpu(const AgentReading* before, const AgentReading& now, bool restarted, HostFigures& f) {
    bool raw = now.Has(CpuUser) && now.Has(CpuSystem) && now.Has(CpuIdle);
    if (raw) {
        f.cpu = true;
        if (!before)
            return;
        uint64_t busy = 0;
        for (Scalar s : {CpuUser, CpuNice, CpuSystem, CpuSteal})
            busy += ScalarIncrease(*before, now, s, restarted);
        uint64_t all = busy;
        for (Scalar s : {CpuIdle, CpuWait})
            all += ScalarIncrease(*before, now, s, restarted);
        // The agent refreshes its processor counters every few seconds: a period in which
        // they stood still keeps the last load.
        if (all > 0)
            f.cpuLoad = int32_t(std::min<uint64_t>(100, (busy * 100 + all / 2) / all));
        return;
    }
    f.cpu = !now.processorLoads.empty();
    if (!f.cpu) {
        f.cpuLoad = -1;
        return;
    }
    uint64_t sum = 0;
    for (uint64_t load : now.processorLoads)
        sum += std::min<uint64_t>(load, 100);
    f.cpuLoad = int32_t((sum + now.processorLoads.size() / 2) / now.processorLoads.size());
}

void TakeProcessorsAndSensors(const AgentReading& now, HostFigures& f) {
    f.processors = !now.processorLoads.empty();
    f.processorCount = uint32_t(now.processorLoads.size());
    f.busiestLoad = 0;
    for (uint64_t load : now.processorLoads)
        f.busiestLoad = std::max(f.busiestLoad, int32_t(std::min<uint64_t>(load, 100)));
    f.temperature = !now.temperatures.empty();
    const TemperatureSensor* hottest = nullptr;
    for (const TemperatureSensor& s : now.temperatures)
        if (!hottest || s.millidegrees > hottest->millidegrees)
            hottest = &s;
    if (hottest) {
        f.hottestMillidegrees = int32_t(std::min<uint64_t>(hottest->millidegrees, INT32_MAX));
        f.hottestDevice = hottest->device;
    }
}

} // namespace

uint64_t Increase(const std::optional<Counter>& before, const Counter& now, bool restarted) {
    if (!before)
        return 0;
    if (now.value >= before->value)
        return now.value - before->value;
    if (!restarted && !now.wide && !before->wide && before->value < kWrap32)
        return now.value + kWrap32 - before->value;
    return 0;
}

HostFigures AgentCounting::Take(const AgentReading& now) {
    HostFigures& f = totals_;
    const AgentReading* before = last_ ? &*last_ : nullptr;
    bool restarted = before && before->Has(UpTime) && now.Has(UpTime) &&
                     now.Value(UpTime) < before->Value(UpTime);

    f.ip = HasEither(now, IpInReceivesWide, IpInReceives) &&
           HasEither(now, IpOutRequestsWide, IpOutRequests);
    f.tcp = HasEither(now, TcpInSegsWide, TcpInSegs) &&
            HasEither(now, TcpOutSegsWide, TcpOutSegs) && now.Has(TcpRetransSegs) &&
            now.Has(TcpInErrs);
    f.interfaces = now.hasInterfaceTable;
    ipNarrow_ = ipNarrow_ || IpNarrowFirst(now) || (before && WideIpStandsStill(*before, now));
    bool ipNarrow = ipNarrow_;
    f.ipKept = Kept(now, ipNarrow || !now.Has(IpInReceivesWide) ? CacheIp : CacheIpSystemStats);
    f.tcpKept = Kept(now, CacheTcp);
    f.interfacesKept = Kept(now, CacheInterfaces);
    if (before) {
        f.ipIn += RoleIncrease(*before, now, IpInReceivesWide, IpInReceives, restarted, ipNarrow);
        f.ipOut +=
            RoleIncrease(*before, now, IpOutRequestsWide, IpOutRequests, restarted, ipNarrow);
        f.tcpInSegs += RoleIncrease(*before, now, TcpInSegsWide, TcpInSegs, restarted);
        f.tcpOutSegs += RoleIncrease(*before, now, TcpOutSegsWide, TcpOutSegs, restarted);
        f.tcpRetransSegs += ScalarIncrease(*before, now, TcpRetransSegs, restarted);
        f.tcpInErrs += ScalarIncrease(*before, now, TcpInErrs, restarted);
        // Interfaces count from the second answer that lists them.
        std::map<uint32_t, const InterfaceCounters*> earlier;
        for (const InterfaceCounters& i : before->interfaces)
            earlier[i.index] = &i;
        for (const InterfaceCounters& i : now.interfaces) {
            auto e = earlier.find(i.index);
            if (e == earlier.end() || e->second->in.wide != i.in.wide)
                continue;
            f.ifIn += Increase(e->second->in, i.in, restarted);
            f.ifOut += Increase(e->second->out, i.out, restarted);
        }
        // Disks too count from the second answer that lists them.
        std::map<uint32_t, const DiskCounters*> earlierDisks;
        for (const DiskCounters& d : before->disks)
            earlierDisks[d.index] = &d;
        for (const DiskCounters& d : now.disks) {
            auto e = earlierDisks.find(d.index);
            if (e == earlierDisks.end())
                continue;
            f.diskRead += Increase(e->second->read, d.read, restarted);
            f.diskWritten += Increase(e->second->written, d.written, restarted);
        }
    }
    f.disks = now.hasDiskTable;
    TakeProcessorsAndSensors(now, f);
    TakeMemory(now, f);
    TakeCpu(before, now, restarted, f);
    last_ = now;
    return f;
}

} // namespace so32::snmp
