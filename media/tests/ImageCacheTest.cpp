// The image cache: what it keeps, when an entry is valid, which entry a new picture takes, and
// reads from two threads at once.

#include "media/ImageCache.h"
#include "media/ImageFileWatcher.h"
#include "media/PictureDecodeAhead.h"
#include "media/TgaReader.h"
#include "media/tests/MediaTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace fs = std::filesystem;

namespace {

class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFileWatchForTests();
        GetImageCache().ResetForTests();
    }
    void TearDown() override
    {
        ResetFileWatchForTests();
        GetImageCache().ResetForTests();
    }

    std::string Picture(const std::string& name, DWORD colour, int w = 4, int h = 3)
    {
        std::string path = folder.File(name);
        std::vector<DWORD> pixels(static_cast<std::size_t>(w) * h, colour);
        CImageFile file;
        EXPECT_TRUE(file.Save(path, 0, 0, w, h, pixels.data()));
        return path;
    }

    CTestFolder folder;
};

}  // namespace

TEST_F(ImageCacheTest, NothingIsKeptBeforeTheWatcherIsOn)
{
    std::string path = Picture("a.tga", 0xFF102030);
    EXPECT_TRUE(ReadPicture(path).read);
    EXPECT_TRUE(ReadPicture(path).read);
    EXPECT_EQ(GetImageCache().GetHitCount(), 0);
    EXPECT_EQ(GetImageCache().Find(path), -1);
    EXPECT_EQ(GetImageCache().GetEntryName(0), "");
}

TEST_F(ImageCacheTest, SecondReadCopiesFromTheCacheAndWatchesTheFile)
{
    EnableFileWatch();
    std::string path = Picture("a.png", 0x80102030);
    auto first = ReadPicture(path);
    ASSERT_TRUE(first.read);
    EXPECT_EQ(GetImageCache().GetHitCount(), 0);
    auto second = ReadPicture(path);
    EXPECT_EQ(second.pixels, first.pixels);
    EXPECT_EQ(GetImageCache().GetHitCount(), 1);
    EXPECT_EQ(WatchFile(path, nullptr), 0u) << "the cache hit registered the file already";
    EXPECT_TRUE(IsFileWatchThreadRunning());
}

TEST_F(ImageCacheTest, FileRewrittenWithinTheSameSecondIsDecodedAgain)
{
    EnableFileWatch();
    std::string path = Picture("a.tga", 0xFF111111);
    auto base = fs::last_write_time(path);
    auto second = std::chrono::time_point_cast<std::chrono::seconds>(base);
    fs::last_write_time(path, second + std::chrono::milliseconds(100));
    EXPECT_EQ(ReadPicture(path).pixels[0], 0xFF111111u);

    Picture("a.tga", 0xFF222222);  // same size, same second
    fs::last_write_time(path, second + std::chrono::milliseconds(600));
    auto again = ReadPicture(path);
    EXPECT_EQ(again.pixels[0], 0xFF222222u);
    EXPECT_EQ(GetImageCache().GetHitCount(), 0);
}

TEST_F(ImageCacheTest, SixthPictureTakesEntryZero)
{
    EnableFileWatch();
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i) {
        paths.push_back(Picture("p" + std::to_string(i) + ".tga", 0xFF000000u + i));
        ASSERT_TRUE(ReadPicture(paths.back()).read);
    }
    EXPECT_EQ(GetImageCache().GetEntryName(0), paths[5]);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(GetImageCache().GetEntryName(i), paths[i]);
    EXPECT_EQ(GetImageCache().Find(paths[0]), -1);
}

// Within a pass, pictures read once are watched but not kept; one read twice running is kept
// from its second read; after the pass, reads are kept again.
TEST_F(ImageCacheTest, APassKeepsOnlyAPictureItReadsTwiceRunning)
{
    EnableFileWatch();
    const std::string a = Picture("a.png", 0xFF102030), b = Picture("b.png", 0xFF405060);
    {
        CImageCachePass pass;
        ASSERT_TRUE(ReadPicture(a).read);
        ASSERT_TRUE(ReadPicture(b).read);
        EXPECT_EQ(GetImageCache().Find(a), -1);
        EXPECT_EQ(GetImageCache().Find(b), -1);
        EXPECT_EQ(WatchFile(a, nullptr), 0u) << "a read in a pass is watched";
        ASSERT_TRUE(ReadPicture(b).read);
        EXPECT_GE(GetImageCache().Find(b), 0);
        EXPECT_EQ(ReadPicture(b).pixels[0], 0xFF405060u);
        EXPECT_EQ(GetImageCache().GetHitCount(), 1);
    }
    ASSERT_TRUE(ReadPicture(a).read);
    EXPECT_GE(GetImageCache().Find(a), 0);
}

