/*
 * Keeps a dialog's last folder as a zero-terminated string in a named data record.
 */
#include "tools/RememberedFolders.h"

#include "platform/DataFile.h"
#include "platform/HomeFolder.h"

#include <algorithm>
#include <vector>

std::string FolderOfPath(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    // "/a/b.png" gives "/a/"; a name without a slash gives an empty string, which
    // StoreRememberedFolder does not save.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string LoadRememberedFolder(const char* record)
{
    std::vector<BYTE> bytes;
    if (!LoadDataFile(record, bytes) || bytes.empty()) return GetHomeFolder();
    // At most the record's bytes, up to the first zero.
    const auto end = std::find(bytes.begin(), bytes.end(), BYTE{0});
    std::string folder(bytes.begin(), end);
    return folder.empty() ? GetHomeFolder() : folder;
}

void StoreRememberedFolder(const char* record, const std::string& path)
{
    const std::string folder = FolderOfPath(path);
    if (folder.empty()) return;
    // The extra byte is the terminating zero, at which LoadRememberedFolder stops.
    SaveDataFile(record, folder.c_str(), static_cast<int>(folder.size() + 1));
}
