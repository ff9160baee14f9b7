// Simulated controls in the running program, as a new user meets them: a project of all
// seventeen kinds, captured on the program's own canvas, opened with File > Open; a control
// clicked and dragged with the Select tool, one copied and pasted, one given a key frame, the
// animation exported as a GIF that giflib reads, and Undo taking the steps back.

#include "geometry/ArgbImage.h"
#include "geometry/ViewTransform.h"
#include "gif/tests/GifTestUtil.h"
#include "model/Comandmanger.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "platform/FileDialog.h"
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
#include "tools/SimCtrlObject.h"
#include "tools/SimCtrlRegistry.h"
#include "tools/SimCtrlTypes.h"
#include "tools/ToolManager.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>

using namespace giftest;

namespace {

constexpr int kCanvasW = 640, kCanvasH = 480;
const int kTypes[] = {kSimButton,   kSimDialog,    kSimProgress, kSimCheckBox,   kSimRadioBox, kSimComboBox,
                      kSimListBox,  kSimGroupBox,  kSimEdit,     kSimStatic,     kSimHorzScroll, kSimVertScroll,
                      kSimSpin,     kSimSlider,    kSimTab,      kSimDateTime,   kSimMonthCal};

// Four controls a row, each in a 150 x 110 cell.
RECT CellOf(int index)
{
    const int x = 10 + (index % 4) * 155, y = 10 + (index / 4) * 92;
    return RECT{x, y, x + 140, y + 80};
}

CSimCtrlObject* ObjectOfType(int type)
{
    for (int i = 0; i < GetScene().GetObjectCount(); ++i)
        if (auto* o = dynamic_cast<CSimCtrlObject*>(GetScene().GetObjectAt(i)); o && o->GetControl()->GetTypeId() == type)
            return o;
    return nullptr;
}

POINT CanvasPointOf(CSimCtrlObject* object)
{
    const RECT r = object->GetControlRect();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The share of a rectangle's pixels (inset by 3) that differ from the colour.
double DifferentShare(const std::vector<DWORD>& pixels, int width, RECT r, DWORD background)
{
    int differ = 0, all = 0;
    for (int y = r.top + 3; y < r.bottom - 3; ++y)
        for (int x = r.left + 3; x < r.right - 3; ++x) {
            if (x < 0 || y < 0 || x >= width || y * width + x >= static_cast<int>(pixels.size())) continue;
            ++all;
            differ += (pixels[static_cast<std::size_t>(y * width + x)] & 0xFFFFFFu) != (background & 0xFFFFFFu);
        }
    return all ? static_cast<double>(differ) / all : 0.0;
}

} // namespace

TEST(SimCtrlProgramRun, SeventeenControlsOpenMoveCopyKeyExportAndUndo)
{
    ResetProgramState();
    CTestFolder folder;
    std::unique_ptr<CVexaloomApp> app;
    ASSERT_TRUE(StartProgram(app));
    CMainFrame* frame = app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    PumpUntil([] { return false; }, 30);
    CModalScript::Reset();
    EmptyTheStartingProject();
    CScene& scene = GetScene();
    auto command = [&](UINT id) {
        frame->SendMessage(WM_COMMAND, id, 0);
        PumpWaitingMessages();
    };
    auto answerFile = [](const std::string& path) {
        ModalAnswer a;
        a.result = IDOK;
        a.files = {path};
        CModalScript::Push(ModalKind::FileDialog, a);
    };

    // The fixture: every kind captured on the program's canvas, saved, and the program emptied.
    scene.SetCanvasSize(kCanvasW, kCanvasH);
    scene.GetProjectSet().outputWidth = kCanvasW;
    scene.GetProjectSet().outputHeight = kCanvasH;
    scene.GetFrameList()->SetFrameCount(8, 0, 0);
    for (int i = 0; i < 17; ++i) {
        auto object = std::make_unique<CSimCtrlObject>();
        auto control = CSimCtrlRegistry::Instance().Create(static_cast<UINT>(kTypes[i]));
        control->rect = CellOf(i);
        if (kTypes[i] == kSimListBox || kTypes[i] == kSimTab) control->caption = "One\r\nTwo\r\nThree";
        object->SetControl(std::move(control));
        RecaptureSimCtrl(*object, true);
        object->SetFrameRange(0, 8);
        object->SetFrame(0, 1);
        scene.AddObject(std::move(object));
    }
    const std::string project = folder.File("controls.anb");
    ASSERT_TRUE(scene.SaveFile(project));
    EmptyTheStartingProject();
    ASSERT_EQ(scene.GetObjectCount(), 0);

    // The emptied project counts as changed: Open asks first, and the user does not save it.
    CModalScript::Push(ModalKind::MessageBox, IDNO);
    answerFile(project);
    command(ID_FILE_OPEN);
    CModalScript::Reset();
    ASSERT_EQ(scene.GetObjectCount(), 17);
    for (int type : kTypes) EXPECT_NE(ObjectOfType(type), nullptr) << type;

    // Every control shows in a rendered frame.
    {
        CArgbImage image;
        image.Create(RECT{0, 0, kCanvasW, kCanvasH});
        image.Fill(0);
        scene.Render(&image, 1, 0);
        const std::vector<DWORD> pixels(image.pixels, image.pixels + image.PixelCount());
        const DWORD background = scene.GetProjectSet().fillColor;
        for (int type : kTypes) {
            CSimCtrlObject* o = ObjectOfType(type);
            EXPECT_GT(DifferentShare(pixels, kCanvasW, o->GetControl()->rect, background), 0.5) << type;
        }
    }

    // The picture for the closing note: the canvas with the seventeen controls.
    if (const char* shot = std::getenv("VEXALOOM_SIMCTL_SHOT"); shot && *shot) {
        // F9 hides the lower pane, so that the whole canvas shows; F9 again brings it back.
        command(ID_TIMELINE_FRAMEEDITOR);
        PumpUntil([] { return false; }, 200);
        app->GetCanvas()->Redraw();
        PumpWaitingMessages();
        frame->Impl()->outer->grab().save(QString::fromUtf8(shot), "PNG");
        command(ID_TIMELINE_FRAMEEDITOR);
        PumpUntil([] { return false; }, 200);
    }

    // The user's steps with the Select tool on the canvas.
    CToolManager& tools = scene.GetToolManager();
    tools.SetCurrentIndex(tools.IndexOfTool(298));
    CSceneWnd* canvas = app->GetCanvas();
    // The whole gesture is queued before it is delivered: the tool's drag loop reads it.
    auto post = [&](UINT message, POINT p, WPARAM keys) {
        ::PostMessage(canvas->m_hWnd, message, keys, MAKELPARAM(p.x, p.y));
    };
    auto drag = [&](POINT from, int dx, int dy) {
        post(WM_LBUTTONDOWN, from, MK_LBUTTON);
        for (int k = 1; k <= 4; ++k) post(WM_MOUSEMOVE, POINT{from.x + dx * k / 4, from.y + dy * k / 4}, MK_LBUTTON);
        post(WM_LBUTTONUP, POINT{from.x + dx, from.y + dy}, 0);
        PumpWaitingMessages();
    };
    const int undoBefore = GetComandManager().GetUndoCount();

    // The Dialog dragged 30 right and 20 down.
    CSimCtrlObject* dialog = ObjectOfType(kSimDialog);
    const CFPoint dialogAt = dialog->TransformField().position;
    drag(CanvasPointOf(dialog), 0, 0);
    EXPECT_TRUE(dialog->IsSelected());
    drag(CanvasPointOf(dialog), 30, 20);
    EXPECT_NEAR(dialog->TransformField().position.x - dialogAt.x, 30.0f, 1.0f);
    EXPECT_NEAR(dialog->TransformField().position.y - dialogAt.y, 20.0f, 1.0f);

    // The Button clicked, copied and pasted.
    CSimCtrlObject* button = ObjectOfType(kSimButton);
    const POINT buttonAt = CanvasPointOf(button);
    drag(buttonAt, 0, 0);
    EXPECT_TRUE(button->IsSelected());
    canvas->SetFocus();
    command(ID_EDIT_COPY);
    command(ID_EDIT_PASTE);
    ASSERT_EQ(scene.GetObjectCount(), 18);
    auto* pasted = dynamic_cast<CSimCtrlObject*>(scene.GetObjectAt(17));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetControl()->GetTypeId(), kSimButton);
    ASSERT_NE(pasted->GetImage(), nullptr);
    EXPECT_TRUE(pasted->GetImage()->EqualsBuffer(*button->GetImage()));