TEST_F(ImageCacheTest, OpenOfACachedFileIgnoresTheExtension)
{
    std::string path = folder.File("picture.xyz");
    WriteFile(path, {1, 2, 3});
    std::vector<DWORD> pixels = Gradient(2, 3);
    GetImageCache().Add(path, pixels.data(), 2, 3);
    auto r = ReadPicture(path);
    EXPECT_EQ(r.open, 1);
    EXPECT_EQ(r.width, 2);
    EXPECT_EQ(r.height, 3);
    EXPECT_EQ(r.pixels, pixels);

    // A caller's size other than the entry's is refused rather than over-read.
    CImageFile file;
    ASSERT_TRUE(file.Open(path));
    std::vector<DWORD> big(100);
    EXPECT_FALSE(file.ReadPixels(big.data(), 10, 10));
}

TEST_F(ImageCacheTest, TwoThreadsReadThroughTheCacheAtOnce)
{
    EnableFileWatch();
    std::vector<std::string> paths;
    for (int i = 0; i < 7; ++i) paths.push_back(Picture("t" + std::to_string(i) + ".png", 0xFF000000u + i * 0x010203u, 8 + i, 5));
    std::atomic<int> wrong{0};
    auto reader = [&](int offset) {
        for (int n = 0; n < 60; ++n) {
            int i = (n + offset) % 7;
            auto r = ReadPicture(paths[i]);
            if (!r.read || r.width != 8 + i || r.pixels[0] != 0xFF000000u + i * 0x010203u) ++wrong;
        }
    };
    std::thread a(reader, 0), b(reader, 3);
    a.join();
    b.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(GetImageCache().GetHitCount(), 0);
}

// Pictures decoded ahead on the pool are served once each, with the pixels a read gives, and
// then let go, watcher or not (the read keeps its copy); a file rewritten after it was decoded
// ahead is read anew, and those nobody asked for are let go when their decode ahead ends.
TEST_F(ImageCacheTest, PicturesDecodedAheadAreServedOnceAndStaleOnesAreReadAgain)
{
    for (const bool watching : {false, true}) {
        SCOPED_TRACE(watching);
        GetImageCache().ResetForTests();
        if (watching) EnableFileWatch();
        std::vector<std::string> paths;
        for (int i = 0; i < 4; ++i)
            paths.push_back(Picture("ahead" + std::to_string(i) + ".png", 0xFF000000u + 0x111111u * i, 5 + i, 3));
        auto ahead = std::make_unique<CPictureDecodeAhead>(paths, std::size_t{1} << 20);
        for (int i = 0; i < 4; ++i) ahead->Before(i);
        EXPECT_EQ(GetImageCache().GetPrefetchedCount(), 4);

        auto first = ReadPicture(paths[0]);
        ASSERT_TRUE(first.read);
        EXPECT_EQ(first.pixels, std::vector<DWORD>(5 * 3, 0xFF000000u));
        EXPECT_EQ(GetImageCache().GetHitCount(), 1);
        EXPECT_EQ(GetImageCache().GetPrefetchedCount(), 3);
        EXPECT_EQ(GetImageCache().Find(paths[0]), -1);

        const auto stamp = fs::last_write_time(paths[1]);
        Picture("ahead1.png", 0xFFABCDEF, 6, 3);
        fs::last_write_time(paths[1], stamp + std::chrono::seconds(2));
        EXPECT_EQ(ReadPicture(paths[1]).pixels, std::vector<DWORD>(6 * 3, 0xFFABCDEFu));
        EXPECT_EQ(GetImageCache().GetHitCount(), 1);

        // Another decode ahead that ends meanwhile (the drawing of a frame the drop added) lets
        // go of its own pictures only.
        {
            CPictureDecodeAhead other({Picture("other.png", 0xFF010101)}, std::size_t{1} << 20);
            other.Before(0);
        }
        EXPECT_GE(GetImageCache().Find(paths[2]), 0);

        ahead.reset();
        EXPECT_EQ(GetImageCache().GetPrefetchedCount(), 0);
        EXPECT_EQ(GetImageCache().Find(paths[2]), -1);
        ResetFileWatchForTests();
    }
}

