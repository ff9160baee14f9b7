// Replays every file of a corpus folder through a fuzz target's entry point, so that the test
// build (with the address and undefined-behaviour sanitizers) checks every input that once failed.
// Usage: <program> <target> <corpus-folder-or-file>...

#include "fuzz/FuzzVariants.h"
#include "fuzz/ReplayTable.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s target corpus-folder-or-file...\n", argv[0]);
        return 2;
    }
    const ReplayEntry* entry = nullptr;
    for (std::size_t i = 0; i < kReplayEntryCount; ++i)
        if (std::strcmp(kReplayEntries[i].name, argv[1]) == 0) entry = &kReplayEntries[i];
    if (!entry) {
        std::fprintf(stderr, "no fuzz target named %s\n", argv[1]);
        return 2;
    }
    // Every input is replayed every way its harness knows.
    ::setenv(kFuzzAllVariantsVariable, "1", 1);
    std::size_t count = 0;
    for (int i = 2; i < argc; ++i) {
        std::vector<fs::path> files;
        if (fs::is_directory(argv[i])) {
            for (const auto& e : fs::recursive_directory_iterator(argv[i]))
                if (e.is_regular_file()) files.push_back(e.path());
        } else {
            files.emplace_back(argv[i]);
        }
        for (const auto& f : files) {
            std::ifstream in(f, std::ios::binary);
            std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            entry->run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++count;
        }
    }
    if (count == 0) {
        std::fprintf(stderr, "no corpus inputs found\n");
        return 1;
    }
    std::printf("replayed %zu inputs\n", count);
    return 0;
}
