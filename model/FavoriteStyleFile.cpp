/*
 * Turns the list of favourite decoration sets into bytes and back, and keeps those bytes in one
 * file of the data folder. Loading fetches the file and hands its bytes to the parser; saving
 * builds all the bytes in memory before it touches the disk. Failures come back as false.
 */
#include "model/FavoriteStyleFile.h"

#include "geometry/FileVersion.h"
#include "geometry/KeptFile.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"

#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/Folders.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>

namespace {

// The least a set's record takes: its count word.
constexpr std::uint64_t kSmallestSet = 4;

}  // namespace

bool ReadFavoriteStyles(const BYTE* data, std::size_t size, FavoriteStyleList& out)
{
    out.clear();
    // The sets were written by this program: they are read at its own build.
    const VS_FIXEDFILEINFO saved = g_FileVersion;
    // The build is global state that the sets consult while reading, so it is put back below
    // whether the parse succeeds or throws a CException.
    ResetFileVersion();
    FavoriteStyleList sets;
    bool ok = true;
    try {
        CMemFile file(data, size);
        CArchive ar(&file, CArchive::load);
        std::int32_t count = 0;
        ar >> count;
        // The product is taken in 64 bits so that a huge count cannot wrap. A count of 10 needs at
        // least 40 bytes after the count word.
        if (count < 0 || static_cast<std::uint64_t>(count) * kSmallestSet > ar.BytesLeft()) {
            ok = false;
        } else {
            for (std::int32_t i = 0; i < count; ++i) {
                auto set = std::make_unique<CDecorationSet>();
                set->Serialize(ar);
                sets.push_back(std::move(set));
            }
        }
    } catch (const CException&) {
        ok = false;
    }
    g_FileVersion = saved;
    if (ok) out = std::move(sets);
    return ok;
}

std::vector<BYTE> WriteFavoriteStyles(const FavoriteStyleList& sets)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << static_cast<std::int32_t>(sets.size());
        for (const auto& set : sets) set->Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

// No separator is added, so the folder string has to end with one.
std::string GetFavoriteStylePath() { return GetDataFolder() + kFavoriteStyleFile; }

bool LoadFavoriteStyles(FavoriteStyleList& out, int* readError)
{
    out.clear();
    std::vector<BYTE> bytes;
    const int error = ReadKeptFile(GetFavoriteStylePath(), bytes);
    // A missing file is the normal first-run case and is reported as no error.
    if (readError) *readError = error == ENOENT ? 0 : error;
    if (error) return error == ENOENT;
    return ReadFavoriteStyles(bytes.data(), bytes.size(), out);
}

bool SaveFavoriteStyles(const FavoriteStyleList& sets)
{
    const std::vector<BYTE> bytes = WriteFavoriteStyles(sets);
    std::error_code error;
    std::filesystem::create_directories(GetDataFolder(), error);
    try {
        CAtomicFile file;
        if (!file.Create(GetFavoriteStylePath())) return false;
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        // Commit comes last, so a throw while writing leaves the old file in place.
        file.Commit();
    } catch (const CException&) {
        return false;
    }
    return true;
}
