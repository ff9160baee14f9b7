// A package as a new user makes one: Vexaloom started through its own start-up, three frames
// drawn with the tools, File > Export Animation > "Animation package(EXE File)" filled in and
// written. The written package then runs on an X server of its own (Xvfb): it glides to the
// centre, plays the frames, grows the closing picture with the message and ends on a click or
// Esc without leaving its sound file behind.

#include "geometry/AffineMatrix.h"
#include "model/FrameList.h"
#include "model/ProjectSet.h"
#include "model/Scene.h"
#include "panels/FrameBar.h"
#include "platform/CmdUI.h"
#include "platform/ComboBox.h"
#include "platform/DataFile.h"
#include "platform/ExeResources.h"
#include "platform/ListBox.h"
#include "platform/Menu.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "shell/AppCommands.h"
#include "shell/MainFrm.h"
#include "shell/SceneWnd.h"
#include "shell/ShellServices.h"
#include "geometry/ViewTransform.h"
#include "shell/VexaloomApp.h"
#include "tools/tests/DrawScript.h"
#include "player/tests/PlayerTestUtil.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

// Last: it brings Xlib, whose macros clash with the headers above.
#include "player/tests/PlayerXServer.h"
#include "shell/tests/ProgramRun.h"

using namespace playertest;

namespace {

// The command of the menu item with that text (without its '&'), searched through every popup.
UINT FindMenuCommand(CMenu* menu, const std::string& text)
{
    if (!menu) return 0;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        if (CMenu* popup = menu->GetSubMenu(i)) {
            if (const UINT id = FindMenuCommand(popup, text)) return id;
            continue;
        }
        std::string label = menu->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION);
        std::erase(label, '&');
        if (label == text) return menu->GetMenuItemID(i);
    }
    return 0;
}

struct Package {
    std::string path;
    std::string failure;
};

// Starts the program, draws a rectangle, an ellipse and a rectangle on three frames of half a
// second each and exports them through the menu as a package with a WAVE sound, the shipped
// "Oval.gif" closing style, a two-line message, one pass and a glide from the top to the centre.
Package MakePackageThroughTheMenu(const CTestFolder& folder, const std::string& sound)
{
    Package out;
    ResetProgramState();
    std::unique_ptr<CVexaloomApp> app;
    if (!StartProgram(app)) {
        StopProgram(app);
        return out.failure = "start-up", out;
    }
    PumpUntil([] { return false; }, 30);
    CMainFrame* frame = app->GetMainFrame();
    auto* bar = dynamic_cast<CFrameBar*>(app->GetFrameBar());
    CScene& scene = GetScene();

    // Points of the scene (the canvas is 256 x 256) where they show in the canvas window.
    CAffineMatrix view;
    GetViewTransform().GetMatrix(view);
    auto at = [&](int x, int y) {
        const CFPoint p = view.MapPointValue(CFPoint(static_cast<float>(x), static_cast<float>(y)));
        return POINT{static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))};
    };
    const int before = scene.GetObjectCount();
    const int tools[3] = {373, 380, 373};  // rectangle, ellipse, rectangle
    for (int i = 0; i < 3 && out.failure.empty(); ++i) {
        if (i > 0) frame->SendMessage(WM_COMMAND, ID_NEW_BLANK_FRAME, 0);
        PumpWaitingMessages();
        if (scene.GetFrameList()->GetCount() != i + 1 || scene.GetCurFrame() != i) out.failure = "new frame";
        else if (!ChooseTool(tools[i])) out.failure = "tool";
        else {
            DragOnCanvas(at(20 + 60 * i, 20 + 60 * i), {at(60 + 60 * i, 50 + 60 * i), at(100 + 60 * i, 90 + 60 * i)});
            if (bar) bar->SetCurrentFrameDelay(50);
        }
    }
    if (out.failure.empty() && scene.GetObjectCount() != before + 3) out.failure = "3 objects drawn";

    const std::string target = folder.File("show");
    if (out.failure.empty()) {
        const UINT command = FindMenuCommand(frame->GetMenu(), "Animation package(EXE File)");
        CTestCmdUI state;
        state.m_nID = command;
        frame->OnCmdMsg(command, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr);
        if (command != kExportPackageCommand || !state.m_bEnabled) out.failure = "the menu item";
    }
    if (out.failure.empty()) {
        ModalAnswer answer;
        answer.result = IDOK;
        answer.act = [&](CWnd* d) {
            auto* styles = static_cast<CListBox*>(d->GetDlgItem(737));
            for (int i = 0; i < styles->GetCount(); ++i)
                if (styles->GetText(i) == "Oval.gif") styles->SetCurSel(i);
            d->SendMessage(WM_COMMAND, MAKEWPARAM(737, LBN_SELCHANGE), reinterpret_cast<LPARAM>(styles->m_hWnd));
            // The closing picture at its own size.
            d->CheckDlgButton(744, 0);
            d->CheckDlgButton(741, 1);
            d->CheckDlgButton(763, 0);
            d->CheckDlgButton(712, 1);
            d->SetDlgItemText(765, "1");
            static_cast<CComboBox*>(d->GetDlgItem(775))->SetCurSel(3);  // "Top"
            static_cast<CComboBox*>(d->GetDlgItem(777))->SetCurSel(9);  // "Center"
            d->SetDlgItemText(770, "Hello\r\nWorld");
            d->SetDlgItemText(735, sound);
            d->SetDlgItemText(758, target);
            if (const char* shots = std::getenv("VEXAPLAY_SHOT_FOLDER")) {
                d->ShowWindow(SW_SHOW);
                PumpUntil([] { return false; }, 100);
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->windowTitle() == "Export Animation Package")
                        w->grab().save(QString::fromStdString(std::string(shots) + "/package-dialog.png"));
            }
        };
        CModalScript::Push(ModalKind::Dialog, answer);
        frame->SendMessage(WM_COMMAND, kExportPackageCommand, 0);
        PumpWaitingMessages();
        if (CModalScript::Records(ModalKind::Dialog).empty()) out.failure = "no dialog";
        else if (!std::filesystem::exists(target)) out.failure = "no package";
        else out.path = target;
    }

    StopProgram(app);
    return out;
}

