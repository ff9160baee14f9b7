// The image, special graphics and icon extract tools in the running program, as a new user meets
// them: an arrow placed from the shape page, an image object made from a picture whose visible
// part is then narrowed on the image page, an icon of a Windows program file placed on the
// canvas, and the animation exported as a GIF that giflib reads.

#include "geometry/AffineMatrix.h"
#include "geometry/ViewTransform.h"
#include "gif/tests/GifTestUtil.h"
#include "media/ImageFile.h"
#include "media/tests/PeIconFixture.h"
#include "model/Comandmanger.h"
#include "model/ImageObj.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "panels/EditCtrl.h"
#include "panels/ImageListCtrl.h"
#include "geometry/ValueControl.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "platform/WndImpl.h"
#include "platform/tests/ChildProcess.h"
#include "shell/AppCommands.h"
#include "shell/MainFrm.h"
#include "shell/SceneWnd.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/EmptyProject.h"
#include "shell/tests/ProgramRun.h"
#include "tools/IconExtractDlg.h"
#include "tools/ImagePage.h"
#include "tools/ShapePickerPage.h"
#include "tools/Tool.h"
#include "tools/ToolManager.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

using namespace giftest;

TEST(ImageToolsProgramRun, AnArrowAPictureAnIconAndTheGif)
{
    ResetProgramState();
    CTestFolder folder;
    CopyShippedFiles(folder);
    std::unique_ptr<CVexaloomApp> app;
    ASSERT_TRUE(StartProgram(app));
    CMainFrame* frame = app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    PumpUntil([] { return false; }, 30);
    CModalScript::Reset();
    EmptyTheStartingProject();
    CScene& scene = GetScene();
    scene.SetCanvasSize(240, 160);
    CSceneWnd* canvas = app->GetCanvas();
    CToolManager& tools = scene.GetToolManager();
    auto choose = [&](int id) {
        tools.SelectTool(tools.IndexOfTool(id));
        PumpWaitingMessages();
        return GetCurrentToolResolved();
    };
    auto at = [](int x, int y) {
        CAffineMatrix toCanvas;
        GetViewTransform().GetMatrix(toCanvas);
        const CFPoint p = toCanvas.MapPointValue(CFPoint(static_cast<float>(x), static_cast<float>(y)));
        return POINT{static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))};
    };
    auto post = [&](UINT message, POINT p, WPARAM keys) { ::PostMessage(canvas->m_hWnd, message, keys, MAKELPARAM(p.x, p.y)); };
    auto drag = [&](POINT from, POINT to) {
        post(WM_LBUTTONDOWN, from, MK_LBUTTON);
        for (int k = 1; k <= 4; ++k)
            post(WM_MOUSEMOVE, POINT{from.x + (to.x - from.x) * k / 4, from.y + (to.y - from.y) * k / 4}, MK_LBUTTON);
        post(WM_LBUTTONUP, to, 0);
        PumpWaitingMessages();
    };

    // (1) The fifth shape of the special graphics page, dragged out over the top left.
    CTool* shapes = choose(334);
    ASSERT_NE(shapes, nullptr);
    auto* picker = dynamic_cast<CShapePickerPage*>(shapes->GetOptionsPanel());
    ASSERT_NE(picker, nullptr);
    picker->SendMessage(WM_COMMAND, MAKEWPARAM(CShapePickerPage::kFirstShapeId + 4, BN_CLICKED), 0);
    drag(at(10, 10), at(110, 60));
    ASSERT_EQ(scene.GetObjectCount(), 1);
    EXPECT_EQ(scene.GetObjectAt(0)->GetTypeName(), "Curver");

    // (2) An image object: the new object asks for its picture, then its Right is typed smaller.
    const std::string picture = folder.File("stripes.png");
    {
        std::vector<DWORD> pixels(80 * 60);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x) pixels[static_cast<std::size_t>(y) * 80 + x] = (x / 10) % 2 ? 0xFFE03020u : 0xFF2040E0u;
        CImageFile writer;
        writer.Save(picture, 0, 0, 80, 60, pixels.data());
    }
    CTool* imageTool = choose(345);
    ASSERT_NE(imageTool, nullptr);
    ModalAnswer chosen;
    chosen.files = {picture};
    CModalScript::Push(ModalKind::FileDialog, chosen);
    drag(at(130, 20), at(210, 80));
    ASSERT_EQ(scene.GetObjectCount(), 2);
    auto* image = dynamic_cast<CImageObj*>(scene.GetCurrentObject());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetFileName(), picture);
    auto* imagePage = dynamic_cast<CImagePage*>(imageTool->GetOptionsPanel());
    ASSERT_NE(imagePage, nullptr);
    image->RebuildImage();
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    auto* right = dynamic_cast<CEditCtrl*>(imagePage->GetDlgItem(static_cast<int>(CImagePage::kRightId)));
    ASSERT_NE(right, nullptr);
    right->SetValue(40);
    imagePage->SendMessage(WM_COMMAND, MAKEWPARAM(CImagePage::kRightId, CCN_ENDCHANGE), 0);
    EXPECT_EQ(image->GetPartRect().right, 40);

    // (3) An icon of a program file, chosen with "..." on the icon page, clicked onto the canvas.
    const std::string exe = folder.File("icons.exe");
    {
        const std::vector<BYTE> bytes = pe_fixture::ThreeIconGroups();
        std::ofstream(exe, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
    }
    CTool* iconTool = choose(325);
    ASSERT_NE(iconTool, nullptr);
    auto* iconPage = dynamic_cast<CIconExtractDlg*>(iconTool->GetOptionsPanel());
    ASSERT_NE(iconPage, nullptr);
    ModalAnswer program;
    program.result = IDOK;
    program.files = {exe};
    CModalScript::Push(ModalKind::FileDialog, program);
    iconPage->SendMessage(WM_COMMAND, MAKEWPARAM(CIconExtractDlg::kBrowseId, BN_CLICKED), 0);
    ASSERT_EQ(iconPage->List()->GetCount(), 3);
    drag(at(60, 110), at(60, 110));
    ASSERT_EQ(scene.GetObjectCount(), 3);
    EXPECT_NE(dynamic_cast<CPainter*>(scene.GetCurrentObject()), nullptr);

    // The picture for the closing note: the canvas with the three objects.
    if (const char* shot = std::getenv("VEXALOOM_IMAGETOOLS_SHOT"); shot && *shot) {
        canvas->Redraw();
        PumpUntil([] { return false; }, 200);
        frame->Impl()->outer->grab().save(QString::fromUtf8(shot), "PNG");
    }

    // (4) The GIF: giflib reads it, and the picture and the icon are in its frame (the arrow's
    // default face is as dark as the background).
    const std::string gif = folder.File("tools.gif");
    ModalAnswer save;
    save.result = IDOK;
    save.files = {gif};
    CModalScript::Push(ModalKind::FileDialog, save);
    frame->SendMessage(WM_COMMAND, ID_EXPORT_GIF, 0);
    PumpWaitingMessages();
    GiflibFile decoded(ReadAll(gif));
    ASSERT_NE(decoded.gif, nullptr) << decoded.error;
    ASSERT_GE(decoded.gif->ImageCount, 1);
    const SavedImage& first = decoded.gif->SavedImages[0];
    const std::vector<DWORD> table = decoded.Table(0);
    auto pixel = [&](int x, int y) {
        x -= first.ImageDesc.Left;
        y -= first.ImageDesc.Top;
        if (x < 0 || y < 0 || x >= first.ImageDesc.Width || y >= first.ImageDesc.Height) return DWORD{0};
        const int index = first.RasterBits[y * first.ImageDesc.Width + x];
        return index < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(index)] & 0xFFFFFFu : DWORD{0};
    };
    const DWORD background = pixel(235, 155);
    EXPECT_NE(pixel(170, 50), background);  // the picture
    EXPECT_NE(pixel(70, 110), background);  // the icon's opaque half
    StopProgram(app);
}

// The same run once on a real X server, with the picture of the main window kept.
TEST(ImageToolsXvfbRun, TheToolsOnARealDisplayKeepTheirPicture)
{
    CTestFolder folder;
    const std::string shot = folder.File("imagetools.png");
    std::string skip;
    const int code = child_process::RerunOnXvfb(721, "ImageToolsProgramRun.AnArrowAPictureAnIconAndTheGif",
                                                "VEXALOOM_IMAGETOOLS_SHOT", shot, folder.File("out.txt"),
                                                folder.File("err.txt"), skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    EXPECT_EQ(code, 0) << "the run on the X server failed; its output is in " << folder.File("out.txt");
    ASSERT_TRUE(std::filesystem::exists(shot));
    EXPECT_GE(QImage(QString::fromStdString(shot)).width(), 700);
}
