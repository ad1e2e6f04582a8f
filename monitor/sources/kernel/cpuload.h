// The load of every processor from the kernel's processor times (/proc/stat): busy time over
// busy, idle and waiting-for-I/O time, stolen time counted busy.
#pragma once

#include <os2.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

typedef struct _CpuTimes {
    uint64_t busy;  // user, nice, system, irq, softirq, steal (guest time is inside user)
    uint64_t total; // busy, idle and iowait
} CpuTimes;

typedef struct _ProcessorTimes {
    int number; // N of its "cpuN" line
    CpuTimes times;
} ProcessorTimes;

typedef struct _CpuStat {
    CpuTimes all;                           // the "cpu" line
    std::vector<ProcessorTimes> processors; // the "cpuN" lines, in N order
} CpuStat;

typedef struct _CpuAllSample {
    LONG load;        // all processors, per cent
    LONG busiest;     // the busiest processor, per cent
    ULONG processors; // processors counted now
} CpuAllSample;

// FALSE when the text has no "cpu" line.
BOOL ParseCpuStat(std::string_view text, CpuStat* stat);
// root is the folder that holds proc ("" for this machine).
BOOL ReadCpuStat(const std::string& root, CpuStat* stat);

// The period between two readings; FALSE when no time passed. A processor that came or went in
// between takes no part in the busiest.
BOOL CpuAllStep(const CpuStat& last, const CpuStat& now, CpuAllSample* sample);
