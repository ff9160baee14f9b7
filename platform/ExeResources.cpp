/*
 * Keeps a resource table at the end of an executable and offers it through Windows-shaped calls.
 * Reading works backwards from the footer, checks the whole directory and only then loads the
 * data; writing puts the base bytes, data, directory and a new footer out in that order. The
 * running program's own table is loaded once on first lookup and serves the Find, Load, Sizeof and
 * Lock calls. An update works on a separate table in memory, opened by Begin, edited by Update,
 * and reaches the disk only in EndUpdateResourceA.
 */
#include "platform/ExeResources.h"

#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/Folders.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kMagic[8] = {'V', 'L', 'M', 'R', 'S', 'R', 'C', '1'};
// Two 8-byte positions followed by the 8-byte magic, which has no terminating null.
constexpr std::uint64_t kFooterSize = 24;

std::uint64_t GetU64(const BYTE* p)
{
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    return v;
}

// Writes the low bytes first and drops whatever does not fit, so 300 in 2 bytes becomes 0x2C 0x01.
// Callers must check the range beforehand.
void PutU(std::vector<BYTE>& out, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// A cursor over the directory bytes that refuses to read past them.
struct Reader {
    const std::vector<BYTE>& bytes;
    std::size_t pos = 0;
    // Once false it stays false and later reads yield 0 or an empty string, so a caller can read
    // several fields and check once.
    bool ok = true;
    std::uint64_t Get(int n)
    {
        // pos never passes bytes.size(), so this subtraction cannot wrap around.
        if (!ok || bytes.size() - pos < static_cast<std::size_t>(n)) { ok = false; return 0; }
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(bytes[pos + i]) << (8 * i);
        pos += static_cast<std::size_t>(n);
        return v;
    }
    std::string GetString()
    {
        const std::size_t n = static_cast<std::size_t>(Get(2));
        if (!ok || bytes.size() - pos < n) { ok = false; return {}; }
        std::string s(reinterpret_cast<const char*>(bytes.data() + pos), n);
        pos += n;
        return s;
    }
};

bool SameKey(const ResourceEntry& e, const std::string& type, const std::string& name)
{
    return e.type == type && e.name == name;
}

}  // namespace

