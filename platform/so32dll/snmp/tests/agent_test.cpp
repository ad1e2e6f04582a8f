// What the module makes of an agent's answers: decoding, counting across answers (wraps,
// restarts, interfaces that come and go) and the records the monitor reads.
#include <gtest/gtest.h>

#include <os2hoststat.h>

#include "agentcounting.h"
#include "agentobjects.h"
#include "agentrecords.h"

using namespace so32::snmp;

namespace {

const Oid kMib2 = {1, 3, 6, 1, 2, 1};
const Oid kUcd = {1, 3, 6, 1, 4, 1, 2021};

Oid At(const Oid& base, std::initializer_list<uint32_t> tail) {
    Oid o = base;
    o.insert(o.end(), tail);
    return o;
}

Varbind Value(Oid oid, uint64_t v, bool wide = false) {
    Varbind vb;
    vb.oid = std::move(oid);
    vb.value = v;
    vb.wide = wide;
    return vb;
}

Varbind Missing(Oid oid) {
    Varbind vb;
    vb.oid = std::move(oid);
    vb.missing = true;
    return vb;
}

// An answer of a Linux agent: uptime, IP and TCP counters, loopback, one ethernet and one
// bridge interface, UCD memory and processor counters.
struct Answer {
    uint64_t upTime = 1000, ipIn = 100, ipOut = 90, inSegs = 50, outSegs = 40, retrans = 2,
             inErrs = 1, loIn = 1000, ethIn = 500, ethOut = 300, bridgeIn = 9999;
    uint64_t user = 100, system = 50, idle = 850;
    std::vector<Varbind> Build() const {
        return {Value(At(kMib2, {1, 3, 0}), upTime),
                Value(At(kMib2, {4, 31, 1, 1, 4, 1}), ipIn, true),
                Value(At(kMib2, {4, 31, 1, 1, 21, 1}), ipOut, true),
                Value(At(kMib2, {6, 10, 0}), inSegs), Value(At(kMib2, {6, 11, 0}), outSegs),
                Value(At(kMib2, {6, 12, 0}), retrans), Value(At(kMib2, {6, 14, 0}), inErrs),
                Missing(At(kMib2, {6, 17, 0})), Value(At(kUcd, {4, 6, 0}), 1000),
                Value(At(kUcd, {4, 27, 0}), 3000), Value(At(kUcd, {4, 3, 0}), 2048),
                Value(At(kUcd, {4, 4, 0}), 1024), Value(At(kUcd, {11, 50, 0}), user),
                Value(At(kUcd, {11, 51, 0}), 0), Value(At(kUcd, {11, 52, 0}), system),
                Value(At(kUcd, {11, 53, 0}), idle), Value(At(kMib2, {2, 2, 1, 3, 1}), 24),
                Value(At(kMib2, {31, 1, 1, 1, 6, 1}), loIn, true),
                Value(At(kMib2, {31, 1, 1, 1, 10, 1}), loIn, true),
                Value(At(kMib2, {2, 2, 1, 3, 2}), 6),
                Value(At(kMib2, {31, 1, 1, 1, 6, 2}), ethIn, true),
                Value(At(kMib2, {31, 1, 1, 1, 10, 2}), ethOut, true),
                Value(At(kMib2, {2, 2, 1, 3, 3}), 209),
                Value(At(kMib2, {31, 1, 1, 1, 6, 3}), bridgeIn, true),
                Value(At(kMib2, {31, 1, 1, 1, 10, 3}), bridgeIn, true),
                // The walk of a column runs on into the next one: not a cell of the first.
                Value(At(kMib2, {2, 2, 1, 4, 1}), 65536)};
    }
};

} // namespace