// How many points of a grid over the area show white and how many black.
void CountWhiteAndBlack(CXServer& x, int left, int top, int width, int height, int& white, int& black)
{
    white = black = 0;
    for (int yy = top + 2; yy < top + height; yy += 4)
        for (int xx = left + 2; xx < left + width; xx += 4) {
            const unsigned long p = x.Pixel(xx, yy);
            white += p == 0xFFFFFF;
            black += p == 0x000000;
        }
}

}  // namespace

TEST(PackageRoad, DrawnFramesExportedThroughTheMenuPlayAsAPackageOnAnXServer)
{
    CTestFolder folder;
    for (const char* sub : {"Data", "cursors", "bitmaps", "Gif"})
        std::filesystem::copy(std::string(VEXALOOM_SOURCE_DIR) + "/resources/" + sub, folder.File(sub),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    const std::string sound = folder.File("tune.wav");
    const std::vector<std::uint8_t> wave = SmallWave();
    std::ofstream(sound, std::ios::binary).write(reinterpret_cast<const char*>(wave.data()), static_cast<std::streamsize>(wave.size()));

    // The project settings an earlier run kept: a white background, so that the shapes drawn
    // with the starting decorations (a black face) stand out.
    CProjectSet project;
    project.fillColor = 0xFFFFFFFF;
    const auto projectBytes = project.ToBytes();
    ASSERT_TRUE(SaveDataFile("Project_Set", projectBytes.data(), static_cast<int>(projectBytes.size())));

    const Package package = MakePackageThroughTheMenu(folder, sound);
    ASSERT_EQ("", package.failure);
    struct stat st{};
    ASSERT_EQ(0, ::stat(package.path.c_str(), &st));
    EXPECT_NE(0u, st.st_mode & S_IXUSR);
    CResourceTable table;
    ASSERT_EQ(CResourceTable::ReadResult::ok, table.ReadFromFile(package.path));
    for (const char* name : {"IDR_IMAGE_DATA1", "IDR_IMAGE_DATA2", "IDR_ANIM_ATTRIB"})
        EXPECT_TRUE(table.Find("IMAGE_DATA", name)) << name;
    ASSERT_TRUE(table.Find("WAVE", "IDR_WAVE"));
    EXPECT_TRUE(table.Find("WAVE", "IDR_WAVE")->data == wave);
    // The frames blob: the project's output size and three frames.
    const std::vector<BYTE>& blob = table.Find("IMAGE_DATA", "IDR_IMAGE_DATA1")->data;
    ASSERT_GE(blob.size(), 12u);
    const int width = blob[0] | blob[1] << 8, height = blob[4] | blob[5] << 8;
    EXPECT_EQ(3, blob[8] | blob[9] << 8);

    CXServer x;
    if (!x.Start()) GTEST_SKIP() << "Xvfb could not be started";
    const std::string tmp = folder.File("tmp");
    std::filesystem::create_directory(tmp);
    const std::vector<std::string> env = {"TMPDIR=" + tmp, "DISPLAY=" + x.Name(), "QT_QPA_PLATFORM=xcb",
                                          "ASAN_OPTIONS=detect_leaks=0"};
    const char* shots = std::getenv("VEXAPLAY_SHOT_FOLDER");

    const pid_t pid = Spawn({package.path}, env, {}, folder.File("err.txt"));
    ASSERT_GT(pid, 0);
    Window w = 0;
    ASSERT_TRUE(WaitUntil([&] { return (w = x.FindWindow("Vexaloom Executable Package")) != 0; }, 20000))
        << ReadText(folder.File("err.txt"));
    EXPECT_EQ(1, SoundFilesIn(tmp)) << "the sound file exists while the player runs";
    // After the glide from the top: at the centre (one pixel short) with the frames' size,
    // showing a drawn shape on the white background.
    int gx = 0, gy = 0, gw = 0, gh = 0;
    const int cx = (1024 - width) / 2, cy = (768 - height) / 2 - 1;
    ASSERT_TRUE(WaitUntil([&] { return x.Geometry(w, gx, gy, gw, gh) && gx == cx && gy == cy; }, 30000))
        << gx << "," << gy << " " << ReadText(folder.File("err.txt"));
    EXPECT_EQ(width, gw);
    EXPECT_EQ(height, gh);
    // The window can reach its place a moment before the player has drawn it there (a busy
    // machine): look until the frame shows, within the deadline.
    int white = 0, black = 0;
    WaitUntil([&] {
        CountWhiteAndBlack(x, gx, gy, gw, gh, white, black);
        return white > 0 && black > 0;
    }, 10000);
    EXPECT_GT(white, 0) << "the frame's background shows";
    EXPECT_GT(black, 0) << "the frame's shape shows";
    if (shots) x.SaveScreen(std::string(shots) + "/package-frames.png");

    // The closing: the oval of 256 x 160 at the centre, its corners showing the root, the
    // message in red inside it.
    ASSERT_TRUE(WaitUntil([&] { return x.Geometry(w, gx, gy, gw, gh) && gw == 256 && gh == 160; }, 30000))
        << gw << " x " << gh;
    EXPECT_EQ((1024 - 256) / 2, gx);
    EXPECT_EQ((768 - 160) / 2, gy);
    const auto messageShows = [&] {
        for (int yy = gy; yy < gy + gh; yy += 1)
            for (int xx = gx + 20; xx < gx + gw - 20; xx += 2)
                if (x.Pixel(xx, yy) == 0xFF0000) return true;
        return false;
    };
    EXPECT_TRUE(WaitUntil(messageShows, 10000)) << "the message is drawn";
    EXPECT_EQ(0x000000u, x.Pixel(gx + 3, gy + 3)) << "outside the oval the root shows";
    EXPECT_NE(0x000000u, x.Pixel(gx + gw / 2, gy + gh - 30)) << "the oval shows";
    if (shots) x.SaveScreen(std::string(shots) + "/package-closing.png");
    x.Click(w, gw / 2, gh / 2);
    EXPECT_EQ(0, WaitFor(pid, 60000)) << ReadText(folder.File("err.txt"));
    EXPECT_EQ(std::string::npos, ReadText(folder.File("err.txt")).find("Sanitizer"));
    EXPECT_EQ(0, SoundFilesIn(tmp));

    // A second run ends on Esc in the middle of the show (the show itself waits for a click at its end).
    const pid_t again = Spawn({package.path}, env, {}, folder.File("err2.txt"));
    ASSERT_TRUE(WaitUntil([&] { return (w = x.FindWindow("Vexaloom Executable Package")) != 0; }, 20000));
    ASSERT_TRUE(WaitUntil([&] { return x.Geometry(w, gx, gy, gw, gh) && gy == cy; }, 30000));
    x.Key(w, XK_Escape);
    EXPECT_EQ(0, WaitFor(again, 30000)) << ReadText(folder.File("err2.txt"));
    EXPECT_EQ(0, SoundFilesIn(tmp));
}
