// A new user's sessions with the real program (see NewUserDesk.h): the wand and the desktop pick,
// recording the desktop, movies dragged out and restored, sound recording, feature forms and the
// palette's tooltips.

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
#include "model/FrameOperations.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "model/TextObject.h"
#include "paint/Painter.h"
#include "geometry/ArgbImage.h"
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
#include <cstring>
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

#include <sys/ptrace.h>
#include <sys/wait.h>

using namespace new_user;

namespace {

}  // namespace

// The selection, fill and colour tools as a new user meets them: two brush strokes picked up by
// the Magic wand (the second with Shift), the marching outline around them, a copy dragged away
// with Shift by the selection move tool, the selection turned by the rotation handle of the
// transform tool's box, a green fill (the colour an earlier session left) that stays inside the
// turned selection, a colour picked from the desktop outside the program, that colour sprayed,
// and three Ctrl+Z that take the spray, the fill and the turn back. The palette shows the
// hovered button's text.
TEST(NewUserRun, TheWandSelectsTwoStrokesThenMoveFillPickFromTheDesktopAndSpray)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(820); !skip.empty()) GTEST_SKIP() << skip;
    // The Fill tool's colour, green, as an earlier session left it in the profile.
    {
        CProfile profile(desk.UserFolder() + "/VLM.ini");
        for (const auto& [key, value] : {std::pair{"Fill Color Alpha", 255}, std::pair{"Fill Color Red", 0},
                                         std::pair{"Fill Color Green", 255}, std::pair{"Fill Color Blure", 0}})
            profile.WriteProfileInt("Paint", key, value);
    }
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect& window = started.window;
    auto at = [&](int x, int y) { return started.At(x, y); };
    const Rect area{started.canvas.x + 10, started.canvas.y + 10, 200, 180};
    // Shots are taken with the pointer off the canvas, where the outline stands still.
    auto away = [&] { desk.Xdo({"mousemove", std::to_string(window.x + 130), std::to_string(window.y + 12), "sleep", "0.2"}); };
    auto button = [&](int column, int row) { return std::make_pair(window.x + 16 + column * 28, window.y + 54 + row * 28); };
    // A shot once the program has shown what the check asks for (it may read input late), or
    // the last one taken.
    auto shotWhen = [&](const std::string& name, const std::function<bool(const QImage&)>& shows) {
        QImage shot;
        Eventually([&] { return shows(shot = desk.Shot(name)); }, 15000);
        return shot;
    };

    // The Magic wand's button, hovered, shows its text (as a window manager would, the window
    // the user works in has the focus).
    const auto wandButton = button(3, 1);
    desk.Xdo({"windowfocus", started.main});
    away();
    const QImage plain = desk.Shot("sel-plain");
    desk.Xdo({"mousemove", std::to_string(wandButton.first), std::to_string(wandButton.second), "sleep", "0.1"});
    const Rect tipArea{wandButton.first - 40, wandButton.second + 8, 320, 40};
    EXPECT_TRUE(Eventually([&] { return ChangedShare(plain, desk.Shot("sel-tooltip"), tipArea) > 0.05; }, 10000))
        << "the wand's button shows no tooltip";

    // A paint object and two strokes of the brush's colour.
    started.Tool(desk, 6, 0);
    desk.Drag({at(20, 20), at(120, 100), at(200, 180)});
    started.Tool(desk, 7, 0);
    desk.Drag({at(40, 60), at(70, 61), at(100, 60)});
    desk.Drag({at(40, 130), at(70, 131), at(100, 130)});
    // The wand, a click on the first stroke and a Shift click on the second.
    started.Tool(desk, 3, 1);
    away();
    const QImage strokes = desk.SettledShot("sel-strokes", window);
    desk.Click(at(70, 60).first, at(70, 60).second);
    desk.Xdo({"keydown", "shift", "mousemove", std::to_string(at(70, 130).first), std::to_string(at(70, 130).second), "sleep",
              "0.1", "click", "1", "sleep", "0.1", "keyup", "shift"});
    // Over the canvas the outline marches: two shots a moment apart differ along it.
    const QImage first = desk.Shot("sel-marching");
    EXPECT_TRUE(Eventually([&] { return ChangedShare(first, desk.Shot("sel-marching2"), area) > 0.0; }, 10000))
        << "the selection outline does not march";
    away();
    const QImage outlined = desk.SettledShotShowing(
        "sel-outline", window, [&](const QImage& shot) { return ChangedShare(strokes, shot, area) > 0.003; }, &strokes);
    EXPECT_GT(ChangedShare(strokes, outlined, area), 0.003) << "no selection outline around the strokes";

    // The selection move tool with Shift: a copy of both strokes 110 pixels to the right.
    started.Tool(desk, 1, 1);
    desk.Xdo({"keydown", "shift"});
    desk.Drag({at(70, 60), at(120, 60), at(180, 60)});
    desk.Xdo({"keyup", "shift"});
    away();
    const QImage copied = desk.SettledShotShowing(
        "sel-copied", window, [&](const QImage& shot) { return ChangedShare(outlined, shot, Rect{area.x + 140, area.y + 30, 70, 130}) > 0.02; }, &outlined);
    EXPECT_GT(ChangedShare(outlined, copied, Rect{area.x + 140, area.y + 30, 70, 130}), 0.02) << "no copy at the right";
    // The selection transform tool shows the handle box around the copy.
    started.Tool(desk, 0, 1);
    away();
    const QImage boxed = desk.SettledShotShowing(
        "sel-box", window, [&](const QImage& shot) { return ChangedShare(copied, shot, area) > 0.002; }, &copied);
    EXPECT_GT(ChangedShare(copied, boxed, area), 0.002) << "no handle box";

    // The box's rotation handle is the rightmost mark it adds, 15 pixels right of the box; its
    // corner handles are the leftmost. The handle is dragged a twelfth of a turn (clockwise on
    // the screen) about the box's centre.
    const Rect box = ChangedBox(copied, boxed, Rect{area.x, area.y, area.w + 60, area.h});
    ASSERT_GT(box.w, 30) << "no handle box";
    std::pair<int, int> rotation{box.x + box.w - 4, 0};
    {
        const Rect handle = ChangedBox(copied, boxed, Rect{box.x + box.w - 7, box.y, 7, box.h});
        rotation.second = handle.y + handle.h / 2;
    }
    const double cx = (box.x + box.x + box.w - 1 - 15) / 2.0, cy = rotation.second, radius = rotation.first - cx;
    auto turned = [&](std::pair<int, int> p, double degrees) {
        const double a = degrees * 3.14159265358979 / 180.0, dx = p.first - cx, dy = p.second - cy;
        return std::make_pair(static_cast<int>(std::lround(cx + dx * std::cos(a) - dy * std::sin(a))),
                              static_cast<int>(std::lround(cy + dx * std::sin(a) + dy * std::cos(a))));
    };
    ASSERT_GT(radius, 20.0);
    desk.Drag({rotation, turned(rotation, 10), turned(rotation, 20), turned(rotation, 30)});
    away();
    const QImage rotated = desk.SettledShot("sel-rotated", window, 15000, &boxed);
    // The box is fitted anew around the turned outlines, wider: the handle in the middle of
    // its right side has left its place.
    const Rect oldSide{rotation.first - 18, rotation.second - 3, 7, 7};
    EXPECT_GT(ChangedShare(boxed, rotated, oldSide), 0.1) << "the box did not turn";

    // A green fill inside the copy of the first stroke lands only where the turned selection
    // covers it: on the turned outline's middle line, a little left of its middle, and not at
    // the stroke's left end, which the turn left outside.
    const std::pair<int, int> middle = turned(at(180, 60), 30);
    const std::pair<int, int> seed{middle.first - 10, middle.second - 6};
    const Rect seedBox{seed.first - 2, seed.second - 2, 5, 5}, leftEnd{at(156, 60).first - 2, at(156, 60).second - 2, 5, 5};
    const QRgb green = qRgb(0, 255, 0);
    started.Tool(desk, 5, 1);
    desk.Click(seed.first, seed.second);
    away();
    const QImage filled = shotWhen("sel-filled", [&](const QImage& shot) { return ColourShare(shot, seedBox, green) > 0.5; });
    EXPECT_GT(ColourShare(filled, seedBox, green), 0.5) << "the fill does not show";
    EXPECT_EQ(ChangedShare(rotated, filled, leftEnd), 0.0) << "the fill is not held to the turned selection";

    // The colour picker: pressed on the canvas and released over the desktop, whose colour it
    // takes. The desktop's colour is set while the program runs (the server keeps it then).
    const QRgb desktop = qRgb(0x33, 0x66, 0xcc);
    ASSERT_TRUE(desk.Run({FindProgram("xsetroot"), "-solid", "#3366cc"}));
    const Rect panel{window.x, window.y + 120, 240, 400};
    std::pair<int, int> outside{window.x + window.w + 10, window.y + 200};
    if (outside.first >= 1275) outside = {window.x + 200, window.y + window.h + 10};
    ASSERT_LT(outside.second, 1020) << "the window covers the desktop";
    started.Tool(desk, 0, 2);
    away();
    const QImage picker = desk.SettledShot("sel-picker", window);
    EXPECT_EQ(ColourShare(picker, panel, desktop), 0.0);
    desk.Drag({at(120, 100), {outside.first - 20, outside.second}, outside});
    away();
    const QImage picked = desk.SettledShotShowing(
        "sel-picked", window, [&](const QImage& shot) { return ColourShare(shot, panel, desktop) > 0.0005; }, &picker);
    EXPECT_GT(ColourShare(picked, panel, desktop), 0.0005) << "the page's swatch does not show the desktop's colour";

    // The spray gun sprays the picked colour, inside the turned selection, while the button is
    // held: the user holds it until the dots show, however late a loaded program ticks.
    const Rect sprayArea{area.x + 150, area.y + 30, 60, 60};
    started.Tool(desk, 6, 1);
    desk.Xdo({"mousemove", std::to_string(seed.first), std::to_string(seed.second), "sleep", "0.1", "mousedown", "1"});
    shotWhen("sel-spraying", [&](const QImage& shot) { return ColourShare(shot, sprayArea, desktop) > 0.01; });
    desk.Xdo({"mouseup", "1"});
    away();
    const QImage sprayed = desk.SettledShotShowing(
        "sel-sprayed", window, [&](const QImage& shot) { return ColourShare(shot, sprayArea, desktop) > 0.01; }, &picked);
    EXPECT_GT(ColourShare(sprayed, sprayArea, desktop), 0.01) << "no sprayed dots of the picked colour";

    // Two Ctrl+Z: the spray and the fill go, the turn stays.
    desk.Keys(started.main, {"ctrl+z", "ctrl+z"});
    away();
    const QImage undone = desk.SettledShot("sel-undone", window, 15000, &sprayed);
    EXPECT_EQ(ColourShare(undone, sprayArea, desktop), 0.0) << "the spray stayed";
    const QImage unfilled = shotWhen("sel-unfilled", [&](const QImage& shot) { return ColourShare(shot, seedBox, green) == 0.0; });
    EXPECT_EQ(ColourShare(unfilled, seedBox, green), 0.0) << "the fill stayed";
    // A third takes the turn back: the box comes back where it was before the drag.
    desk.Keys(started.main, {"ctrl+z"});
    started.Tool(desk, 0, 1);
    away();
    const QImage unturned = shotWhen("sel-unturned", [&](const QImage& shot) { return ChangedShare(boxed, shot, oldSide) < 0.05; });
    EXPECT_LT(ChangedShare(boxed, unturned, oldSide), 0.05) << "the turn was not undone";

    // The icon extract page, the second tool of the control maker's group held down: its "..."
    // button stands whole inside the panel, right of the path field.
    const auto group = button(2, 2);
    desk.Xdo({"mousemove", std::to_string(group.first), std::to_string(group.second), "mousedown", "1", "sleep", "1.2", "mouseup", "1"});
    desk.MoreKeys({"Down", "Down", "Return"});
    away();
    const QImage iconPage = desk.SettledShotShowing(
        "sel-iconpage", window, [&](const QImage& shot) { return ChangedShare(unturned, shot, panel) > 0.01; }, &unturned);
    EXPECT_GT(ChangedShare(unturned, iconPage, panel), 0.01) << "the icon extract page did not show";

    // Exit without keeping the project.
    ASSERT_TRUE(desk.ExitWithoutSaving(started.main, started.pid))
        << desk.exitMissed << ": " << desk.WhyStuck(started.pid, "exit");
    EXPECT_TRUE(ExitedWithZero(desk, started.pid, folder));
    desk.Keep({"sel-tooltip", "sel-strokes", "sel-marching", "sel-outline", "sel-copied", "sel-box", "sel-rotated", "sel-filled",
               "sel-picked", "sel-sprayed", "sel-undone", "sel-unturned", "sel-iconpage"});
}