TEST(AgentReading, TakesScalarsAndTheCountedInterfaces) {
    AgentReading r = DecodeReading(Answer{}.Build());
    EXPECT_EQ(r.Value(UpTime), 1000u);
    EXPECT_EQ(r.Value(IpInReceivesWide), 100u);
    EXPECT_TRUE(r.scalars[IpInReceivesWide]->wide);
    EXPECT_FALSE(r.Has(IpInReceives));
    EXPECT_FALSE(r.Has(TcpInSegsWide)); // the agent said it has none
    EXPECT_EQ(r.Value(TcpRetransSegs), 2u);
    ASSERT_EQ(r.interfaces.size(), 2u); // the bridge carries the same packets again
    EXPECT_EQ(r.interfaces[1].index, 2u);
    EXPECT_EQ(r.interfaces[1].out.value, 300u);
    EXPECT_TRUE(r.hasWideInterfaceCounters);
    AgentShape next = ShapeAfter(r);
    EXPECT_TRUE(next.wideInterfaceCounters);
    EXPECT_FALSE(next.hostResources);
}

TEST(AgentReading, FallsBackToNarrowInterfaceCountersAndHostResources) {
    std::vector<Varbind> answer = {
        Value(At(kMib2, {2, 2, 1, 3, 1}), 6), Missing(At(kMib2, {31, 1, 1, 1, 6, 1})),
        Value(At(kMib2, {2, 2, 1, 10, 1}), 70), Value(At(kMib2, {2, 2, 1, 16, 1}), 80)};
    AgentReading r = DecodeReading(answer);
    ASSERT_EQ(r.interfaces.size(), 1u);
    EXPECT_FALSE(r.interfaces[0].in.wide);
    AgentShape next = ShapeAfter(r);
    EXPECT_FALSE(next.wideInterfaceCounters);
    EXPECT_TRUE(next.hostResources); // no UCD memory or processor counters
    RequestPlan plan = PlanRequest(next);
    // ifType, ifDescr, two octet columns, four storage; every processor's load, three disk columns
    // and two sensor columns, walked for any agent.
    EXPECT_EQ(plan.columns.size(), 14u);
}

// An agent on Linux calls bridges, veth pairs and the like ethernet: their names tell them
// apart, as the interfaces of this machine are told apart.
TEST(AgentReading, LeavesOutVirtualInterfacesThatCallThemselvesEthernet) {
    struct Case {
        const char* name;
        bool counted;
    } cases[] = {{"eth0", true},      {"enp3s0", true},   {"eno1", true},     {"wlp2s0", true},
                 {"port7", true},     {"br0", false},     {"br-1a2b", false}, {"virbr0", false},
                 {"veth9c1", false},  {"docker0", false}, {"vxlan1", false},  {"ifb0", false},
                 {"macvlan0", false}, {"bond0", false},   {"eth0.100", false}};
    std::vector<Varbind> answer;
    uint32_t index = 1;
    for (const Case& c : cases) {
        answer.push_back(Value(At(kMib2, {2, 2, 1, 3, index}), 6));
        Varbind name = Value(At(kMib2, {31, 1, 1, 1, 1, index}), 0);
        name.text = c.name;
        answer.push_back(name);
        answer.push_back(Value(At(kMib2, {31, 1, 1, 1, 6, index}), 10, true));
        answer.push_back(Value(At(kMib2, {31, 1, 1, 1, 10, index}), 20, true));
        ++index;
    }
    AgentReading r = DecodeReading(answer);
    std::vector<uint32_t> counted;
    for (const InterfaceCounters& i : r.interfaces)
        counted.push_back(i.index);
    std::vector<uint32_t> expected;
    for (uint32_t i = 0; i < std::size(cases); ++i)
        if (cases[i].counted)
            expected.push_back(i + 1);
    EXPECT_EQ(counted, expected);
}

TEST(AgentCounting, IncreaseTable) {
    struct Case {
        std::optional<Counter> before;
        Counter now;
        bool restarted;
        uint64_t increase;
    } cases[] = {
        {std::nullopt, {500, false}, false, 0},                    // the first answer: a baseline
        {Counter{100, false}, {150, false}, false, 50},            // grows
        {Counter{0xFFFFFFF0u, false}, {0x10, false}, false, 0x20}, // a 32-bit counter wraps
        {Counter{0xFFFFFFF0u, false}, {0x10, false}, true, 0},     // the agent restarted
        {Counter{5000, true}, {10, true}, false, 0},               // 64-bit back: new baseline
        {Counter{100, false}, {150, false}, true, 50},             // restarted, counting on
    };
    for (const Case& c : cases)
        EXPECT_EQ(Increase(c.before, c.now, c.restarted), c.increase)
            << (c.before ? c.before->value : 0) << " -> " << c.now.value;
}

