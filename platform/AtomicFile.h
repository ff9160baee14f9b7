#pragma once

// A file written whole or not at all: the bytes go to a temporary file in the target's folder,
// which Commit renames over the target. Closing without Commit (or a failure) removes the
// temporary file and leaves the target as it was.

#include "platform/File.h"

#include <cstdint>
#include <optional>
#include <string>

class CAtomicFile : public CFile {
public:
    CAtomicFile() = default;
    ~CAtomicFile() override;

    // Creates the temporary file; false (errno set) when it cannot be created.
    bool Create(const std::string& targetPath);
    void Write(const void* buffer, UINT count) override;
    // Flushes, closes and renames over the target; raises CFileException on failure, after
    // removing the temporary file.
    void Commit();
    // Removes the temporary file without touching the target.
    void Discard();

    const std::string& GetTargetPath() const { return m_target; }
    const std::string& GetTempPath() const { return m_temp; }

    // Tests make writes fail once this many bytes have been written through atomic files.
    static void SetWriteLimitForTest(std::optional<std::uint64_t> bytes);

private:
    std::string m_target;
    std::string m_temp;
    std::uint64_t m_written = 0;
    bool m_open = false;
};

// For writers that open files themselves (by path or as a C stream): a new empty temporary file
// in the target's folder whose name ends with the target's extension, so that writers choosing
// the format by extension choose the target's; empty when none can be created.
std::string CreateTempFileBeside(const std::string& targetPath);
// Renames the temporary file over the target; on failure the temporary file is removed, the
// target is left as it was and false is returned.
bool ReplaceFileWithTemp(const std::string& tempPath, const std::string& targetPath);
