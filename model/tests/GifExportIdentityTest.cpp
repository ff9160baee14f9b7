// The GIF files that the export writes, byte for byte: small photo-like and flat animations in
// both palette modes, with and without dithering and with a user palette, prepared by the frame
// list and written by the encoder as File > Export does. The hashes are those of the files the
// exporter wrote before its reduction and coding were made faster; any change to what the
// program writes shows here.

#include "SceneFixture.h"

#include "../../gif/tests/SyntheticFrames.h"
#include "geometry/ArgbImage.h"
#include "gif/FrameCache.h"
#include "gif/FramePool.h"
#include "gif/GifFrameWriter.h"
#include "gif/GifImage.h"
#include "gif/MemoryStream.h"
#include "gif/GifOptimizeDlg.h"
#include "platform/ModalScript.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

struct ExportCase {
    const char* name;
    int content;  // 0 photo-like pan, 1 flat cartoon, 2 the cartoon in a handful of close colours
    int width, height, frames;
    int paletteMode;   // 0 global, 1 per frame
    int paletteStyle;  // 0 optimised, 1 the user's
    float dither;
    int colours;        // the frames' colour count, or the global palette's
    int transparentFrame;  // -1: none
    bool cropLaterFrames;  // frames after the first keep only their changed rectangle
    bool inDialog;      // reduced by the worker behind the optimisation dialog
    bool interlace;
    const char* hash;
};

std::string Fnv1a(const std::vector<BYTE>& bytes)
{
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (BYTE b : bytes) {
        h ^= b;
        h *= 0x100000001B3ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// A user palette: a 6 x 7 x 6 colour cube, then greys.
std::vector<DWORD> UserPalette(int n)
{
    std::vector<DWORD> colours;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 7; ++g)
            for (int b = 0; b < 6; ++b)
                colours.push_back(static_cast<DWORD>(r * 51) << 16 | static_cast<DWORD>(g * 42) << 8 | static_cast<DWORD>(b * 51));
    for (int i = 0; static_cast<int>(colours.size()) < 256; ++i) colours.push_back(static_cast<DWORD>(i * 0x0A0A0A % 0x1000000));
    colours.resize(static_cast<std::size_t>(n));
    return colours;
}

}  // namespace

class GifExportIdentityTest : public SceneTest {
protected:
    void TearDown() override
    {
        CGifOptimizeDlg::SetTestHook(nullptr);
        SceneTest::TearDown();
    }

    // The frames' renderings are put straight into their caches, so that only the reduction and
    // the encoder decide the bytes.
    void Build(const ExportCase& c)
    {
        CScene& s = InitializedScene();
        s.SetCanvasSize(c.width, c.height);
        s.GetProjectSet().outputWidth = c.width;
        s.GetProjectSet().outputHeight = c.height;
        s.GetProjectSet().ditherDegree = c.dither;
        s.GetProjectSet().fillColor = 0xFF87CEEB;
        s.GetProjectSet().interlaceGif = c.interlace ? 1 : 0;
        CFrameList* list = s.GetFrameList();
        list->SetFrameCount(c.frames, 0, 0);
        list->paletteMode = c.paletteMode;
        list->paletteStyle = c.paletteStyle;
        list->loopCount = 0;
        list->comment = "identity";
        const std::vector<DWORD> user = UserPalette(c.colours);
        if (c.paletteMode == 0) list->globalPalette.SetColors(user.data(), c.colours);

        std::vector<DWORD> previous;
        for (int i = 0; i < c.frames; ++i) {
            CFrame* frame = list->GetAt(i);
            if (c.paletteMode == 1 && c.paletteStyle == 1) frame->GetPalette().SetColors(user.data(), c.colours);
            CFrameInfo info = frame->GetInfo();
            info.colorCount = c.colours;
            info.delay = 4 + i;
            info.disposal = 1;
            info.transparent = i == c.transparentFrame ? 1 : 0;
            std::vector<DWORD> px = synth::Frame(c.content == 0, c.width, c.height, i);
            // Close colours: the median cut keeps them exactly, in the order they first occur.
            if (c.content == 2)
                for (DWORD& p : px) p = 0xFF606060u | (p >> 6 & 0x030303u);
            auto image = std::make_unique<CArgbImage>();
            image->Create(RECT{0, 0, c.width, c.height});
            std::copy(px.begin(), px.end(), image->pixels);
            if (c.cropLaterFrames && i > 0) {
                CArgbImage before;
                before.Create(RECT{0, 0, c.width, c.height});
                std::copy(previous.begin(), previous.end(), before.pixels);
                info.rect = image->GetChangedRect(before);
            }
            previous = std::move(px);
            frame->SetInfo(info);
            auto cache = std::make_unique<CFrameCache>();
            cache->SetInfo(info);
            cache->SetArgbImage(std::move(image));
            cache->SetPaletteData(c.paletteMode == 1 ? &frame->GetPalette() : &list->globalPalette);
            frame->SetCache(std::move(cache));
            frame->renderStale = 0;
            frame->thumbnailStale = 0;
            frame->optimizeStale = 1;
        }

    }