// ---- Screen capture and recording --------------------------------------------------------------

// The screen as a new user captures it: F6 takes the desktop as a picture; F11 hides the program
// behind the recording icon's stand-in; from its menu the user selects a region over another
// program's window that animates, starts with F9 and stops with F9; "Return Main Applicatin"
// brings the program back with the recorded frames, and the exported GIF holds one frame for
// the first picture and one per change.
TEST(NewUserRun, TheDesktopAndARecordedRegionBecomePicturesAndAGif)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(800); !skip.empty()) GTEST_SKIP() << skip;
    const std::string home = MakeHome(folder);
    const StartedProgram started = StartWithCanvas(desk, folder, home);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const pid_t program = started.pid;
    const std::string& main = started.main;
    const Rect window = started.window;
    const QImage empty = desk.SettledShot("capture-empty", window);
    const int px = 1100, py = 880, pw = 120, ph = 90;
    DeskPatternWindow animation;
    ASSERT_TRUE(animation.Show(desk.DisplayName(), px, py, pw, ph, 1));

    // F6: the program steps aside for the picture and comes back with it as a new painter, a
    // second row in the layer list. While it is away its place shows the bare desk, which
    // differs from the empty canvas too and stays still for as long as a loaded program takes
    // over the picture; before it has read F6 the pointer's marks on the rulers differ as well.
    // The shot waits for the window back, its menu bar painted, with the new row: the next key
    // goes to it only then.
    desk.Keys(main, {"F6"});
    const Rect menuBar = MenuBarOf(window), layers{window.x + 660, window.y + 580, 260, 55};
    const auto back = [&](const QImage& shot) {
        return !desk.Windows(" - Vexaloom$", program).empty() && LightShare(shot, menuBar) > 0.5;
    };
    const QImage desktop = desk.SettledShotShowing(
        "capture-desktop", window, [&](const QImage& shot) { return back(shot) && ChangedShare(empty, shot, layers) > 0.02; }, &empty);
    ASSERT_TRUE(back(desktop)) << "the program did not come back after F6";
    EXPECT_GT(ChangedShare(empty, desktop, layers), 0.02) << "F6 added no painter to the layer list";

    // F11, confirmed: the program hides and the icon's stand-in shows the recording icon.
    desk.Keys(main, {"F11"});
    const std::string question = desk.WaitForWindow("^Vexaloom$", 30000, program);
    ASSERT_FALSE(question.empty()) << "F11 asked nothing; " << desk.WhyStuck(program, "f11");
    desk.Keys(question, {"Return"});
    const std::string standIn = desk.WaitForWindow("^Vexaloom - Record Dynamic Screen$", 30000, program);
    ASSERT_FALSE(standIn.empty()) << "no recording icon";
    EXPECT_TRUE(Eventually([&] { return desk.Windows(" - Vexaloom$", program).empty(); }, 30000));
    const Rect icon = desk.Geometry(standIn);
    QImage tray;
    EXPECT_TRUE(Eventually([&] {
        tray = desk.Shot("capture-tray");
        return ColourShare(tray, icon, qRgb(200, 40, 40)) > 0.03;
    }, 15000)) << "the icon's stand-in does not show the recording icon";

    // The icon's menu: "Select Capture Source" (the last item but one), the dialog's defaults
    // (Region) taken, and the region dragged over the window.
    const auto iconMenu = [&](const std::vector<std::string>& keys) {
        const size_t shown = desk.VisibleWindowsOf(standIn).size();
        desk.Xdo({"mousemove", std::to_string(icon.x + icon.w / 2), std::to_string(icon.y + icon.h / 2), "sleep", "0.1",
                  "click", "3"});
        if (!Eventually([&] { return desk.VisibleWindowsOf(standIn).size() > shown; }, 30000)) return false;
        desk.MoreKeys(keys);
        return true;
    };
    ASSERT_TRUE(iconMenu({"Up", "Up", "Return"})) << "no menu on the icon";
    const std::string source = desk.WaitForWindow("^Select Capture Source$", 30000, program);
    ASSERT_FALSE(source.empty()) << "no Select Capture Source";
    desk.Shot("capture-source");
    desk.Keys(source, {"Return"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Select Capture Source$", program).empty(); }, 30000));
    ASSERT_TRUE(animation.WaitForCursor("vexaloom-pick", 30000)) << "the region pick did not take the pointer";
    desk.Drag({{px, py}, {px + pw / 2, py + ph / 2}, {px + pw, py + ph}});
    desk.Xdo({"mousemove", "640", "10"});  // the pointer rests outside the region

    // F9 starts; the window changes four times, slowly enough for any picture to be taken; F9
    // stops.
    const int changes = 4;
    desk.MoreKeys({"F9"});
    {
        DeskWorking pause(DeskWork::FixedPause);
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    }
    for (int i = 1; i <= changes; ++i) {
        animation.Paint(1 + i);
        DeskWorking pause(DeskWork::FixedPause);
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    }
    desk.MoreKeys({"F9"});
    {
        DeskWorking pause(DeskWork::FixedPause);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }

    // "Return Main Applicatin" (the last item): the program with its new frames in the strip.
    ASSERT_TRUE(iconMenu({"Up", "Return"}));
    ASSERT_FALSE(desk.WaitForWindow(" - Vexaloom$", 30000, program).empty()) << "the program did not come back";
    const QImage strip = desk.SettledShot("capture-strip", window, 15000, &desktop);
    desk.Keep({"capture-desktop", "capture-tray", "capture-source", "capture-strip"});

    ASSERT_TRUE(SaveGifAs(desk, main, "recorded"));
    const std::string gif = home + "/recorded.GIF";
    std::vector<QImage> frames;
    EXPECT_TRUE(WaitForGifFrames(gif, frames, 1 + changes, 1 + changes)) << "giflib read " << frames.size() << " frames";
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_NE(frames[i], frames[i - 1]) << "frame " << i << " is its predecessor";
}

// ---- The movie tool ----------------------------------------------------------------------

// The image group's second tool, chosen from its held button, shows the movie page. A press on
// the canvas without a video asks for one; the drag that follows shows the video's first frame,
// and a start frame typed on the page shows a later frame in its place.
TEST(NewUserRun, AMovieIsDraggedOutAndItsStartFrameTypedOnThePage)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(790); !skip.empty()) GTEST_SKIP() << skip;
    const std::string movie = movietest::MakeTestMovie(folder.Path(), "clip.avi", 20, 160, 120, 25);
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect window = started.window, canvas = started.canvas;
    // The image group is the sixth button of the first row.
    QImage beforeMenu;
    EXPECT_TRUE(HoldToolGroup(desk, window, 5, 0, "movie-menu", 60, &beforeMenu)) << "holding the image button offered no tools";
    // Its second entry, "Create Movie Object".
    desk.MoreKeys({"Down", "Down", "Return"});
    const QImage page = desk.SettledShot("movie-page", window, 15000, &beforeMenu);

    desk.Click(started.At(60, 60).first, started.At(60, 60).second);
    ASSERT_TRUE(desk.ChooseFile("Movie File", movie));
    desk.Drag({started.At(40, 40), started.At(120, 100), started.At(200, 160)});
    const Rect inner{canvas.x + 60, canvas.y + 60, 120, 80};
    const QImage first = desk.SettledShotShowing(
        "movie-first", window, [&](const QImage& shot) { return ColourShare(shot, inner, qRgb(0, 255, 0)) > 0.5; }, &page);
    EXPECT_GT(ColourShare(first, inner, qRgb(0, 255, 0)), 0.5) << "the movie's first (green) frame does not show";

    // "Start Frame" on the page: 5 and Return.
    desk.Click(window.x + 150, window.y + 214);
    // (Ctrl+A would reach the main window's Select All.)
    desk.Xdo({"key", "--delay", "120", "End", "BackSpace", "BackSpace", "5", "Return"});
    const QImage fifth = desk.SettledShotShowing(
        "movie-start5", window, [&](const QImage& shot) { return ColourShare(shot, inner, movietest::FrameColour(5) & 0xFFFFFFu) > 0.5; }, &first);
    EXPECT_GT(ColourShare(fifth, inner, movietest::FrameColour(5) & 0xFFFFFFu), 0.5) << "the typed start frame does not show";
    desk.Keep({"movie-page", "movie-first", "movie-start5"});
}

