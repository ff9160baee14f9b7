// Pictures dropped on the canvas of the running program and exported as a GIF, the way a user
// makes an animation of photos: once the drop is done the canvas and the strip show them, the
// file comes out byte for byte as it always has, the export keeps no drawn copy of the pictures
// or a texture of every picture, and undo and redo of the drop and of a later edit bring back
// every pixel.

#include "geometry/ArgbImage.h"
#include "geometry/GLRenderer.h"
#include "geometry/ViewTransform.h"
#include "gif/FrameCache.h"
#include "media/ImageCache.h"
#include "media/ImageFile.h"
#include "model/Comandmanger.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "panels/FrameBar.h"
#include "panels/FrameStrip.h"
#include "platform/Bitmap.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "platform/Wnd.h"
#include "shell/AppCommands.h"
#include "shell/MainFrm.h"
#include "shell/SceneWnd.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/EmptyProject.h"
#include "shell/tests/ProgramRun.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kW = 64;
constexpr int kH = 48;
constexpr int kPictures = 4;

// Smooth colours with grain, a little different in every picture: a reduction with dithering
// has work to do.
std::vector<DWORD> Picture(int k, BYTE alpha)
{
    std::vector<DWORD> px(static_cast<std::size_t>(kW) * kH);
    std::uint32_t noise = 77u + static_cast<std::uint32_t>(k);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = static_cast<int>((noise >> 24) & 15) - 8;
            const int r = std::clamp(static_cast<int>(120 + 90 * std::sin(0.1 * x + k)) + n, 0, 255);
            const int g = std::clamp(static_cast<int>(120 + 90 * std::cos(0.13 * y - k)) + n, 0, 255);
            const int b = std::clamp(4 * x + n, 0, 255);
            px[static_cast<std::size_t>(y) * kW + x] = static_cast<DWORD>(alpha) << 24 | static_cast<DWORD>(r) << 16 |
                                                     static_cast<DWORD>(g) << 8 | static_cast<DWORD>(b);
        }
    return px;
}

std::uint32_t FileCrc(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// The object that shows frame i (the drop makes one per frame).
CGraphObj* ObjectOfFrame(int i)
{
    CScene& scene = GetScene();
    for (int k = 0; k < scene.GetObjectCount(); ++k)
        if (CGraphObj* o = scene.GetObjectAt(k); o->GetStartFrame() == i && o->GetEndFrame() == i + 1) return o;
    return nullptr;
}

struct PictureExportProgramTest : ::testing::Test {
    CTestFolder folder;
    std::unique_ptr<CVexaloomApp> app;
    std::vector<std::vector<DWORD>> pictures;

    void SetUp() override
    {
        ResetProgramState();
        ASSERT_TRUE(StartProgram(app));
        CModalScript::Reset();
        EmptyTheStartingProject(kW, kH);
    }
    void TearDown() override { StopProgram(app); }

    // The pictures, written as files, dropped on the canvas in one drop.
    void DropPictures(BYTE lastAlpha = 0xFF)
    {
        std::vector<std::string> paths;
        for (int k = 0; k < kPictures; ++k) {
            pictures.push_back(Picture(k, k == kPictures - 1 ? lastAlpha : 0xFF));
            paths.push_back(folder.File("picture" + std::to_string(k) + ".png"));
            ASSERT_TRUE(CImageFile().Save(paths.back(), 0, 0, kW, kH, pictures.back().data()));
        }
        app->GetCanvas()->PostMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(AfxCreateDrop(paths, POINT{})), 0);
        PumpWaitingMessages();
    }

    // The pictures dropped; the project's own empty first frame goes.
    void Drop(BYTE lastAlpha = 0xFF)
    {
        ASSERT_NO_FATAL_FAILURE(DropPictures(lastAlpha));
        CFrameList& frames = *GetScene().GetFrameList();
        ASSERT_EQ(frames.GetCount(), kPictures + 1);
        frames.SetCurrent(0);
        dynamic_cast<CFrameBar*>(app->GetFrameBar())->GetFrameStrip()->RemoveSelectedFrames();
        ASSERT_EQ(frames.GetCount(), kPictures);
    }

    std::string Export(const std::string& name)
    {
        const std::string out = folder.File(name);
        SendCommandWithFile(app->GetMainFrame(), ID_EXPORT_GIF, out);
        return out;
    }

    // Frame i drawn as the program draws it, against its picture.
    static bool FrameShows(int i, const std::vector<DWORD>& picture)
    {
        CFrameList& frames = *GetScene().GetFrameList();
        frames.RenderFrame(i);
        const CArgbImage* image = frames.GetAt(i)->GetArgbImage();
        return image && image->PixelCount() == picture.size() &&
               std::equal(picture.begin(), picture.end(), image->pixels);
    }
};