    // The codec set as the export sets it.
    void SetUpCodec(CGifImage& gif)
    {
        CFrameList* list = GetScene().GetFrameList();
        gif.SetLoops(list->loopCount - 1);
        gif.SetComment(list->comment.c_str());
        gif.SetDisposal(1);
        gif.SetInterlace(GetScene().GetProjectSet().interlaceGif != 0);
    }

    std::vector<BYTE> Export(const ExportCase& c)
    {
        Build(c);
        CFrameList* list = GetScene().GetFrameList();
        auto frames = list->PrepareFramesForExport(1, 0, c.inDialog ? 0 : 1);
        EXPECT_TRUE(frames);
        if (!frames) return {};
        CGifImage gif;
        SetUpCodec(gif);
        std::FILE* file = std::tmpfile();
        EXPECT_NE(file, nullptr);
        if (!file) return {};
        EXPECT_TRUE(gif.EncodeToFile(file, frames->data(), static_cast<int>(frames->size()), list->paletteMode != 0));
        std::vector<BYTE> bytes(static_cast<std::size_t>(std::ftell(file)));
        std::rewind(file);
        EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
        std::fclose(file);
        return bytes;
    }
};

// With one global table, a transparent frame of disposal 1 is written in the shorter of its
// two forms (repeated pixels transparent or kept); the three such cases below took the
// shorter form when the encoder began to choose.
const ExportCase kCases[] = {
    // name                    content w   h  n mode style dither  cols trans crop   dialog inter  hash
    {"frame palettes",         0, 64, 48, 4, 1, 0,  100.0f, 256, -1, false, false, false, "bbd889f2756dedcd"},
    {"frame palettes plain",   0, 64, 48, 3, 1, 0,    0.0f, 256, -1, false, false, false, "4b5909a2bdc0a87c"},
    {"frame palettes half",    0, 40, 30, 3, 1, 0,   50.0f,  16,  1, false, false, false, "35e716c96f1a13ca"},
    {"frame palettes dialog",  0, 64, 48, 4, 1, 0,  100.0f, 256,  2, false, true , false, "f35f67dd58a3be78"},
    {"cartoon cropped",        1, 72, 40, 4, 1, 0,  100.0f, 256,  1, true , true , false, "ec74617fe6c34a8b"},
    {"frame close colours",    2, 32, 24, 2, 1, 0,    0.0f, 256, -1, false, false, false, "2873e38d7f2134dd"},
    {"global",                 0, 64, 48, 4, 0, 0,  100.0f, 256, -1, false, false, false, "dd5870fd39d1b775"},
    {"global plain key",       0, 48, 32, 3, 0, 0,    0.0f,  64,  1, false, true , true , "256f2452a9b5db24"},
    {"global cartoon",         1, 72, 40, 4, 0, 0,  100.0f, 256, -1, true , false, false, "db2ec2e6fba532cf"},
    {"global close colours",   2, 32, 24, 3, 0, 0,  100.0f, 256,  1, false, false, false, "3ea801ff3c8155b4"},
    {"user frame palettes",    0, 48, 32, 3, 1, 1,  100.0f, 256,  0, false, false, false, "dd38f02acc72c35c"},
    {"user global plain",      0, 48, 32, 3, 0, 1,    0.0f, 200, -1, false, true , false, "3a3a9ee2fca6f36f"},
    {"user global cartoon",    1, 72, 40, 3, 0, 1,  100.0f,  16,  2, false, false, true , "69c263517571eaee"},
};

TEST_F(GifExportIdentityTest, ExportedFilesAreByteForByteThoseOfBefore)
{
    for (const ExportCase& c : kCases) {
        SCOPED_TRACE(c.name);
        DestroyScene();
        CModalScript::Reset();
        const std::vector<BYTE> bytes = Export(c);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(Fnv1a(bytes), c.hash) << c.name << " (" << bytes.size() << " bytes)";
    }
}