    // The Progress given a key frame at frame 5: moved there.
    CSimCtrlObject* progress = ObjectOfType(kSimProgress);
    scene.SetCurrentFrame(5, 1);
    PumpWaitingMessages();
    drag(CanvasPointOf(progress), 0, 0);
    drag(CanvasPointOf(progress), 0, 10);
    scene.SetCurrentFrame(0, 1);
    PumpWaitingMessages();

    // The animation exported, and giflib reads every frame with the controls in it.
    const std::string gif = folder.File("controls.gif");
    answerFile(gif);
    command(ID_EXPORT_GIF);
    GiflibFile decoded(ReadAll(gif));
    ASSERT_NE(decoded.gif, nullptr) << decoded.error;
    EXPECT_EQ(decoded.gif->ImageCount, 8);
    {
        const SavedImage& first = decoded.gif->SavedImages[0];
        ASSERT_EQ(first.ImageDesc.Width, kCanvasW);
        const std::vector<DWORD> table = decoded.Table(0);
        std::vector<DWORD> pixels(static_cast<std::size_t>(kCanvasW) * kCanvasH, 0);
        for (int y = 0; y < first.ImageDesc.Height; ++y)
            for (int x = 0; x < first.ImageDesc.Width; ++x) {
                const int index = first.RasterBits[y * first.ImageDesc.Width + x];
                pixels[static_cast<std::size_t>((y + first.ImageDesc.Top) * kCanvasW + x + first.ImageDesc.Left)] =
                    index < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(index)] : 0;
            }
        const DWORD background = pixels[static_cast<std::size_t>(kCanvasH - 1) * kCanvasW + kCanvasW - 1];
        for (int type : kTypes) {
            CSimCtrlObject* o = ObjectOfType(type);
            CRect r(o->GetControl()->rect);
            r.OffsetRect(static_cast<LONG>(o->TransformField().position.x), static_cast<LONG>(o->TransformField().position.y));
            EXPECT_GT(DifferentShare(pixels, kCanvasW, r, background), 0.3) << type;
        }
    }

    // Undo takes the steps back: the key, the paste and the move.
    for (int guard = 0; GetComandManager().GetUndoCount() > undoBefore && guard < 20; ++guard) command(ID_EDIT_UNDO);
    EXPECT_EQ(scene.GetObjectCount(), 17);
    dialog = ObjectOfType(kSimDialog);
    EXPECT_NEAR(dialog->TransformField().position.x, dialogAt.x, 0.5f);
    EXPECT_NEAR(dialog->TransformField().position.y, dialogAt.y, 0.5f);
    StopProgram(app);
}

// The same run once on a real X server, in a child of this test program, with the picture of
// the main window kept.
TEST(SimCtrlXvfbRun, TheControlsOnARealDisplayKeepTheirPicture)
{
    CTestFolder folder;
    const std::string shot = folder.File("controls.png");
    std::string skip;
    const int code = child_process::RerunOnXvfb(447, "SimCtrlProgramRun.SeventeenControlsOpenMoveCopyKeyExportAndUndo",
                                                "VEXALOOM_SIMCTL_SHOT", shot, folder.File("out.txt"),
                                                folder.File("err.txt"), skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    EXPECT_EQ(code, 0) << "the run on the X server failed; its output is in " << folder.File("out.txt");
    ASSERT_TRUE(std::filesystem::exists(shot));
    EXPECT_GE(QImage(QString::fromStdString(shot)).width(), 700);
}