// Until the last step succeeds the table stays empty and the base is at most the whole file, so a
// failed read leaves no partial entries behind.
CResourceTable::ReadResult CResourceTable::ReadFromFile(const std::string& path)
{
    m_entries.clear();
    m_baseSize = 0;
    m_basePath = path;
    std::ifstream in(path, std::ios::binary);
    if (!in) return ReadResult::unreadable;
    in.seekg(0, std::ios::end);
    const std::uint64_t size = static_cast<std::uint64_t>(in.tellg());
    m_baseSize = size;
    if (size < kFooterSize) return ReadResult::noTable;
    BYTE footer[kFooterSize];
    in.seekg(static_cast<std::streamoff>(size - kFooterSize));
    if (!in.read(reinterpret_cast<char*>(footer), kFooterSize)) return ReadResult::unreadable;
    if (std::memcmp(footer + 16, kMagic, sizeof kMagic) != 0) return ReadResult::noTable;

    // With 1000 base bytes and 50 data bytes, a directory of 28 bytes gives areaStart 1000,
    // dirStart 1050, dirEnd 1078 and a file size of 1102.
    const std::uint64_t areaStart = GetU64(footer);
    const std::uint64_t dirStart = GetU64(footer + 8);
    const std::uint64_t dirEnd = size - kFooterSize;
    if (areaStart > dirStart || dirStart > dirEnd) return ReadResult::damaged;

    std::vector<BYTE> dir(static_cast<std::size_t>(dirEnd - dirStart));
    in.seekg(static_cast<std::streamoff>(dirStart));
    if (!dir.empty() && !in.read(reinterpret_cast<char*>(dir.data()), static_cast<std::streamsize>(dir.size())))
        return ReadResult::damaged;
    Reader r{dir};
    const std::uint64_t count = r.Get(4);
    // Each entry needs at least 2 + 2 + 2 + 8 + 8 bytes.
    if (!r.ok || count > dir.size() / 22) return ReadResult::damaged;
    // The whole directory is checked before any data is read: every entry lies inside the
    // resource area and no two share a byte, so that what is read never exceeds the file.
    struct Span {
        std::uint64_t offset, length;
        std::size_t index;
    };
    const std::uint64_t areaSize = dirStart - areaStart;
    std::vector<ResourceEntry> entries(static_cast<std::size_t>(count));
    std::vector<Span> spans;
    spans.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ResourceEntry& e = entries[i];
        e.type = r.GetString();
        e.name = r.GetString();
        e.language = static_cast<WORD>(r.Get(2));
        const std::uint64_t offset = r.Get(8);
        const std::uint64_t length = r.Get(8);
        if (!r.ok) return ReadResult::damaged;
        // Compared by subtraction because offset + length could overflow. In an area of 50 bytes,
        // offset 40 with length 11 is refused since only 10 remain.
        if (offset > areaSize || length > areaSize - offset) return ReadResult::damaged;
        if (length) spans.push_back({offset, length, i});  // an empty entry reads nothing
    }
    // Bytes left over after the last entry mean that the count and the directory disagree.
    if (r.pos != dir.size()) return ReadResult::damaged;
    // Once sorted by offset, comparing neighbours is enough to find any overlap. A span at 0 of
    // length 10 may be followed by one at 10, but not by one at 8.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.offset < b.offset; });
    for (std::size_t i = 1; i < spans.size(); ++i)
        if (spans[i - 1].offset + spans[i - 1].length > spans[i].offset) return ReadResult::damaged;
    for (const Span& span : spans) {
        ResourceEntry& e = entries[span.index];
        e.data.resize(static_cast<std::size_t>(span.length));
        in.seekg(static_cast<std::streamoff>(areaStart + span.offset));
        if (span.length && !in.read(reinterpret_cast<char*>(e.data.data()), static_cast<std::streamsize>(span.length)))
            return ReadResult::damaged;
    }
    m_entries = std::move(entries);
    // The base now ends where the old resource area began, so WriteToFile replaces the old table
    // instead of appending a second one.
    m_baseSize = areaStart;
    return ReadResult::ok;
}

bool CResourceTable::WriteToFile(const std::string& path) const
{
    std::vector<BYTE> base;
    {
        // The base comes from the file last read, which need not be the one written. It must still
        // hold m_baseSize bytes, or the short read fails the call.
        std::ifstream in(m_basePath.empty() ? path : m_basePath, std::ios::binary);
        if (!in) return false;
        base.resize(static_cast<std::size_t>(m_baseSize));
        if (!base.empty() && !in.read(reinterpret_cast<char*>(base.data()), static_cast<std::streamsize>(base.size())))
            return false;
    }
    std::vector<BYTE> dir;
    PutU(dir, m_entries.size(), 4);
    std::uint64_t offset = 0;
    for (const auto& e : m_entries) {
        if (e.type.size() > 0xFFFF || e.name.size() > 0xFFFF) return false;
        PutU(dir, e.type.size(), 2);
        dir.insert(dir.end(), e.type.begin(), e.type.end());
        PutU(dir, e.name.size(), 2);
        dir.insert(dir.end(), e.name.begin(), e.name.end());
        PutU(dir, e.language, 2);
        // Offsets count from the start of the area in entry order, so sizes 10, 0 and 5 get
        // offsets 0, 10 and 10. The data must be written in this same order below.
        PutU(dir, offset, 8);
        PutU(dir, e.data.size(), 8);
        offset += e.data.size();
    }
    std::vector<BYTE> footer;
    PutU(footer, m_baseSize, 8);
    PutU(footer, m_baseSize + offset, 8);
    footer.insert(footer.end(), kMagic, kMagic + sizeof kMagic);

    // A new file is a program: it gets execute bits as well.
    struct stat st{};
    std::optional<unsigned> mode;
    if (::stat(path.c_str(), &st) != 0) mode = 0755;
    CAtomicFile out;
    if (!out.Create(path, mode)) return false;
    try {
        auto write = [&](const std::vector<BYTE>& bytes) {
            // Resource data may exceed what one write call takes.
            for (std::size_t at = 0; at < bytes.size();) {
                const std::size_t n = std::min<std::size_t>(bytes.size() - at, 1u << 30);
                out.Write(bytes.data() + at, static_cast<UINT>(n));
                at += n;
            }
        };
        // The order has to match the positions computed above, and the footer must come last
        // because the reader looks for it in the final 24 bytes.
        write(base);
        for (const auto& e : m_entries) write(e.data);
        write(dir);
        write(footer);
        out.Commit();
    } catch (const CFileException&) {
        return false;
    }
    return true;
}

