// The hottest temperature the kernel reports: every temperature input of the hardware monitors
// (sys/class/hwmon) and every thermal zone (sys/class/thermal).
#pragma once

#include <os2.h>

#include <string>

typedef struct _HottestSensor {
    LONG millidegrees; // degrees Celsius times 1000
    std::string name;  // its chip (hwmon) or zone type (thermal), as the kernel names it
} HottestSensor;

// root is the folder that holds sys ("" for this machine). FALSE when no sensor gave a value.
BOOL FindHottest(const std::string& root, HottestSensor* hottest);

// Whole degrees, rounded to the nearest.
LONG Degrees(LONG millidegrees);

// The name in at most five characters for the read-out: up to its first '_', '-' or ' ', less
// a trailing "temp" ("coretemp" is "core", "x86_pkg_temp" "x86", "acpitz" "acpit").
std::string ShortSensorName(const std::string& name);
