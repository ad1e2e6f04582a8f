// Bytes read and written on the machine's whole disks, from the kernel's disk statistics
// (/proc/diskstats). Each byte is counted once, on the disk that carries it: partitions are
// inside their disk, and loop, ram and device-mapper devices (virtual block devices in sysfs)
// either carry no disk's bytes or carry bytes their disks count again.
#pragma once

#include <os2.h>

#include <cstdint>
#include <string>
#include <string_view>

typedef struct _DiskBytes {
    uint64_t read;
    uint64_t written;
} DiskBytes;

// A block device name of /proc/diskstats that is a whole disk of the machine: it has an entry
// in sys/block whose device is not virtual. root is the folder that holds sys ("" for this
// machine).
BOOL IsWholeDisk(const std::string& root, std::string_view name);

// Sums over the whole disks of root/proc/diskstats; FALSE when it cannot be read.
BOOL ReadDiskBytes(const std::string& root, DiskBytes* bytes);

typedef struct _DiskRates {
    LONGLONG total; // bytes per second, read and written: the plotted value
    ULONGLONG read; // bytes per second
    ULONGLONG written;
} DiskRates;

// The rates between two readings msecs apart; FALSE when no time passed. A counter that went
// backwards (a disk removed) counts nothing for the period.
BOOL DiskRatesStep(const DiskBytes& last, const DiskBytes& now, LONGLONG msecs, DiskRates* rates);

// A feeder's last reading: the first one only becomes the baseline (FALSE: nothing to post);
// every later one fills *rates and becomes the new baseline.
typedef struct _DiskBaseline {
    BOOL have;
    DiskBytes bytes;
    LONGLONG msecs; // when it was read
} DiskBaseline;
BOOL DiskRatesStep(DiskBaseline* baseline, const DiskBytes& now, LONGLONG msecs, DiskRates* rates);