TEST(AgentCounting, ARestartIsANewBaselineNeverAHugeOrNegativeFigure) {
    AgentCounting counting;
    Answer a;
    counting.Take(DecodeReading(a.Build()));
    a.upTime += 200, a.ipIn += 40, a.ipOut += 30, a.loIn += 1000, a.ethIn += 10;
    HostFigures f = counting.Take(DecodeReading(a.Build()));
    EXPECT_EQ(f.ipIn, 40u);
    EXPECT_EQ(f.ifIn, 1010u);
    EXPECT_EQ(f.ifOut, 1000u);
    // The agent restarts: its uptime and counters start again from small numbers.
    Answer restarted;
    restarted.upTime = 100, restarted.ipIn = 7, restarted.loIn = 20, restarted.ethIn = 3;
    f = counting.Take(DecodeReading(restarted.Build()));
    EXPECT_EQ(f.ipIn, 40u);
    EXPECT_EQ(f.ifIn, 1010u);
    restarted.upTime = 300, restarted.ipIn = 27;
    f = counting.Take(DecodeReading(restarted.Build()));
    EXPECT_EQ(f.ipIn, 60u);
}

TEST(AgentCounting, AnInterfaceThatGoesAddsNothingAndTakesNothingAway) {
    AgentCounting counting;
    Answer a;
    counting.Take(DecodeReading(a.Build()));
    a.upTime += 200, a.loIn += 100;
    std::vector<Varbind> withoutEth;
    for (const Varbind& vb : a.Build())
        if (vb.oid.back() != 2 || vb.oid.size() < 10)
            withoutEth.push_back(vb);
    HostFigures f = counting.Take(DecodeReading(withoutEth));
    EXPECT_EQ(f.ifIn, 100u);
    a.upTime += 200, a.loIn += 100, a.ethIn += 1'000'000; // back, after a long absence
    f = counting.Take(DecodeReading(a.Build()));
    EXPECT_EQ(f.ifIn, 200u);
}

// A net-snmp agent that says how long it keeps its counters: a minute for ipSystemStats, five
// seconds for its IP scalars, so IP counts from the scalars; each group knows its time.
TEST(AgentCounting, CountsFromTheCountersTheAgentReadsMostOften) {
    const Oid cache = {1, 3, 6, 1, 4, 1, 8072, 1, 5, 3, 1, 2, 1, 3, 6, 1, 2, 1};
    auto build = [&](const Answer& a, uint64_t narrowIn) {
        std::vector<Varbind> answer = a.Build();
        answer.push_back(Value(At(kMib2, {4, 3, 0}), narrowIn));
        answer.push_back(Value(At(kMib2, {4, 10, 0}), 5));
        answer.push_back(Value(At(cache, {2, 2}), 3));
        answer.push_back(Value(At(cache, {4}), 5));
        answer.push_back(Value(At(cache, {4, 31, 1}), 60));
        answer.push_back(Value(At(cache, {6}), 5));
        return DecodeReading(answer);
    };
    AgentCounting counting;
    Answer a;
    counting.Take(build(a, 1000));
    a.ipIn += 1; // ipSystemStats as kept a minute ago
    HostFigures f = counting.Take(build(a, 1400));
    EXPECT_EQ(f.ipIn, 400u);
    EXPECT_EQ(f.ipKept, 5u);
    EXPECT_EQ(f.tcpKept, 5u);
    EXPECT_EQ(f.interfacesKept, 3u);
    // Where both are read as often, the 64-bit counters count.
    std::vector<Varbind> plain = a.Build();
    plain.push_back(Value(At(kMib2, {4, 3, 0}), 1400));
    a.ipIn += 10;
    std::vector<Varbind> next = a.Build();
    next.push_back(Value(At(kMib2, {4, 3, 0}), 9999));
    AgentCounting other;
    other.Take(DecodeReading(plain));
    EXPECT_EQ(other.Take(DecodeReading(next)).ipIn, 10u);
    // An agent that does not say what it keeps: its 64-bit counters stood still while the
    // 32-bit ones rose, so the 32-bit ones count from then on.
    auto quiet = [&](const Answer& q, uint64_t narrowIn) {
        std::vector<Varbind> answer = q.Build();
        answer.push_back(Value(At(kMib2, {4, 3, 0}), narrowIn));
        answer.push_back(Value(At(kMib2, {4, 10, 0}), 5));
        return DecodeReading(answer);
    };
    AgentCounting silent;
    Answer q;
    silent.Take(quiet(q, 100));
    EXPECT_EQ(silent.Take(quiet(q, 130)).ipIn, 30u);
    q.ipIn += 500; // the kept 64-bit counters read anew: their minute at once
    EXPECT_EQ(silent.Take(quiet(q, 150)).ipIn, 50u);
}

