// A new user's sessions with the real program (see NewUserDesk.h): under a window manager, the save
// dialogs' names, undo after an export, and the exports.

#include "shell/tests/NewUserDesk.h"

#include "fx3d/ParticleEffect.h"
#include "fx3d/ParticlePresetRegistry.h"
#include "geometry/CanvasWindow.h"
#include "media/ImageObjectFromFile.h"
#include "media/tests/MovieTestUtil.h"
#include "model/CurrentDecoration.h"
#include "model/DecorationSet.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "platform/DataFile.h"
#include "platform/Folders.h"
#include "platform/MemFile.h"
#include "platform/Profile.h"
#include "platform/Wnd.h"
#include "shell/tests/DeskPatternWindow.h"

#include <gtest/gtest.h>

#include <gif_lib.h>
#include <QImage>
#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace new_user;

// ---- under a window manager: the window's place, the save dialogs' names, the package path ----

namespace {

// The rectangle kept in "SK Rect" (left, top, width, height); empty when there is none.
Rect KeptWindowRect(const std::string& userFolder)
{
    // The record file: its byte count (16), then left, top, right and bottom.
    std::ifstream in(userFolder + "/Data/SK Rect.dat", std::ios::binary);
    unsigned char b[20] = {};
    if (!in.read(reinterpret_cast<char*>(b), 20)) return {};
    int v[5];
    for (int i = 0; i < 5; ++i)
        v[i] = static_cast<int>(static_cast<std::uint32_t>(b[i * 4]) | static_cast<std::uint32_t>(b[i * 4 + 1]) << 8 |
                                static_cast<std::uint32_t>(b[i * 4 + 2]) << 16 | static_cast<std::uint32_t>(b[i * 4 + 3]) << 24);
    return v[0] == 16 ? Rect{v[1], v[2], v[3] - v[1], v[4] - v[2]} : Rect{};
}

void KeepWindowRect(const std::string& userFolder, const Rect& r)
{
    fs::create_directories(userFolder + "/Data");
    std::ofstream out(userFolder + "/Data/SK Rect.dat", std::ios::binary);
    for (int v : {16, r.x, r.y, r.x + r.w, r.y + r.h})
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i) & 0xFF));
}

}  // namespace

// Under openbox the window comes back with the same outer rectangle start after start (it used
// to grow by its frame every time), and a kept rectangle larger than the screen is fitted into it.
TEST(NewUserRun, UnderAWindowManagerTheWindowKeepsItsRectangleStartAfterStart)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(450); !skip.empty()) GTEST_SKIP() << skip;
    if (const std::string skip = desk.StartWindowManager(); !skip.empty()) GTEST_SKIP() << skip;

    std::vector<Rect> outer, kept;
    for (int start = 0; start < 3; ++start) {
        const std::string name = "start" + std::to_string(start);
        const pid_t program = desk.Launch(name);
        const std::string main = desk.WaitForMainWindow(program);
        ASSERT_FALSE(main.empty()) << ReadText(folder.File(name + ".txt"));
        // The window manager has framed the window once its extents are set.
        Eventually([&] { return desk.Property(main, "_NET_FRAME_EXTENTS").find('=') != std::string::npos; }, 30000);
        Rect r = desk.OuterGeometry(main);
        desk.SettledShot("wm-" + name, r);
        r = desk.OuterGeometry(main);
        outer.push_back(r);
        ASSERT_TRUE(desk.ChooseExit(main));
        ASSERT_TRUE(ExitedWithZero(desk, program, folder, name));
        kept.push_back(KeptWindowRect(desk.UserFolder()));
        EXPECT_EQ(Describe(kept.back()), Describe(r)) << "start " << start << ": the kept rectangle is not the window's";
    }
    EXPECT_EQ(Describe(outer[1]), Describe(outer[0]));
    EXPECT_EQ(Describe(outer[2]), Describe(outer[0]));

    // A rectangle from a larger screen: the whole window, status bar and frame, is on this one.
    KeepWindowRect(desk.UserFolder(), Rect{-60, -40, 1500, 1300});
    const pid_t program = desk.Launch("large");
    const std::string main = desk.WaitForMainWindow(program);
    ASSERT_FALSE(main.empty()) << ReadText(folder.File("large.txt"));
    Eventually([&] { return desk.Property(main, "_NET_FRAME_EXTENTS").find('=') != std::string::npos; }, 30000);
    const QImage large = desk.SettledShot("wm-large", Rect{0, 0, 1280, 1024});
    const Rect r = desk.OuterGeometry(main);
    EXPECT_EQ(Describe(r), Describe(Rect{0, 0, 1280, 1024}));
    ASSERT_TRUE(desk.ChooseExit(main));
    EXPECT_TRUE(ExitedWithZero(desk, program, folder, "large"));
    desk.Keep({"wm-start0", "wm-start2", "wm-large"});
}

