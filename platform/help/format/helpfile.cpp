// Reader and writer of compiled help files. The reader never trusts a count or an offset: each
// is checked against the bytes that are really there before anything is read or allocated.
#include "format/helpfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <iterator>

namespace os2::help {

namespace {

// A list of characters rather than a string literal, which would add a NUL and make the magic five
// bytes.
constexpr char kMagic[4] = {'T', 'V', 'H', 'F'};
// Four magic bytes, two u16 and four u32 fields: 4 + 4 + 16. An index entry is four u32 fields.
constexpr size_t kHeaderSize = 24;
constexpr size_t kIndexEntrySize = 16;
// 64 MiB. LoadHelpFile applies it before allocating, and ReadHelpFile again for bytes that came
// another way.
constexpr size_t kMaxFileSize = 64u << 20;

// The size test comes first because std::equal reads as many characters from b as a has. The
// lambda takes unsigned char since tolower is undefined for negative values.
bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// Builds the file by appending to one buffer, so an offset is simply the buffer's size at that
// moment. Fields whose value is not yet known go out as 0 and are patched by PutU32.
class Writer {
  public:
    void U16(uint16_t v) {
        bytes_.push_back(static_cast<uint8_t>(v));
        bytes_.push_back(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    // Overwrites in place and does not grow the buffer, so the four bytes must have been appended
    // before.
    void PutU32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes_[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    // Returns the offset of the length field, not of the text, which is what Reader::String
    // expects to be given.
    uint32_t String(std::string_view s) {
        uint32_t at = Offset();
        U32(static_cast<uint32_t>(s.size()));
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        return at;
    }
    uint32_t Offset() const { return static_cast<uint32_t>(bytes_.size()); }
    std::vector<uint8_t>& Bytes() { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
};

class Reader {
  public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes), budget_(bytes.size()) {}

    bool U16(size_t at, uint16_t& v) const {
        // Comparing the remaining bytes avoids computing at + 2, which could wrap for a huge
        // offset; the first test keeps the subtraction from wrapping.
        if (at > bytes_.size() || bytes_.size() - at < 2)
            return false;
        v = static_cast<uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
        return true;
    }
    bool U32(size_t at, uint32_t& v) const {
        if (at > bytes_.size() || bytes_.size() - at < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(bytes_[at + i]) << (8 * i);
        return true;
    }
    // A string record at `at`; `next` is the offset just past it. Records may be shared by
    // offsets, so all that is decoded together may not exceed the file's own size: a small
    // file cannot make the reader build a huge one.
    bool String(size_t at, std::string& s, size_t* next = nullptr) {
        uint32_t length = 0;
        if (!U32(at, length))
            return false;
        size_t start = at + 4;
        // The successful U32 shows that at least four bytes follow `at`, so the subtraction cannot
        // wrap. Bounds are tested before Spend, so a string outside the file is not reported as
        // over budget.
        if (bytes_.size() - start < length || !Spend(4 + static_cast<size_t>(length)))
            return false;
        s.assign(reinterpret_cast<const char*>(bytes_.data() + start), length);
        if (next)
            *next = start + length;
        return true;
    }
    // A refused charge leaves the budget as it was but sets a flag that stays set, which lets
    // ReadBody tell an exhausted budget from a bad offset.
    bool Spend(size_t n) {
        if (n > budget_) {
            overBudget_ = true;
            return false;
        }
        budget_ -= n;
        return true;
    }
    size_t Size() const { return bytes_.size(); }
    bool OverBudget() const { return overBudget_; }

  private:
    std::span<const uint8_t> bytes_;
    size_t budget_;
    bool overBudget_ = false;
};

bool Fail(std::string* error, const char* why) {
    if (error)
        *error = why;
    return false;
}

// Walks the paragraphs in file order, with `pos` moved past each one by String. On failure the
// panel may be partly filled, and ReadHelpFile then drops the whole file.
bool ReadBody(Reader& in, size_t at, Panel& panel, std::string* error) {
    uint32_t count = 0;
    if (!in.U32(at, count))
        return Fail(error, "panel body outside the file");
    size_t pos = at + 4;
    // Each paragraph takes at least eight bytes, so a count the file cannot hold is refused
    // before anything is reserved for it.
    if (count > (in.Size() - pos) / 8 || !in.Spend(4))
        return Fail(error, "paragraph count larger than the file");
    // The count is only bounded by the file's size, and a Paragraph in memory is larger than its
    // eight-byte minimum on disk. The cap keeps the first allocation small; longer bodies grow as
    // they are read.
    panel.paragraphs.reserve(std::min<uint32_t>(count, 256));
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t style = 0;
        if (!in.U32(pos, style))
            return Fail(error, "paragraph outside the file");
        // Heading is the highest style, so this test makes the cast below valid. A style added
        // after it must take its place here.
        if (style > static_cast<uint32_t>(ParagraphStyle::Heading))
            return Fail(error, "unknown paragraph style");
        // Pays for the style field, while String pays for the length and text. A paragraph "abc"
        // thus costs 4 + 4 + 3 = 11, its exact size in the file.
        if (!in.Spend(4))
            return Fail(error, "panel bodies larger than the file");
        Paragraph p;
        p.style = static_cast<ParagraphStyle>(style);
        if (!in.String(pos + 4, p.text, &pos))
            return Fail(error, in.OverBudget() ? "panel bodies larger than the file"
                                               : "paragraph text outside the file");
        panel.paragraphs.push_back(std::move(p));
    }
    return true;
}

} // namespace

// An id of 0 marks a panel without a number, so searching for it would return an unrelated panel.
// The result points into `panels` and is valid only while that vector is unchanged.
const Panel* HelpFile::FindById(uint32_t id) const {
    if (id == 0)
        return nullptr;
    for (const Panel& p : panels)
        if (p.id == id)
            return &p;
    return nullptr;
}

const Panel* HelpFile::FindByName(std::string_view name) const {
    if (name.empty())
        return nullptr;
    for (const Panel& p : panels)
        if (EqualNoCase(p.name, name))
            return &p;
    return nullptr;
}

std::vector<uint8_t> WriteHelpFile(const HelpFile& file) {
    Writer out;
    out.Bytes().insert(out.Bytes().end(), std::begin(kMagic), std::end(kMagic));
    out.U16(kFormatVersion);
    out.U16(static_cast<uint16_t>(file.kind));
    out.U32(0); // file size, filled in last
    out.U32(static_cast<uint32_t>(file.panels.size()));
    out.U32(kHeaderSize);
    out.U32(0); // title offset, filled in below

    // The whole index is laid down blank before any string, which fixes entry i at 24 + 16 * i and
    // lets the loop below patch it once the offsets are known.
    size_t index = out.Offset();
    for (size_t i = 0; i < file.panels.size(); ++i) {
        out.U32(file.panels[i].id);
        out.U32(0);
        out.U32(0);
        out.U32(0);
    }
    // The title is appended before PutU32 runs, since arguments are evaluated before the call; its
    // offset then goes into the header field at 20.
    out.PutU32(20, out.String(file.title));
    for (size_t i = 0; i < file.panels.size(); ++i) {
        const Panel& p = file.panels[i];
        size_t entry = index + i * kIndexEntrySize;
        out.PutU32(entry + 4, out.String(p.name));
        out.PutU32(entry + 8, out.String(p.title));
        // Taken before the paragraph count is written, because a body begins with its count.
        out.PutU32(entry + 12, out.Offset());
        out.U32(static_cast<uint32_t>(p.paragraphs.size()));
        for (const Paragraph& para : p.paragraphs) {
            out.U32(static_cast<uint32_t>(para.style));
            out.String(para.text);
        }
    }
    out.PutU32(8, out.Offset());
    // Bytes() returns a reference, so without the move the finished buffer would be copied.
    return std::move(out.Bytes());
}

std::optional<HelpFile> ReadHelpFile(std::span<const uint8_t> bytes, std::string* error) {
    // With the full header known to be present, the fixed-position reads below cannot fail, which
    // is why their results are not checked.
    if (bytes.size() < kHeaderSize ||
        !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin())) {
        Fail(error, "not a help file");
        return std::nullopt;
    }
    if (bytes.size() > kMaxFileSize) {
        Fail(error, "help file too large");
        return std::nullopt;
    }
    Reader in(bytes);
    uint16_t version = 0, kind = 0;
    uint32_t size = 0, count = 0, indexAt = 0, titleAt = 0;
    in.U16(4, version);
    in.U16(6, kind);
    in.U32(8, size);
    in.U32(12, count);
    in.U32(16, indexAt);
    in.U32(20, titleAt);
    if (version != kFormatVersion) {
        Fail(error, "unknown help file version");
        return std::nullopt;
    }
    if (kind != static_cast<uint16_t>(FileKind::Library) &&
        kind != static_cast<uint16_t>(FileKind::Book)) {
        Fail(error, "unknown help file kind");
        return std::nullopt;
    }
    if (size != bytes.size()) {
        Fail(error, "help file truncated or padded");
        return std::nullopt;
    }
    // Dividing the room left avoids multiplying an unchecked count. A 100-byte file with its index
    // at 24 can hold 76 / 16 = 4 entries. Passing this also means the entry reads in the loop stay
    // inside the file.
    if (indexAt < kHeaderSize || indexAt > bytes.size() ||
        count > (bytes.size() - indexAt) / kIndexEntrySize) {
        Fail(error, "panel index outside the file");
        return std::nullopt;
    }

    // Header and index are charged up front, leaving strings and bodies the rest of the file's
    // size. This cannot fail, as the index check has shown that both fit.
    in.Spend(kHeaderSize + static_cast<size_t>(count) * kIndexEntrySize);
    HelpFile file;
    file.kind = static_cast<FileKind>(kind);
    if (!in.String(titleAt, file.title)) {
        Fail(error, "title outside the file");
        return std::nullopt;
    }
    file.panels.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        size_t entry = indexAt + static_cast<size_t>(i) * kIndexEntrySize;
        uint32_t nameAt = 0, panelTitleAt = 0, bodyAt = 0;
        Panel panel;
        in.U32(entry, panel.id);
        in.U32(entry + 4, nameAt);
        in.U32(entry + 8, panelTitleAt);
        in.U32(entry + 12, bodyAt);
        if (!in.String(nameAt, panel.name) || !in.String(panelTitleAt, panel.title)) {
            Fail(error, "panel name or title outside the file");
            return std::nullopt;
        }
        if (!ReadBody(in, bodyAt, panel, error))
            return std::nullopt;
        file.panels.push_back(std::move(panel));
    }
    return file;
}

// Read through the system's calls: a C++ stream would set up the standard library's locale,
// most of that library's pages, for one small file.
std::optional<HelpFile> LoadHelpFile(const std::string& hostPath, std::string* error) {
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Fail(error, "cannot open");
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        Fail(error, "cannot read");
        return std::nullopt;
    }
    // The cast turns a negative size into a huge one, so that is refused here too, before the
    // buffer is allocated.
    if (static_cast<uint64_t>(st.st_size) > kMaxFileSize) {
        ::close(fd);
        Fail(error, "help file too large");
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    size_t have = 0;
    // One read may return fewer bytes than asked for, so it repeats until the buffer is full; a
    // call interrupted by a signal is retried.
    while (have < bytes.size()) {
        ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        have += static_cast<size_t>(got);
    }
    ::close(fd);
    // Reached short when a read failed or the file shrank after fstat.
    if (have < bytes.size()) {
        Fail(error, "cannot read");
        return std::nullopt;
    }
    return ReadHelpFile(bytes, error);
}

} // namespace os2::help