// "Restore to Original Image Size" on the Movie and Image pages: a 64 x 48 movie and a 60 x 40
// picture, each dragged out on the 256 x 256 canvas at three and two and a half times their
// size, come back to their own size around the centre they had, on the canvas as the user sees
// it (the selected object's handles add a pixel or two around it).
TEST(NewUserRun, RestoreToOriginalImageSizeKeepsTheCentreOfAMovieAndAPicture)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(797); !skip.empty()) GTEST_SKIP() << skip;
    const std::string movie = movietest::MakeTestMovie(folder.Path(), "small.avi", 10, 64, 48, 25);
    const std::string picture = folder.File("small.png");
    {
        QImage red(60, 40, QImage::Format_RGB32);
        red.fill(qRgb(255, 0, 0));
        ASSERT_TRUE(red.save(QString::fromStdString(picture)));
    }
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect window = started.window, canvas = started.canvas;
    auto centreOf = [](const Rect& r) { return std::pair<double, double>{r.x + r.w / 2.0, r.y + r.h / 2.0}; };

    const struct {
        const char* name;
        int entry;           // the tool's place in the image button's list
        const char* dialog;  // the file dialog the first press on the canvas brings
        std::string file;
        int w, h;
        QRgb colour;
        std::pair<int, int> from, to;  // the drag on the canvas
        int restoreY;                  // the page's button, from the window's top
    } kinds[] = {
        {"movie", 2, "Movie File", movie, 64, 48, qRgb(0, 255, 0), {40, 40}, {232, 184}, 249},
        {"image", 1, "Image File", picture, 60, 40, qRgb(255, 0, 0), {20, 150}, {170, 250}, 281},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string n = kind.name;
        QImage beforeMenu;
        ASSERT_TRUE(HoldToolGroup(desk, window, 5, 0, n + "-menu", 60, &beforeMenu)) << "holding the image button offered no tools";
        std::vector<std::string> keys(static_cast<std::size_t>(kind.entry), "Down");
        keys.push_back("Return");
        desk.MoreKeys(keys);
        const QImage page = desk.SettledShot(n + "-page", window, 15000, &beforeMenu);
        if (kind.entry == 2) {
            // The movie tool asks for its video at the first press, before anything is drawn.
            desk.Click(started.At(kind.from.first, kind.from.second));
            ASSERT_TRUE(desk.ChooseFile(kind.dialog, kind.file));
            desk.Drag({started.At(kind.from.first, kind.from.second), started.At(kind.to.first, kind.to.second)});
        } else {
            // The image tool draws first and then asks for the picture.
            desk.Drag({started.At(kind.from.first, kind.from.second), started.At(kind.to.first, kind.to.second)});
            ASSERT_TRUE(desk.ChooseFile(kind.dialog, kind.file));
        }
        const Rect dragged{canvas.x + kind.from.first, canvas.y + kind.from.second, kind.to.first - kind.from.first,
                           kind.to.second - kind.from.second};
        const QImage drawn = desk.SettledShotShowing(n + "-drawn", window, [&](const QImage& shot) {
            return ColourShare(shot, dragged, kind.colour) > 0.8;
        }, &page);
        const Rect large = ColourBox(drawn, canvas, kind.colour);
        EXPECT_NEAR(large.w, dragged.w, 6) << "the object was not drawn over the dragged area";
        EXPECT_NEAR(large.h, dragged.h, 6);

        desk.Click(window.x + 100, window.y + kind.restoreY);
        const QImage restored = desk.SettledShotShowing(n + "-restored", window, [&](const QImage& shot) {
            return ColourBox(shot, canvas, kind.colour).w < large.w / 2;
        }, &drawn);
        const Rect small = ColourBox(restored, canvas, kind.colour);
        EXPECT_NEAR(small.w, kind.w, 5) << "not restored to the original width";
        EXPECT_NEAR(small.h, kind.h, 5) << "not restored to the original height";
        EXPECT_NEAR(centreOf(small).first, centreOf(large).first, 2) << "the centre moved across";
        EXPECT_NEAR(centreOf(small).second, centreOf(large).second, 2) << "the centre moved down";
        desk.Keep({n + "-page", n + "-drawn", n + "-restored"});
    }
}