// Under openbox, with a home folder of the user's own: the exports' save dialogs open there and
// complete a bare typed name with the file type ("first" becomes "first.GIF", never
// "first.*.GIF"), and the package dialog writes its package where the path typed into its
// output field says.
TEST(NewUserRun, TypedNamesInTheSaveDialogsAndThePackageFieldAreTheFilesWritten)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(455); !skip.empty()) GTEST_SKIP() << skip;
    if (const std::string skip = desk.StartWindowManager(); !skip.empty()) GTEST_SKIP() << skip;
    const std::string home = MakeHome(folder);
    const StartedProgram started = StartProgram(desk, folder, {"HOME=" + home});
    ASSERT_TRUE(started.error.empty()) << started.error;
    const pid_t program = started.pid;
    const std::string& main = started.main;
    const Rect window = desk.OuterGeometry(main);

    // The window manager gives the keyboard to the window it activates; menus are opened only
    // once the main window is active again after a dialog, and once the windows that came with
    // the last command (its progress box) are gone: a key sent while one still shows goes to it.
    // Every key but the last opens a menu.
    const std::set<std::string> idle = desk.VisibleWindowsOf(main);
    auto menu = [&](const std::vector<std::string>& keys) {
        Eventually([&] {
            for (const std::string& id : desk.VisibleWindowsOf(main))
                if (!idle.count(id)) return false;
            return true;
        }, 30000);
        desk.Activate(main, true);
        if (!desk.OpenMenu(main, std::vector<std::string>(keys.begin(), keys.end() - 1))) {
            desk.Shot("menu-not-open");
            desk.Keep({"menu-not-open"});
            FAIL() << "no menu came after " << desk.menuKeyMissed << "; active window " << desk.Xdo({"getactivewindow"}) << " main " << main
                   << " focus " << desk.Xdo({"getwindowfocus"});
        }
        desk.MoreKeys({keys.back()});
    };
    // File > Export Animation > GIF Animation, "first" typed.
    menu({"alt+f", "e", "g"});
    const std::string gifDialog = desk.WaitForWindow("^Save as gif  animation$", 30000);
    ASSERT_FALSE(gifDialog.empty());
    desk.SettledShot("save-gif-dialog", desk.Geometry(gifDialog));
    ASSERT_TRUE(desk.ChooseFile("Save as gif  animation", "first"));
    EXPECT_TRUE(Eventually([&] { return fs::exists(home + "/first.GIF"); }, 60000));
    std::vector<std::string> written;
    for (const auto& e : fs::directory_iterator(home)) written.push_back(e.path().filename().string());
    EXPECT_EQ(written, (std::vector<std::string>{"first.GIF"}));

    // File > Export Animation > Animation package: the path typed into the output field (the
    // edit under "Generate executable file"), then OK.
    const std::string package = home + "/typed.exe";
    menu({"alt+f", "e", "a"});
    const std::string dialog = desk.WaitForWindow("^Export Animation Package$", 60000);
    ASSERT_FALSE(dialog.empty());
    // Where the template puts the field and OK, in shares of its 265 x 231 units.
    const DialogUnits d{desk.PlacedGeometry(dialog), 265, 231};
    desk.Click(d.At(120, 205));
    desk.Xdo({"type", "--delay", "15", package});
    desk.SettledShot("package-dialog", d.box);
    desk.Click(d.At(176, 221));
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^Export Animation Package$").empty(); }, 30000))
        << "OK did not close the package dialog";
    EXPECT_TRUE(Eventually([&] { return fs::exists(package) && fs::file_size(package) > 1000; }, 60000))
        << "no package at the typed path";
    desk.SettledShot("after-exports", window);
    menu({"alt+f", "x"});
    EXPECT_TRUE(ExitedWithZero(desk, program, folder));
    desk.Keep({"save-gif-dialog", "package-dialog", "after-exports"});
}

