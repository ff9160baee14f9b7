#include "platform/FileBytes.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

// A file comes back byte for byte whatever its size against the blocks it is read in, and a
// kernel's file that says it is empty with what it holds; what is no plain file is refused with
// nothing.
TEST(FileBytes, AFileReadsBackWholeAndWhatIsNoFileIsRefused)
{
    CTestFolder folder;
    std::mt19937 rng(5);
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{1} << 20, (std::size_t{1} << 20) + 1,
                             std::size_t{3} * (1 << 20) + 17}) {
        std::vector<BYTE> written(size);
        for (BYTE& b : written) b = static_cast<BYTE>(rng());
        const std::string path = folder.File("f" + std::to_string(size) + ".bin");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(written.data()), static_cast<std::streamsize>(size));
        std::vector<BYTE> read = {1, 2, 3};
        ASSERT_TRUE(ReadFileBytes(path, read)) << size;
        EXPECT_EQ(read, written) << size;
    }
    if (std::filesystem::exists("/proc/self/status")) {
        std::vector<BYTE> status;
        EXPECT_TRUE(ReadFileBytes("/proc/self/status", status));
        EXPECT_FALSE(status.empty());
    }
    for (const std::string& path : {std::string(), folder.File("missing.bin"), folder.File(""), std::string("/dev/zero")}) {
        std::vector<BYTE> read = {1, 2, 3};
        EXPECT_FALSE(ReadFileBytes(path, read)) << path;
        EXPECT_TRUE(read.empty()) << path;
    }
}
