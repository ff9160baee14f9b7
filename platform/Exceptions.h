#pragma once

// The class library's exceptions, thrown by value and caught by reference.
// Callers turn them into the program's own messages.

#include <stdexcept>
#include <string>

class CException : public std::runtime_error {
public:
    explicit CException(const std::string& what) : std::runtime_error(what) {}
    std::string GetErrorMessage() const { return what(); }
};

class CArchiveException : public CException {
public:
    enum Cause {
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema,
    };

    explicit CArchiveException(Cause cause, const std::string& detail = {});
    Cause m_cause;
};

class CFileException : public CException {
public:
    enum Cause {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    CFileException(Cause cause, int osError, const std::string& fileName);
    static Cause CauseFromErrno(int err);

    Cause m_cause;
    int m_lOsError;
    std::string m_strFileName;
};

// Raised when an allocation size read from outside bytes cannot be honoured.
class CMemoryException : public CException {
public:
    CMemoryException() : CException("out of memory") {}
};