// ---- The audio page records a narration while the frames play ---------------------------------

// The three-square project of 1.5 s a frame opened; Record sound on the frame bar; the audio page
// asks for the file, and records while the frames play, showing the running time and the
// waveform; when the last frame's time has passed the recording is complete. ALSA's "default"
// device is a file plugin of the test: its input is tone bursts made by ffmpeg (the
// microphone), its output goes nowhere.
TEST(NewUserRun, RecordSoundRecordsANarrationOnTheAudioPageWhileTheFramesPlay)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(790); !skip.empty()) GTEST_SKIP() << skip;
    const std::string mic = folder.File("mic.raw");
    const std::string tones = "ffmpeg -v error -y -f lavfi -i \"aevalsrc=0.6*sin(2*PI*440*t)*lt(mod(t\\,0.5)\\,0.3):s=44100:d=12\" "
                              "-f s16le -ac 2 -ar 44100 \"" + mic + "\" 2>/dev/null";
    if (std::system(tones.c_str()) != 0 || !fs::exists(mic)) GTEST_SKIP() << "ffmpeg makes the microphone's sound";
    const std::string conf = folder.File("asound.conf");
    std::ofstream(conf) << "pcm.!default { type file slave.pcm \"null\" file \"/dev/null\" infile \"" << mic
                        << "\" format \"raw\" }\n";
    const std::string project = folder.File("squares.anb");
    ASSERT_TRUE(WritePreviewProject(folder, project, 150));
    const StartedProgram started = StartProgram(desk, folder, {"ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:" + conf});
    ASSERT_TRUE(started.error.empty()) << started.error;
    const pid_t program = started.pid;
    const std::string& main = started.main;
    ASSERT_TRUE(desk.OpenProject(main, project));
    ASSERT_TRUE(desk.WaitForName(main, "squares.anb - Vexaloom", 30000)) << desk.Name(main);
    const Rect window = desk.Geometry(main);
    const QImage before = desk.SettledShot("audio-before", window);
    const int viewLeft = ViewLeft(before, window);
    ASSERT_GE(viewLeft, 0) << "no view found on the screen";

    // Record sound, the eighth button of the frame bar; the page asks where to record.
    desk.Click(viewLeft + 158, window.y + 557);
    const std::string wave = folder.File("narration.wav");
    ASSERT_TRUE(desk.ChooseFile("Save As", wave));
    // While it records the page shows the time running and the waveform, left of the canvas.
    const Rect page{window.x, window.y + 54, 215, 480};
    QImage recording;
    EXPECT_TRUE(Eventually([&] {
        recording = desk.Shot("audio-recording");
        return ChangedShare(before, recording, page) > 0.01;
    }, 10000)) << "the audio page shows nothing of the recording";
    // The frames play once, 4.5 s; then the file is complete: its header tells its length.
    EXPECT_TRUE(Eventually([&] { return fs::exists(wave) && fs::file_size(wave) > 44100 * 4; }, 60000))
        << "no recording of more than a second";
    EXPECT_TRUE(Eventually([&] {
        const std::string header = ReadText(wave);
        if (header.size() < 44) return false;
        const auto* b = reinterpret_cast<const unsigned char*>(header.data());
        const std::uint32_t data = b[40] | b[41] << 8 | b[42] << 16 | static_cast<std::uint32_t>(b[43]) << 24;
        return header.compare(0, 4, "RIFF") == 0 && data + 44 == header.size();
    }, 30000)) << "the recording was not completed";
    desk.SettledShot("audio-after", window);

    ASSERT_TRUE(desk.ChooseExit(main));
    // The sound path changed the project: not saved.
    if (const std::string save = desk.WaitForWindow("^Vexaloom$", 10000, program); !save.empty()) desk.Keys(save, {"n"});
    EXPECT_TRUE(ExitedWithZero(desk, program, folder));
    desk.Keep({"audio-before", "audio-recording", "audio-after"});
}

