#pragma once

// A file written whole or not at all: the bytes go to a temporary file in the target's folder,
// which Commit renames over the target. Closing without Commit (or a failure) removes the
// temporary file and leaves the target as it was.
//
// Every file the program replaces goes through CommitTempFile, which syncs the new bytes to disk
// before the rename: after a crash or a power cut the target is either the old file or the new
// one, never a renamed file whose data never reached the disk. Temporary files are created new
// and exclusively (never through a name someone else planted, a link included), readable by
// their owner only until they are committed.

#include "platform/File.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class CAtomicFile : public CFile {
public:
    CAtomicFile() = default;
    ~CAtomicFile() override;

    // Creates the temporary file; false (errno set) when it cannot be created. mode gives the
    // committed file its permission bits; without it the target keeps its own, and a new file
    // gets the usual ones.
    bool Create(const std::string& targetPath, std::optional<unsigned> mode = std::nullopt);
    void Write(const void* buffer, UINT count) override;
    // Syncs, closes and renames over the target; raises CFileException on failure, after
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
    std::optional<unsigned> m_mode;
    std::uint64_t m_written = 0;
    bool m_open = false;
};

// Writes size bytes as the whole new content of the target through a CAtomicFile; false when
// any step fails, the target then being as it was, and error (when given) the system's error.
bool WriteFileAtomically(const std::string& targetPath, const void* bytes, std::size_t size, int* error = nullptr);

// For writers that open files themselves (by path or as a C stream): a new empty temporary file
// in the target's folder whose name ends with the target's extension, so that writers choosing
// the format by extension choose the target's; empty when none can be created.
std::string CreateTempFileBeside(const std::string& targetPath);
// Syncs the temporary file, gives it mode (by default the target's permission bits, or the usual
// ones for a new file) and renames it over the target. Returns 0, or the error after removing
// the temporary file and leaving the target as it was.
int CommitTempFile(const std::string& tempPath, const std::string& targetPath,
                   std::optional<unsigned> mode = std::nullopt);
// CommitTempFile as a yes or no.
bool ReplaceFileWithTemp(const std::string& tempPath, const std::string& targetPath);