// Under openbox: a rectangle drawn and selected, its Transform page's Position X typed with
// Return moves it, and Ctrl+Z, pressed with the field still holding the keyboard, takes the move
// back. Moved again, the animation exported as a GIF through the File menu, then Ctrl+Z and
// Ctrl+Y pressed straight away, with no click and no menu in between: the keys reach the main
// window's Undo and Redo (the window manager activated it again as the export's dialogs went,
// and the keyboard is back in the field), and the move goes and comes back.
TEST(NewUserRun, AfterAGifExportCtrlZAndCtrlYUndoAndRedoTheLastEdit)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(475); !skip.empty()) GTEST_SKIP() << skip;
    if (const std::string skip = desk.StartWindowManager(); !skip.empty()) GTEST_SKIP() << skip;
    struct KeepShots {
        UserDesk& desk;
        ~KeepShots()
        {
            desk.Keep({"undo-drawn", "undo-moved-selected", "undo-moved", "undo-field-undone", "undo-moved-again-selected",
                       "undo-exported", "undo-undone", "undo-redone"});
        }
    } keepShots{desk};
    const QRgb face = qRgb(0xE0, 0x70, 0x20);
    ASSERT_TRUE(KeepFaceColour(desk, folder, face));
    const std::string home = MakeHome(folder);
    StartedProgram started = StartProgram(desk, folder, {"HOME=" + home});
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string& main = started.main;
    Eventually([&] { return desk.Property(main, "_NET_FRAME_EXTENTS").find('=') != std::string::npos; }, 30000);
    started.window = desk.PlacedGeometry(main);
    const Rect window = started.window;
    started.canvas = FindCanvas(desk.SettledShot("undo-start", window), window);
    ASSERT_GE(started.canvas.w, 200) << "no canvas found on the screen";

    // The rectangle, then the select tool and a click on it: its Transform page shows.
    started.Tool(desk, 3, 0);
    desk.Drag({started.At(30, 30), started.At(80, 60), started.At(130, 100)});
    started.Tool(desk, 0, 0);
    desk.Click(started.At(80, 65));
    const Rect inside{started.canvas.x + 55, started.canvas.y + 45, 50, 40};
    // Where Position X = 180 puts it, 100 pixels to the right.
    const Rect moved{inside.x + 100, inside.y, inside.w, inside.h};
    const QImage drawn = desk.SettledShot("undo-drawn", window);
    ASSERT_GT(ColourShare(drawn, inside, face), 0.9) << "the rectangle does not show";

    // Position X, the first field of the page: a triple click and Ctrl+A select its number, 180
    // and Return. The digits go only once the number shows selected (in the highlight's colour,
    // left of the click): a loaded program may read the clicks late, and of a burst of presses
    // that it reads one at a time it has been seen to take only the first, which puts the caret
    // after the number, where the digits would be added to it.
    const std::string fieldX = std::to_string(window.x + 59), fieldY = std::to_string(window.y + 171);
    const Rect number{window.x + 59 - 40, window.y + 171 - 5, 40, 10};
    auto moveRight = [&](const std::string& shot, const QImage& before) {
        desk.Xdo(UserDesk::Words({{"mousemove", fieldX, fieldY, "sleep", "0.1"}, UserDesk::TripleClick(), {"key", "ctrl+a"}}));
        EXPECT_TRUE(Eventually([&] { return ColouredShare(desk.Shot(shot + "-selected"), number) > 0.1; }, 30000))
            << "Position X's number does not show selected";
        desk.Xdo({"type", "180"});
        desk.Xdo({"key", "Return"});  // a separate command: xdotool types every word after "type"
        return desk.SettledShotShowing(
            shot, window, [&](const QImage& s) { return ColourShare(s, moved, face) > 0.9; }, &before, 30000);
    };
    const QImage movedShot = moveRight("undo-moved", drawn);
    ASSERT_GT(ColourShare(movedShot, moved, face), 0.9) << "Position X did not move the rectangle";
    EXPECT_LT(ColourShare(movedShot, inside, face), 0.05);
    // Ctrl+Z to the field, whose number was committed with Return: Edit > Undo takes it back.
    desk.MoreKeys({"ctrl+z"});
    const QImage back = desk.SettledShotShowing(
        "undo-field-undone", window, [&](const QImage& shot) { return ColourShare(shot, inside, face) > 0.9; }, &movedShot, 30000);
    ASSERT_GT(ColourShare(back, inside, face), 0.9) << "Ctrl+Z after Return in the field did not undo the move";
    const QImage movedAgain = moveRight("undo-moved-again", back);
    ASSERT_GT(ColourShare(movedAgain, moved, face), 0.9) << "Position X did not move the rectangle again";

    // File > Export Animation > GIF Animation with the main window active, as the user has it.
    desk.Activate(main, true);
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f", "e"})) << "no menu came after " << desk.menuKeyMissed;
    desk.MoreKeys({"g"});
    ASSERT_TRUE(desk.ChooseFile("Save as gif  animation", "undone"));
    const std::string gif = home + "/undone.GIF";
    ASSERT_TRUE(Eventually([&] { return fs::exists(gif) && fs::file_size(gif) > 100; }, 60000)) << "no GIF written";
    // The export's windows gone, the window manager gives the keyboard back to the main window.
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^GIF Optimize Process").empty(); }, 30000));
    ASSERT_TRUE(Eventually([&] { return desk.Xdo({"getactivewindow"}).find(main) != std::string::npos; }, 30000))
        << "the main window is not active again after the export";
    const QImage exported = desk.SettledShot("undo-exported", window);
    EXPECT_GT(ColourShare(exported, moved, face), 0.9) << "the rectangle went with the export";

    // Ctrl+Z to whatever has the keyboard now: the move goes. Ctrl+Y brings it back.
    desk.MoreKeys({"ctrl+z"});
    const QImage undone = desk.SettledShotShowing(
        "undo-undone", window, [&](const QImage& shot) { return ColourShare(shot, inside, face) > 0.9; }, &exported, 30000);
    EXPECT_GT(ColourShare(undone, inside, face), 0.9) << "Ctrl+Z after the export did not undo the move";
    EXPECT_LT(ColourShare(undone, moved, face), 0.05) << "Ctrl+Z after the export did not undo the move";
    desk.MoreKeys({"ctrl+y"});
    const QImage redone = desk.SettledShotShowing(
        "undo-redone", window, [&](const QImage& shot) { return ColourShare(shot, moved, face) > 0.9; }, &undone, 30000);
    EXPECT_GT(ColourShare(redone, moved, face), 0.9) << "Ctrl+Y did not move the rectangle again";
}