TEST(AgentCounting, ProcessorLoadFromTheTickIncreasesAndMemoryInBytes) {
    AgentCounting counting;
    Answer a;
    HostFigures f = counting.Take(DecodeReading(a.Build()));
    EXPECT_TRUE(f.cpu);
    EXPECT_EQ(f.cpuLoad, -1);                // nothing to compare with yet
    EXPECT_EQ(f.memAvailable, 3000u * 1024); // memSysAvail before memAvailReal
    EXPECT_EQ(f.swapInUse, 1024u * 1024);
    a.user += 30, a.system += 10, a.idle += 60;
    f = counting.Take(DecodeReading(a.Build()));
    EXPECT_EQ(f.cpuLoad, 40);
    f = counting.Take(DecodeReading(a.Build())); // the agent has not refreshed its counters
    EXPECT_EQ(f.cpuLoad, 40);
}

TEST(AgentCounting, HostResourcesStandInForUcd) {
    const Oid ram = At(kMib2, {25, 2, 1, 2}), virtualMem = At(kMib2, {25, 2, 1, 3});
    auto storage = [&](uint32_t row, const Oid& type, uint64_t units, uint64_t size,
                       uint64_t used) {
        Varbind t;
        t.oid = At(kMib2, {25, 2, 3, 1, 2, row});
        t.objectValue = type;
        return std::vector<Varbind>{t, Value(At(kMib2, {25, 2, 3, 1, 4, row}), units),
                                    Value(At(kMib2, {25, 2, 3, 1, 5, row}), size),
                                    Value(At(kMib2, {25, 2, 3, 1, 6, row}), used)};
    };
    std::vector<Varbind> answer = storage(1, ram, 1024, 1000, 600);
    for (Varbind& vb : storage(3, virtualMem, 1024, 3000, 700))
        answer.push_back(vb);
    answer.push_back(Value(At(kMib2, {25, 3, 3, 1, 2, 196608}), 30));
    answer.push_back(Value(At(kMib2, {25, 3, 3, 1, 2, 196609}), 51));
    AgentCounting counting;
    HostFigures f = counting.Take(DecodeReading(answer));
    EXPECT_TRUE(f.memory);
    EXPECT_EQ(f.memAvailable, 400u * 1024);
    EXPECT_EQ(f.swapInUse, 100u * 1024);
    EXPECT_EQ(f.cpuLoad, 41);
}