// A drop of several pictures draws the canvas once, at its end, and then it shows the last
// picture; the strip shows every picture, each thumbnail drawn from its own frame.
TEST_F(PictureExportProgramTest, AfterADropTheCanvasShowsTheLastPictureAndTheStripEveryPicture)
{
    struct Presented {
        int count = 0;
        int width = 0, height = 0;
        std::vector<DWORD> pixels;
    } presented;
    SetCanvasPresenter([&](CWnd*, const DWORD* pixels, int width, int height) {
        ++presented.count;
        presented.width = width;
        presented.height = height;
        presented.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    });
    // The project at the canvas's top left, at its own size, where the small test window shows it.
    GetViewTransform().SetZoom(1.0f);
    GetViewTransform().SetOffset(CFPoint(0.0f, 0.0f));
    DropPictures();
    SetCanvasPresenter(nullptr);
    EXPECT_EQ(presented.count, 1);
    CScene& scene = GetScene();
    CFrameList& frames = *scene.GetFrameList();
    ASSERT_EQ(frames.GetCount(), kPictures + 1);
    ASSERT_EQ(scene.GetCurFrame(), kPictures);

    // The last picture is on the canvas, pixel for pixel (within a rounding), wherever the
    // view puts the project.
    auto near = [](DWORD a, DWORD b) {
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2) return false;
        return true;
    };
    auto showsAt = [&](const std::vector<DWORD>& picture, int left, int top) {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (!near(presented.pixels[static_cast<std::size_t>(top + y) * presented.width + left + x],
                          picture[static_cast<std::size_t>(y) * kW + x]))
                    return false;
        return true;
    };
    bool found = false;
    for (int top = 0; !found && top + kH <= presented.height; ++top)
        for (int left = 0; !found && left + kW <= presented.width; ++left)
            found = showsAt(pictures.back(), left, top);
    EXPECT_TRUE(found);

    // Every picture's thumbnail is up to date and is its own frame's, not the last picture's.
    auto thumbnail = [](const CFrame& frame) {
        BITMAP bm{};
        std::vector<DWORD> bits;
        if (HBITMAP t = frame.GetThumbnail(); t && GetObject(t, sizeof bm, &bm) && bm.bmBits)
            bits.assign(static_cast<const DWORD*>(bm.bmBits),
                        static_cast<const DWORD*>(bm.bmBits) + static_cast<std::size_t>(bm.bmWidth) * bm.bmHeight);
        return bits;
    };
    std::vector<std::vector<DWORD>> strip;
    for (int i = 1; i <= kPictures; ++i) {
        SCOPED_TRACE(i);
        CFrame* frame = frames.GetAt(i);
        EXPECT_EQ(frame->thumbnailStale, 0);
        strip.push_back(thumbnail(*frame));
        ASSERT_FALSE(strip.back().empty());
        frame->thumbnailStale = 1;
        frames.forceThumbnails = 1;
        frame->RenderThumbnail(i);
        frames.forceThumbnails = 0;
        EXPECT_EQ(thumbnail(*frame), strip.back());
        if (i > 1) EXPECT_NE(strip.back(), strip[strip.size() - 2]);
    }
}

