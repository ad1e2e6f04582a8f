// File access of the command processor (see files.h).
#include "files.h"

#include <memory>

namespace os2::cmd {
namespace {

struct StreamCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using Stream = std::unique_ptr<FILE, StreamCloser>;

} // namespace

bool FileExists(const std::string& name) {
    FILESTATUS3 status{};
    return DosQueryPathInfo(name.c_str(), FIL_STANDARD, &status, sizeof(status)) == NO_ERROR;
}

bool ReadTextLines(const std::string& name, std::vector<std::string>& lines) {
    Stream in(DosOpenStream(name.c_str(), "r"));
    if (!in)
        return false;
    std::string line;
    int c;
    while ((c = std::fgetc(in.get())) != EOF) {
        if (c == '\n') {
            lines.push_back(std::move(line));
            line.clear();
        } else if (c == 0x1A) {
            break; // end-of-file mark of old editors
        } else {
            line += static_cast<char>(c);
        }
    }
    if (!line.empty())
        lines.push_back(std::move(line));
    return !std::ferror(in.get());
}

bool WriteTextFile(const std::string& name, const std::string& text, bool append) {
    Stream out(DosOpenStream(name.c_str(), append ? "a" : "w"));
    if (!out)
        return false;
    if (!text.empty() && std::fputs(text.c_str(), out.get()) == EOF)
        return false;
    return std::fclose(out.release()) == 0;
}

APIRET SetReadOnly(const std::string& name, bool readOnly) {
    FILESTATUS3 status{};
    APIRET rc = DosQueryPathInfo(name.c_str(), FIL_STANDARD, &status, sizeof(status));
    if (rc != NO_ERROR)
        return rc;
    status.attrFile =
        readOnly ? (status.attrFile | FILE_READONLY) : (status.attrFile & ~FILE_READONLY);
    // A zero stamp leaves the last-write time as it is.
    status.fdateLastWrite = FDATE{};
    status.ftimeLastWrite = FTIME{};
    return DosSetPathInfo(name.c_str(), FIL_STANDARD, &status, sizeof(status), 0);
}

} // namespace os2::cmd
