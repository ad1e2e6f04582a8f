// Processor times of /proc/stat and the loads between two readings.
#include "cpuload.h"

#include "textfile.h"

#include <charconv>

namespace {

// The numbers after a "cpu" or "cpuN" name: user nice system idle iowait irq softirq steal ...
CpuTimes ParseTimes(std::string_view fields) {
    // Starting from zeros lets a line with fewer than eight numbers still parse: the fields it
    // lacks add nothing to either sum.
    uint64_t v[8] = {};
    const char* p = fields.data();
    const char* end = p + fields.size();
    for (uint64_t& value : v) {
        while (p < end && *p == ' ')
            ++p;
        auto [next, ec] = std::from_chars(p, end, value);
        if (ec != std::errc())
            break;
        p = next;
    }
    // Idle and iowait, v[3] and v[4], enter only the total. The fields 100 0 50 800 50 0 0 0 give
    // busy 150 and total 1000.
    uint64_t busy = v[0] + v[1] + v[2] + v[5] + v[6] + v[7];
    return {busy, busy + v[3] + v[4]};
}

LONG Percent(uint64_t busy, uint64_t total) {
    // Adding half the divisor before dividing rounds to the nearest: busy 1 of total 8 is (200 +
    // 8) / 16 = 13, where 12.5 would truncate to 12.
    return total == 0 ? 0 : LONG((busy * 200 + total) / (total * 2)); // rounded
}

// Counters that went backwards (a processor brought back online) give an empty period.
uint64_t Delta(uint64_t last, uint64_t now) {
    return now > last ? now - last : 0;
}

LONG PeriodLoad(const CpuTimes& last, const CpuTimes& now) {
    uint64_t total = Delta(last.total, now.total);
    uint64_t busy = Delta(last.busy, now.busy);
    // The two differences are taken separately, so busy can exceed total when iowait drops: busy
    // up 10 and iowait down 4 make a total of 6. The cap then gives 100 per cent instead of 167.
    return Percent(busy < total ? busy : total, total);
}

} // namespace

BOOL ParseCpuStat(std::string_view text, CpuStat* stat) {
    // Callers reuse one CpuStat for reading after reading, so the processors of the previous text
    // must go first.
    stat->processors.clear();
    BOOL haveAll = FALSE;
    while (!text.empty()) {
        size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        if (line.substr(0, 3) != "cpu")
            continue;
        size_t space = line.find(' ');
        if (space == std::string_view::npos)
            continue;
        std::string_view name = line.substr(3, space - 3);
        CpuTimes times = ParseTimes(line.substr(space));
        if (name.empty()) {
            stat->all = times;
            haveAll = TRUE;
            continue;
        }
        int number = 0;
        auto [next, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
        // The number must fill the whole rest of the name, so a name such as "cpu1x" is dropped
        // instead of being taken for processor 1.
        if (ec != std::errc() || next != name.data() + name.size())
            continue;
        stat->processors.push_back({number, times});
    }
    return haveAll;
}

BOOL ReadCpuStat(const std::string& root, CpuStat* stat) {
    std::string text;
    return ReadTextFile(root + "/proc/stat", &text) && ParseCpuStat(text, stat);
}

BOOL CpuAllStep(const CpuStat& last, const CpuStat& now, CpuAllSample* sample) {
    if (Delta(last.all.total, now.all.total) == 0)
        return FALSE;
    sample->load = PeriodLoad(last.all, now.all);
    sample->busiest = 0;
    sample->processors = ULONG(now.processors.size());
    auto before = last.processors.begin();
    for (const ProcessorTimes& processor : now.processors) {
        // Both lists are in number order, so one forward walk pairs them. With 0, 1, 3 before and
        // 0, 2, 3 now, processor 2 stops at 3 and is skipped, then 3 finds its match.
        while (before != last.processors.end() && before->number < processor.number)
            ++before;
        if (before == last.processors.end() || before->number != processor.number)
            continue;
        LONG load = PeriodLoad(before->times, processor.times);
        if (load > sample->busiest)
            sample->busiest = load;
    }
    return TRUE;
}
