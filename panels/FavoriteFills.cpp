/*
 * Holds one in-memory list of fills per file name and converts it to and from the bytes on disk.
 * GetFavoriteFills creates and reads a list on the first request, and later requests get the same
 * object, so callers edit it in place. The save functions write only lists already requested in
 * this way. ForgetFavoriteFills destroys the lists, after which references handed out earlier must
 * not be used.
 */
#include "panels/FavoriteFills.h"

#include "geometry/KeptFile.h"
#include "geometry/StatusReport.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/Folders.h"
#include "platform/MemFile.h"

#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>

namespace {

std::map<std::string, std::unique_ptr<FavoriteFillList>>& Lists()
{
    static std::map<std::string, std::unique_ptr<FavoriteFillList>> lists;
    return lists;
}

std::string PathOf(const std::string& fileName) { return GetDataFolder() + fileName; }

}  // namespace

bool ReadFavoriteFills(const BYTE* data, std::size_t size, std::vector<CFillStyle>& out)
{
    try {
        CMemFile file(data, size);
        CArchive ar(&file, CArchive::load);
        // Every fill record takes at least its type and colour words.
        const std::size_t count = ar.ReadInt32Count(8);
        std::vector<CFillStyle> fills(count);
        for (CFillStyle& fill : fills) fill.Serialize(ar);
        // Assigned only after the last record has been read, so a failure halfway leaves the
        // caller's list as it was.
        out = std::move(fills);
        return true;
    } catch (const CException&) {
        return false;
    }
}

std::vector<BYTE> WriteFavoriteFills(const std::vector<CFillStyle>& fills)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << static_cast<std::int32_t>(fills.size());
        // Serialize also does the loading and so is not const; this archive stores.
        for (const CFillStyle& fill : fills) const_cast<CFillStyle&>(fill).Serialize(ar);
        // Closing flushes what the archive still buffers, so it has to happen before the bytes are
        // detached.
        ar.Close();
    }
    return file.Detach();
}

FavoriteFillList& GetFavoriteFills(const std::string& fileName)
{
    auto& slot = Lists()[fileName];
    if (slot) return *slot;
    // The slot is filled before the file is read, so a missing or damaged file is not tried again
    // on later calls.
    slot = std::make_unique<FavoriteFillList>();
    slot->fileName = fileName;
    const std::string path = PathOf(fileName);
    std::vector<BYTE> bytes;
    if (const int error = ReadKeptFile(path, bytes)) {
        if (error != ENOENT)
            ReportFileErrorOnce(path, KeptFileUnreadableText("The favourites file", path, error, "its defaults are used."));
        return *slot;
    }
    if (ReadFavoriteFills(bytes.data(), bytes.size(), slot->fills)) slot->fromFile = true;
    else ReportFileErrorOnce(path, "The favourites file " + path + " is damaged; its defaults are used.");
    return *slot;
}

bool SaveFavoriteFills(const std::string& fileName)
{
    auto it = Lists().find(fileName);
    // A list that was never requested has nothing in memory to write, so its file is left alone.
    if (fileName.empty() || it == Lists().end() || !it->second) return false;
    const std::string path = PathOf(fileName);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::vector<BYTE> bytes = WriteFavoriteFills(it->second->fills);
    return WriteFileAtomically(path, bytes.data(), bytes.size());
}

void SaveAllFavoriteFills()
{
    for (auto& [name, list] : Lists())
        if (list) SaveFavoriteFills(name);
}

void ForgetFavoriteFills() { Lists().clear(); }
