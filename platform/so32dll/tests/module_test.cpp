// The loadable modules as the monitor sees them: exports resolved by name, requests answered
// from the host (so32dll.dll) or from a script (so32test.dll, so32noioctl.dll).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <netinet/in.h>
#include <os2sock.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::string ModulePath(const char* name) {
    const char* build = std::getenv("TAV_BUILD_DIR");
    return std::string(build ? build : ".") + "/lib/" + name;
}

struct Module {
    explicit Module(const char* name) : handle(dlopen(ModulePath(name).c_str(), RTLD_NOW)) {}
    ~Module() {
        if (handle)
            dlclose(handle);
    }
    template <typename T> T Entry(const char* n) { return reinterpret_cast<T>(dlsym(handle, n)); }
    void* handle;
};

ULONG ThruSum(const char* table, int field) {
    ULONG sum = 0;
    for (int i = 0; i < IFSTAT_ENTRIES; ++i)
        if (SockStatGet16(table, IFSTAT_ENTRY(i) + IFSTAT_IN_USE) != 0)
            sum += SockStatGet32(table, IFSTAT_ENTRY(i) + field);
    return sum;
}

void SendLoopbackDatagrams(int count, size_t bytes) {
    int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(9); // discard; nobody needs to listen
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string payload(bytes, 'x');
    for (int i = 0; i < count; ++i)
        ::sendto(s, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    ::close(s);
}

// The host module loaded, its two request entries resolved and a socket for the requests.
class HostModule : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(m.handle, nullptr) << dlerror();
        sock = m.Entry<PFNSOCKET>("SOCKET");
        ioctl = m.Entry<PFNIOCTL>("IOCTL");
        ASSERT_NE(sock, nullptr);
        ASSERT_NE(ioctl, nullptr);
        s = sock(AF_INET, SOCK_DGRAM, 0);
    }

    Module m{"so32dll.dll"};
    PFNSOCKET sock = nullptr;
    PFNIOCTL ioctl = nullptr;
    int s = -1;
};

} // namespace

TEST_F(HostModule, ExportsTheFourEntryPointsUnderUpperCaseNames) {
    for (const char* name : {"SOCK_INIT", "SOCKET", "SOCLOSE", "IOCTL"})
        EXPECT_NE(dlsym(m.handle, name), nullptr) << name;
    // Nothing else leaks out: the parser's own entry, by its C++ name.
    EXPECT_EQ(
        dlsym(m.handle, "_ZN4so3210KeyedTable4ReadESt17basic_string_viewIcSt11char_traitsIcEE"),
        nullptr);
}

TEST_F(HostModule, CountersRiseWithLoopbackTraffic) {
    auto sockInit = m.Entry<PFNSOCKINIT>("SOCK_INIT");
    sockInit();
    ASSERT_GE(s, 0);

    char ip0[IPSTAT_SIZE], ip1[IPSTAT_SIZE], if0[IFSTAT_SIZE] = {}, if1[IFSTAT_SIZE] = {};
    ASSERT_EQ(ioctl(s, SIOSTATIP, ip0, sizeof ip0), 0);
    ASSERT_EQ(ioctl(s, SIOSTATIF, if0, sizeof if0), 0);
    SendLoopbackDatagrams(50, 1000);
    // Requests of one period share a reading; the next period's read the counters again.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_EQ(ioctl(s, SIOSTATIP, ip1, sizeof ip1), 0);
    ASSERT_EQ(ioctl(s, SIOSTATIF, if1, sizeof if1), 0);

    // Differences in 32 bits, as the monitor takes them.
    EXPECT_GE(SockStatGet32(ip1, IPSTAT_PKTS_SENT) - SockStatGet32(ip0, IPSTAT_PKTS_SENT), 50u);
    EXPECT_GE(SockStatGet32(ip1, IPSTAT_PKTS_RECEIVED) - SockStatGet32(ip0, IPSTAT_PKTS_RECEIVED),
              50u);
    EXPECT_GE(ThruSum(if1, IFSTAT_BYTES_SENT) - ThruSum(if0, IFSTAT_BYTES_SENT), 50000u);
    EXPECT_GE(ThruSum(if1, IFSTAT_BYTES_RECEIVED) - ThruSum(if0, IFSTAT_BYTES_RECEIVED), 50000u);

    char tcp[TCPSTAT_SIZE];
    EXPECT_EQ(ioctl(s, SIOSTATTCP, tcp, sizeof tcp), 0);
}