// File > Export Animation > Quicktime with a typed name, then "Microsoft AVI Or Image Frames"
// with a JPEG name typed into its File Name field and Render pressed: the movie and the first
// image of the series appear in the home folder, and ffprobe reads both.
TEST(NewUserRun, QuickTimeAndAnImageSeriesFromTheExportMenu)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(620); !skip.empty()) GTEST_SKIP() << skip;
    if (const std::string skip = desk.StartWindowManager(); !skip.empty()) GTEST_SKIP() << skip;
    const std::string home = MakeHome(folder);
    const StartedProgram started = StartProgram(desk, folder, {"HOME=" + home});
    ASSERT_TRUE(started.error.empty()) << started.error;
    const pid_t program = started.pid;
    const std::string& main = started.main;
    // Under the window manager the program's windows include frames and native children.
    const std::set<std::string> startWindows = desk.VisibleWindowsOf(main);

    desk.Activate(main);
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f", "e"}));
    desk.MoreKeys({"q"});
    // The title's parentheses escaped: the name is matched as a pattern.
    const std::string movTitle = "Save as Quicktime movie\\(mov\\)";
    const std::string movDialog = desk.WaitForWindow("^" + movTitle + "$", 30000);
    ASSERT_FALSE(movDialog.empty());
    desk.SettledShot("save-mov-dialog", desk.Geometry(movDialog));
    ASSERT_TRUE(desk.ChooseFile(movTitle, "clip"));
    const std::string movie = home + "/clip.mov";
    EXPECT_TRUE(Eventually([&] { return movietest::ProbeVideo(movie, "codec_type") == "video"; }, 60000));

    // The progress box has gone once no window is left that was not there at the start.
    Eventually([&] {
        const std::set<std::string> now = desk.VisibleWindowsOf(main);
        return std::includes(startWindows.begin(), startWindows.end(), now.begin(), now.end());
    }, 30000);
    desk.Activate(main);
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f", "e"}));
    desk.MoreKeys({"m"});
    const std::string render = desk.WaitForWindow("^Export Animation$", 30000);
    ASSERT_FALSE(render.empty());
    // Places in the template's 196 x 203 units.
    const DialogUnits d{desk.PlacedGeometry(render), 196, 203};
    desk.Click(d.At(80, 21));  // File Name
    desk.Xdo({"type", "--delay", "15", home + "/shot.jpg"});
    desk.SettledShot("render-dialog", d.box);
    desk.Click(d.At(70, 191));  // Render
    EXPECT_TRUE(Eventually([&] { return fs::exists(home + "/shot0.jpg"); }, 60000)) << "Render wrote no image";
    EXPECT_EQ(movietest::ProbeVideo(home + "/shot0.jpg", "codec_name"), "mjpeg");
    desk.Click(d.At(140, 191));  // Exit
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^Export Animation$").empty(); }, 30000));
    desk.Activate(main);
    ASSERT_TRUE(desk.ChooseExit(main));
    // The exports changed nothing of the project: it ends without asking to save it.
    EXPECT_TRUE(ExitedWithZero(desk, program, folder));
    desk.Keep({"save-mov-dialog", "render-dialog"});
}

