/*
 * Composes the message texts of the archive and file exceptions and sorts errno values into file
 * causes. Each constructor builds its whole text before the base class exists, because a
 * runtime_error's text is fixed once constructed.
 */
#include "platform/Exceptions.h"

#include <cerrno>
#include <cstring>

namespace {

const char* ArchiveCauseText(CArchiveException::Cause cause)
{
    switch (cause) {
    case CArchiveException::none: return "no error";
    case CArchiveException::genericException: return "archive error";
    case CArchiveException::readOnly: return "archive is read-only";
    case CArchiveException::endOfFile: return "unexpected end of archive";
    case CArchiveException::writeOnly: return "archive is write-only";
    case CArchiveException::badIndex: return "bad count or index in archive";
    case CArchiveException::badClass: return "unknown record kind in archive";
    case CArchiveException::badSchema: return "unsupported record version in archive";
    }
    // Reached only by a value outside the enumerators, as each of them has its case above.
    return "archive error";
}

}  // namespace

CArchiveException::CArchiveException(Cause cause, const std::string& detail)
    : CException(detail.empty() ? std::string(ArchiveCauseText(cause))
                                : std::string(ArchiveCauseText(cause)) + ": " + detail),
      m_cause(cause)
{
}

// Cause and osError are stored as given, neither derived from the other. An osError of 0 has no
// system text, so "a.bin" gives "a.bin: file error".
CFileException::CFileException(Cause cause, int osError, const std::string& fileName)
    : CException(fileName + ": " + (osError ? std::strerror(osError) : "file error")),
      m_cause(cause), m_lOsError(osError), m_strFileName(fileName)
{
}

// Several errno values share one cause, so the exact error survives only where the caller also
// passes it on as osError.
CFileException::Cause CFileException::CauseFromErrno(int err)
{
    switch (err) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return accessDenied;
    case ENOSPC: return diskFull;
    case EIO: return hardIO;
    case ESPIPE: return badSeek;
    default: return genericException;
    }
}
