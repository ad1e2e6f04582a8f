// The TCP record over recorded /proc tables: each segment sent or received lands in exactly one
// of the seven roles.
#include <gtest/gtest.h>

#include <os2sock.h>
#include <string>

#include "tcproles.h"

using namespace so32;

namespace {

const char* const kSnmpHeader = "Tcp: RtoAlgorithm RtoMin RtoMax MaxConn ActiveOpens PassiveOpens "
                                "AttemptFails EstabResets CurrEstab InSegs OutSegs RetransSegs "
                                "InErrs OutRsts InCsumErrors\n";
const char* const kNetstatHeader =
    "TcpExt: SyncookiesSent DelayedACKs TCPPureAcks TCPLostRetransmit TCPTimeouts "
    "TCPBacklogDrop TCPOFOQueue TCPOFODrop TCPRcvQDrop TCPZeroWindowDrop TCPSpuriousRTOs\n";

struct Roles {
    ULONG goodSent, goodReceived, retransmitted, received, lostRetransmit, backlog, queue;
    ULONG Good() const { return goodSent + goodReceived; }
    ULONG Bad() const { return retransmitted + received + lostRetransmit + backlog + queue; }
};

Roles RolesOf(const std::string& snmpValues, const std::string& netstatValues) {
    KeyedTable snmp{kTcpSnmpFields}, netstat{kTcpNetstatFields};
    snmp.Read(kSnmpHeader + ("Tcp: " + snmpValues + "\n"));
    netstat.Read(kNetstatHeader + ("TcpExt: " + netstatValues + "\n"));
    char record[TCPSTAT_SIZE];
    FillTcpStat(snmp, netstat, record);
    return {SockStatGet32(record, TCPSTAT_GOOD_SENT),
            SockStatGet32(record, TCPSTAT_GOOD_RECEIVED),
            SockStatGet32(record, TCPSTAT_BAD_RETRANSMITTED),
            SockStatGet32(record, TCPSTAT_BAD_RECEIVED),
            SockStatGet32(record, TCPSTAT_BAD_LOST_RETRANSMIT),
            SockStatGet32(record, TCPSTAT_BAD_BACKLOG_DROP),
            SockStatGet32(record, TCPSTAT_BAD_QUEUE_DROP)};
}

} // namespace

TEST(TcpRoles, EverySegmentSentOrReceivedIsCountedOnce) {
    struct Case {
        const char* name;
        // Tcp: values of the header above; TcpExt: values of its header.
        const char* snmp;
        const char* netstat;
        ULONG allSegments; // InSegs + OutSegs + RetransSegs, cut to 32 bits
        ULONG bad;
    } cases[] = {
        // Connections refused by silence: the SYNs go out again and again, and the stack
        // counts most of those retransmissions as lost again as well.
        {"refused connections", "1 200 120000 -1 2410 0 2400 0 0 2400 2410 2392 0 0 0",
         "0 0 0 2093 2392 0 0 0 0 0 0", 2400 + 2410 + 2392, 2392},
        {"segments in error", "1 200 120000 -1 3 3 0 0 2 1000 900 0 40 0 12",
         "0 0 0 0 0 0 0 0 0 0 0", 1000 + 900, 40},
        {"drops on arrival", "1 200 120000 -1 3 3 0 0 2 5000 2600 10 2 0 0",
         "0 0 0 4 4 30 90 11 7 5 0", 5000 + 2600 + 10, 10 + 2 + 30 + 11 + 7},
        {"counters past 2^32", "1 200 120000 -1 3 3 0 0 2 4294967306 4294967396 5 20 0 0",
         "0 0 0 3 0 0 0 0 0 0 0", 10 + 100 + 5, 5 + 20},
    };
    for (const Case& c : cases) {
        Roles r = RolesOf(c.snmp, c.netstat);
        EXPECT_EQ(r.Bad(), c.bad) << c.name;
        EXPECT_EQ(static_cast<ULONG>(r.Good() + r.Bad()), c.allSegments) << c.name;
    }
}

TEST(TcpRoles, EachRoleHoldsItsOwnCounter) {
    Roles r = RolesOf("1 200 120000 -1 3 3 0 0 2 5000 2600 10 2 0 0", "0 0 0 4 4 30 90 11 7 5 0");
    EXPECT_EQ(r.goodSent, 2600u);
    EXPECT_EQ(r.goodReceived, 5000u - 2 - 30 - 11 - 7);
    EXPECT_EQ(r.retransmitted, 10u);
    EXPECT_EQ(r.received, 2u);
    EXPECT_EQ(r.lostRetransmit, 0u); // each is in RetransSegs already
    EXPECT_EQ(r.backlog, 30u);
    EXPECT_EQ(r.queue, 18u);
}

TEST(TcpRoles, AStackWithoutTheLinuxCountersCountsTheStandardOnes) {
    TcpCounters mib;
    mib.inSegs = 700;
    mib.outSegs = 650;
    mib.retransSegs = 13;
    mib.inErrs = 1;
    char record[TCPSTAT_SIZE];
    FillTcpRoles(mib, record);
    EXPECT_EQ(SockStatGet32(record, TCPSTAT_GOOD_RECEIVED), 699u);
    EXPECT_EQ(SockStatGet32(record, TCPSTAT_BAD_RETRANSMITTED), 13u);
    EXPECT_EQ(SockStatGet32(record, TCPSTAT_BAD_QUEUE_DROP), 0u);
}
