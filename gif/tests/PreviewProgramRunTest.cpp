// Play, Preview mode and the palette window in the running program, as a new user reaches them:
// the program starts through its own start-up; a different shape is drawn on each of three
// frames with delays 10, 20 and 30; F5's command plays them on the canvas and comes back to
// frame 0; F3's command shows the download preview, where Dither 0 encodes again and the modem
// "14.4 K" changes the time text; Next steps; Edit mode arriving while the preview plays ends it without
// a hang; back in Preview mode the palette window is made global and user-defined, loses an
// entry and turns grey; the GIF export then writes what giflib reads as three frames with a grey
// global palette of the edited size. With VEXALOOM_PREVIEW_SHOT set, the main window in Preview
// mode with the palette window is saved there; PreviewXvfbRun does that on Xvfb.

#include "geometry/AffineMatrix.h"
#include "geometry/ViewTransform.h"
#include "gif/ModemPreviewDlg.h"
#include "gif/PaletteDlg.h"
#include "gif/Player.h"
#include "gif/tests/GifTestUtil.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "panels/FrameBar.h"
#include "platform/ComboBox.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "platform/WndImpl.h"
#include "platform/tests/ChildProcess.h"
#include "shell/AppCommands.h"
#include "shell/MainFrm.h"
#include "shell/VexaloomApp.h"
#include "tools/tests/DrawScript.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>

#include <cmath>
#include <filesystem>

#include "shell/tests/ProgramRun.h"