TEST(AgentRecords, FillTheRecordsTheMonitorReads) {
    HostFigures f;
    f.ip = f.tcp = f.interfaces = f.memory = f.cpu = true;
    f.ipIn = (uint64_t(1) << 32) + 5; // read as its low 32 bits
    f.ipOut = 7;
    f.tcpInSegs = 100, f.tcpOutSegs = 80, f.tcpRetransSegs = 4, f.tcpInErrs = 3;
    f.ifIn = 1000, f.ifOut = 2000;
    f.memAvailable = uint64_t(6) << 30, f.swapInUse = 4096;
    f.cpuLoad = 37;
    char ip[IPSTAT_SIZE], table[IFSTAT_SIZE], tcp[TCPSTAT_SIZE], mem[HOSTMEM_SIZE],
        cpu[HOSTCPU_SIZE];
    ASSERT_TRUE(FillAgentRecord(f, SIOSTATIP, ip, sizeof ip));
    EXPECT_EQ(SockStatGet32(ip, IPSTAT_PKTS_RECEIVED), 5u);
    EXPECT_EQ(SockStatGet32(ip, IPSTAT_PKTS_SENT), 7u);
    ASSERT_TRUE(FillAgentRecord(f, SIOSTATIF, table, sizeof table));
    EXPECT_EQ(SockStatGet16(table, IFSTAT_ENTRY(0) + IFSTAT_IN_USE), 1);
    EXPECT_EQ(SockStatGet16(table, IFSTAT_ENTRY(1) + IFSTAT_IN_USE), 0);
    EXPECT_EQ(SockStatGet32(table, IFSTAT_ENTRY(0) + IFSTAT_BYTES_SENT), 2000u);
    ASSERT_TRUE(FillAgentRecord(f, SIOSTATTCP, tcp, sizeof tcp));
    EXPECT_EQ(SockStatGet32(tcp, TCPSTAT_GOOD_SENT), 80u);
    EXPECT_EQ(SockStatGet32(tcp, TCPSTAT_GOOD_RECEIVED), 97u);
    EXPECT_EQ(SockStatGet32(tcp, TCPSTAT_BAD_RETRANSMITTED), 4u);
    EXPECT_EQ(SockStatGet32(tcp, TCPSTAT_BAD_RECEIVED), 3u);
    EXPECT_EQ(SockStatGet32(tcp, TCPSTAT_BAD_LOST_RETRANSMIT), 0u);
    ASSERT_TRUE(FillAgentRecord(f, SIOSTATHOSTMEM, mem, sizeof mem));
    EXPECT_EQ(SockStatGet64(mem, HOSTMEM_AVAILABLE), uint64_t(6) << 30);
    ASSERT_TRUE(FillAgentRecord(f, SIOSTATHOSTCPU, cpu, sizeof cpu));
    EXPECT_EQ(SockStatGet32(cpu, HOSTCPU_LOAD), 37u);

    // What the agent did not give is a failed request, as is a short buffer.
    f.tcp = false;
    EXPECT_FALSE(FillAgentRecord(f, SIOSTATTCP, tcp, sizeof tcp));
    EXPECT_FALSE(FillAgentRecord(f, SIOSTATIP, ip, IPSTAT_SIZE - 1));
    EXPECT_FALSE(FillAgentRecord(f, 0x1234, ip, sizeof ip));
}

namespace {

Varbind Text(Oid oid, std::string text) {
    Varbind vb;
    vb.oid = std::move(oid);
    vb.text = std::move(text);
    return vb;
}

// UCD-DISKIO rows (device, bytes read and written, 64-bit), LM-SENSORS temperatures and
// hrProcessorLoad of three processors.
std::vector<Varbind> DisksSensorsProcessors(uint64_t sdaRead, uint64_t sdaWritten) {
    std::vector<Varbind> answer;
    const struct {
        const char* device;
        uint64_t read, written;
    } rows[] = {{"loop0", 7000, 7000},   {"sda", sdaRead, sdaWritten},
                {"sda1", 900, 900},      {"nvme0n1", 100, 200},
                {"nvme0n1p1", 100, 200}, {"dm-0", 5000, 5000},
                {"md127", 800, 800},     {"ram0", 1, 1},
                {"sdb12", 10, 10}};
    uint32_t index = 1;
    for (const auto& row : rows) {
        answer.push_back(Text(At(kUcd, {13, 15, 1, 1, 2, index}), row.device));
        answer.push_back(Value(At(kUcd, {13, 15, 1, 1, 12, index}), row.read, true));
        answer.push_back(Value(At(kUcd, {13, 15, 1, 1, 13, index}), row.written, true));
        ++index;
    }
    answer.push_back(Text(At(kUcd, {13, 16, 2, 1, 2, 1}), "Core 0"));
    answer.push_back(Value(At(kUcd, {13, 16, 2, 1, 3, 1}), 45000));
    answer.push_back(Text(At(kUcd, {13, 16, 2, 1, 2, 2}), "temp1"));
    answer.push_back(Value(At(kUcd, {13, 16, 2, 1, 3, 2}), 61500));
    for (uint32_t cpu : {0u, 1u, 2u})
        answer.push_back(Value(At(kMib2, {25, 3, 3, 1, 2, 196608 + cpu}), 10 + 30 * cpu));
    return answer;
}

} // namespace