// A machine with no sound card: ALSA knows no device at all (its configuration is an empty
// file), so the "default" input the program records from cannot be opened. The audio tool's
// "..." names the file; the frame bar's Record sound then says in a box which input could not
// be opened and why, at once, without playing; Ctrl+C copies what the box says. Once it is
// dismissed the frame bar is as it was: Play plays the frames.
TEST(NewUserRun, RecordSoundWithoutASoundCardSaysWhyAndTheFrameBarStaysUsable)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(795); !skip.empty()) GTEST_SKIP() << skip;
    const std::string noCards = folder.File("no-cards.conf");
    std::ofstream(noCards) << "";
    const std::string project = folder.File("squares.anb");
    ASSERT_TRUE(WritePreviewProject(folder, project));
    const StartedProgram started = StartProgram(desk, folder, {"ALSA_CONFIG_PATH=" + noCards});
    ASSERT_TRUE(started.error.empty()) << started.error;
    const pid_t program = started.pid;
    const std::string& main = started.main;
    ASSERT_TRUE(desk.OpenProject(main, project));
    ASSERT_TRUE(desk.WaitForName(main, "squares.anb - Vexaloom", 30000)) << desk.Name(main);
    const Rect window = desk.Geometry(main);
    const Rect view{window.x + 220, window.y + 60, window.w - 240, 420};
    const int barY = window.y + 557;
    auto away = [&] { desk.Xdo({"mousemove", std::to_string(window.x + window.w / 2), std::to_string(window.y + 20)}); };

    // The audio tool, the last of the Tool bar's third row: its page comes beside the canvas.
    const QImage before = desk.SettledShot("nocard-before", window);
    const int viewLeft = ViewLeft(before, window);
    ASSERT_GE(viewLeft, 0) << "no view found on the screen";
    // The frame bar's buttons, 23 pixels apart from New Frame's, which stands below the ruler.
    auto button = [&](int index) { return Rect{viewLeft - 3 + 23 * index - 9, barY - 9, 18, 18}; };
    const int play = 6, record = 7, stop = 8;
    started.Tool(desk, 7, 2);
    away();
    const Rect page{window.x, window.y + 120, 215, 400};
    const QImage audioPage = desk.SettledShot("nocard-audio-page", window, 15000, &before);
    EXPECT_GT(ChangedShare(before, audioPage, page), 0.02) << "the audio page did not come";
    // "..." under the "Audio File" field names the file to record into.
    desk.Click(window.x + 22, window.y + 180);
    const std::string wave = folder.File("narration.wav");
    ASSERT_TRUE(desk.ChooseFile("Save As", wave));
    away();
    const QImage named = desk.SettledShot("nocard-named", window);

    // Record sound: a box says why nothing can be recorded.
    desk.Click(button(record).x + 9, barY);
    const std::string box = desk.WaitForWindow("^Vexaloom$", 15000, program);
    ASSERT_FALSE(box.empty()) << "Record sound without a sound card said nothing";
    desk.SettledShot("nocard-box", desk.Geometry(box));
    desk.SettledShot("nocard-screen", window);
    desk.Keys(box, {"ctrl+c"});
    std::string said;
    EXPECT_TRUE(Eventually([&] {
        said = ReadDeskSelection(desk.DisplayName(), "CLIPBOARD", 2000);
        return !said.empty();
    }, 15000)) << "Ctrl+C on the box copied nothing";
    EXPECT_NE(said.find("Record sound: The sound input \"default\" could not be opened: No such file or directory."),
              std::string::npos)
        << said;
    desk.Keys(box, {"Return"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Vexaloom$", program).empty(); }, 30000)) << "the box stayed";

    // The frame bar as it was before Record sound: Play and Record sound live, Stop grey.
    away();
    QImage after;
    EXPECT_TRUE(Eventually([&] {
        after = desk.Shot("nocard-after");
        return ChangedShare(named, after, button(play)) < 0.01 && ChangedShare(named, after, button(record)) < 0.01 &&
               ChangedShare(named, after, button(stop)) < 0.01;
    }, 20000)) << "the frame bar's buttons did not come back as they were";
    // Nothing was played: the first frame's red square shows.
    EXPECT_GT(ColourShare(after, view, kPreviewSquares[0]), 0.02);
    // And the bar is usable: Play plays the frames.
    desk.Click(button(play).x + 9, barY);
    away();
    EXPECT_TRUE(Eventually([&] { return ColourShare(desk.Shot("nocard-playing"), view, kPreviewSquares[1]) > 0.02; }, 20000))
        << "Play did not play after the box";
    desk.Click(button(stop).x + 9, barY);
    ASSERT_TRUE(desk.ChooseExit(main));
    // The named sound file changed the project: not saved.
    if (const std::string save = desk.WaitForWindow("^Vexaloom$", 10000, program); !save.empty()) desk.Keys(save, {"n"});
    EXPECT_TRUE(ExitedWithZero(desk, program, folder));
    desk.Keep({"nocard-audio-page", "nocard-named", "nocard-box", "nocard-screen", "nocard-after", "nocard-playing"});
}

// ---- Feature Form: lines drawn on the canvas with the FFD tool, their form moved ----------

// A checked picture selected, Effect > 2D Form Effect > Feature Form with "Keyframes Setup"
// confirmed. With the FFD tool three clicks and a right click draw a feature line; with "Form
// (Dynamic) Line Define" its middle point is dragged and the picture follows; a Tab-click
// closes the line and an M-click makes it a mask, so that only its inside stays; exported.
TEST(NewUserRun, FeatureFormLinesAreDrawnAndMovedOnTheCanvasWithTheFfdTool)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(871); !skip.empty()) GTEST_SKIP() << skip;
    StripedPictureDesk d;
    StartWithStripedPictureSelected(desk, folder, d);
    if (HasFatalFailure()) return;
    const std::string& main = d.main;
    const Rect window = d.window, canvas = d.canvas;
    const Rect screen{0, 0, 1280, 1024};

    // "Feature Form" is the twelfth item, after "Illusion".
    ASSERT_TRUE(ChooseFormEffect(desk, main, 11)) << "no Keyframes Setup";
    const Rect page{window.x, window.y + 120, 215, 200};
    const QImage chosen = desk.SettledShotShowing(
        "feature-chosen", screen, [&](const QImage& shot) { return ChangedShare(d.selected, shot, page) > 0.1; }, &d.selected);
    EXPECT_GT(ChangedShare(d.selected, chosen, page), 0.1) << "the effect page did not show Feature Form's settings";
    EXPECT_LT(ChangedShare(d.selected, chosen, canvas), 0.02) << "a new Feature Form moved the picture";

    // The menu made the FFD tool current. In the new-lines state three clicks on the picture
    // and a right click draw an open feature line. The shots settle over the canvas and the
    // desk around it, whose light grey shows that the canvas has been painted.
    // It ends at the window's right edge: beyond it lies the bare black root window.
    const Rect stage{canvas.x - 60, canvas.y - 20, std::min(canvas.w + 120, window.x + window.w - (canvas.x - 60)), canvas.h + 80};
    const std::pair<int, int> left{canvas.x + 50, canvas.y + 90}, middle{canvas.x + 128, canvas.y + 130},
        right{canvas.x + 206, canvas.y + 90};
    for (const auto& p : {left, middle, right}) desk.Click(p.first, p.second);
    desk.Xdo({"mousemove", std::to_string(right.first), std::to_string(right.second), "sleep", "0.1", "click", "3"});
    const QImage drawn = desk.SettledShotShowing(
        "feature-line", stage, [&](const QImage& shot) { return ChangedShare(chosen, shot, canvas) > 0.001; }, &chosen);
    EXPECT_GT(ChangedShare(chosen, drawn, canvas), 0.001) << "no feature line showed on the canvas";
    EXPECT_LT(ChangedShare(chosen, drawn, canvas), 0.05) << "drawing a feature line moved the picture";

    // "Form(Dynamic) Line Define", then the line's middle point dragged down: the picture bends.
    desk.Click(window.x + 20, window.y + 191);
    const QImage formSet = desk.SettledShot("feature-form-set", stage, 15000);
    desk.Drag({{middle.first, middle.second}, {middle.first, middle.second + 20}, {middle.first, middle.second + 50}});
    const QImage bent = desk.SettledShotShowing(
        "feature-bent", stage, [&](const QImage& shot) { return ChangedShare(formSet, shot, canvas) > 0.02; }, &formSet);
    EXPECT_GT(ChangedShare(formSet, bent, canvas), 0.02) << "dragging the form point did not bend the picture";

    // Tab held while the left point is clicked closes the line; M held while a point is
    // clicked makes it a mask line: outside it the picture goes.
    for (const char* key : {"Tab", "m"})
        desk.Xdo({"mousemove", std::to_string(left.first), std::to_string(left.second), "sleep", "0.1", "keydown", key, "sleep",
                  "0.1", "click", "1", "sleep", "0.1", "keyup", key});
    const QImage masked = desk.SettledShotShowing(
        "feature-masked", stage, [&](const QImage& shot) { return ChangedShare(bent, shot, canvas) > 0.2; }, &bent);
    EXPECT_GT(ChangedShare(bent, masked, canvas), 0.2) << "the mask line did not hide the picture outside it";
    // Inside the closed line, below its upper edge, the picture still shows.
    EXPECT_LT(ChangedShare(bent, masked, Rect{middle.first - 10, left.second + 8, 20, 20}), 0.5);

    // File > Export Animation > GIF Animation.
    EXPECT_TRUE(ExportGif(desk, main, d.home, "featured"));
    desk.Keep({"feature-chosen", "feature-line", "feature-form-set", "feature-bent", "feature-masked"});
}

// ---- Tooltips of the tool palette and the menu items' prompts in the status bar ----------