// How far the pictures are decoded ahead of their reads is bounded by the bytes that wait
// decoded, whatever the number of cores: ten pictures of 400 bytes read one after another,
// each read served from what was decoded ahead, with room for one picture more than the one
// being read, for none (a picture larger than the room still goes, alone), or for all.
TEST_F(ImageCacheTest, PicturesAreDecodedAheadOnlyAsFarAsTheirBytesAllow)
{
    constexpr int kPictures = 10;
    std::vector<std::string> paths;
    for (int i = 0; i < kPictures; ++i) paths.push_back(Picture("bound" + std::to_string(i) + ".png", 0xFF000000u + 0x010203u * i, 10, 10));
    const struct {
        std::size_t budget;
        int ahead;  // pictures started past the one being read
    } cases[] = {{1000, 1}, {100, 0}, {std::size_t{1} << 20, kPictures}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.budget);
        GetImageCache().ResetForTests();
        {
            CPictureDecodeAhead ahead(paths, c.budget);
            for (int i = 0; i < kPictures; ++i) {
                ahead.Before(i);
                EXPECT_EQ(ahead.GetStarted(), std::min(kPictures, i + 1 + c.ahead));
                EXPECT_LE(ahead.GetWaitingBytes(), std::max<std::size_t>(c.budget, 400));
                const auto read = ReadPicture(paths[static_cast<std::size_t>(i)]);
                EXPECT_EQ(read.pixels, std::vector<DWORD>(100, 0xFF000000u + 0x010203u * i));
                ahead.After(i);
            }
            EXPECT_EQ(GetImageCache().GetHitCount(), kPictures);
        }
        EXPECT_EQ(GetImageCache().GetPrefetchedCount(), 0);
    }
}

// A picture decoded ahead is handed over to the object that reads it, pixels and all, once, and
// only while its file is as it was decoded and the size asked for is its own; the pictures kept
// for reading again are never handed over. PNGs are decoded straight into the buffer handed
// over, other pictures copied into it.
TEST_F(ImageCacheTest, APictureDecodedAheadIsHandedOverOnceWhileItsFileStands)
{
    EnableFileWatch();
    const std::vector<std::string> paths = {Picture("over0.png", 0x80112233u, 6, 4), Picture("over1.png", 0xFF445566u, 6, 4),
                                            Picture("over2.tga", 0xFF778899u, 5, 3)};
    CPictureDecodeAhead ahead(paths, std::size_t{1} << 20);
    for (int i = 0; i < 3; ++i) ahead.Before(i);
    ASSERT_EQ(GetImageCache().GetPrefetchedCount(), 3);

    const auto take = [](const std::string& path, int w, int h) {
        CImageFile file;
        return file.Open(path) ? file.TakeDecodedAhead(w, h) : nullptr;
    };
    EXPECT_EQ(take(paths[0], 4, 6), nullptr) << "another size than the picture's";
    EXPECT_EQ(GetImageCache().GetPrefetchedCount(), 3);
    const std::unique_ptr<DWORD[]> first = take(paths[0], 6, 4);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::vector<DWORD>(first.get(), first.get() + 24), std::vector<DWORD>(24, 0x80112233u));
    EXPECT_EQ(GetImageCache().GetPrefetchedCount(), 2);
    EXPECT_EQ(GetImageCache().Find(paths[0]), -1);
    EXPECT_EQ(take(paths[0], 6, 4), nullptr) << "handed over once";
    EXPECT_EQ(WatchFile(paths[0], nullptr), 0u) << "the hand-over registered the file";

    const auto stamp = fs::last_write_time(paths[1]);
    Picture("over1.png", 0xFF000001u, 6, 4);
    fs::last_write_time(paths[1], stamp + std::chrono::seconds(2));
    EXPECT_EQ(take(paths[1], 6, 4), nullptr) << "the file changed after it was decoded";
    EXPECT_EQ(ReadPicture(paths[1]).pixels, std::vector<DWORD>(24, 0xFF000001u));

    const std::unique_ptr<DWORD[]> copied = take(paths[2], 5, 3);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(std::vector<DWORD>(copied.get(), copied.get() + 15), std::vector<DWORD>(15, 0xFF778899u));

    const std::string kept = Picture("kept.png", 0xFF0A0B0Cu, 2, 2);
    ASSERT_TRUE(ReadPicture(kept).read);
    ASSERT_GE(GetImageCache().Find(kept), 0);
    EXPECT_EQ(take(kept, 2, 2), nullptr);
    EXPECT_GE(GetImageCache().Find(kept), 0);
}
