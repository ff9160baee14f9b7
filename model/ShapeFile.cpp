#include "model/ShapeFile.h"

#include "geometry/FileMessage.h"
#include "geometry/FileVersion.h"
#include "geometry/ShapeOutline.h"
#include "geometry/ShapeSet.h"
#include "model/Curver.h"
#include "platform/Archive.h"
#include "platform/DataFile.h"
#include "platform/Exceptions.h"
#include "platform/File.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"

#include <cerrno>
#include <filesystem>

namespace {

// Holds the shape's own file version for as long as it lives.
class CShapeFileVersion {
public:
    explicit CShapeFileVersion(const std::string& name) : m_saved(g_FileVersion)
    {
        const WORD build = name.size() >= 2 && name.compare(name.size() - 2, 2, "11") == 0 ? 63 : 60;
        g_FileVersion.dwProductVersionLS = (static_cast<DWORD>(build) << 16) | (g_FileVersion.dwProductVersionLS & 0xFFFFu);
    }
    ~CShapeFileVersion() { g_FileVersion = m_saved; }
    CShapeFileVersion(const CShapeFileVersion&) = delete;
    CShapeFileVersion& operator=(const CShapeFileVersion&) = delete;

private:
    VS_FIXEDFILEINFO m_saved;
};

bool IsFile(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

bool HasOutline(CCurver& curve)
{
    const CShapeSet* set = curve.GetOutline();
    if (!set || set->GetOutlineCount() < 1) return false;
    const CShapeOutline& first = set->GetOutline(0);
    return first.nodes && first.nodes->GetSize() >= 2;
}

}  // namespace

int ShapeIndexFromName(const std::string& name)
{
    const std::string base = kShapeFileBase;
    if (name.size() <= base.size() || name.size() > base.size() + 2 || name.compare(0, base.size(), base) != 0) return -1;
    int index = 0;
    for (std::size_t i = base.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return -1;
        index = index * 10 + (name[i] - '0');
    }
    // "SpecialGraphic07" is not a shape name: each index has one spelling.
    if (name.size() == base.size() + 2 && name[base.size()] == '0') return -1;
    return index < kShapeFileCount ? index : -1;
}

std::string ShapeFileName(int index)
{
    return std::string(kShapeFileBase) + std::to_string(index);
}

namespace {

// Reads the whole file as one curve record under the file version in force; false when the
// record is damaged or leaves bytes over (a record of another build).
bool ReadRecord(const std::string& path, CCurver& curve)
{
    try {
        CFile file(path, CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        curve.Serialize(ar);
        return ar.BytesLeft() == 0;
    } catch (const std::exception&) {
        // Archive and file errors, and counts too large to hold.
        return false;
    }
}

// The user's own shape file, else the one shipped with the program; the user's where neither is.
std::string ShapeFilePath(const std::string& name)
{
    const std::string own = GetDataFilePath(name);
    if (IsFile(own)) return own;
    const std::string shipped = GetModuleFolder() + "/Data/" + name + ".dat";
    return IsFile(shipped) ? shipped : own;
}

}  // namespace

ShapeFileResult ReadWriteShapeFile(CCurver& curve, const std::string& name, BOOL load)
{
    if (ShapeIndexFromName(name) < 0) return ShapeFileResult::RefusedName;
    if (!load) {
        // The record is written in this build's own form, as a project file holds it.
        try {
            return SaveObjectDataFile(name, curve) ? ShapeFileResult::Ok : ShapeFileResult::WriteFailed;
        } catch (const std::exception&) {
            return ShapeFileResult::WriteFailed;
        }
    }
    const std::string path = ShapeFilePath(name);
    if (!IsFile(path)) return ShapeFileResult::Missing;
    bool read = false;
    {
        // Shape files of the earlier builds first, then one saved by this build.
        CShapeFileVersion version(name);
        read = ReadRecord(path, curve);
    }
    if (!read) read = ReadRecord(path, curve);
    if (!read) return ShapeFileResult::Damaged;
    return HasOutline(curve) ? ShapeFileResult::Ok : ShapeFileResult::NoOutline;
}

int LoadShapeFile(CCurver& curve, const std::string& name, BOOL load)
{
    const ShapeFileResult result = ReadWriteShapeFile(curve, name, load);
    if (result == ShapeFileResult::Ok) return 1;
    std::string reason;
    switch (result) {
    case ShapeFileResult::RefusedName: reason = "not the name of a shape"; break;
    case ShapeFileResult::Missing: reason = SystemReason(ENOENT); break;
    case ShapeFileResult::Damaged: reason = "not a shape file"; break;
    case ShapeFileResult::NoOutline: reason = "the shape has no outline"; break;
    case ShapeFileResult::WriteFailed: reason = "the file could not be written"; break;
    case ShapeFileResult::Ok: break;
    }
    AfxMessageBox(FileMessageText("Open File error!", ShapeFilePath(name), reason));
    return 0;
}