// In a first start (no settings yet, the Load Sample list closed with Escape), the pointer
// resting on a palette button brings up its tooltip; a menu item highlighted with the keyboard
// shows its prompt in the status bar's message pane, a second item its own, and closing the menu
// brings the idle text back.
TEST(NewUserRun, APaletteButtonShowsItsTooltipAndAHighlightedMenuItemItsPrompt)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(881); !skip.empty()) GTEST_SKIP() << skip;
    fs::remove_all(desk.UserFolder());
    desk.showStartDialog = true;
    const StartedProgram started = StartProgram(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    {
        const std::string list = desk.WaitForWindow("^Load Sample$", 90000, started.pid);
        ASSERT_FALSE(list.empty());
        desk.Keys(list, {"Escape"});
        ASSERT_TRUE(Eventually([&] { return desk.Windows("^Load Sample$", started.pid).empty(); }, 30000));
    }
    // The idle text as the enabled window shows it, not greyed while Load Sample still held it.
    ASSERT_TRUE(MainWindowEnabledAgain(desk)) << "the main window did not come back enabled after Load Sample";
    const Rect window = started.window;
    const QImage idle = desk.SettledShot("prompt-idle", window);

    // The fourth button of the palette's first row: the group of the rectangle, the ellipse, the
    // star and the special graphics, found by its tooltip.
    const int buttonX = window.x + 16 + 3 * 28, buttonY = window.y + 54;
    const std::set<std::string> before = desk.VisibleWindowsOf(started.main);
    desk.Xdo({"mousemove", std::to_string(buttonX - 4), std::to_string(buttonY - 4), "sleep", "0.1", "mousemove",
              std::to_string(buttonX), std::to_string(buttonY)});
    std::string tip;
    EXPECT_TRUE(Eventually([&] {
        for (const std::string& id : desk.VisibleWindowsOf(started.main))
            if (!before.count(id) && desk.IsPopup(id)) tip = id;
        return !tip.empty();
    }, 20000)) << "no tooltip came up over the palette button";
    if (!tip.empty()) {
        const Rect box = desk.Geometry(tip);
        desk.Shot("palette-tooltip");
        // Right of and below the pointer, and wide enough for its long text.
        EXPECT_GT(box.w, 200) << Describe(box);
        EXPECT_GE(box.x + box.w, buttonX);
        EXPECT_GE(box.y + box.h, buttonY);
    }

    // The status bar's message pane: the left third of the window's bottom 22 pixels.
    const Rect pane{window.x + 2, window.y + window.h - 22, window.w / 3, 20};
    ASSERT_TRUE(desk.OpenMenu(started.main, {"alt+f"})) << "the File menu did not open";
    const QImage first = desk.SettledShotShowing(
        "prompt-new", pane, [&](const QImage& shot) { return ChangedShare(idle, shot, pane) > 0.01; }, &idle, 20000);
    EXPECT_GT(ChangedShare(idle, first, pane), 0.01) << "the highlighted New shows no prompt";
    desk.MoreKeys({"Down"});
    const QImage second = desk.SettledShotShowing(
        "prompt-open", pane, [&](const QImage& shot) { return ChangedShare(first, shot, pane) > 0.01; }, &first, 20000);
    EXPECT_GT(ChangedShare(first, second, pane), 0.01) << "the highlighted Open shows the same text as New";
    desk.MoreKeys({"Escape", "Escape"});
    const QImage closed = desk.SettledShotShowing(
        "prompt-closed", pane, [&](const QImage& shot) { return ChangedShare(idle, shot, pane) == 0.0; }, &second, 20000);
    EXPECT_EQ(ChangedShare(idle, closed, pane), 0.0) << "the idle text did not come back when the menu closed";
    desk.Keep({"prompt-idle", "palette-tooltip", "prompt-new", "prompt-open", "prompt-closed"});
}

// An 800 x 600 painter of white bars on black, opened from a file and clicked with the select
// tool; Paint Filter > Blur. The Degree slider's thumb pressed and dragged right in steps with the
// button held: the canvas blurs further while the thumb moves, and after the release it shows
// what the last value gives, the same pixels that OK then keeps on the painter.
TEST(NewUserRun, TheBlurSliderDraggedOnALargePainterIsFollowedByTheCanvas)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(917); !skip.empty()) GTEST_SKIP() << skip;
    struct KeepShots {
        UserDesk& desk;
        ~KeepShots() { desk.Keep({"slider-opened", "slider-degree1", "slider-held", "slider-released", "slider-applied"}); }
    } keepShots{desk};
    const std::string project = folder.File("bars.anb");
    ASSERT_TRUE(WriteNewProject(project, [](CScene& scene) {
        scene.GetProjectSet().canvasWidth = 800;
        scene.GetProjectSet().canvasHeight = 600;
        CreateEmptyPainter(0, 0xFF000000u);
        auto* painter = dynamic_cast<CPainter*>(scene.GetCurrentObject());
        if (!painter || !painter->GetImage()) return false;
        CArgbImage& image = *painter->GetImage();
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                if (x % 96 < 24) image.pixels[static_cast<std::size_t>(y) * image.Width() + x] = 0xFFFFFFFFu;
        return true;
    }));
    const StartedProgram started = StartProgram(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect window = started.window;
    const QImage empty = desk.SettledShot("slider-empty", window);
    ASSERT_TRUE(desk.OpenProject(started.main, project)) << "the project did not open";
    desk.SettledShot("slider-loaded", window, 15000, &empty);
    // The black between the bars is found as an empty canvas's black is; a click on it with the
    // select tool makes the painter the one the filters work on.
    const Rect found = FindCanvas(desk.SettledShot("slider-loaded", window), window);
    ASSERT_GE(found.w, 300) << "no picture found on the screen";
    ASSERT_GE(found.h, 200) << "no picture found on the screen";
    // Inside the canvas window's frame, which changes its colour as the dialog comes and goes.
    const Rect canvas{found.x + 8, found.y + 8, found.w - 16, found.h - 16};
    started.Tool(desk, 0, 0);
    desk.Click(canvas.x + 60, canvas.y + canvas.h / 2);
    const QImage opened = desk.SettledShot("slider-opened", window);

    ASSERT_TRUE(desk.OpenMenu(started.main, {"alt+l"})) << "no Paint Filter menu";
    desk.MoreKeys({"Down", "Return"});
    const std::string blur = desk.WaitForWindow("^Blur$", 30000);
    ASSERT_FALSE(blur.empty()) << "no Blur dialog";
    const Rect box = desk.Geometry(blur);
    // The canvas as far as the dialog leaves it in view.
    auto changed = [&](const QImage& a, const QImage& b) {
        if (a.size() != b.size()) return 1.0;
        long count = 0, all = 0;
        for (int y = canvas.y; y < canvas.y + canvas.h; ++y)
            for (int x = canvas.x; x < canvas.x + canvas.w; ++x) {
                if (x >= box.x - 4 && x < box.x + box.w + 4 && y >= box.y - 4 && y < box.y + box.h + 4) continue;
                ++all;
                if (ClearlyDiffers(a.pixel(x, y), b.pixel(x, y))) ++count;
            }
        return all ? static_cast<double>(count) / static_cast<double>(all) : 0.0;
    };
    const Rect screen{0, 0, 1280, 1024};

    // The slider lies at 84, 10 to 164, 24 of the 171 x 52 dialog units; its thumb is the black
    // triangle under the scale line, at its left end for the minimum.
    const Rect slider{box.x + box.w * 84 / 171, box.y + box.h * 10 / 52, box.w * 80 / 171, box.h * 16 / 52};
    // The thumb's left and right ends in a shot, and the row they were found on; -1 for none.
    struct Thumb {
        int left = -1, right = -1, bottom = -1;
    };
    const auto thumbIn = [&](const QImage& shot) {
        Thumb t;
        for (int y = slider.y; y < slider.y + slider.h; ++y)
            for (int x = slider.x; x < slider.x + slider.w; ++x)
                if ((shot.pixel(x, y) & 0xFFFFFF) == 0) t.bottom = y;
        for (int x = slider.x; t.bottom >= 0 && x < slider.x + slider.w; ++x)
            if ((shot.pixel(x, t.bottom - 1) & 0xFFFFFF) == 0) {
                if (t.left < 0) t.left = x;
                t.right = x;
            }
        return t;
    };
    // The dialog is on the screen once its slider shows: the slider's place holds the dialog's
    // light face around one small black thumb. The window exists before it paints, and until
    // then that place shows the canvas's black bars (or the menu), which look like a thumb.
    const auto sliderShown = [&](const QImage& shot) {
        const Thumb t = thumbIn(shot);
        return LightShare(shot, slider) >= 0.7 && t.left >= 0 && t.right - t.left <= 24;
    };
    // Degree 1 softens only the bars' edges.
    const QImage degree1 = desk.SettledShotShowing("slider-degree1", screen, sliderShown);
    ASSERT_TRUE(sliderShown(degree1)) << "the Blur dialog's slider never showed";

    const Thumb start = thumbIn(degree1);
    ASSERT_GE(start.left, 0) << "no slider thumb in the Blur dialog";
    const int thumbX = (start.left + start.right) / 2, thumbY = start.bottom - 3;
    const int track = slider.w - 14;
    // How far the thumb has come from where it was pressed, in a shot.
    const auto thumbMoved = [&](const QImage& shot) { return thumbIn(shot).left - start.left; };
    auto moveTo = [&](int x) { desk.Xdo({"mousemove", std::to_string(x), std::to_string(thumbY), "sleep", "0.08"}); };
    moveTo(thumbX);
    desk.Xdo({"mousedown", "1", "sleep", "0.15"});
    // Halfway along with the button still down: the canvas has followed.
    for (int step = 1; step <= 5; ++step) moveTo(thumbX + track * step / 10);
    // Each shot waits for the thumb to have come as far as the pointer, then for the canvas.
    const QImage held = desk.SettledShotShowing(
        "slider-held", screen,
        [&](const QImage& shot) { return thumbMoved(shot) >= track * 4 / 10 && changed(degree1, shot) > 0.05; }, &degree1);
    ASSERT_GE(thumbMoved(held), track * 4 / 10) << "the thumb did not follow the pointer with the button held";
    EXPECT_GT(changed(degree1, held), 0.05) << "the canvas did not follow the thumb while it was held";
    for (int step = 6; step <= 9; ++step) moveTo(thumbX + track * step / 10);
    desk.Xdo({"mouseup", "1", "sleep", "0.1"});
    const QImage released = desk.SettledShotShowing(
        "slider-released", screen,
        [&](const QImage& shot) { return thumbMoved(shot) >= track * 8 / 10 && changed(held, shot) > 0.02; }, &held);
    ASSERT_GE(thumbMoved(released), track * 8 / 10) << "the thumb stopped following the pointer before the release";
    EXPECT_GT(changed(held, released), 0.02) << "the canvas stopped following before the thumb did";
    EXPECT_GT(changed(opened, released), changed(opened, held)) << "the blur did not widen as the thumb moved right";

    // OK applies the value the thumb was left at: the painter keeps what the canvas showed.
    desk.Click(box.x + box.w * 85 / 171, box.y + box.h * 39 / 52);
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Blur$").empty(); }, 30000)) << "the Blur dialog stayed";
    const QImage applied = desk.SettledShot("slider-applied", screen);
    EXPECT_LT(changed(released, applied), 0.001) << "the canvas after the drag was not the last value's blur";
}