// A project of pictures saved and opened again: the strip's thumbnails read every picture into
// its object once, decoded ahead of the frame being drawn, and the image cache keeps no copies
// of them beside the objects (but of the one the canvas read for itself).
TEST_F(PictureExportProgramTest, AReopenedProjectsThumbnailsLeaveNoCopiesOfItsPicturesInTheCache)
{
    Drop();
    CScene& scene = GetScene();
    const std::string project = folder.File("pictures.anb");
    ASSERT_TRUE(scene.SaveFile(project));
    GetImageCache().ResetForTests();
    ASSERT_TRUE(scene.OpenFile(project));
    PumpWaitingMessages();
    CFrameList& frames = *scene.GetFrameList();
    ASSERT_EQ(frames.GetCount(), kPictures);
    // All but the first frame drawn (which finds that the strip has work) and the canvas's.
    EXPECT_GE(GetImageCache().GetHitCount(), kPictures - 2);
    EXPECT_EQ(GetImageCache().GetPrefetchedCount(), 0);
    for (int i = 0; i < kPictures; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames.GetAt(i)->thumbnailStale, 0);
        if (i != scene.GetCurFrame())
            EXPECT_EQ(GetImageCache().Find(folder.File("picture" + std::to_string(i) + ".png")), -1);
    }
    for (int i = 0; i < kPictures; ++i) EXPECT_TRUE(FrameShows(i, pictures[static_cast<std::size_t>(i)])) << i;
}

// Preview mode shows the reduced frames: an export, which lets go of the ones it wrote, leaves
// the preview its frames.
TEST_F(PictureExportProgramTest, AnExportInPreviewModeLeavesThePreviewItsReducedFrames)
{
    Drop();
    app->OnPreviewMode();
    PumpWaitingMessages();
    ASSERT_EQ(app->GetEditorMode(), kPreviewMode);
    CFrameList& frames = *GetScene().GetFrameList();
    for (int i = 0; i < kPictures; ++i) ASSERT_NE(frames.GetAt(i)->GetCache()->GetPalImage(), nullptr) << i;
    Export("preview.gif");
    for (int i = 0; i < kPictures; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(frames.GetAt(i)->GetCache(), nullptr);
        EXPECT_NE(frames.GetAt(i)->GetCache()->GetPalImage(), nullptr);
    }
    app->OnEditMode();
    PumpWaitingMessages();
}

