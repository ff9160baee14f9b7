#pragma once

// Reads nested records as if they came from a file of the given build for as long as it lives,
// then restores the program's own build. For readers of lone records: tests and fuzzing.

#include "geometry/FileBuild.h"

class CScopedFileBuild {
public:
    explicit CScopedFileBuild(int build)
    {
        Build() = build;
        SetFileBuildQuery(&Current);
    }
    ~CScopedFileBuild() { SetFileBuildQuery(nullptr); }
    CScopedFileBuild(const CScopedFileBuild&) = delete;
    CScopedFileBuild& operator=(const CScopedFileBuild&) = delete;

private:
    static int& Build()
    {
        static int build = kProgramBuild;
        return build;
    }
    static int Current() { return Build(); }
};