namespace {

// Threads of a program, stopped by this test through ptrace as a machine too busy to give them a
// processor would hold them. Their exits are collected as the program ends: a traced thread is
// not gone until its tracer has waited for it, and the program not until all its threads are.
class HeldThreads {
public:
    // Holds every thread of `pid` whose name holds `part`; the reason in `skip` when none can be.
    HeldThreads(pid_t pid, const std::string& part, std::string& skip)
    {
        std::error_code error;
        for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
            std::ifstream comm(task.path() / "comm");
            std::string name;
            std::getline(comm, name);
            if (name.find(part) == std::string::npos) continue;
            const pid_t tid = static_cast<pid_t>(std::stol(task.path().filename().string()));
            if (::ptrace(PTRACE_SEIZE, tid, nullptr, nullptr) != 0) {
                skip = "this test may not trace its program (ptrace: " + std::string(std::strerror(errno)) + ")";
                continue;
            }
            ::ptrace(PTRACE_INTERRUPT, tid, nullptr, nullptr);
            m_threads.push_back(tid);
        }
        if (m_threads.empty() && skip.empty()) skip = "the graphics driver runs no thread named \"" + part + "\" here";
    }
    // Collects the held threads that have ended; the stop each one reports first is left as it is.
    void Reap()
    {
        for (pid_t& tid : m_threads) {
            int status = 0;
            if (tid > 0 && ::waitpid(tid, &status, __WALL | WNOHANG) == tid && (WIFEXITED(status) || WIFSIGNALED(status)))
                tid = 0;
        }
    }
    std::size_t Count() const { return m_threads.size(); }

private:
    std::vector<pid_t> m_threads;
};

}  // namespace

// The program is ended on a machine so busy that the graphics driver's shader-cache writer, a
// thread the driver runs at the lowest priority, gets no processor: File > Exit still ends the
// program, at once, with code 0. The writer is held stopped from the moment the canvas is drawn.
TEST(NewUserRun, TheProgramEndsWhileTheDriversCacheWriterGetsNoProcessor)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(887); !skip.empty()) GTEST_SKIP() << skip;
    const StartedProgram started = StartProgram(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    desk.SettledShot("cache-writer-start", started.window);
    std::string skip;
    HeldThreads writer(started.pid, "disk$", skip);
    if (!skip.empty()) {
        ::kill(started.pid, SIGKILL);
        GTEST_SKIP() << skip;
    }
    ASSERT_TRUE(desk.ChooseExit(started.main));
    int status = 0;
    const bool ended = Eventually([&] {
        writer.Reap();
        return ::waitpid(started.pid, &status, WNOHANG) == started.pid;
    }, 60000);
    if (!ended) {
        ::kill(started.pid, SIGKILL);
        Eventually([&] {
            writer.Reap();
            return ::waitpid(started.pid, &status, WNOHANG) == started.pid;
        }, 30000);
    }
    ASSERT_TRUE(ended) << "the program was still running a minute after File > Exit, waiting for the "
                       << writer.Count() << " cache writer(s) held";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(folder.File("program.txt"));
}

namespace {

// A picture saved as a project in the user's home: the shot after the save, once settled.
QImage SaveProjectAs(UserDesk& desk, const StripedPictureDesk& d, const std::string& name, const std::string& shot, const QImage& shown)
{
    const std::string saved = d.home + "/" + name;
    EXPECT_TRUE(desk.SaveAs(d.main, saved));
    EXPECT_TRUE(Eventually([&] { return fs::exists(saved) && fs::file_size(saved) > 1000; }, 30000));
    return desk.SettledShot(shot, Rect{0, 0, 1280, 1024}, 15000, &shown);
}

// A click into a field of the page, Ctrl+A and the digits, with no Return.
void TypeIntoField(UserDesk& desk, const std::string& main, int x, int y, const std::string& digits)
{
    desk.Xdo(UserDesk::Words({{"mousemove", std::to_string(x), std::to_string(y), "windowfocus", main, "sleep", "0.1"},
                              UserDesk::TripleClick(),
                              {"sleep", "0.2", "key", "ctrl+a", "type", digits}}));
}

// File > Exit ends the program without asking to save: the project stands as it was saved.
void ExitsWithoutAsking(UserDesk& desk, const std::string& main, pid_t pid, const CTestFolder& folder, const std::string& why)
{
    ASSERT_TRUE(desk.ChooseExit(main));
    const bool asked = Eventually([&] { return !desk.Windows("^Vexaloom$", pid).empty(); }, 5000);
    EXPECT_FALSE(asked) << "File > Exit asked to save: " << why;
    if (asked) desk.Keys(desk.Windows("^Vexaloom$", pid).front(), {"n"});
    EXPECT_TRUE(ExitedWithZero(desk, pid, folder));
}

}  // namespace