// ---- Flash (SWF) export: the save dialog's extras, the movie, its page, the browser --------------

// File > Export Animation > Flash(swf): the save dialog shows its extras below the file list, a
// typed name gives the movie and its page, and the page goes to the desktop's browser (here an
// xdg-open of the test's own that notes what it was given).
TEST(NewUserRun, AFlashExportWritesTheMovieAndItsPageAndOpensThePage)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(600); !skip.empty()) GTEST_SKIP() << skip;
    if (const std::string skip = desk.StartWindowManager(); !skip.empty()) GTEST_SKIP() << skip;
    const std::string home = MakeHome(folder), bin = folder.File("bin"), opened = folder.File("opened.txt");
    fs::create_directories(bin);
    {
        std::ofstream script(bin + "/xdg-open");
        script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened << "'\n";
    }
    fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    const StartedProgram started = StartProgram(desk, folder, {"HOME=" + home, "PATH=" + bin + ":" + (path ? path : "/usr/bin:/bin")});
    ASSERT_TRUE(started.error.empty()) << started.error;
    const pid_t program = started.pid;
    const std::string& main = started.main;
    const Rect window = desk.OuterGeometry(main);

    // The window manager gives the keyboard to the window it activates.
    desk.Activate(main, true);
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f", "e"})) << "no menu came after " << desk.menuKeyMissed;
    desk.MoreKeys({"f"});
    // The title holds parentheses, which xdotool's search would take as a group.
    const std::string title = "^Save as flash";
    const std::string dialog = desk.WaitForWindow(title, 30000);
    if (dialog.empty()) {
        desk.Shot("no-swf-dialog");
        desk.Keep({"no-swf-dialog"});
        FAIL() << "no save dialog";
    }
    desk.SettledShot("save-swf-dialog", desk.Geometry(dialog));
    ASSERT_TRUE(desk.ChooseFile(title, "clip"));
    EXPECT_TRUE(Eventually([&] { return fs::exists(home + "/clip.swf") && fs::exists(home + "/clip.htm"); }, 60000))
        << "no movie and page";
    EXPECT_TRUE(Eventually([&] { return ReadText(opened).find("/clip.htm") != std::string::npos; }, 30000))
        << "the page was not handed to the browser: " << ReadText(opened);
    if (!FindProgram("ffprobe").empty()) {
        const std::string probed = folder.File("probe.txt");
        const pid_t probe = Spawn({FindProgram("ffprobe"), "-v", "error", "-select_streams", "v:0", "-show_entries",
                                   "stream=codec_name", "-of", "default=nw=1:nk=1", home + "/clip.swf"},
                                  {}, probed, folder.File("probe-errors.txt"));
        EXPECT_EQ(WaitFor(probe, 30000), 0);
        EXPECT_EQ(ReadText(probed).substr(0, 5), "mjpeg");
    }
    desk.SettledShot("after-swf", window);
    desk.Activate(main);
    ASSERT_TRUE(desk.ChooseExit(main));
    EXPECT_TRUE(ExitedWithZero(desk, program, folder));
    desk.Keep({"save-swf-dialog", "after-swf"});
}