TEST_F(HostModule, RequestsOfSeveralThreadsAtOnceAreAllAnswered) {
    // As the charts ask: two IP charts each with both of their requests, and the TCP chart.
    const std::vector<std::vector<int>> asks = {
        {SIOSTATIP, SIOSTATIF}, {SIOSTATIP, SIOSTATIF}, {SIOSTATTCP}};
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (const auto& requests : asks)
        threads.emplace_back([&, requests] {
            char buf[IFSTAT_SIZE];
            for (int round = 0; round < 300; ++round)
                for (int request : requests)
                    if (ioctl(s, request, buf, sizeof buf) != 0)
                        ++failed;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failed, 0);
}

TEST_F(HostModule, RefusesWhatItCannotAnswer) {
    char buf[IFSTAT_SIZE];
    EXPECT_LT(sock(1, SOCK_DGRAM, 0), 0);
    EXPECT_LT(ioctl(s, SIOSTATIP, buf, IPSTAT_SIZE - 1), 0);
    EXPECT_LT(ioctl(s, SIOSTATIF, buf, IFSTAT_SIZE - 1), 0);
    EXPECT_LT(ioctl(s, SIOSTATTCP, buf, TCPSTAT_SIZE - 1), 0);
    EXPECT_LT(ioctl(s, 0x1234, buf, sizeof buf), 0);
    EXPECT_LT(ioctl(-1, SIOSTATIP, buf, sizeof buf), 0);
    EXPECT_LT(ioctl(s, SIOSTATIP, nullptr, sizeof buf), 0);
}

TEST(ScriptedModule, AnswersInOrderRepeatsTheLastAndFailsOnRequest) {
    std::string script = testing::TempDir() + "so32-script.txt";
    struct Removed {
        std::string path;
        ~Removed() { std::remove(path.c_str()); }
    } removed{script};
    std::ofstream(script) << "ip 4294967295 7\nif 10 20 30 40\nip fail\nip 3 8\n"
                          << "tcp 1 2 3 4 5 6 7\nif fail\n";
    setenv("SO32TEST_SCRIPT", script.c_str(), 1);
    Module m("so32test.dll");
    ASSERT_NE(m.handle, nullptr) << dlerror();
    auto sock = m.Entry<PFNSOCKET>("SOCKET");
    auto ioctl = m.Entry<PFNIOCTL>("IOCTL");
    int s = sock(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(s, 0);

    char ip[IPSTAT_SIZE] = {}, table[IFSTAT_SIZE] = {}, tcp[TCPSTAT_SIZE] = {};
    ASSERT_EQ(ioctl(s, SIOSTATIP, ip, sizeof ip), 0);
    EXPECT_EQ(SockStatGet32(ip, IPSTAT_PKTS_RECEIVED), 0xFFFFFFFFu);
    EXPECT_LT(ioctl(s, SIOSTATIP, ip, sizeof ip), 0);
    ASSERT_EQ(ioctl(s, SIOSTATIP, ip, sizeof ip), 0);
    EXPECT_EQ(SockStatGet32(ip, IPSTAT_PKTS_SENT), 8u);
    ASSERT_EQ(ioctl(s, SIOSTATIP, ip, sizeof ip), 0); // the last line repeats
    EXPECT_EQ(SockStatGet32(ip, IPSTAT_PKTS_RECEIVED), 3u);

    ASSERT_EQ(ioctl(s, SIOSTATIF, table, sizeof table), 0);
    EXPECT_EQ(SockStatGet32(table, IFSTAT_ENTRY(1) + IFSTAT_BYTES_SENT), 40u);
    EXPECT_EQ(SockStatGet16(table, IFSTAT_ENTRY(2) + IFSTAT_IN_USE), 0u);
    EXPECT_LT(ioctl(s, SIOSTATIF, table, sizeof table), 0);

    ASSERT_EQ(ioctl(s, SIOSTATTCP, tcp, sizeof tcp), 0);
    EXPECT_EQ(SockStatGet32(tcp, TCPSTAT_GOOD_RECEIVED), 2u);
    EXPECT_EQ(SockStatGet32(tcp, TCPSTAT_BAD_QUEUE_DROP), 7u);

    std::ofstream(script, std::ios::app) << "socket fail\n";
    EXPECT_LT(sock(AF_INET, SOCK_DGRAM, 0), 0);
}

TEST(ScriptedModule, SecondBuildLacksOnlyIoctl) {
    Module m("so32noioctl.dll");
    ASSERT_NE(m.handle, nullptr) << dlerror();
    for (const char* name : {"SOCK_INIT", "SOCKET", "SOCLOSE"})
        EXPECT_NE(dlsym(m.handle, name), nullptr) << name;
    EXPECT_EQ(dlsym(m.handle, "IOCTL"), nullptr);
}
