// System values, the date and time, and the host's memory and swap figures.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <map>
#include <mutex>
#include <string_view>

#include "clock.h"
#include "hooks.h"
#include "internal.h"
#include "system.h"

namespace os2::dos {
namespace {

struct SysInfoFaults {
    std::mutex lock;
    std::map<ULONG, APIRET> codes;
};

SysInfoFaults& Faults() {
    static Immortal<SysInfoFaults> faults;
    return *faults;
}

std::atomic<bool> profileWritesFail{false};

// /proc/meminfo, kept open: a reading is one pread into a buffer of its own. The memory and
// swap figures asked for within a short time of a reading share it: the charts that sample in
// one period ask for both within a few milliseconds of each other, and the kernel makes the
// whole text for each reading.
struct MemInfoFile {
    std::mutex lock;
    int fd = -1;
    char text[8192];
    size_t size = 0;
    bool have = false;
    std::chrono::steady_clock::time_point readAt{};
};

constexpr std::chrono::milliseconds kMemInfoShareFor{500};

MemInfoFile& MemInfo() {
    static Immortal<MemInfoFile> file;
    return *file;
}

// A figure of the text in bytes; 0 when it is missing.
ULONGLONG Field(std::string_view text, std::string_view field) {
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        std::string_view line = text.substr(at, end == std::string_view::npos ? end : end - at);
        at = end == std::string_view::npos ? text.size() : end + 1;
        if (line.size() <= field.size() || !line.starts_with(field) || line[field.size()] != ':')
            continue;
        line.remove_prefix(field.size() + 1);
        while (!line.empty() && line.front() == ' ')
            line.remove_prefix(1);
        ULONGLONG kib = 0;
        std::from_chars(line.data(), line.data() + line.size(), kib);
        return kib * 1024;
    }
    return 0;
}

// Calls `use` with the current text of /proc/meminfo (empty when it cannot be read).
template <typename Use> ULONGLONG WithMemInfo(Use&& use) {
    auto& file = MemInfo();
    std::lock_guard guard(file.lock);
    auto now = std::chrono::steady_clock::now();
    if (!file.have || now - file.readAt >= kMemInfoShareFor) {
        if (file.fd < 0)
            file.fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
        ssize_t got = file.fd < 0 ? -1 : ::pread(file.fd, file.text, sizeof file.text, 0);
        file.size = got > 0 ? static_cast<size_t>(got) : 0;
        file.have = file.size > 0; // a failed reading is tried again at the next request
        file.readAt = now;
    }
    return use(std::string_view(file.text, file.size));
}

ULONG Value(ULONG index) {
    switch (index) {
    case QSV_BOOT_DRIVE:
        return static_cast<ULONG>(BootDrive() - 'A' + 1);
    case QSV_TIMER_INTERVAL:
        return 100;
    case QSV_VERSION_MAJOR:
        return Version().major;
    case QSV_VERSION_MINOR:
        return Version().minor;
    case QSV_VERSION_REVISION:
        return 0;
    case QSV_MAX_PATH_LENGTH:
        return CCHMAXPATH;
    case QSV_MS_COUNT:
        return static_cast<ULONG>(
            std::chrono::duration_cast<std::chrono::milliseconds>(ClockNow().time_since_epoch())
                .count());
    }
    return 0;
}

} // namespace

ULONGLONG HostMemAvailable() {
    return WithMemInfo([](std::string_view text) { return Field(text, "MemAvailable"); });
}

ULONGLONG HostSwapInUse() {
    return WithMemInfo([](std::string_view text) {
        ULONGLONG total = Field(text, "SwapTotal");
        ULONGLONG free = Field(text, "SwapFree");
        return total > free ? total - free : 0;
    });
}

void FailSysInfo(ULONG index, APIRET code) {
    auto& faults = Faults();
    std::lock_guard guard(faults.lock);
    if (code == NO_ERROR)
        faults.codes.erase(index);
    else
        faults.codes[index] = code;
}

void SetProfileWritesFail(bool fail) {
    profileWritesFail = fail;
}

bool ProfileWritesFail() {
    return profileWritesFail || EqualNoCase(LayerSetting("ProfileWrites"), "fail");
}

} // namespace os2::dos

APIRET APIENTRY DosQuerySysInfo(ULONG first, ULONG last, PVOID pBuf, ULONG cbBuf) {
    if (first < 1 || last > QSV_MAX || first > last || !pBuf)
        return ERROR_INVALID_PARAMETER;
    {
        auto& faults = os2::dos::Faults();
        std::lock_guard guard(faults.lock);
        for (auto& [index, code] : faults.codes)
            if (index >= first && index <= last)
                return code;
    }
    if (cbBuf < (last - first + 1) * sizeof(ULONG))
        return ERROR_BUFFER_OVERFLOW;
    auto* out = static_cast<ULONG*>(pBuf);
    for (ULONG index = first; index <= last; ++index)
        *out++ = os2::dos::Value(index);
    return NO_ERROR;
}

APIRET APIENTRY DosGetDateTime(PDATETIME pdt) {
    if (!pdt)
        return ERROR_INVALID_PARAMETER;
    auto since = os2::dos::DateTimeNow().time_since_epoch();
    time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count() % 1000;
    if (ms < 0)
        ms += 1000;
    struct tm local {};
    localtime_r(&seconds, &local);
    pdt->hours = static_cast<UCHAR>(local.tm_hour);
    pdt->minutes = static_cast<UCHAR>(local.tm_min);
    pdt->seconds = static_cast<UCHAR>(local.tm_sec);
    pdt->hundredths = static_cast<UCHAR>(ms / 10);
    pdt->day = static_cast<UCHAR>(local.tm_mday);
    pdt->month = static_cast<UCHAR>(local.tm_mon + 1);
    pdt->year = static_cast<USHORT>(local.tm_year + 1900);
    pdt->timezone = static_cast<SHORT>(-local.tm_gmtoff / 60);
    pdt->weekday = static_cast<UCHAR>(local.tm_wday);
    return NO_ERROR;
}

// Stands for the 16-bit service: the host's available memory, which passes 4 GiB, so 64-bit.
APIRET APIENTRY DosMemAvail(PULONGLONG pcbFree) {
    if (!pcbFree)
        return ERROR_INVALID_PARAMETER;
    *pcbFree = os2::dos::HostMemAvailable();
    return NO_ERROR;
}