// File > Export GIF hands each frame to the writer as it is reduced: the frames are compressed on
// a pool, away from the thread that takes them in order and writes them, and the file is the
// same as before. Each frame is compressed against the one taken before it, the order holds,
// and no reduced image outlives the export.
TEST_F(GifExportIdentityTest, FramesCompressedOnThePoolAndWrittenInOrderMakeTheSameFiles)
{
    for (const ExportCase& c : kCases) {
        SCOPED_TRACE(c.name);
        DestroyScene();
        CModalScript::Reset();
        Build(c);
        CFrameList* list = GetScene().GetFrameList();
        CGifImage gif;
        SetUpCodec(gif);
        CMemoryStream out;
        CGifFrameWriter writer(gif, &out, list->paletteMode != 0);
        const auto n = static_cast<std::size_t>(c.frames);
        std::vector<std::unique_ptr<CMemoryStream>> compressed(n);
        std::vector<const CDibImage*> befores(n), images(n);
        std::mutex lock;
        std::set<std::thread::id> preparers, takers;
        std::vector<int> order;
        CFrameList::ReducedFrameSink sink;
        sink.prepare = [&](int i, const CDibImage& image, const CDibImage* before) {
            compressed[static_cast<std::size_t>(i)] = writer.Compress(image, before);
            befores[static_cast<std::size_t>(i)] = before;
            std::lock_guard<std::mutex> guard(lock);
            preparers.insert(std::this_thread::get_id());
        };
        sink.take = [&](int i, const CDibImage& image) {
            {
                std::lock_guard<std::mutex> guard(lock);
                takers.insert(std::this_thread::get_id());
            }
            order.push_back(i);
            images[static_cast<std::size_t>(i)] = &image;
            return (i > 0 || writer.Begin(image)) && writer.Write(image, *compressed[static_cast<std::size_t>(i)]);
        };
        list->SetReducedFrameSink(std::move(sink));
        ASSERT_TRUE(list->PrepareFramesForExport(1, 0, c.inDialog ? 0 : 1));
        ASSERT_TRUE(writer.End());
        EXPECT_EQ(Fnv1a(out.Data()), c.hash) << c.name << " (" << out.Data().size() << " bytes)";

        std::vector<int> inOrder(n);
        for (std::size_t i = 0; i < n; ++i) inOrder[i] = static_cast<int>(i);
        EXPECT_EQ(order, inOrder);
        EXPECT_EQ(befores[0], nullptr);
        for (std::size_t i = 1; i < n; ++i) EXPECT_EQ(befores[i], images[i - 1]) << i;
        // With one processor the frames are prepared where they are taken.
        if (FramePoolThreads() > 1)
            for (const std::thread::id& id : preparers) EXPECT_EQ(takers.count(id), 0u);
        for (int i = 0; i < c.frames; ++i) {
            EXPECT_EQ(list->GetAt(i)->GetCache()->GetPalImage(), nullptr) << i;
            EXPECT_EQ(list->GetAt(i)->optimizeStale, 1) << i;
        }
    }
}

// A frame the writer cannot write stops the reduction and the export fails; the frames handed
// over let go of their reduced images, and the export after it reduces every frame again.
TEST_F(GifExportIdentityTest, AWriteThatFailsStopsTheExportAndNotTheNextOne)
{
    const ExportCase& c = kCases[0];
    Build(c);
    CFrameList* list = GetScene().GetFrameList();
    int taken = 0;
    CFrameList::ReducedFrameSink sink;
    sink.take = [&](int i, const CDibImage&) {
        ++taken;
        return i < 1;
    };
    list->SetReducedFrameSink(std::move(sink));
    EXPECT_FALSE(list->PrepareFramesForExport(1, 0, 1));
    EXPECT_EQ(taken, 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(list->GetAt(i)->GetCache()->GetPalImage(), nullptr) << i;

    auto frames = list->PrepareFramesForExport(1, 0, 1);
    ASSERT_TRUE(frames);
    for (int i = 0; i < c.frames; ++i) {
        EXPECT_NE((*frames)[static_cast<std::size_t>(i)], nullptr) << i;
        EXPECT_EQ(list->GetAt(i)->optimizeStale, 0) << i;
    }
}
