// Whole disks of /proc/diskstats and their byte rates.
#include "diskio.h"

#include "textfile.h"

#include <unistd.h>

#include <charconv>
#include <climits>

namespace {

// The kernel's statistics count 512-byte sectors whatever the device's own sector size.
constexpr uint64_t kSectorBytes = 512;

// Cuts the field off the front of *line, so repeated calls walk along it. Past the last field it
// returns an empty view and leaves *line empty, which lets the caller ask for more fields than
// there are.
std::string_view NextField(std::string_view* line) {
    size_t start = line->find_first_not_of(' ');
    if (start == std::string_view::npos)
        return *line = {}, std::string_view();
    size_t end = line->find(' ', start);
    std::string_view field = line->substr(start, end - start);
    *line = end == std::string_view::npos ? std::string_view() : line->substr(end);
    return field;
}

uint64_t Number(std::string_view field) {
    uint64_t value = 0;
    std::from_chars(field.data(), field.data() + field.size(), value);
    return value;
}

// Whole and remaining parts are scaled apart so that a large delta is not multiplied by 1000
// before the division. For 5000 bytes in 2000 ms this is 2 * 1000 + 1000 * 1000 / 2000 = 2500.
// msecs must be above zero, which DiskRatesStep checks first.
uint64_t PerSecond(uint64_t last, uint64_t now, LONGLONG msecs) {
    uint64_t delta = now > last ? now - last : 0;
    return delta / uint64_t(msecs) * 1000 + delta % uint64_t(msecs) * 1000 / uint64_t(msecs);
}

} // namespace

BOOL IsWholeDisk(const std::string& root, std::string_view name) {
    // sysfs writes a '/' of a device name (cciss/c0d0) as '!'.
    std::string entry = root + "/sys/block/" + std::string(name);
    // Starts at the name, so the separators of the folder path before it are kept.
    for (size_t i = entry.size() - name.size(); i < entry.size(); ++i)
        if (entry[i] == '/')
            entry[i] = '!';
    char target[PATH_MAX];
    // readlink writes no terminating zero; the returned length bounds the view searched below.
    ssize_t length = readlink(entry.c_str(), target, sizeof target - 1);
    if (length < 0)
        return FALSE; // a partition, or no device of this name
    return std::string_view(target, size_t(length)).find("/devices/virtual/") ==
           std::string_view::npos;
}

BOOL ReadDiskBytes(const std::string& root, DiskBytes* bytes) {
    std::string text;
    if (!ReadTextFile(root + "/proc/diskstats", &text))
        return FALSE;
    *bytes = {};
    std::string_view rest = text;
    while (!rest.empty()) {
        size_t eol = rest.find('\n');
        std::string_view line = rest.substr(0, eol);
        rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
        // major minor name reads merged sectors-read ms writes merged sectors-written ...
        std::string_view field[10];
        for (std::string_view& f : field)
            f = NextField(&line);
        // An empty tenth field marks a line too short to use. Testing it first spares such a line
        // the sysfs lookup.
        if (field[9].empty() || !IsWholeDisk(root, field[2]))
            continue;
        bytes->read += Number(field[5]) * kSectorBytes;
        bytes->written += Number(field[9]) * kSectorBytes;
    }
    return TRUE;
}

BOOL DiskRatesStep(const DiskBytes& last, const DiskBytes& now, LONGLONG msecs, DiskRates* rates) {
    if (msecs <= 0)
        return FALSE;
    rates->read = PerSecond(last.read, now.read, msecs);
    rates->written = PerSecond(last.written, now.written, msecs);
    uint64_t total = rates->read + rates->written;
    // The sum is unsigned but the plotted value is signed, so it is held at LLONG_MAX instead of
    // turning negative.
    rates->total = total > uint64_t(LLONG_MAX) ? LLONG_MAX : LONGLONG(total);
    return TRUE;
}

BOOL DiskRatesStep(DiskBaseline* baseline, const DiskBytes& now, LONGLONG msecs, DiskRates* rates) {
    // The rates must be taken before the baseline is replaced below. On the first call the &&
    // skips the calculation and *rates is left unfilled.
    BOOL have =
        baseline->have && DiskRatesStep(baseline->bytes, now, msecs - baseline->msecs, rates);
    *baseline = {TRUE, now, msecs};
    return have;
}
