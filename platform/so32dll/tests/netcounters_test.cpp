// The /proc parsers and the record builders over recorded host files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <os2sock.h>
#include <string>
#include <unistd.h>

#include "interfaces.h"
#include "netcounters.h"
#include "proctables.h"
#include "statrecords.h"

namespace fs = std::filesystem;
using namespace so32;
using namespace std::string_literals;

namespace {

const char* const kSnmp = "Ip: Forwarding DefaultTTL InReceives InHdrErrors OutRequests\n"
                          "Ip: 2 64 4294967301 0 704\n"
                          "Tcp: RtoAlgorithm MaxConn InSegs OutSegs RetransSegs InErrs\n"
                          "Tcp: 1 -1 1483 679 7 3\n";

const char* const kNetDev =
    "Inter-|   Receive                                                |  Transmit\n"
    " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs "
    "drop fifo colls carrier compressed\n"
    "    lo:    3267      29    0    0    0     0          0         0     3268      29    0 "
    "   0    0     0       0          0\n"
    "  eth0: 57773882    1484    0    0    0     0          0         0    57770     686    0 "
    "   0    0     0       0          0\n";

} // namespace

TEST(KeyedTable, ReadsTheFieldsAskedForOfHeaderAndValuePairs) {
    const KeyedField fields[] = {{"Ip", "InReceives"}, {"Ip", "OutRequests"},
                                 {"Tcp", "MaxConn"},   {"Tcp", "InErrs"},
                                 {"Tcp", "Missing"},   {"Udp", "InDatagrams"}};
    KeyedTable t{fields};
    t.Read(kSnmp);
    EXPECT_EQ(t.Value({"Ip", "InReceives"}), 4294967301LL);
    EXPECT_EQ(t.Value({"Ip", "OutRequests"}), 704);
    EXPECT_EQ(t.Value({"Tcp", "MaxConn"}), -1);
    EXPECT_EQ(t.Value({"Tcp", "InErrs"}), 3);
    EXPECT_EQ(t.Value({"Tcp", "Missing"}), 0);
    EXPECT_EQ(t.Value({"Udp", "InDatagrams"}), 0);
    EXPECT_EQ(t.Value({"Ip", "DefaultTTL"}), 0); // in the text, but not asked for
    EXPECT_TRUE(t.Has("Ip"));
    EXPECT_TRUE(t.Has("Tcp"));
    EXPECT_FALSE(t.Has("Udp"));
}

TEST(KeyedTable, OddInputIsReadAsFarAsItMakesSense) {
    struct Case {
        const char* name;
        std::string text;
        KeyedField field;
        int64_t expected;
    } cases[] = {
        {"value line cut short", "Ip: A B C\nIp: 1 2", {"Ip", "B"}, 2},
        {"field missing from a cut value line", "Ip: A B C\nIp: 1 2", {"Ip", "C"}, 0},
        {"header without values", "Ip: A B C\n", {"Ip", "A"}, 0},
        {"values of another prefix", "Ip: A B\nTcp: 1 2\n", {"Ip", "A"}, 0},
        {"garbled value skipped", "Ip: A B\nIp: x1 5\n", {"Ip", "B"}, 5},
        {"garbled value not taken", "Ip: A B\nIp: x1 5\n", {"Ip", "A"}, 0},
        {"carriage returns and tabs", "Ip:\tA\tB\r\nIp:\t7\t8\r\n", {"Ip", "B"}, 8},
        {"counter above 2^63", "Ip: A\nIp: 18446744073709551615\n", {"Ip", "A"}, -1},
        {"number too large for 64 bits", "Ip: A\nIp: 99999999999999999999999\n", {"Ip", "A"}, 0},
        {"no newline at all", "Ip: A B", {"Ip", "A"}, 0},
        {"two numeric lines are no pair", "Ip: 1 2\nIp: 3 4\n", {"Ip", "1"}, 0},
        {"a numeric line before the pair", "Ip: 1 2\nIp: A B\nIp: 5 6\n", {"Ip", "B"}, 6},
        {"NUL inside a value", std::string("Ip: A B\nIp: 1\0 2\n", 17), {"Ip", "A"}, 0},
        {"a prefix twice, the later wins", "Ip: A\nIp: 1\nIp: B A\nIp: 2 3\n", {"Ip", "A"}, 3},
        {"a prefix without its colon", "Ip A\nIp 1\n", {"Ip", "A"}, 0},
        {"a longer prefix", "Ipv6: A\nIpv6: 1\n", {"Ip", "A"}, 0},
    };
    for (const Case& c : cases) {
        KeyedTable t{std::span(&c.field, 1)};
        t.Read(c.text);
        EXPECT_EQ(t.Value(c.field), c.expected) << c.name;
    }
}

