/*
 * Reads and writes brush arrays as library files and tracks which library is current and which
 * ones failed to read. A library name is looked up in the data folder, then in the shipped
 * folders, and its bytes are parsed in full before the caller's array changes. Load records a name
 * that failed and WriteBack checks that record, so the empty array left by a failed read does not
 * overwrite the file. Both the current name and the failed names are shared by the whole process,
 * while the brushes belong to each CBrushLibrary object.
 */
#include "paint/BrushLibrary.h"

#include "geometry/KeptFile.h"
#include "geometry/StatusReport.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/File.h"
#include "platform/Folders.h"
#include "platform/MemFile.h"
#include "platform/TextCodec.h"

#include <cerrno>
#include <filesystem>
#include <set>

const BrushLibraryInfo kBrushLibraries[5] = {
    {1672, "Mask Brushs ", "BrushAir.Sys"},
    {1673, "Default Brushs ", kDefaultBrushLibrary},
    {1674, "FX Brushs ", "BrushFX.Sys"},
    {1675, "Texture Brushs", "BrushSolid.Sys"},
    {1725, "Photoshop Brushs", kPhotoshopBrushLibrary},
};

namespace {

// No brush record is shorter than this (its fixed fields alone are longer), so a count the bytes
// left cannot hold is refused before anything is allocated.
constexpr std::size_t kMinBrushRecordBytes = 32;

bool IsFile(const std::string& path)
{
    // The error_code overload makes a missing file or unreachable folder count as "no file"
    // instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

void WriteBrushLibrary(const CPaintBrushArray& brushes, const std::string& path)
{
    CMemFile memory;
    {
        // The inner scope ends the archive before memory.Data() is read, so anything it still
        // buffers has arrived by then.
        CArchive ar(&memory, CArchive::store);
        ar << static_cast<std::int32_t>(brushes.size());
        for (const CPaintBrush& brush : brushes) {
            // Serialize serves loading as well as storing, so it runs on a copy and the caller's
            // const brushes stay untouched.
            CPaintBrush copy(brush);
            copy.Serialize(ar);
        }
    }
    const std::vector<BYTE>& bytes = memory.Data();
    std::error_code ec;
    // A failure here is ignored on purpose: without the folder the write below fails and raises
    // the exception.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (!WriteFileAtomically(path, bytes.data(), bytes.size()))
        throw CFileException(CFileException::genericException, errno, path);
}

void ReadBrushLibraryBytes(CPaintBrushArray& brushes, const void* data, std::size_t size)
{
    CMemFile memory(data, size);
    CArchive ar(&memory, CArchive::load);
    // With 100 bytes left, 4 records of at least 32 bytes would need 128, so a count of 4 is
    // refused.
    const std::size_t n = ar.ReadInt32Count(kMinBrushRecordBytes);
    CPaintBrushArray read(n);
    for (CPaintBrush& brush : read) {
        brush.Serialize(ar);
        brush.name = StoredTextToUtf8(brush.name);
    }
    // Reached only when no record threw, which is what leaves the caller's array unchanged on
    // damaged input.
    brushes = std::move(read);
}

void ReadBrushLibrary(CPaintBrushArray& brushes, const std::string& path)
{
    std::vector<BYTE> bytes;
    if (const int error = ReadKeptFile(path, bytes)) throw CFileException(CFileException::CauseFromErrno(error), error, path);
    ReadBrushLibraryBytes(brushes, bytes.data(), bytes.size());
}

std::string UserBrushLibraryPath(const std::string& name) { return GetDataFolder() + name; }

std::string FindBrushLibrary(const std::string& name)
{
    const std::string user = UserBrushLibraryPath(name);
    // An existing user copy hides the shipped file of the same name.
    if (IsFile(user)) return user;
    namespace fs = std::filesystem;
    // The shipped libraries are generated into the build folder, beside the program or one level
    // above the test programs, and installed into the asset folder.
    for (const fs::path& base : {fs::path(GetModuleFolder()), fs::path(GetExecutableFolder()),
                                 fs::path(GetExecutableFolder()).parent_path()}) {
        const std::string shipped = (base / "BrushLibraries" / name).string();
        if (IsFile(shipped)) return shipped;
    }
    return {};
}

namespace {

std::string& CurrentLibraryName()
{
    static std::string name = kDefaultBrushLibrary;
    return name;
}

std::set<std::string>& FailedLibraries()
{
    static std::set<std::string> failed;
    return failed;
}

}  // namespace

const std::string& CBrushLibrary::CurrentName() { return CurrentLibraryName(); }

void CBrushLibrary::SetCurrentName(const std::string& name) { CurrentLibraryName() = name; }

bool CBrushLibrary::IsReadFailed(const std::string& name) { return FailedLibraries().count(name) != 0; }

void CBrushLibrary::ResetForTest()
{
    CurrentLibraryName() = kDefaultBrushLibrary;
    FailedLibraries().clear();
}

bool CBrushLibrary::Load()
{
    // Cleared first, so that each early return below leaves an empty library rather than the
    // previous one's brushes.
    brushes.clear();
    const std::string& name = CurrentName();
    if (IsReadFailed(name)) return false;
    const std::string path = FindBrushLibrary(name);
    // No file anywhere is not a failure: the library is empty but may be written back, which
    // creates the user's copy.
    if (path.empty()) return true;
    try {
        ReadBrushLibrary(brushes, path);
        return true;
    } catch (const CException& e) {
        brushes.clear();
        FailedLibraries().insert(name);
        // A file whose bytes did not come says why; one whose bytes are damaged says only that.
        const auto* unread = dynamic_cast<const CFileException*>(&e);
        // The system's reason is given only if the exception is a file error, carries an error
        // code and names this very path.
        ReportFileErrorOnce(path, unread && unread->m_lOsError && unread->m_strFileName == path
                                      ? KeptFileUnreadableText("The brush library", path, unread->m_lOsError, "it shows no brushes.")
                                      : "The brush library " + path + " could not be read.");
        return false;
    }
}

bool CBrushLibrary::WriteBack(std::string* error)
{
    const std::string& name = CurrentName();
    // Skipping a failed library counts as success, so Switch reports no error for it.
    if (IsReadFailed(name)) return true;
    const std::string path = UserBrushLibraryPath(name);
    try {
        WriteBrushLibrary(brushes, path);
        return true;
    } catch (const CException&) {
        if (error) *error = "The brush library " + path + " could not be written.";
        return false;
    }
}

bool CBrushLibrary::Switch(const std::string& name, std::string* error)
{
    // WriteBack finds its file through the current name, so it must run before the name changes.
    // The result tells about this write, not about the load that follows.
    const bool written = WriteBack(error);
    SetCurrentName(name);
    Load();
    return written;
}

bool CBrushLibrary::ReplaceWithImported(CPaintBrushArray imported, std::string* error)
{
    SetCurrentName(kPhotoshopBrushLibrary);
    // Without this, WriteBack would skip the file and still return true.
    FailedLibraries().erase(kPhotoshopBrushLibrary);
    brushes = std::move(imported);
    return WriteBack(error);
}
