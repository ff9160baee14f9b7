#pragma once

// One scratch folder per benchmark program under /tmp, made on first use and removed with
// everything in it when the program ends.

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string BenchScratchDir()
{
    struct Holder {
        std::string path;
        Holder()
        {
            char tmpl[] = "/tmp/vexaloom-bench-XXXXXX";
            const char* d = mkdtemp(tmpl);
            path = d ? d : "/tmp";
        }
        ~Holder()
        {
            std::error_code ec;
            if (path != "/tmp") std::filesystem::remove_all(path, ec);
        }
    };
    static Holder holder;
    return holder.path;
}
