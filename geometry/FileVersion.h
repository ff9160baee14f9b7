#pragma once

// The version record of the file being read, whose build number every nested reader tests, and
// the flag that is set while a project file is written or read. Outside a project read or write
// they hold the program's own version and 0.

#include "platform/VersionInfo.h"

extern VS_FIXEDFILEINFO g_FileVersion;
extern int g_SerializingProject;
// Set while the project is written only to be compared, never read back: a writer may then put a
// fingerprint of a large block (a picture's pixels) where the file holds the block packed, since
// equal blocks give equal fingerprints and packing them would cost far more than the comparison.
extern int g_FingerprintingProject;
// Set while the project is written to be compared byte for byte and not kept as a file
// (ProjectBytes): its pictures are packed at zlib's fastest level. That packing is as lossless as
// the file's own, so two writes still give equal bytes exactly when the projects are equal, at a
// fraction of the time of the file's strongest level (a comparison after every step of the random
// walk spent a fifth of its time packing pictures).
extern int g_ComparingProject;
// The zlib level a writer packs a picture of the project at.
inline int ProjectPackingLevel() { return g_ComparingProject ? 1 : 9; }

// Sets g_ComparingProject for one write and puts back what it was however the write ends.
class CComparingProjectScope {
public:
    CComparingProjectScope() : m_was(g_ComparingProject) { g_ComparingProject = 1; }
    ~CComparingProjectScope() { g_ComparingProject = m_was; }
    CComparingProjectScope(const CComparingProjectScope&) = delete;
    CComparingProjectScope& operator=(const CComparingProjectScope&) = delete;

private:
    int m_was;
};

// The build number of g_FileVersion.
int GetFileBuild();
// Puts the program's own version back into g_FileVersion.
void ResetFileVersion();