// Ignores the language: among entries that differ only in it, the first in table order is
// returned. The pointer refers into the table and holds only until the entries change.
const ResourceEntry* CResourceTable::Find(const std::string& type, const std::string& name) const
{
    for (const auto& e : m_entries)
        if (SameKey(e, type, name)) return &e;
    return nullptr;
}

// A replaced entry keeps its place, so Find still prefers the same language as before.
void CResourceTable::Set(ResourceEntry entry)
{
    for (auto& e : m_entries) {
        if (SameKey(e, entry.type, entry.name) && e.language == entry.language) {
            e = std::move(entry);
            return;
        }
    }
    m_entries.push_back(std::move(entry));
}

bool CResourceTable::Remove(const std::string& type, const std::string& name, WORD language)
{
    const auto n = std::erase_if(m_entries, [&](const ResourceEntry& e) {
        return SameKey(e, type, name) && e.language == language;
    });
    return n > 0;
}

namespace {

// The read result is dropped on purpose of the empty table it leaves: without a usable table,
// lookups simply find nothing. The table is not changed after this one read, so handles into it
// stay valid and threads can search it without a lock.
const CResourceTable& OwnTable()
{
    static CResourceTable table;
    static std::once_flag once;
    std::call_once(once, [] { table.ReadFromFile(GetExecutablePath()); });
    return table;
}

}  // namespace

struct ResourceUpdate {
    std::string path;
    CResourceTable table;
};

// The name comes before the type here, while Find takes the type first.
HRSRC FindResourceA(HMODULE module, const char* name, const char* type)
{
    if (module || !name || !type) return nullptr;
    return OwnTable().Find(type, name);
}

// The bytes are already in memory, so the handle is the same entry pointer and nothing has to be
// released.
HGLOBAL LoadResource(HMODULE, HRSRC resource)
{
    return resource;
}

DWORD SizeofResource(HMODULE, HRSRC resource)
{
    return resource ? static_cast<DWORD>(resource->data.size()) : 0;
}

const void* LockResource(HGLOBAL resource)
{
    // An entry without data may also give null here, so a missing resource is told by its handle.
    return resource ? resource->data.data() : nullptr;
}

HANDLE_UPDATE BeginUpdateResourceA(const char* fileName, BOOL deleteExistingResources)
{
    if (!fileName) return nullptr;
    auto update = std::make_unique<ResourceUpdate>();
    update->path = fileName;
    const auto result = update->table.ReadFromFile(fileName);
    // A file with noTable is accepted, which is how an executable gets its first resources.
    if (result == CResourceTable::ReadResult::unreadable || result == CResourceTable::ReadResult::damaged)
        return nullptr;
    if (deleteExistingResources) update->table.Clear();
    return update.release();
}

// Changes only the table in memory. Null data removes the entry and gives FALSE if there was none,
// whereas non-null data of size 0 stores an empty entry.
BOOL UpdateResourceA(HANDLE_UPDATE update, const char* type, const char* name, WORD language,
                     const void* data, DWORD size)
{
    if (!update || !type || !name) return FALSE;
    if (!data) {
        if (size != 0) return FALSE;
        return update->table.Remove(type, name, language) ? TRUE : FALSE;
    }
    ResourceEntry e;
    e.type = type;
    e.name = name;
    e.language = language;
    e.data.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
    update->table.Set(std::move(e));
    return TRUE;
}

BOOL EndUpdateResourceA(HANDLE_UPDATE update, BOOL discard)
{
    // Takes ownership before any return, so the handle must not be used again even when writing
    // fails.
    std::unique_ptr<ResourceUpdate> owned(update);
    if (!owned) return FALSE;
    if (discard) return TRUE;
    return owned->table.WriteToFile(owned->path) ? TRUE : FALSE;
}
