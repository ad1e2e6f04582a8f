// The boot step: what the system does early in a boot that matters to the programs here,
// which is running the CALL= statements of the boot drive's CONFIG.SYS, in order, through the
// command processor. CONFIG.SYS is read whole first, since a statement may replace it.
#pragma once

#include <string>
#include <vector>

namespace os2::boot {

// The update that the installer leaves for the boot: its command file in the root of the boot
// drive, which a CALL= statement runs. Other statements belong to the system and its programs.
inline constexpr const char UpdateCommandFile[] = "\\tavinst.cmd";

struct BootReport {
    bool configRead = false;                // false: CONFIG.SYS could not be read, nothing ran
    int statements = 0;                     // CALL= statements run
    int failures = 0;                       // of those, the ones of which any command failed
    int updateFailures = 0;                 // of those, the ones that run the update
    std::vector<std::string> otherFailures; // the others that failed, as CONFIG.SYS has them
    std::vector<std::string> messages;
};

BootReport RunBootStep();

} // namespace os2::boot