TEST(KeyedTable, VeryLongLinesAreReadWhole) {
    std::string header = "TcpExt:", values = "TcpExt:";
    for (int i = 0; i < 20000; ++i) {
        header += " F" + std::to_string(i);
        values += " " + std::to_string(i);
    }
    const KeyedField last[] = {{"TcpExt", "F19999"}};
    KeyedTable t{last};
    t.Read(header + "\n" + values + "\n");
    EXPECT_EQ(t.Value(last[0]), 19999);
}

// A reading after another comes out as if it were the table's first, whether the header lines
// stayed, lost fields, gained them, reordered them, named one twice or went.
TEST(KeyedTable, AHeaderThatChangesBetweenReadingsIsLearntAgain) {
    const KeyedField fields[] = {{"Ip", "A"}, {"Ip", "B"}, {"Ip", "C"}, {"Tcp", "A"}};
    auto read = [&](KeyedTable& t, const std::string& text) {
        t.Read(text);
        std::vector<int64_t> got;
        for (const KeyedField& f : fields)
            got.push_back(t.Value(f));
        got.push_back(t.Has("Ip"));
        got.push_back(t.Has("Tcp"));
        return got;
    };
    const std::string first = "Ip: A B C\nIp: 1 2 3\nTcp: A\nTcp: 4\n";
    struct Case {
        const char* name;
        std::string after;
        std::vector<int64_t> expected; // Ip A, B, C, Tcp A, has Ip, has Tcp
    } cases[] = {
        {"new values", "Ip: A B C\nIp: 5 6 7\nTcp: A\nTcp: 8\n", {5, 6, 7, 8, 1, 1}},
        {"a field gone", "Ip: A C\nIp: 5 7\nTcp: A\nTcp: 8\n", {5, 0, 7, 8, 1, 1}},
        {"a field new", "Ip: A X B C\nIp: 5 9 6 7\nTcp: A\nTcp: 8\n", {5, 6, 7, 8, 1, 1}},
        {"fields reordered", "Ip: C A B\nIp: 7 5 6\nTcp: A\nTcp: 8\n", {5, 6, 7, 8, 1, 1}},
        {"a field twice", "Ip: A A\nIp: 1 2\nTcp: A\nTcp: 8\n", {2, 0, 0, 8, 1, 1}},
        {"a value unreadable", "Ip: A B C\nIp: 5 x 7\nTcp: A\nTcp: 8\n", {5, 0, 7, 8, 1, 1}},
        {"a pair gone", "Tcp: A\nTcp: 8\n", {0, 0, 0, 8, 0, 1}},
        {"lines of another prefix between", "Udp: A\nUdp: 1\nIp: B\nIp: 6\n", {0, 6, 0, 0, 1, 0}},
        {"nothing", "", {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        KeyedTable warm{fields}, fresh{fields};
        read(warm, first);
        EXPECT_EQ(read(warm, c.after), c.expected) << c.name;
        EXPECT_EQ(read(fresh, c.after), c.expected) << c.name;
        EXPECT_EQ(read(warm, first), (std::vector<int64_t>{1, 2, 3, 4, 1, 1})) << c.name;
    }
}

TEST(NetDev, ReadsBytesOfEachInterfaceAndSkipsBrokenLines) {
    std::string text = std::string(kNetDev) + "  cut: 12 3 4\n" + "nocolon 1 2 3 4 5 6 7 8 9\n" +
                       "  bad: x 0 0 0 0 0 0 0 9\n" + " two words: 1 0 0 0 0 0 0 0 2\n" +
                       "  last: 5 0 0 0 0 0 0 0 6";
    std::vector<InterfaceBytes> ifs = {{"stale", 1, 2}};
    ParseNetDev(text, ifs);
    ASSERT_EQ(ifs.size(), 3u);
    EXPECT_EQ(ifs[0].name, "lo");
    EXPECT_EQ(ifs[0].received, 3267u);
    EXPECT_EQ(ifs[0].sent, 3268u);
    EXPECT_EQ(ifs[1].name, "eth0");
    EXPECT_EQ(ifs[1].received, 57773882u);
    EXPECT_EQ(ifs[2].name, "last");
    EXPECT_EQ(ifs[2].sent, 6u);
}

TEST(StatRecords, IpRecordCarriesLow32BitsAtItsOffsets) {
    KeyedTable snmp{kIpStatFields};
    snmp.Read(kSnmp);
    char ip[IPSTAT_SIZE];
    FillIpStat(snmp, ip);
    EXPECT_EQ(SockStatGet32(ip, IPSTAT_PKTS_RECEIVED), 5u); // 2^32 + 5 wrapped
    EXPECT_EQ(SockStatGet32(ip, IPSTAT_PKTS_SENT), 704u);
}

TEST(StatRecords, InterfaceTableFillsEntriesInUseAndKeepsTheRestZero) {
    std::vector<InterfaceBytes> ifs = {{"lo", 0xFFFFFFF0ull + 0x100000000ull, 1}, {"eth0", 5, 6}};
    char table[IFSTAT_SIZE];
    std::memset(table, 0x55, sizeof table);
    FillIfStat(ifs, table);
    EXPECT_EQ(SockStatGet16(table, IFSTAT_ENTRY(0) + IFSTAT_IN_USE), 1u);
    EXPECT_EQ(SockStatGet32(table, IFSTAT_ENTRY(0) + IFSTAT_BYTES_RECEIVED), 0xFFFFFFF0u);
    EXPECT_EQ(SockStatGet32(table, IFSTAT_ENTRY(1) + IFSTAT_BYTES_SENT), 6u);
    // The high halves beside them, for links that pass 2^32 bytes within a period.
    EXPECT_EQ(SockStatGet16(table, 0), IFSTAT_WIDE);
    EXPECT_EQ(SockStatGet32(table, IFSTAT_ENTRY(0) + IFSTAT_BYTES_RECEIVED_HIGH), 1u);
    EXPECT_EQ(SockStatGet32(table, IFSTAT_ENTRY(1) + IFSTAT_BYTES_SENT_HIGH), 0u);
    for (int i = 2; i < IFSTAT_ENTRIES; ++i)
        EXPECT_EQ(SockStatGet16(table, IFSTAT_ENTRY(i) + IFSTAT_IN_USE), 0u) << i;
}

TEST(StatRecords, InterfacesBeyondTheTableAddIntoItsLastEntry) {
    std::vector<InterfaceBytes> ifs;
    for (int i = 0; i < IFSTAT_ENTRIES + 5; ++i)
        ifs.push_back({"if" + std::to_string(i), 10, 0x80000000u});
    char table[IFSTAT_SIZE];
    FillIfStat(ifs, table);
    ULONG received = 0, sent = 0;
    for (int i = 0; i < IFSTAT_ENTRIES; ++i) {
        received += SockStatGet32(table, IFSTAT_ENTRY(i) + IFSTAT_BYTES_RECEIVED);
        sent += SockStatGet32(table, IFSTAT_ENTRY(i) + IFSTAT_BYTES_SENT);
    }
    EXPECT_EQ(received, 250u);
    EXPECT_EQ(sent, static_cast<ULONG>(25ull * 0x80000000u)); // wraps as the stack's sums did
    int last = IFSTAT_ENTRY(IFSTAT_ENTRIES - 1);
    EXPECT_EQ(SockStatGet32(table, last + IFSTAT_BYTES_SENT_HIGH), 3u); // 6 * 2^31, whole
}

class InterfaceClasses : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each test runs in a process of its own, side by side with the others.
        root = fs::temp_directory_path() / ("so32-net-" + std::to_string(::getpid()));
        fs::remove_all(root);
        Make("lo", "772", {});
        Make("eth0", "1", {"device"});
        Make("wlan0", "1", {"device"});
        Make("br0", "1", {"bridge/"});
        Make("veth1a2b", "1", {});
        Make("tun0", "65534", {"tun_flags"});
        Make("usbtun", "65534", {"device", "tun_flags"});
        Make("docker0", "1", {"bridge/"});
    }
    void TearDown() override { fs::remove_all(root); }
    void Make(const std::string& name, const char* type, std::vector<std::string> entries) {
        fs::path dir = root / name;
        fs::create_directories(dir);
        std::ofstream(dir / "type") << type << "\n";
        for (const std::string& e : entries) {
            if (e.back() == '/')
                fs::create_directories(dir / e);
            else
                std::ofstream(dir / e) << "";
        }
    }
    fs::path root;
};

