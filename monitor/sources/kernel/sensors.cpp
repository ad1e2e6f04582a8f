// Hardware monitor and thermal zone temperatures of sysfs.
#include "sensors.h"

#include "textfile.h"

#include <charconv>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

BOOL ReadNumber(const fs::path& file, LONG* value) {
    std::string text;
    if (!ReadTextFile(file.string(), &text))
        return FALSE; // a sensor that cannot be read now (EAGAIN, ENODATA) is left out
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return ec == std::errc();
}

std::string ReadName(const fs::path& file) {
    std::string text;
    if (!ReadTextFile(file.string(), &text))
        return "";
    return text.substr(0, text.find('\n'));
}

void Consider(const fs::path& input, const fs::path& nameFile, HottestSensor* hottest,
              BOOL* found) {
    LONG value = 0;
    if (!ReadNumber(input, &value) || (*found && value <= hottest->millidegrees))
        return;
    hottest->millidegrees = value;
    hottest->name = ReadName(nameFile);
    *found = TRUE;
}

// Entries of a sysfs folder; a folder that is missing or goes away while it is read ends the walk
// quietly, as devices come and go.
template <typename Visit> void ForEachEntry(const fs::path& folder, Visit visit) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        visit(it->path());
}

bool IsTempInput(const std::string& file) {
    return file.starts_with("temp") && file.ends_with("_input");
}

} // namespace

BOOL FindHottest(const std::string& root, HottestSensor* hottest) {
    BOOL found = FALSE;
    ForEachEntry(root + "/sys/class/hwmon", [&](const fs::path& chip) {
        ForEachEntry(chip, [&](const fs::path& file) {
            if (IsTempInput(file.filename().string()))
                Consider(file, chip / "name", hottest, &found);
        });
    });
    ForEachEntry(root + "/sys/class/thermal", [&](const fs::path& zone) {
        if (zone.filename().string().starts_with("thermal_zone"))
            Consider(zone / "temp", zone / "type", hottest, &found);
    });
    return found;
}

LONG Degrees(LONG millidegrees) {
    return millidegrees >= 0 ? (millidegrees + 500) / 1000 : -((500 - millidegrees) / 1000);
}

std::string ShortSensorName(const std::string& name) {
    std::string base = name.substr(0, name.find_first_of("_- "));
    if (base.size() > 4 && base.ends_with("temp"))
        base.resize(base.size() - 4);
    return base.substr(0, 5);
}
