#pragma once

// Reads nested records as if they came from a file of the given build for as long as it lives,
// then puts the version record back as it was. For readers of lone records: tests and fuzzing.

#include "geometry/FileVersion.h"

class CScopedFileBuild {
public:
    explicit CScopedFileBuild(int build) : m_saved(g_FileVersion)
    {
        // The build number is the high word of the product version's low word.
        g_FileVersion.dwProductVersionLS = static_cast<DWORD>(build) << 16;
    }
    ~CScopedFileBuild() { g_FileVersion = m_saved; }
    CScopedFileBuild(const CScopedFileBuild&) = delete;
    CScopedFileBuild& operator=(const CScopedFileBuild&) = delete;

private:
    VS_FIXEDFILEINFO m_saved;
};