TEST_F(InterfaceClasses, LoopbackAndPhysicalCountOnceVirtualOnesNot) {
    std::string dev;
    for (const char* name : {"lo", "eth0", "br0", "veth1a2b", "tun0", "usbtun", "docker0", "wlan0",
                             "eth0", "..", "gone"})
        dev += std::string("  ") + name + ": 1 0 0 0 0 0 0 0 1\n";
    InterfaceClassifier classes(root.string());
    std::vector<std::string> names;
    for (const InterfaceBytes& i : classes.Counted(dev))
        names.push_back(i.name);
    EXPECT_EQ(names, (std::vector<std::string>{"lo", "eth0", "wlan0"}));
}

TEST_F(InterfaceClasses, NamesThatLeaveTheFolderAreNotLookedUp) {
    // A "device" entry one level up must not make "../x" look physical.
    std::ofstream(root / "device") << "";
    for (const char* name : {"..", ".", "a/../..", ""})
        EXPECT_FALSE(IsCountedInterface(ReadInterfaceFacts((root / "lo").string(), name))) << name;
}

TEST_F(InterfaceClasses, AClassIsKeptUntilTheListOfInterfacesChanges) {
    InterfaceClassifier classes(root.string());
    auto names = [&](const std::string& dev) {
        std::vector<std::string> counted;
        for (const InterfaceBytes& i : classes.Counted(dev))
            counted.push_back(i.name);
        return counted;
    };
    std::string two = "  lo: 1 0 0 0 0 0 0 0 1\n  eth0: 5 0 0 0 0 0 0 0 6\n";
    EXPECT_EQ(names(two), (std::vector<std::string>{"lo", "eth0"}));
    // eth0 loses its device; while the same interfaces exist it keeps its class, and the bytes
    // of each reading are still the reading's own.
    fs::remove(root / "eth0" / "device");
    std::vector<InterfaceBytes> again =
        classes.Counted("  lo: 1 0 0 0 0 0 0 0 1\n  eth0: 7 0 0 0 0 0 0 0 8\n");
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1].received, 7u);
    EXPECT_EQ(again[1].sent, 8u);
    // Another interface comes: every interface is looked at again.
    EXPECT_EQ(names(two + "  wlan0: 1 0 0 0 0 0 0 0 1\n"),
              (std::vector<std::string>{"lo", "wlan0"}));
}

TEST(ProcTables, AReadingIsSharedForItsTimeAndReadAgainAfter) {
    fs::path file = fs::temp_directory_path() /
                    ("so32-table-" + std::to_string(reinterpret_cast<uintptr_t>(&file)));
    std::string big(40000, 'x'); // more than one read's first room
    for (bool wholeInOneRead : {false, true}) {
        std::ofstream(file) << "one " << big;
        ProcTable table(file.c_str(), wholeInOneRead);
        auto text = [&](std::chrono::milliseconds shareFor) {
            return table.With(shareFor, [](std::string_view t, bool fresh) {
                return std::make_pair(std::string(t.substr(0, 4)) + std::to_string(t.size()) +
                                          (t.ends_with("xx") ? "x" : ""),
                                      fresh);
            });
        };
        EXPECT_EQ(text(std::chrono::hours(1)), std::make_pair("one 40004x"s, true));
        std::ofstream(file) << "two";
        EXPECT_EQ(text(std::chrono::hours(1)), std::make_pair("one 40004x"s, false));
        EXPECT_EQ(text(std::chrono::milliseconds(0)), std::make_pair("two3"s, true));
        fs::remove(file);
    }
}