TEST(PreviewProgramRun, PlayPreviewPaletteAndExport)
{
    CTestFolder folder;
    CopyShippedFiles(folder);
    ResetProgramState();
    std::unique_ptr<CVexaloomApp> app;
    ASSERT_TRUE(StartProgram(app));
    PumpUntil([] { return false; }, 30);
    CMainFrame* frame = app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(0, 0, 1200, 900);
    PumpWaitingMessages();
    auto* bar = dynamic_cast<CFrameBar*>(app->GetFrameBar());
    ASSERT_NE(bar, nullptr);
    CScene& scene = GetScene();
    scene.GetSystemSet().playLoop = 0;
    CFrameList& frames = *scene.GetFrameList();

    // 1. A rectangle, an ellipse and a rectangle on three frames, delays 10, 20 and 30.
    CAffineMatrix view;
    GetViewTransform().GetMatrix(view);
    auto at = [&](int x, int y) {
        const CFPoint p = view.MapPointValue(CFPoint(static_cast<float>(x), static_cast<float>(y)));
        return POINT{static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))};
    };
    const int tools[3] = {373, 380, 373};
    const DWORD faces[3] = {0xFFE02020, 0xFF20A040, 0xFF3050E0};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) frame->SendMessage(WM_COMMAND, ID_NEW_BLANK_FRAME, 0);
        PumpWaitingMessages();
        ASSERT_EQ(scene.GetCurFrame(), i);
        ASSERT_TRUE(ChooseTool(tools[i]));
        PickFaceColour(faces[i]);
        DragOnCanvas(at(20 + 60 * i, 20 + 60 * i), {at(60 + 60 * i, 50 + 60 * i), at(100 + 60 * i, 90 + 60 * i)});
        bar->SetCurrentFrameDelay(10 * (i + 1));
    }
    ASSERT_EQ(frames.GetCount(), 3);
    scene.SetCurrentFrame(0, 1);
    PumpWaitingMessages();

    // 2. F5: the canvas steps 0, 1, 2 at the delays and returns to 0.
    std::vector<int> shown;
    auto installed = GetPlayerHooks().refreshFrameBar;
    GetPlayerHooks().refreshFrameBar = [&](int f) {
        shown.push_back(f);
        if (installed) installed(f);
    };
    const auto start = std::chrono::steady_clock::now();
    frame->PostMessage(WM_COMMAND, ID_PLAY_STOP, 0);
    PumpWaitingMessages();
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2}));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(590));
    EXPECT_EQ(scene.GetCurFrame(), 0);
    EXPECT_FALSE(frame->IsPlaying());
    GetPlayerHooks().refreshFrameBar = installed;

    // 3. F3, Dither 0 and "14.4 K": both texts change.
    frame->PostMessage(WM_COMMAND, ID_PREVIEW_MODE, 0);
    PumpWaitingMessages();
    auto* preview = dynamic_cast<CModemPreviewDlg*>(app->GetPreviewWindow());
    ASSERT_NE(preview, nullptr);
    const std::string time56 = preview->GetDlgItemText(660);
    EXPECT_EQ(preview->GetDlgItemText(658), FormatFileSize(preview->GetFileSize()));
    preview->SetDlgItemText(656, "0");
    preview->SendMessage(WM_COMMAND, 1100, 0);
    // Flat shapes reduce to their own colours with or without dithering: the size is the GIF
    // encoded again with the new strength.
    EXPECT_FLOAT_EQ(scene.GetProjectSet().ditherDegree, 0.0f);
    EXPECT_EQ(preview->GetDlgItemText(658), FormatFileSize(ComputeExportSize()));
    EXPECT_NE(preview->GetDlgItemText(660), time56);
    EXPECT_NE(preview->GetDlgItemText(660).find("14.4 K"), std::string::npos);

    // 4. Next, then Play in the preview with F2 (Edit mode) arriving while it plays.
    // The frame bar's Next reaches the preview through the main frame.
    const int was = preview->GetCurrentFrame();
    bar->SendMessage(WM_COMMAND, ID_FRAME_NEXT, 0);
    PumpWaitingMessages();
    EXPECT_EQ(preview->GetCurrentFrame(), was + 1);
    frame->PostMessage(WM_COMMAND, ID_PLAY_STOP, 0);
    frame->PostMessage(WM_COMMAND, ID_EDIT_MODE, 0);
    const auto playStart = std::chrono::steady_clock::now();
    PumpWaitingMessages();
    PumpWaitingMessages();
    EXPECT_LT(std::chrono::steady_clock::now() - playStart, std::chrono::seconds(10));
    EXPECT_EQ(app->GetPreviewWindow(), nullptr);
    EXPECT_EQ(app->GetEditorMode(), kEditMode);

    // The modem choice was kept; a stored value outside the table reads as "56 K".
    EXPECT_EQ(app->GetProfileInt("Setup", "Modem", 3), 0u);
    app->WriteProfileInt("Setup", "Modem", 9);

    // 5. F3 again, View > "Palette Edit Window", global and "User-defined", Delete, "Gray".
    frame->PostMessage(WM_COMMAND, ID_PREVIEW_MODE, 0);
    PumpWaitingMessages();
    preview = dynamic_cast<CModemPreviewDlg*>(app->GetPreviewWindow());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetModemIndex(), 3);
    EXPECT_NE(preview->GetDlgItemText(660).find("56 K"), std::string::npos);
    frame->PostMessage(WM_COMMAND, ID_VIEW_PALETTE_EDIT, 0);
    PumpWaitingMessages();
    CPaletteDlg* pal = preview->GetPaletteWindow();
    ASSERT_NE(pal, nullptr);
    EXPECT_TRUE(pal->IsWindowVisible());
    pal->CheckDlgButton(825, 0);
    pal->CheckDlgButton(816, 1);
    pal->SendMessage(WM_COMMAND, MAKEWPARAM(816, BN_CLICKED), 0);
    static_cast<CComboBox*>(pal->GetDlgItem(830))->SetCurSel(1);
    pal->SendMessage(WM_COMMAND, MAKEWPARAM(830, CBN_SELCHANGE), 0);
    const int before = pal->GetEditedPalette().GetCount();
    pal->SendMessage(WM_COMMAND, 1265, 0);
    pal->SendMessage(WM_COMMAND, 1267, 0);
    const int edited = pal->GetEditedPalette().GetCount();
    EXPECT_EQ(edited, before - 1);
    PumpWaitingMessages();
    if (const char* shot = std::getenv("VEXALOOM_PREVIEW_SHOT")) {
        PumpUntil([] { return false; }, 300);
        QWidget* window = frame->Impl() ? frame->Impl()->outer.data() : nullptr;
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->grab().save(QString::fromLocal8Bit(shot)));
    }

    // 6. Export the GIF; giflib reads three frames and a grey global table of the edited size.
    const std::string gifPath = folder.File("grey.gif");
    SendCommandWithFile(frame, ID_EXPORT_GIF, gifPath);
    ASSERT_TRUE(std::filesystem::exists(gifPath));
    giftest::GiflibFile gif(giftest::ReadAll(gifPath));
    ASSERT_NE(gif.gif, nullptr);
    EXPECT_EQ(gif.gif->ImageCount, 3);
    ASSERT_NE(gif.gif->SColorMap, nullptr);
    EXPECT_GE(gif.gif->SColorMap->ColorCount, edited);
    EXPECT_LT(gif.gif->SColorMap->ColorCount, 2 * edited);
    for (int i = 0; i < gif.gif->SColorMap->ColorCount; ++i) {
        const GifColorType& c = gif.gif->SColorMap->Colors[i];
        EXPECT_TRUE(c.Red == c.Green && c.Green == c.Blue) << i;
    }
    StopProgram(app);
}

// The same run on a real X server, with the picture of Preview mode kept.
TEST(PreviewXvfbRun, PreviewModeOnARealDisplayKeepsItsPicture)
{
    CTestFolder folder;
    const std::string shot = folder.File("preview.png");
    std::string skip;
    const int code = child_process::RerunOnXvfb(520, "PreviewProgramRun.PlayPreviewPaletteAndExport", "VEXALOOM_PREVIEW_SHOT",
                                                shot, folder.File("out.txt"), folder.File("err.txt"), skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    EXPECT_EQ(code, 0) << "the run on the X server failed; its output is in " << folder.File("out.txt");
    ASSERT_TRUE(std::filesystem::exists(shot));
    EXPECT_GE(QImage(QString::fromStdString(shot)).width(), 1000);
}