// The files the export wrote before it learnt to reduce pictures where they lie, by their CRC:
// pictures as they are; the last one moved by a pixel (drawn: the background shows in a
// column), or half see-through (drawn over the background); all of them at half size.
TEST_F(PictureExportProgramTest, TheGifIsTheSameFileAsBefore)
{
    struct Case {
        const char* name;
        int moveLast;
        BYTE lastAlpha;
        bool halfSize;
        std::uint32_t crc;
    };
    const Case cases[] = {
        {"as they are", 0, 0xFF, false, 0x50f15125u},
        {"moved by a pixel", 1, 0xFF, false, 0x56d8857cu},
        {"see-through", 0, 0x80, false, 0x4ca0d1e8u},
        {"at half size", 0, 0xFF, true, 0x1c400983u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        pictures.clear();
        SetUp();
        Drop(c.lastAlpha);
        if (c.moveLast) {
            // Recorded as the object's key at its frame, as a drag on the canvas records it.
            CGraphObj* last = ObjectOfFrame(kPictures - 1);
            last->TransformField().position.x += static_cast<float>(c.moveLast);
            last->SetFrame(kPictures - 1, 1);
            last->Invalidate(0);
        }
        if (c.halfSize) GetScene().GetProjectSet().outputWidth = kW / 2;
        const std::string gif = Export(std::string(c.name) + ".gif");
        EXPECT_EQ(FileCrc(gif), c.crc);
        // giflib reads it: every frame, whole.
        int error = 0;
        GifFileType* file = DGifOpenFileName(gif.c_str(), &error);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(DGifSlurp(file), GIF_OK);
        EXPECT_EQ(file->ImageCount, kPictures);
        EXPECT_EQ(file->SWidth, c.halfSize ? kW / 2 : kW);
        DGifCloseFile(file, &error);
    }
}

// The drop leaves a texture only for the picture the canvas shows, and the export keeps neither
// a drawn copy of every picture nor the reduced frames it wrote.
TEST_F(PictureExportProgramTest, NeitherTheDropNorTheExportKeepsACopyOfEveryPicture)
{
    Drop();
    CScene& scene = GetScene();
    const int shown = scene.GetCurFrame();
    for (int i = 0; i < kPictures; ++i) {
        SCOPED_TRACE(i);
        CGraphObj* object = ObjectOfFrame(i);
        ASSERT_NE(object, nullptr);
        if (i != shown) EXPECT_LT(object->GetTexture().GetName(), 0);
    }
    Export("pictures.gif");
    CFrameList& frames = *scene.GetFrameList();
    for (int i = 0; i < kPictures; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames.GetAt(i)->GetArgbImage(), nullptr);
        ASSERT_NE(frames.GetAt(i)->GetCache(), nullptr);
        EXPECT_EQ(frames.GetAt(i)->GetCache()->GetPalImage(), nullptr);
        EXPECT_EQ(frames.GetAt(i)->GetCache()->GetBorrowedImage(), nullptr);
        const RECT bounds = frames.GetAt(i)->GetImageBounds();
        EXPECT_EQ(bounds.right - bounds.left, kW);
        EXPECT_EQ(bounds.bottom - bounds.top, kH);
    }
    // The next export of the same frames writes the same file, and so does one of frames that
    // are all reduced already (which it writes without reducing them).
    const std::uint32_t first = FileCrc(folder.File("pictures.gif"));
    EXPECT_EQ(FileCrc(Export("again.gif")), first);
    for (int i = 0; i < kPictures; ++i) EXPECT_NE(frames.GetAt(i)->GetImage(scene.GetProjectSet().fillColor, i, 0), nullptr);
    EXPECT_EQ(FileCrc(Export("reduced.gif")), first);
}

// After an export, an edit of one picture and the drop itself are undone and redone: every frame
// shows its picture again, pixel for pixel.
TEST_F(PictureExportProgramTest, UndoAndRedoAfterAnExportRestoreEveryPixel)
{
    Drop();
    Export("pictures.gif");
    CComandmanger& undo = GetComandManager();
    CScene& scene = GetScene();
    // An edit after the export: the second picture moved, with its undo pair.
    {
        CGraphObj* object = ObjectOfFrame(1);
        ASSERT_NE(object, nullptr);
        const int index = scene.IndexOfObject(object);
        CModifyObjectComand before(object, 0, 0);
        object->TransformField().position.x += 5.0f;
        object->SetFrame(1, 1);
        object->Invalidate(0);
        CModifyObjectComand after(scene.GetObjectAt(index), 1, 0);
    }
    Export("moved.gif");
    EXPECT_FALSE(FrameShows(1, pictures[1]));
    ASSERT_TRUE(undo.Undo());
    for (int i = 0; i < kPictures; ++i) EXPECT_TRUE(FrameShows(i, pictures[static_cast<std::size_t>(i)])) << i;
    ASSERT_TRUE(undo.Redo());
    EXPECT_FALSE(FrameShows(1, pictures[1]));
    ASSERT_TRUE(undo.Undo());

    // Every step of the drop undone, then redone.
    int steps = 0;
    while (undo.CanUndo()) {
        ASSERT_TRUE(undo.Undo());
        ++steps;
    }
    EXPECT_LT(scene.GetFrameList()->GetCount(), kPictures);
    while (steps-- > 0) ASSERT_TRUE(undo.Redo());
    ASSERT_EQ(scene.GetFrameList()->GetCount(), kPictures);
    for (int i = 0; i < kPictures; ++i) EXPECT_TRUE(FrameShows(i, pictures[static_cast<std::size_t>(i)])) << i;
    // And exported again, the same file as the first export.
    EXPECT_EQ(FileCrc(Export("redone.gif")), FileCrc(folder.File("pictures.gif")));
}

}  // namespace