TEST(AgentReading, WholeDisksSensorsAndEveryProcessor) {
    EXPECT_TRUE(IsWholeDiskDevice("sdb12", {"sda", "sdb12"}));
    EXPECT_FALSE(IsWholeDiskDevice("mmcblk0p2", {"mmcblk0", "mmcblk0p2"}));
    EXPECT_TRUE(IsWholeDiskDevice("sdab", {"sda", "sdab"}));

    AgentCounting counting;
    HostFigures f = counting.Take(DecodeReading(DisksSensorsProcessors(1000, 2000)));
    EXPECT_TRUE(f.disks);
    EXPECT_EQ(f.diskRead, 0u) << "disks count from the second answer";
    f = counting.Take(DecodeReading(DisksSensorsProcessors(1000 + 4096, 2000 + 8192)));
    // Only sda moved; its partition, the loop, RAM, RAID and mapper devices are not counted.
    EXPECT_EQ(f.diskRead, 4096u);
    EXPECT_EQ(f.diskWritten, 8192u);
    EXPECT_TRUE(f.temperature);
    EXPECT_EQ(f.hottestMillidegrees, 61500);
    EXPECT_EQ(f.hottestDevice, "temp1");
    EXPECT_TRUE(f.processors);
    EXPECT_EQ(f.processorCount, 3u);
    EXPECT_EQ(f.busiestLoad, 70);

    char procs[HOSTPROCS_SIZE], disk[HOSTDISK_SIZE], temp[HOSTTEMP_SIZE];
    ASSERT_TRUE(FillAgentRecord(f, SIOSTATHOSTPROCS, procs, sizeof procs));
    EXPECT_EQ(SockStatGet32(procs, HOSTPROCS_BUSIEST), 70u);
    EXPECT_EQ(SockStatGet32(procs, HOSTPROCS_COUNT), 3u);
    ASSERT_TRUE(FillAgentRecord(f, SIOSTATHOSTDISK, disk, sizeof disk));
    EXPECT_EQ(SockStatGet64(disk, HOSTDISK_WRITTEN), 8192u);
    ASSERT_TRUE(FillAgentRecord(f, SIOSTATHOSTTEMP, temp, sizeof temp));
    EXPECT_EQ(SockStatGet32(temp, HOSTTEMP_MILLIDEGREES), 61500u);
    EXPECT_EQ(std::string(temp + HOSTTEMP_NAME, 5), "temp1");
    EXPECT_EQ(temp[HOSTTEMP_NAME + 5], '\0');

    // An agent without these MIBs: the requests fail, and the charts show LOST.
    HostFigures none = AgentCounting().Take(DecodeReading(Answer().Build()));
    EXPECT_FALSE(FillAgentRecord(none, SIOSTATHOSTPROCS, procs, sizeof procs));
    EXPECT_FALSE(FillAgentRecord(none, SIOSTATHOSTDISK, disk, sizeof disk));
    EXPECT_FALSE(FillAgentRecord(none, SIOSTATHOSTTEMP, temp, sizeof temp));
}
