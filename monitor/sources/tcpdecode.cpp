// Reading the statistics records at the positions the stack fills.
#include "tcpip.h"

void DecodeIpStat(const char* record, LONG* pktsA, LONG* pktsB) {
    *pktsA = (LONG)SockStatGet32(record, IPSTAT_PKTS_RECEIVED);
    *pktsB = (LONG)SockStatGet32(record, IPSTAT_PKTS_SENT);
}

void DecodeIfStat(const char* table, LONGLONG* thruA, LONGLONG* thruB, BOOL* wide) {
    *wide = SockStatGet16(table, 0) == IFSTAT_WIDE;
    ULONGLONG a = 0, b = 0;
    for (int i = 0; i < IFSTAT_ENTRIES; ++i) {
        int entry = IFSTAT_ENTRY(i);
        if (SockStatGet16(table, entry + IFSTAT_IN_USE) == 0)
            continue;
        a += SockStatGet32(table, entry + IFSTAT_BYTES_RECEIVED);
        b += SockStatGet32(table, entry + IFSTAT_BYTES_SENT);
        if (*wide) {
            a += (ULONGLONG)SockStatGet32(table, entry + IFSTAT_BYTES_RECEIVED_HIGH) << 32;
            b += (ULONGLONG)SockStatGet32(table, entry + IFSTAT_BYTES_SENT_HIGH) << 32;
        }
    }
    *thruA = *wide ? (LONGLONG)a : (LONG)(ULONG)a;
    *thruB = *wide ? (LONGLONG)b : (LONG)(ULONG)b;
}

void DecodeTcpStat(const char* record, LONG* bytesGood, LONG* bytesBad) {
    ULONG good =
        SockStatGet32(record, TCPSTAT_GOOD_SENT) + SockStatGet32(record, TCPSTAT_GOOD_RECEIVED);
    ULONG bad = SockStatGet32(record, TCPSTAT_BAD_RETRANSMITTED) +
                SockStatGet32(record, TCPSTAT_BAD_RECEIVED) +
                SockStatGet32(record, TCPSTAT_BAD_LOST_RETRANSMIT) +
                SockStatGet32(record, TCPSTAT_BAD_BACKLOG_DROP) +
                SockStatGet32(record, TCPSTAT_BAD_QUEUE_DROP);
    *bytesGood = (LONG)good;
    *bytesBad = (LONG)bad;
}
