/*
 * Reads and writes the record files of the data folder in two forms: a counted block of bytes, and
 * whatever an object's serialiser puts into an archive. Both turn the record name into a path with
 * GetDataFilePath, which also refuses bad names. Loads then open that path directly, while saves
 * create the folder and go through WriteAtomically, so the old file stays in place until the new
 * one is complete. String records are counted blocks that end in a zero byte.
 */
#include "platform/DataFile.h"

#include "platform/AtomicFile.h"

#include "platform/Exceptions.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The exact spelling is tried first, so it wins over names that differ only in case. Without it,
// the first match in the directory's own order is taken. A folder that cannot be read gives an
// empty string.
std::string FindExisting(const std::string& folder, const std::string& fileName)
{
    std::error_code ec;
    const fs::path exact = fs::path(folder) / fileName;
    if (fs::is_regular_file(exact, ec)) return exact.string();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        if (n.size() == fileName.size() && ::strcasecmp(n.c_str(), fileName.c_str()) == 0 &&
            it->is_regular_file(ec))
            return it->path().string();
    }
    return {};
}

// Writes through a temporary file in the same folder, renamed over the target.
// Returns 0 (errno set) when the file cannot be created or written.
int WriteAtomically(const std::string& path, const std::function<void(CFile&)>& write)
{
    CAtomicFile file;
    if (!file.Create(path)) return 0;
    try {
        write(file);
        // Reached only when the callback returns normally. A CFileException becomes a return of 0;
        // other exceptions pass through to the caller.
        file.Commit();
    } catch (const CFileException& e) {
        // SaveObjectDataFile builds its exception from errno, so a failure without a system code
        // becomes EIO instead of error 0.
        errno = e.m_lOsError ? e.m_lOsError : EIO;
        return 0;
    }
    return 1;
}

void CreateDataFolder()
{
    std::error_code ec;
    fs::create_directories(GetDataFolder(), ec);  // an existing folder or a failure is ignored
}

}  // namespace

bool IsValidRecordName(std::string_view name)
{
    // ".." is refused anywhere, so "a..b" fails while "a.b" passes and is stored as "a.b.dat".
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
    return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::string GetDataFilePath(std::string_view name)
{
    if (!IsValidRecordName(name)) return {};
    const std::string folder = GetDataFolder();
    const std::string fileName = std::string(name) + ".dat";
    std::string found = FindExisting(folder, fileName);
    // Plain concatenation needs the folder string to end in a separator.
    return found.empty() ? folder + fileName : found;
}

int LoadDataFile(std::string_view name, std::vector<BYTE>& data)
{
    const std::string path = GetDataFilePath(name);
    // F_OK asks only for existence, so a file that exists but cannot be opened fails in CFile
    // below and does not pass for a missing record.
    if (path.empty() || ::access(path.c_str(), F_OK) != 0) return 0;
    CFile file(path, CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    const std::size_t n = ar.ReadInt32Count(1);
    // Reading into a local vector leaves data untouched when Read throws.
    std::vector<BYTE> bytes(n);
    if (n) ar.Read(bytes.data(), static_cast<UINT>(n));
    data = std::move(bytes);
    return 1;
}

int SaveDataFile(std::string_view name, const void* bytes, int length)
{
    if (length < 0 || (length > 0 && !bytes)) {
        SetLastError(EINVAL);
        return 0;
    }
    const std::string path = GetDataFilePath(name);
    if (path.empty()) {
        SetLastError(EINVAL);
        return 0;
    }
    CreateDataFolder();
    const int ok = WriteAtomically(path, [&](CFile& file) {
        CArchive ar(&file, CArchive::store);
        ar << static_cast<std::int32_t>(length);
        if (length) ar.Write(bytes, static_cast<UINT>(length));
        // Closing flushes the archive into the file before WriteAtomically commits it.
        ar.Close();
    });
    if (!ok) ShowLastError();
    return ok;
}

int LoadObjectDataFile(std::string_view name, const std::function<void(CArchive&)>& serialize)
{
    const std::string path = GetDataFilePath(name);
    if (path.empty() || ::access(path.c_str(), F_OK) != 0) return 0;
    CFile file(path, CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    serialize(ar);
    return 1;
}

int SaveObjectDataFile(std::string_view name, const std::function<void(CArchive&)>& serialize)
{
    const std::string path = GetDataFilePath(name);
    if (path.empty()) {
        SetLastError(EINVAL);
        return 0;
    }
    CreateDataFolder();
    const int ok = WriteAtomically(path, [&](CFile& file) {
        CArchive ar(&file, CArchive::store);
        serialize(ar);
        ar.Close();
    });
    // Failure is thrown here, where SaveDataFile shows a box and returns 0.
    if (!ok) throw CFileException(CFileException::CauseFromErrno(errno), errno, path);
    return 1;
}

std::string StringFromRecord(const std::vector<BYTE>& data)
{
    std::size_t n = 0;
    while (n < data.size() && data[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(data.data()), n);
}

int LoadStringRecord(std::string_view name, std::string& value)
{
    std::vector<BYTE> data;
    if (!LoadDataFile(name, data)) return 0;
    value = StringFromRecord(data);
    return 1;
}

int SaveStringRecord(std::string_view name, const std::string& value)
{
    // The count includes the terminating zero: "abc" is saved with length 4.
    return SaveDataFile(name, value.c_str(), static_cast<int>(value.size() + 1));
}