// A field's own Ctrl+Z takes its whole typing back, and with it the project's step: nothing is
// left for Edit > Undo. A striped picture with Effect > 3D Form Effect > Cylinder, saved; in the
// page's "X Axis Rotate" field (45) Ctrl+A and 77 typed without Return: the cylinder turns as
// the digits come; Ctrl+Z in the field: 45 again and the canvas as saved; Edit > Undo is greyed,
// Undo and Ctrl+Z change nothing, and File > Exit ends the program without asking to save.
TEST(NewUserRun, AFieldsOwnUndoOfTypedDigitsLeavesNothingForEditUndo)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(981); !skip.empty()) GTEST_SKIP() << skip;
    StripedPictureDesk d;
    StartWithStripedPictureSelected(desk, folder, d);
    if (HasFatalFailure()) return;
    const std::string& main = d.main;
    const Rect window = d.window, canvas = d.canvas;
    const pid_t pid = desk.PidOf(main);
    const Rect screen{0, 0, 1280, 1024};
    // Effect > 3D Form Effect, counted from its end: Tile Transition, Tile, Sphere, Cylinder.
    ASSERT_TRUE(OpenEffectSubmenu(desk, main, 2)) << "no 3D Form Effect submenu";
    desk.MoreKeys({"Up", "Up", "Up", "Up"});
    desk.Shot("field-undo-cylinder-in-menu");
    desk.MoreKeys({"Return"});
    ASSERT_TRUE(ConfirmKeyframesSetup(desk)) << "no Keyframes Setup for Cylinder";
    const QImage rolled = desk.SettledShotShowing(
        "field-undo-cylinder", screen, [&](const QImage& shot) { return ChangedShare(d.selected, shot, canvas) > 0.02; }, &d.selected);
    const QImage before = SaveProjectAs(desk, d, "rolled.anb", "field-undo-saved", rolled);
    if (HasFailure()) return;
    // "X Axis Rotate" is the page's second slider, 28 dialog units below Degree; its field stands
    // further right than Degree's, which has a unit after it.
    const int fieldX = window.x + 171, fieldY = window.y + 220;
    TypeIntoField(desk, main, fieldX, fieldY, "77");
    const QImage typed = desk.SettledShotShowing(
        "field-undo-typed-77", screen, [&](const QImage& shot) { return ChangedShare(before, shot, canvas) > 0.02; }, &before);
    ASSERT_GT(ChangedShare(before, typed, canvas), 0.02) << "the typed 77 did not turn the cylinder";
    // The slider follows the digits: 0 .. 360 over its 204 pixels, 77 at 44.
    EXPECT_TRUE(ThumbStandsAt(typed, window.x + 12 + 44, window.y + 239)) << "the X Axis Rotate thumb does not stand at 77";
    const Rect digits{fieldX - 20, fieldY - 8, 40, 16};
    desk.Keys(main, {"ctrl+z"});
    const QImage undone = desk.SettledShotShowing(
        "field-undo-ctrl-z", screen, [&](const QImage& shot) { return ChangedShare(before, shot, canvas) < 0.001; }, &typed);
    EXPECT_LT(ChangedShare(before, undone, canvas), 0.001) << "the field's Ctrl+Z did not give the saved cylinder back";
    EXPECT_TRUE(ChangedShare(before, undone, digits) < 0.01 || OnlyACaretBlinked(before, undone, digits))
        << "the field does not read 45 again";
    // The Edit menu, open: Undo and Redo greyed; Undo chosen all the same, then Ctrl+Z.
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+e"})) << "no Edit menu";
    const QImage menu = desk.SettledShot("field-undo-edit-menu", screen);
    // The menu's "Undo" label is greyed, "Redo" below it black: the typing can be given again.
    const Rect undoLabel{window.x + 51, window.y + 49, 32, 12}, redoLabel{window.x + 51, window.y + 71, 32, 12};
    EXPECT_LT(DarkShare(menu, undoLabel), 0.01) << "Edit > Undo is not greyed after the field's own undo";
    EXPECT_GT(DarkShare(menu, redoLabel), 0.05) << "Edit > Redo is not where the menu was expected";
    desk.MoreKeys({"u"});
    desk.MoreKeys({"Escape"});
    desk.Keys(main, {"ctrl+z"});
    const QImage after = desk.SettledShot("field-undo-edit-undo", screen, 15000, &undone);
    EXPECT_LT(ChangedShare(undone, after, canvas), 0.001) << "Edit > Undo or Ctrl+Z found a step the field's undo left";
    desk.Keep({"field-undo-cylinder", "field-undo-saved", "field-undo-typed-77", "field-undo-ctrl-z", "field-undo-edit-menu",
               "field-undo-edit-undo"});
    ExitsWithoutAsking(desk, main, pid, folder, "the field's undo did not leave the project as it was saved");
}

// The same at a frame with no key of its own: a striped picture with Effect > 2D Form Effect >
// Skew, saved; frame 3 clicked in the frame strip; "Horizon Degree" (its entry value there) typed
// as 77 without Return: the picture skews the other way and the typing keys frame 3; Ctrl+Z in
// the field: the entry value again, the frame as saved, and the key gone with it, so File > Exit
// asks nothing.
TEST(NewUserRun, AFieldsOwnUndoAtAFrameWithoutAKeyTakesTheKeyItMadeBack)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(982); !skip.empty()) GTEST_SKIP() << skip;
    StripedPictureDesk d;
    StartWithStripedPictureSelected(desk, folder, d);
    if (HasFatalFailure()) return;
    const std::string& main = d.main;
    const Rect window = d.window, canvas = d.canvas;
    const pid_t pid = desk.PidOf(main);
    const Rect screen{0, 0, 1280, 1024};
    // Effect > 2D Form Effect: "No Form FX", "Free form", "Grid Form", "Morpher", "Water wobble",
    // "Lens Form", "Water wave", "Fly", "Skew".
    ASSERT_TRUE(ChooseFormEffect(desk, main, 8, "skew-undo-in-menu")) << "no Keyframes Setup for Skew";
    const QImage skewed = desk.SettledShotShowing(
        "skew-undo-chosen", screen, [&](const QImage& shot) { return ChangedShare(d.selected, shot, canvas) > 0.02; }, &d.selected);
    const QImage stored = SaveProjectAs(desk, d, "skewed.anb", "skew-undo-saved", skewed);
    if (HasFailure()) return;
    // Frame 3 in the frame strip.
    desk.Click(d.viewLeft + 127, window.y + 609);
    const QImage third = desk.SettledShotShowing(
        "skew-undo-frame3", screen, [&](const QImage& shot) { return ChangedShare(stored, shot, canvas) > 0.0; }, &stored);
    // Skew's page is narrower than most: "Horizon Degree"'s field stands left of theirs.
    const int fieldX = window.x + 147, fieldY = window.y + 184;
    TypeIntoField(desk, main, fieldX, fieldY, "77");
    const QImage typed = desk.SettledShotShowing(
        "skew-undo-typed-77", screen, [&](const QImage& shot) { return ChangedShare(third, shot, canvas) > 0.02; }, &third);
    ASSERT_GT(ChangedShare(third, typed, canvas), 0.02) << "the typed 77 did not skew the picture";
    desk.Keys(main, {"ctrl+z"});
    const QImage undone = desk.SettledShotShowing(
        "skew-undo-ctrl-z", screen, [&](const QImage& shot) { return ChangedShare(third, shot, canvas) < 0.001; }, &typed);
    EXPECT_LT(ChangedShare(third, undone, canvas), 0.001) << "the field's Ctrl+Z did not give frame 3 back as saved";
    desk.Keep({"skew-undo-chosen", "skew-undo-frame3", "skew-undo-typed-77", "skew-undo-ctrl-z"});
    // A key left at frame 3 would be a change of the saved project.
    ExitsWithoutAsking(desk, main, pid, folder, "the field's undo left the key at frame 3");
}
