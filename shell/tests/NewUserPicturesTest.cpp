// A new user's sessions with the real program (see NewUserDesk.h): dialogs opened from dialogs,
// pictures and movies made into frames, imports, and typed delays.

#include "shell/tests/NewUserDesk.h"

#include "fx3d/ParticleEffect.h"
#include "fx3d/ParticlePresetRegistry.h"
#include "media/ImageObjectFromFile.h"
#include "media/tests/MovieTestUtil.h"
#include "model/CurrentDecoration.h"
#include "model/DecorationSet.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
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
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace new_user;

namespace {

bool Overlaps(const Rect& a, const Rect& b)
{
    return std::max(a.x, b.x) < std::min(a.x + a.w, b.x + b.w) && std::max(a.y, b.y) < std::min(a.y + a.h, b.y + b.h);
}

// The bottom edge of a push button in a shot: going up the column `x` from `from`, the first
// pixel clearly darker than the dialog's face below it (the button's frame).
int ButtonBottom(const QImage& shot, int x, int from, int to)
{
    const int face = qGray(shot.pixel(x, from));
    for (int y = from; y > to; --y)
        if (qGray(shot.pixel(x, y)) < face - 60) return y + 1;
    return -1;
}

}  // namespace

// Under openbox, on the start-up painter: Paint Filter > Texture Process opens "Texture Effect
// Setup" with its frame ending 15 pixels under Ok from the start, and as tall as when NoEffect is
// chosen again after Cellular. Paint Filter > Fill opens the "Color And Texture" window beside
// "Color Fill", not over its buttons, in front of the main window and taking clicks. Project Setup's "Transparent Fill Color" swatch opens the
// window beside the dialog, above it and taking clicks (a click in its colour field picks); Cancel
// on Project Setup closes the window with it. Preview mode's palette editor is shot for the eye.
TEST(NewUserRun, DialogsOpenedFromDialogsFitAndTheColourWindowServesAModalDialog)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(483); !skip.empty()) GTEST_SKIP() << skip;
    if (const std::string skip = desk.StartWindowManager(); !skip.empty()) GTEST_SKIP() << skip;
    const std::vector<std::string> shots = {"fit-texture-setup", "fit-texture-noeffect", "fit-color-fill", "fit-color-fill-picked",
                                            "fit-project-setup", "fit-project-picked", "fit-project-cancelled",
                                            "fit-palette"};
    struct KeepShots {
        UserDesk& desk;
        const std::vector<std::string>& names;
        ~KeepShots() { desk.Keep(names); }
    } keepShots{desk, shots};
    StartedProgram started = StartProgram(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string& main = started.main;
    Eventually([&] { return desk.Property(main, "_NET_FRAME_EXTENTS").find('=') != std::string::npos; }, 30000);
    started.window = desk.PlacedGeometry(main);
    const Rect window = started.window, screen{0, 0, 1280, 1024};
    started.canvas = FindCanvas(desk.SettledShot("fit-start", window), window);
    ASSERT_GE(started.canvas.w, 200) << "no canvas found on the screen";
    // A Brush stroke makes the start-up painter the one the filters work on.
    started.Tool(desk, 7, 0);
    desk.Drag({started.At(60, 80), started.At(140, 90), started.At(220, 100)});
    desk.SettledShot("fit-painted", window);

    // Paint Filter > Texture Process (the fourth item after "Color").
    desk.Activate(main, true);
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+l"})) << "no Paint Filter menu";
    desk.MoreKeys({"Down", "Down", "Down", "Down", "Return"});
    const std::string setup = desk.WaitForWindow("^Texture Effect Setup$", 30000);
    ASSERT_FALSE(setup.empty()) << "Paint Filter > Texture Process opened no dialog";
    Eventually([&] { return desk.Property(setup, "_NET_FRAME_EXTENTS").find('=') != std::string::npos; }, 30000);
    // The gap from Ok's bottom to the frame's: Ok's centre is 85 of the dialog's 170 units across.
    auto okGap = [&](const QImage& shot, Rect& outer) {
        const Rect client = desk.PlacedGeometry(setup);
        outer = desk.OuterGeometry(setup);
        const int okX = client.x + client.w * 85 / 170;
        const int bottom = ButtonBottom(shot, okX, client.y + client.h - 2, client.y + client.h / 3);
        return bottom < 0 ? -1000 : outer.y + outer.h - bottom;
    };
    desk.PlacedGeometry(setup);
    Rect opened, again;
    const QImage first = desk.SettledShot("fit-texture-setup", screen);
    const int firstGap = okGap(first, opened);
    EXPECT_GE(firstGap, 13) << "the frame does not end 15 pixels under Ok";
    EXPECT_LE(firstGap, 17) << "the frame does not end 15 pixels under Ok";
    // Cellular, then NoEffect again: the dialog is as tall as it opened.
    desk.Keys(setup, {"Down"});
    const QImage cellular = desk.SettledShot("fit-texture-cellular", screen, 15000, &first);
    desk.MoreKeys({"Up"});
    const QImage noEffect = desk.SettledShot("fit-texture-noeffect", screen, 15000, &cellular);
    okGap(noEffect, again);
    EXPECT_EQ(opened.h, again.h) << "the dialog opened at another height than NoEffect's";
    desk.MoreKeys({"Escape"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Texture Effect Setup$").empty(); }, 10000));

    // Paint Filter > Fill (the second item): the colour window stands beside "Color Fill".
    desk.Activate(main, true);
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+l"})) << "no Paint Filter menu";
    desk.MoreKeys({"Down", "Down", "Return"});
    const std::string fill = desk.WaitForWindow("^Color Fill$", 30000);
    ASSERT_FALSE(fill.empty()) << "Paint Filter > Fill opened no dialog";
    const std::string picker = desk.WaitForWindow("^Color And Texture$", 30000);
    ASSERT_FALSE(picker.empty()) << "Color Fill opened no colour window";
    // It stands in front, its colour field on the screen, and takes a click there: the dialog's
    // swatch shows the colour picked.
    const Rect fillPicker = desk.PlacedGeometry(picker);
    const DialogUnits fillUnits{fillPicker, 178, 218};
    const auto fieldTop = fillUnits.At(8, 22), fieldBottom = fillUnits.At(136, 118);
    const Rect field{fieldTop.first, fieldTop.second, fieldBottom.first - fieldTop.first, fieldBottom.second - fieldTop.second};
    const QImage fillOpened = desk.SettledShotShowing(
        "fit-color-fill", screen, [&](const QImage& shot) { return ColouredShare(shot, field) > 0.6; });
    EXPECT_GT(ColouredShare(fillOpened, field), 0.6) << "the colour window is not in front of the main window";
    EXPECT_FALSE(Overlaps(desk.OuterGeometry(picker), desk.OuterGeometry(fill))) << "the colour window covers Color Fill";
    // The swatch fills the middle of the dialog's left half.
    const Rect fillClient = desk.PlacedGeometry(fill);
    const Rect fillBox{fillClient.x + fillClient.w * 35 / 100, fillClient.y + fillClient.h / 4, fillClient.w * 15 / 100, fillClient.h * 2 / 5};
    desk.Click(fillUnits.At(30, 100));
    const QImage fillPicked = desk.SettledShotShowing(
        "fit-color-fill-picked", screen, [&](const QImage& shot) { return ChangedShare(fillOpened, shot, fillBox) > 0.5; }, &fillOpened,
        30000);
    EXPECT_GT(ChangedShare(fillOpened, fillPicked, fillBox), 0.5) << "a click in the colour window did not reach Color Fill";
    desk.Keys(fill, {"Escape"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Color Fill$").empty() && desk.Windows("^Color And Texture$").empty(); }, 10000));

    // File > Project Setup: the "Transparent Fill Color" swatch, 114 x 130 units into the 252 x
    // 176 dialog.
    desk.Activate(main, true);
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f"})) << "no File menu";
    // "P" is Print's letter too: it only highlights Project Setup, the first of the two.
    desk.MoreKeys({"p", "Return"});
    const std::string project = desk.WaitForWindow("^Project Setup$", 30000);
    ASSERT_FALSE(project.empty()) << "File > Project Setup opened no dialog";
    const DialogUnits units{desk.PlacedGeometry(project), 252, 176};
    desk.Click(units.At(114, 130));
    const std::string colours = desk.WaitForWindow("^Color And Texture$", 30000);
    ASSERT_FALSE(colours.empty()) << "the swatch opened no colour window";
    const Rect palette = desk.PlacedGeometry(colours);
    const QImage opened2 = desk.SettledShot("fit-project-setup", screen);
    EXPECT_FALSE(Overlaps(desk.OuterGeometry(colours), desk.OuterGeometry(project))) << "the colour window covers Project Setup";
    // The swatch takes one colour: the window offers its "Color" tab alone. One click near the
    // top of its value strip (from 142, 22 of its 178 x 218 units) beside the dialog picks a
    // light value for the black: the field beside the strip lights up.
    const DialogUnits inPicker{palette, 178, 218};
    const Rect page{palette.x + 8, palette.y + palette.h / 8, palette.w - 16, palette.h / 2};
    desk.Click(inPicker.At(148, 30));
    const QImage picked = desk.SettledShotShowing(
        "fit-project-picked", screen, [&](const QImage& shot) { return ChangedShare(opened2, shot, page) > 0.1; }, &opened2, 30000);
    EXPECT_GT(ChangedShare(opened2, picked, page), 0.1) << "the colour window took no click beside Project Setup";
    // Cancel (221 x 161 units): the colour window opened for Project Setup closes with it.
    desk.Click(units.At(221, 161));
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Project Setup$").empty(); }, 10000)) << "Cancel did not close Project Setup";
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^Color And Texture$").empty(); }, 10000))
        << "the colour window outlived Project Setup";
    desk.SettledShot("fit-project-cancelled", screen);

    // F3 and View > "Palette Edit Window" (the View menu's tenth row).
    desk.Activate(main, true);
    desk.Keys(main, {"F3"});
    const QImage previewing = desk.SettledShot("fit-preview", window);
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+v"}));
    desk.Click(window.x + 640, window.y + 231);
    const Rect paletteArea{window.x + window.w - 300, window.y + 60, 280, 280};
    const QImage edited = desk.SettledShotShowing(
        "fit-palette", screen, [&](const QImage& shot) { return ChangedShare(previewing, shot, paletteArea) > 0.3; }, &previewing);
    EXPECT_GT(ChangedShare(previewing, edited, paletteArea), 0.3) << "no palette window at the preview's top right";
}

// A picture file made into a new frame (Ctrl+I, the file typed into the "Image File" dialog)
// fills the canvas at 100 %, pixel for pixel: a picture of the canvas's size whose every column
// and row has colours of its own shows whole, each pixel where the picture has it, none a column
// over. The window made 1, 2 and 3 pixels wider centres the canvas with an odd and an even width
// left over; the picture stays pixel-exact every way.
TEST(NewUserRun, AFrameMadeFromAPictureFileShowsTheWholePicture)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(450); !skip.empty()) GTEST_SKIP() << skip;
    const StartedProgram started = StartProgram(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string& main = started.main;
    const Rect window = started.window;
    const int viewLeft = ViewLeft(desk.SettledShot("empty", window), window);
    ASSERT_GE(viewLeft, 0) << "no view found on the screen";

    // The empty project's canvas is 256 x 256, shown at 100 %; the picture has that size (a
    // picture made into a frame fills the canvas). Its red is the column, its green the row and
    // its blue a mark no other pixel on the desk has.
    const int side = 256, tall = 256;
    const int mark = 0x5A;
    QImage picture(side, tall, QImage::Format_RGB32);
    for (int y = 0; y < tall; ++y)
        for (int x = 0; x < side; ++x) picture.setPixel(x, y, qRgb(x, y, mark));
    const std::string path = folder.File("columns.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));

    ASSERT_TRUE(desk.InsertPicture(main, path));
    // Where the picture is on the canvas: the box of the marked pixels in the canvas's pane,
    // right of the "Tool" bar and below the ruler, above the strip's thumbnails. The shot waits
    // for the whole picture to be drawn.
    const Rect editor{viewLeft, window.y + 80, window.x + window.w - viewLeft, std::min(window.h * 2 / 3, 1024 - window.y) - 80};
    const auto marked = [&](const QImage& shot) {
        Rect box{shot.width(), shot.height(), 0, 0};
        int right = -1, bottom = -1;
        for (int y = editor.y; y < std::min(editor.y + editor.h, shot.height()); ++y)
            for (int x = editor.x; x < std::min(editor.x + editor.w, shot.width()); ++x)
                if (qBlue(shot.pixel(x, y)) == mark) {
                    box.x = std::min(box.x, x);
                    box.y = std::min(box.y, y);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
        box.w = right - box.x + 1;
        box.h = bottom - box.y + 1;
        return box;
    };
    // The screen pixels that are not the picture's pixel in their place.
    const auto misplaced = [&](const QImage& shot, const Rect& at) {
        int wrong = 0;
        std::set<int> columns;
        for (int y = 0; y < tall; ++y)
            for (int x = 0; x < side; ++x)
                if ((shot.pixel(at.x + x, at.y + y) | 0xFF000000u) != picture.pixel(x, y)) {
                    ++wrong;
                    columns.insert(x);
                }
        std::ostringstream first;
        for (int c : columns) {
            if (first.tellp() > 60) break;
            first << c << " ";
        }
        return std::make_pair(wrong, first.str());
    };
    // The window 0, 1, 2 and 3 pixels wider: the canvas's pane has an even and an odd width left
    // over around the centred canvas, and the picture moves by a pixel on the way.
    // Two pixels wider move the centred canvas by one whatever the parity: the shot at that width
    // waits for the move too, as a loaded program lays the pane out again a while after the window
    // has its new size, and the picture stands whole at its old place meanwhile.
    const char* const names[] = {"picture-frame", "picture-wider-1", "picture-wider-2", "picture-wider-3"};
    std::set<int> lefts;
    for (int step = 0; step < 4; ++step) {
        if (step > 0) {
            const int width = window.w + step;
            desk.Xdo({"windowsize", main, std::to_string(width), std::to_string(window.h)});
            ASSERT_TRUE(Eventually([&] { return desk.Geometry(main).w == width; }, 15000)) << "the window kept its width";
        }
        const QImage shown = desk.SettledShotShowing(names[step], window, [&](const QImage& shot) {
            const Rect box = marked(shot);
            return box.w == side && box.h == tall && (step != 2 || box.x != *lefts.begin());
        });
        const Rect at = marked(shown);
        ASSERT_EQ(at.w, side) << names[step] << ": the picture does not show whole";
        ASSERT_EQ(at.h, tall) << names[step];
        lefts.insert(at.x);
        const auto [wrong, columns] = misplaced(shown, at);
        EXPECT_EQ(wrong, 0) << names[step] << ": pixels not the picture's, in the columns " << columns;
    }
    EXPECT_GT(lefts.size(), 1u) << "the canvas never moved: the pane kept its width";
    desk.Keep({"empty", "picture-frame", "picture-wider-1", "picture-wider-2", "picture-wider-3"});
}

// A project holding a Movie object opened from File > Open shows the video's first frame on the
// canvas, and F5 plays it. Capture > Grab Video Frames: the same four-second movie chosen in the
// file dialog that opens with "Grab Frames " plays in the dialog's video window, Play and Stop;
// an area dragged on the picture, the first frame, frames as the time format, Count 4 typed and
// Extract (the default button): four painters of the area's size on consecutive frames, saved
// with the project.
TEST(NewUserRun, GrabVideoFramesTurnsAMovieIntoPainterFrames)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(407); !skip.empty()) GTEST_SKIP() << skip;
    const std::string movie = movietest::MakeTestMovie(folder.Path(), "clip.avi", 100, 160, 120, 25);
    const std::string project = folder.File("movie.anb");
    ASSERT_TRUE(WriteNewProject(project, [&](CScene& scene) {
        scene.GetProjectSet().canvasWidth = 160;
        scene.GetProjectSet().canvasHeight = 120;
        return CreateMovieObjectFromFile(movie, 0) != nullptr;
    }));
    const StartedProgram started = StartProgram(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const pid_t program = started.pid;
    const std::string& main = started.main;
    const Rect window = started.window;
    ASSERT_TRUE(desk.OpenProject(main, project));
    ASSERT_TRUE(desk.WaitForName(main, "movie.anb - Vexaloom", 30000)) << desk.Name(main);
    // The movie's first frame (green) on the canvas.
    const QImage opened = desk.SettledShot("movie-opened", window);
    EXPECT_GT(ColourShare(opened, window, qRgb(0, 255, 0)), 0.015) << "the movie's first frame does not show";
    desk.Keys(main, {"F5"});
    EXPECT_TRUE(Eventually([&] { return ChangedShare(opened, desk.Shot("movie-playing"), window) > 0.01; }, 30000))
        << "F5 did not play the movie";
    desk.Keys(main, {"F5"});

    ASSERT_TRUE(desk.OpenMenu(main, {"alt+a"}));
    desk.MoreKeys({"g"});
    ASSERT_TRUE(desk.ChooseFile("Movie File", movie));
    const std::string dialog = desk.WaitForWindow("^Grab Frames $", 30000);
    ASSERT_FALSE(dialog.empty());
    const Rect box = desk.Geometry(dialog);
    // Places on the dialog by its layout's units (380 x 242).
    const auto at = [&](double x, double y) {
        return std::pair<int, int>{box.x + static_cast<int>(x * box.w / 380), box.y + static_cast<int>(y * box.h / 242)};
    };
    const auto click = [&](double x, double y) { desk.Click(at(x, y).first, at(x, y).second); };
    const Rect picture{at(40, 20).first, at(40, 20).second, at(230, 170).first - at(40, 20).first,
                       at(230, 170).second - at(40, 20).second};
    // The preview area of the layout, where the picture is fitted with its shape kept.
    const Rect preview{at(7, 7).first, at(7, 7).second, at(266, 184).first - at(7, 7).first, at(266, 184).second - at(7, 7).second};
    // The movie's first frame (green) shows in the video window, 4 : 3 as the movie is. The
    // dialog paints before its decoder has the first picture: the shot waits for the picture.
    const QImage shown = desk.SettledShotShowing(
        "grab-dialog", box, [&](const QImage& shot) { return ColourShare(shot, picture, qRgb(0, 255, 0)) > 0.5; });
    EXPECT_GT(ColourShare(shown, picture, qRgb(0, 255, 0)), 0.5);
    const Rect placed = ColourBox(shown, preview, qRgb(0, 255, 0));
    ASSERT_GT(placed.h, 100);
    EXPECT_NEAR(placed.w * 3.0 / placed.h, 4.0, 0.1) << "the first picture is not drawn with its shape kept";
    EXPECT_GT(placed.x, preview.x + 10) << "the first picture is stretched over the whole preview";
    // The player's picture buttons, 24 pixels each from the bar's corner: Play shows its tooltip.
    const auto button = [&](int i) { return std::pair<int, int>{at(7, 187).first + 24 * i + 12, at(7, 187).second + 12}; };
    desk.Xdo({"mousemove", std::to_string(button(1).first), std::to_string(button(1).second), "sleep", "1.5"});
    const Rect tip{button(1).first, button(1).second + 8, 60, 30};
    EXPECT_TRUE(Eventually([&] { return ChangedShare(shown, desk.Shot("grab-tooltip"), tip) > 0.2; }, 10000))
        << "no tooltip over Play";
    // Where the picture shows across the middle of the preview: the run of lit pixels on the
    // black preview.
    const auto litAcross = [&](const QImage& shot) {
        const int y = placed.y + placed.h / 2;
        int left = -1, right = -1;
        for (int x = preview.x; x < preview.x + preview.w; ++x)
            if (qGray(shot.pixel(x, y)) > 40) {
                if (left < 0) left = x;
                right = x + 1;
            }
        return std::pair<int, int>{left, right};
    };
    desk.Click(button(1).first, button(1).second);  // Play
    QImage playing;
    EXPECT_TRUE(Eventually([&] { return ChangedShare(shown, playing = desk.Shot("grab-playing"), picture) > 0.5; }, 30000))
        << "Play did not play the movie in the dialog";
    // While it plays the picture keeps its place and shape.
    EXPECT_NEAR(litAcross(playing).first, placed.x, 2) << "the playing picture is stretched";
    EXPECT_NEAR(litAcross(playing).second, placed.x + placed.w, 2) << "the playing picture is stretched";
    desk.Click(button(3).first, button(3).second);  // Stop
    desk.Click(button(4).first, button(4).second);  // First frame
    // The first picture again, exactly where it was before playing: not stretched over the
    // preview, so that the area dragged on it below is the area the user sees.
    const QImage again = desk.SettledShotShowing("grab-first-again", box, [&](const QImage& shot) {
        return ColourShare(shot, picture, qRgb(0, 255, 0)) > 0.5;
    });
    const Rect replaced = ColourBox(again, preview, qRgb(0, 255, 0));
    EXPECT_NEAR(replaced.x, placed.x, 1) << "after Play and First frame the picture's left edge moved";
    EXPECT_NEAR(replaced.x + replaced.w, placed.x + placed.w, 1) << "after Play and First frame the picture's right edge moved";
    EXPECT_NEAR(replaced.y, placed.y, 1);
    EXPECT_NEAR(replaced.h, placed.h, 1);
    // While the area is dragged a frame shows it (drawn inverted: magenta over the green picture).
    const auto magentaShare = [&](const QImage& shot) { return ColourShare(shot, picture, qRgb(255, 0, 255)); };
    desk.Xdo({"mousemove", std::to_string(at(90, 50).first), std::to_string(at(90, 50).second), "sleep", "0.08", "mousedown",
              "1", "sleep", "0.15", "mousemove", std::to_string(at(135, 95).first), std::to_string(at(135, 95).second), "sleep",
              "0.08", "mousemove", std::to_string(at(180, 140).first), std::to_string(at(180, 140).second)});
    const QImage band = desk.SettledShotShowing(
        "grab-dragging", box, [&](const QImage& shot) { return magentaShare(shot) > 0.001; }, &again);
    EXPECT_GT(magentaShare(band), 0.001) << "no frame shows the area while it is dragged";
    desk.Xdo({"sleep", "0.1", "mouseup", "1", "sleep", "0.1"});
    click(327, 120);  // Frame
    click(346, 158);  // Count
    desk.Xdo({"key", "--delay", "120", "End", "BackSpace", "4"});
    const QImage marked = desk.SettledShotShowing(
        "grab-marked", box, [&](const QImage& shot) { return ColourShare(shot, picture, qRgb(255, 0, 0)) > 0.005; }, &shown);
    EXPECT_GT(ColourShare(marked, picture, qRgb(255, 0, 0)), 0.005) << "the dragged area is not marked in red";
    // The red mark lies where the frame of the drag was.
    const Rect dragged = ColourBox(band, picture, qRgb(255, 0, 255)), red = ColourBox(marked, picture, qRgb(255, 0, 0));
    EXPECT_NEAR(red.x, dragged.x, 4);
    EXPECT_NEAR(red.y, dragged.y, 4);
    EXPECT_NEAR(red.x + red.w, dragged.x + dragged.w, 4);
    EXPECT_NEAR(red.y + red.h, dragged.y + dragged.h, 4);
    // The drag left the picture where it was, so the red mark lies over what Extract takes.
    EXPECT_NEAR(litAcross(marked).first, placed.x, 2) << "after the drag the picture is stretched";
    EXPECT_NEAR(litAcross(marked).second, placed.x + placed.w, 2) << "after the drag the picture is stretched";
    desk.Keys(dialog, {"Return"});
    desk.SettledShot("grab-extracted", box, 15000, &marked);
    desk.Keys(dialog, {"Escape"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Grab Frames $").empty(); }, 20000));
    desk.SettledShot("grab-frames", window);
    desk.Keys(main, {"ctrl+s"});
    EXPECT_TRUE(Eventually([&] {
        const std::vector<std::string> kinds = SavedObjectKinds(project);
        return std::count(kinds.begin(), kinds.end(), "Painter") == 4;
    }, 30000)) << "four painters were not saved";
    ASSERT_TRUE(desk.ChooseExit(main));
    WaitFor(program, 60000);

    std::vector<std::array<int, 3>> painters;  // first frame, width, height
    ReadSavedProject(project, [&](CScene& scene) {
        for (int i = 0; i < scene.GetObjectCount(); ++i)
            if (auto* p = dynamic_cast<CPainter*>(scene.GetObjectAt(i)))
                painters.push_back({p->GetStartFrame(), p->GetImage()->Width(), p->GetImage()->Height()});
    });
    ASSERT_EQ(painters.size(), 4u);
    // The dragged area in the movie's pixels, as the picture on the screen showed them.
    const double across = (at(180, 140).first - at(90, 50).first) * 160.0 / placed.w;
    const double down = (at(180, 140).second - at(90, 50).second) * 120.0 / placed.h;
    for (std::size_t i = 0; i < painters.size(); ++i) {
        EXPECT_EQ(painters[i][0], painters[0][0] + static_cast<int>(i));
        EXPECT_EQ(painters[i][1], painters[0][1]);
        EXPECT_NEAR(painters[i][1], across, 3) << "the dragged area is not mapped to the picture the user saw";
        EXPECT_NEAR(painters[i][2], down, 3);
    }
    desk.Keep({"movie-opened", "grab-dialog", "grab-tooltip", "grab-playing", "grab-first-again", "grab-dragging", "grab-marked",
               "grab-frames"});
}

// File > Import: a GIF animation made smaller by gifsicle becomes the project, a movie replaces
// it with a frame per movie frame, and Insert Image File with "Load Part" ticked shows the picture
// in the image dialog and then the part dialog, where the dragged corner handle sets the part
// that lands on the current frame.
TEST(NewUserRun, ImportsAGifAMovieAndAPartOfAPictureThroughTheFileMenu)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(470); !skip.empty()) GTEST_SKIP() << skip;
    if (FindProgram("gifsicle").empty() || FindProgram("convert").empty()) GTEST_SKIP() << "gifsicle and ImageMagick make the GIF";
    const std::string raw = folder.File("raw.gif"), gif = folder.File("optimised.gif");
    ASSERT_EQ(std::system(("convert -size 200x150 xc:red xc:lime xc:blue -set delay 20 -loop 2 \"" + raw + "\" && gifsicle -O3 \"" +
                           raw + "\" -o \"" + gif + "\"").c_str()), 0);
    const std::string movie = movietest::MakeTestMovie(folder.Path(), "clip.avi", 5, 200, 150, 25);
    const QRgb magenta = qRgb(0xFF, 0x00, 0xFF);
    QImage picture(100, 80, QImage::Format_RGB32);
    picture.fill(magenta);
    // In a folder of its own, where the session's screenshots don't move it in the list.
    fs::create_directories(folder.File("pictures"));
    const std::string path = folder.File("pictures/magenta.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    {
        // "Load Part", as the user left it ticked last time, and the folder pictures came from.
        std::ofstream profile(desk.UserFolder() + "/VLM.ini", std::ios::app);
        profile << "[Image]\nLoadPart=1\n[Path]\nImage Open=" << folder.File("pictures") << "/\n";
    }
    const StartedProgram started = StartProgram(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string& main = started.main;
    const Rect window = started.window;
    const Rect editor{window.x, window.y, window.w, window.h * 2 / 3};
    const QImage empty = desk.SettledShot("import-empty", window);

    // 1. The GIF: its first (red) frame fills the 200 x 150 canvas, and the title names it.
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f", "i"})) << desk.menuKeyMissed;
    desk.MoreKeys({"g"});
    ASSERT_TRUE(desk.ChooseFile("Open GIF Animation", gif));
    EXPECT_TRUE(Eventually([&] { return desk.Name(main).find("optimised") != std::string::npos; }, 30000)) << desk.Name(main);
    const QImage gifShown = desk.SettledShot("import-gif", window, 15000, &empty);
    const Rect red = ColourBox(gifShown, editor, qRgb(0xFF, 0, 0), 0);
    EXPECT_EQ(red.w, 200);
    EXPECT_EQ(red.h, 150);

    // 2. The movie replaces it: its first (green) picture, and its name in the title.
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f", "i"})) << desk.menuKeyMissed;
    desk.MoreKeys({"l"});
    ASSERT_TRUE(desk.ChooseFile("Movie File", movie));
    EXPECT_TRUE(Eventually([&] { return desk.Name(main).find("clip") != std::string::npos; }, 30000)) << desk.Name(main);
    const QImage movieShown = desk.SettledShotShowing(
        "import-movie", window, [&](const QImage& shot) { return ColourShare(shot, Rect{red.x + 20, red.y + 20, 160, 110}, qRgb(0, 255, 0)) > 0.9; }, &gifShown);
    EXPECT_GT(ColourShare(movieShown, Rect{red.x + 20, red.y + 20, 160, 110}, qRgb(0, 255, 0)), 0.9);

    // 3. Insert Image File: the dialog opens in the pictures' folder; a click on the picture's
    // thumbnail previews it below the list.
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f", "i"})) << desk.menuKeyMissed;
    desk.MoreKeys({"f"});
    const std::string dialog = desk.WaitForWindow("^Image File$", 30000);
    ASSERT_FALSE(dialog.empty());
    const Rect dialogBox = desk.Geometry(dialog);
    const Rect listArea{dialogBox.x, dialogBox.y, dialogBox.w, dialogBox.h * 2 / 3};
    const Rect pageArea{dialogBox.x, dialogBox.y + dialogBox.h * 3 / 4, dialogBox.w, dialogBox.h / 4};
    QImage listed;
    ASSERT_TRUE(Eventually([&] {
        listed = desk.Shot("image-dialog-open");
        return ColourBox(listed, listArea, magenta, 0).w > 4;
    }, 30000)) << "the picture's thumbnail is not listed";
    const Rect thumbnail = ColourBox(listed, listArea, magenta, 0);
    desk.Click(thumbnail.x + thumbnail.w / 2, thumbnail.y + thumbnail.h / 2);
    const QImage previewed = desk.SettledShotShowing(
        "image-dialog", dialogBox, [&](const QImage& shot) { return ColourBox(shot, pageArea, magenta, 0).w > 10; }, &listed);
    EXPECT_GT(ColourBox(previewed, pageArea, magenta, 0).w, 10) << "no preview of the picture";
    desk.Keep({"image-dialog"});
    desk.Keys(dialog, {"Return"});
    const std::string part = desk.WaitForWindow("^Load Part of Image$", 30000);
    if (part.empty()) {
        desk.Shot("no-part-dialog");
        desk.Keep({"no-part-dialog"});
    }
    ASSERT_FALSE(part.empty());
    const Rect partBox = desk.Geometry(part);
    // The picture at its own size; the selection's frame covers its left column and top row.
    // The dialog paints its frame before the picture: the shot waits for the whole picture.
    const QImage partOpen = desk.SettledShotShowing("part-dialog-open", partBox, [&](const QImage& shot) {
        const Rect r = ColourBox(shot, partBox, magenta, 0);
        return r.w >= 99 && r.h >= 79;
    });
    const Rect shown = ColourBox(partOpen, partBox, magenta, 0);
    ASSERT_NEAR(shown.w, 100, 1);
    ASSERT_NEAR(shown.h, 80, 1);
    // The bottom-right handle (on the frame, just outside the picture), 40 left and 30 up.
    const int cx = shown.x + shown.w, cy = shown.y + shown.h;
    desk.Drag({{cx, cy}, {cx - 20, cy - 15}, {cx - 40, cy - 30}});
    desk.SettledShot("part-dialog", partBox, 15000, &partOpen);
    desk.Keys(part, {"Return"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Load Part of Image$").empty(); }, 20000));
    // A 60 x 50 part: its pixels, less what the selected object's handles cover (its rotation
    // handle's stalk is drawn in the same colour, so a bounding box would not tell). The shot
    // waits for it: a loaded program may rest a while before it paints over the place where the
    // dialog showed the whole picture.
    const auto magentaPixels = [&](const QImage& shot) {
        int count = 0;
        for (int y = editor.y; y < std::min(editor.y + editor.h, shot.height()); ++y)
            for (int x = editor.x; x < std::min(editor.x + editor.w, shot.width()); ++x) count += (shot.pixel(x, y) | 0xFF000000u) == magenta;
        return count;
    };
    const auto isPart = [](int count) { return count > 60 * 50 * 9 / 10 && count < 60 * 50 + 100; };
    const QImage inserted = desk.SettledShotShowing(
        "import-part", window, [&](const QImage& shot) { return isPart(magentaPixels(shot)); }, &movieShown);
    const int count = magentaPixels(inserted);
    EXPECT_GT(count, 60 * 50 * 9 / 10);
    EXPECT_LT(count, 60 * 50 + 100);

    // 4. Insert Movie: a movie of 30 frames of 320 x 240 laid over the frames from the current
    // (first) one on, appending 25; the frame strip's thumbnails show the inserted frames'
    // colours, and after Ctrl+Z the strip is back as it was. How long each took is printed: the
    // wait itself is judged by bench_movie_insert on the optimised program, as a sanitizer build
    // on a busy machine takes several times as long.
    const std::string more = movietest::MakeTestMovie(folder.Path(), "more.avi", 30, 320, 240, 25);
    const Rect strip{window.x, window.y + window.h * 2 / 3, window.w, window.h / 3};
    // Its letter is also Load Image File's: the first press picks it, Return chooses it.
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f", "i"})) << desk.menuKeyMissed;
    desk.MoreKeys({"i", "Return"});
    auto stripShows = [&](const QImage& shot) {
        int shown = 0;
        for (int k = 1; k < 12; ++k) shown += ColourShare(shot, strip, movietest::FrameColour(k)) > 0.001;
        return shown;
    };
    // How long the strip took to come to `wanted` from `start`; a negative figure when it never did.
    const auto secondsUntil = [&](std::chrono::steady_clock::time_point start, const char* name, const std::function<bool(const QImage&)>& wanted) {
        QImage shot;
        if (!Eventually([&] { return wanted(shot = desk.Shot(name)); }, 20000)) return -1.0;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // The thumbnails left of the timeline. The movie covers the magenta part on the first frame,
    // whose thumbnail must follow as well as the new frames' ones.
    const Rect thumbnails{window.x, window.y + window.h * 2 / 3, window.w * 6 / 10, window.h / 3};
    ASSERT_TRUE(desk.ChooseFile("Movie File", more));
    const double insertSeconds = secondsUntil(std::chrono::steady_clock::now(), "insert-movie", [&](const QImage& shot) {
        return stripShows(shot) >= 6 && ColourShare(shot, thumbnails, magenta) == 0.0;
    });
    ASSERT_GE(insertSeconds, 0.0) << "the strip's thumbnails do not show the inserted frames";
    std::printf("the strip showed the inserted movie in %.2f s\n", insertSeconds);
    // Undone: the thumbnails as they were before the insert (the earlier movie's five frames).
    desk.Keys(main, {"ctrl+z"});
    const double undoSeconds = secondsUntil(std::chrono::steady_clock::now(), "insert-undone", [&](const QImage& shot) {
        return ChangedShare(inserted, shot, thumbnails) < 0.01;
    });
    ASSERT_GE(undoSeconds, 0.0) << "after Ctrl+Z the strip does not show the frames before the insert again";
    std::printf("the strip followed Ctrl+Z of the insert in %.2f s\n", undoSeconds);
    desk.Keep({"import-gif", "import-movie", "image-dialog", "part-dialog", "import-part", "insert-movie", "insert-undone"});
}

namespace {

struct ScreenGifFrame {
    int left, top, w, h;
    GifByteType index;
};

// A GIF of solid frames on a logical screen of w x h, written with giflib; the colours are
// black, lime, blue and red.
bool WriteScreenGif(const std::string& path, int w, int h, const std::vector<ScreenGifFrame>& frames)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif) return false;
    const GifColorType colours[4] = {{0, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    bool ok = EGifPutScreenDesc(gif, w, h, 2, 0, map) == GIF_OK;
    for (const ScreenGifFrame& f : frames) {
        ok = ok && EGifPutImageDesc(gif, f.left, f.top, f.w, f.h, false, nullptr) == GIF_OK;
        std::vector<GifPixelType> row(static_cast<std::size_t>(f.w), f.index);
        for (int y = 0; ok && y < f.h; ++y) ok = EGifPutLine(gif, row.data(), f.w) == GIF_OK;
    }
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    GifFreeMapObject(map);
    return ok;
}

}  // namespace

// What an import could not do is said, and an imported project changes neither its source nor
// the next project: Load Movie with an .mp4 says why it loads nothing; a GIF cut inside its
// second frame shows its first frame on its transparent colour (lime) and says what was damaged;
// the changed project's save prompt asks where to save (Escape there writes nothing beside the
// GIF), and the next New project is not lime.
TEST(NewUserRun, ImportsSayWhatFailedAndLeaveTheSourceAndTheNextProjectAlone)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(471); !skip.empty()) GTEST_SKIP() << skip;
    const QRgb lime = qRgb(0, 0xFF, 0), red = qRgb(0xFF, 0, 0);
    // Two frames of 200 x 150 on lime, the transparent colour, with a red band; the file ends
    // inside the second frame's picture data.
    const std::string whole = folder.File("whole.gif"), cut = folder.File("cut.gif");
    {
        int error = 0;
        GifFileType* gif = EGifOpenFileName(whole.c_str(), false, &error);
        ASSERT_NE(gif, nullptr);
        const GifColorType colours[4] = {{0, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 0, 0}};
        ColorMapObject* map = GifMakeMapObject(4, colours);
        ASSERT_EQ(EGifPutScreenDesc(gif, 200, 150, 2, 0, map), GIF_OK);
        GraphicsControlBlock control{};
        control.TransparentColor = 1;
        control.DelayTime = 20;
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&control, extension);
        std::vector<GifByteType> row(200);
        for (int frame = 0; frame < 2; ++frame) {
            ASSERT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension), GIF_OK);
            ASSERT_EQ(EGifPutImageDesc(gif, 0, 0, 200, 150, false, nullptr), GIF_OK);
            for (int y = 0; y < 150; ++y) {
                std::fill(row.begin(), row.end(), static_cast<GifByteType>(y >= 60 && y < 90 ? 3 : 1));
                if (frame == 1) std::fill(row.begin(), row.end(), static_cast<GifByteType>(y % 4));
                ASSERT_EQ(EGifPutLine(gif, row.data(), 200), GIF_OK);
            }
        }
        EGifCloseFile(gif, &error);
        GifFreeMapObject(map);
        std::ifstream in(whole, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() - 40);
    }
    const std::string mp4 = folder.File("clip.mp4");
    std::ofstream(mp4, std::ios::binary) << std::string(64, '\0');
    const StartedProgram started = StartProgram(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string& main = started.main;
    const Rect window = started.window;
    const Rect editor{window.x, window.y, window.w, window.h * 2 / 3};
    const QImage empty = desk.SettledShot("told-empty", window);
    const auto answerBox = [&](const std::string& shot) {
        const std::string box = desk.WaitForWindow("^Vexaloom$", 30000, started.pid);
        if (box.empty()) return false;
        // The shot settles over the box itself: the settling waits for the area's bottom right
        // to be painted light, and below the box that is whatever lies under it, the black
        // canvas for one, on which the wait ran out.
        desk.SettledShot(shot, desk.Geometry(box));
        desk.Keys(box, {"Return"});
        return Eventually([&] { return desk.Windows("^Vexaloom$", started.pid).empty(); }, 20000);
    };

    // 1. Load Movie with an .mp4: a box says why, and the project stays.
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f", "i"})) << desk.menuKeyMissed;
    desk.MoreKeys({"l"});
    ASSERT_TRUE(desk.ChooseFile("Movie File", mp4));
    ASSERT_TRUE(answerBox("told-mp4")) << "Load Movie said nothing about the .mp4";

    // 2. The cut GIF: a box says what was damaged, then its first frame shows on lime.
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f", "i"})) << desk.menuKeyMissed;
    desk.MoreKeys({"g"});
    ASSERT_TRUE(desk.ChooseFile("Open GIF Animation", cut));
    ASSERT_TRUE(answerBox("told-damage")) << "the damaged GIF was imported without a word";
    const QImage shown = desk.SettledShotShowing(
        "told-imported", window,
        [&](const QImage& shot) { return ColourBox(shot, editor, red, 0).w == 200 && ColourBox(shot, editor, lime, 0).w >= 200; }, &empty);
    const Rect band = ColourBox(shown, editor, red, 0);
    ASSERT_EQ(band.w, 200) << "the first frame is not shown";
    ASSERT_GE(ColourBox(shown, editor, lime, 0).w, 200) << "not on the file's transparent colour";
    EXPECT_NE(desk.Name(main).find("cut"), std::string::npos) << desk.Name(main);

    // 3. A stroke of the Brush across the band changes the project; File > New asks to save it,
    // and Yes asks where: Escape there writes nothing and keeps the project.
    started.Tool(desk, 7, 0);
    desk.Drag({{band.x + 20, band.y + 15}, {band.x + 100, band.y + 15}, {band.x + 180, band.y + 15}});
    desk.SettledShot("told-changed", window, 15000, &shown);
    desk.Keys(main, {"ctrl+n"});
    const std::string prompt = desk.WaitForWindow("^Vexaloom$", 30000, started.pid);
    ASSERT_FALSE(prompt.empty()) << "File > New did not ask about the changed project";
    const Rect promptBox = desk.Geometry(prompt);
    desk.SettledShot("told-save-prompt", Rect{promptBox.x - 20, promptBox.y - 40, promptBox.w + 40, promptBox.h + 60});
    desk.Keys(prompt, {"y"});
    const std::string saveAs = desk.WaitForWindow("^Save As$", 30000);
    ASSERT_FALSE(saveAs.empty()) << "Yes saved the imported project without asking where";
    desk.SettledShot("told-save-as", desk.Geometry(saveAs));
    desk.Keys(saveAs, {"Escape"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Save As$").empty(); }, 20000));
    EXPECT_FALSE(std::filesystem::exists(folder.File("cut.anb")));

    // 4. File > New again, not saved: the new project is not on the GIF's lime.
    desk.Keys(main, {"ctrl+n"});
    const std::string again = desk.WaitForWindow("^Vexaloom$", 30000, started.pid);
    ASSERT_FALSE(again.empty());
    desk.Keys(again, {"n"});
    const std::string setup = desk.WaitForWindow("^Project Setup$", 30000);
    ASSERT_FALSE(setup.empty());
    desk.Keys(setup, {"Escape"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Project Setup$").empty(); }, 30000));
    const QImage renewed = desk.SettledShotShowing(
        "told-new", window, [&](const QImage& shot) { return ColourShare(shot, editor, lime) < 0.001; }, &shown);
    EXPECT_LT(ColourShare(renewed, editor, lime), 0.001) << "the new project took the imported GIF's background";
    EXPECT_FALSE(std::filesystem::exists(folder.File("cut.anb")));
    desk.Keep({"told-mp4", "told-damage", "told-imported", "told-save-prompt", "told-save-as", "told-new"});
}

// GIFs come in on their logical screen, as browsers show them: an animation ImageMagick
// optimised (its first frame 15 columns narrower than the screen) keeps its 120 x 80 canvas, and
// a file with a frame placed far off its 64 x 48 screen keeps that screen.
TEST(NewUserRun, ImportedGifsKeepTheirLogicalScreen)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(473); !skip.empty()) GTEST_SKIP() << skip;
    if (FindProgram("convert").empty()) GTEST_SKIP() << "ImageMagick makes the optimised GIF";
    const std::string optimised = folder.File("optimised.gif"), far = folder.File("far.gif");
    // Red over the left 105 columns, nothing over the rest; a blue square moves over the red.
    ASSERT_EQ(std::system(("convert -size 120x80 xc:none -fill red -draw 'rectangle 0,0 104,79' "
                           "\\( +clone -fill blue -draw 'rectangle 10,10 40,40' \\) "
                           "\\( -clone 0 -fill blue -draw 'rectangle 50,20 80,50' \\) "
                           "-set delay 20 -loop 0 -layers optimize \"" + optimised + "\"").c_str()), 0);
    ASSERT_TRUE(WriteScreenGif(far, 64, 48, {{0, 0, 64, 48, 1}, {5000, 5000, 16, 16, 2}, {8, 8, 16, 16, 2}}));
    const StartedProgram started = StartProgram(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string& main = started.main;
    const Rect window = started.window;
    const Rect editor{window.x, window.y, window.w, window.h * 2 / 3};
    QImage before = desk.SettledShot("screen-empty", window);

    // The optimised file: the red first frame, and right of it the canvas's 15 empty (black)
    // columns of the 120 x 80 screen.
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f", "i"})) << desk.menuKeyMissed;
    desk.MoreKeys({"g"});
    ASSERT_TRUE(desk.ChooseFile("Open GIF Animation", optimised));
    EXPECT_TRUE(Eventually([&] { return desk.Name(main).find("optimised") != std::string::npos; }, 30000)) << desk.Name(main);
    const QImage opened = desk.SettledShot("screen-optimised", window, 15000, &before);
    const Rect red = ColourBox(opened, editor, qRgb(0xFF, 0, 0), 0);
    EXPECT_EQ(red.w, 105);
    EXPECT_EQ(red.h, 80);
    const Rect rest = ColourBox(opened, Rect{red.x + red.w, red.y, 40, red.h}, qRgb(0, 0, 0), 0);
    EXPECT_EQ(rest.x, red.x + red.w);
    EXPECT_EQ(rest.w, 15) << "the canvas is not the 120 pixels of the screen";
    EXPECT_EQ(rest.h, 80);

    // The file with a frame far off the screen: its 64 x 48 lime first frame at full size,
    // and the canvas ends where the screen ends.
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f", "i"})) << desk.menuKeyMissed;
    desk.MoreKeys({"g"});
    ASSERT_TRUE(desk.ChooseFile("Open GIF Animation", far));
    EXPECT_TRUE(Eventually([&] { return desk.Name(main).find("far") != std::string::npos; }, 30000)) << desk.Name(main);
    const QImage farShown = desk.SettledShot("screen-far", window, 15000, &opened);
    const Rect lime = ColourBox(farShown, editor, qRgb(0, 0xFF, 0), 0);
    EXPECT_EQ(lime.w, 64);
    EXPECT_EQ(lime.h, 48);
    EXPECT_EQ(ColourBox(farShown, Rect{lime.x + lime.w, lime.y, 40, lime.h}, qRgb(0, 0, 0), 0).w, 0)
        << "the canvas goes on past the screen";
    desk.Keep({"screen-optimised", "screen-far"});
}

// ---- The frame bar's delay field, painting on a new frame, duplicating a frame ----------------

namespace {

struct SavedFrames {
    std::vector<int> delays;                           // of every frame, in order
    std::vector<std::pair<std::string, int>> objects;  // kind and first frame of every object
};

SavedFrames ReadSavedFrames(const std::string& path)
{
    SavedFrames saved;
    ReadSavedProject(path, [&](CScene& scene) {
        for (int i = 0; i < scene.GetFrameList()->GetCount(); ++i) saved.delays.push_back(scene.GetFrameList()->GetAt(i)->GetInfo().delay);
        for (int i = 0; i < scene.GetObjectCount(); ++i)
            saved.objects.emplace_back(scene.GetObjectAt(i)->GetTypeName(), scene.GetObjectAt(i)->GetStartFrame());
    });
    return saved;
}

}  // namespace

// The user types delays into the frame bar's field after entering it with a click, a double
// click, a triple click and Ctrl+A (each time the number typed replaces the one shown), adds a
// frame and paints on it with the Brush while a shape of the first frame is still selected (the
// stroke stays on the new frame, and nobody asks to convert the shape), and duplicates that
// frame (the copy keeps its delay). The saved project tells what the program made of it.
TEST(NewUserRun, DelaysTypedPaintingOnANewFrameAndADuplicatedFrame)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(457); !skip.empty()) GTEST_SKIP() << skip;
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect& window = started.window;
    auto tool = [&](int column, int row) { started.Tool(desk, column, row); };
    auto at = [&](int x, int y) { return started.At(x, y); };

    // The frame bar's buttons and its delay field, placed from the view's left edge.
    const int barY = window.y + 557;
    auto barButton = [&](int x) { desk.Click(started.viewLeft + x, barY); };
    const int newFrame = -3, duplicate = 89, firstFrame = 205, nextFrame = 250;
    const std::string fieldX = std::to_string(started.viewLeft + 404), fieldY = std::to_string(window.y + 556);
    auto typeDelay = [&](const std::vector<std::string>& gesture, const std::string& digits) {
        std::vector<std::string> words = {"mousemove", fieldX, fieldY, "sleep", "0.2"};
        words.insert(words.end(), gesture.begin(), gesture.end());
        desk.Xdo(words);
        std::vector<std::string> keys;
        for (char c : digits) keys.emplace_back(1, c);
        keys.push_back("Return");
        desk.MoreKeys(keys);
    };
    const std::vector<std::string> click = {"click", "1", "sleep", "0.3"};

    // Frame 1: a rectangle, which stays selected; its delay typed after a click into the field.
    tool(3, 0);
    desk.Drag({at(20, 20), at(60, 50), at(110, 90)});
    typeDelay(click, "50");
    const QImage firstTyped = desk.SettledShot("delay-clicked", window);

    // Frame 2, its delay typed after a double click; then a Brush stroke on it.
    barButton(newFrame);
    std::vector<std::string> doubleClick = UserDesk::DoubleClick();
    doubleClick.insert(doubleClick.end(), {"sleep", "0.3"});
    typeDelay(doubleClick, "25");
    const QImage frame2 = desk.SettledShot("frame2-empty", window);
    tool(7, 0);
    const Rect stroke{started.canvas.x + 140, started.canvas.y + 140, 90, 60};
    desk.Drag({at(150, 170), at(180, 170), at(220, 170)});
    const bool asked = Eventually([&] { return !desk.Windows("^Vexaloom$", started.pid).empty(); }, 3000);
    if (asked) {
        desk.SettledShot("convert-asked", window);
        ADD_FAILURE() << "the Brush asked to convert the shape of frame 1";
        // As the user did: OK, and the stroke again.
        desk.Keys(desk.Windows("^Vexaloom$", started.pid).front(), {"Return"});
        desk.Drag({at(150, 170), at(180, 170), at(220, 170)});
    }
    // A loaded program can rest longer than the settling time before it paints the stroke.
    const QImage painted = desk.SettledShotShowing(
        "frame2-painted", window, [&](const QImage& shot) { return ChangedShare(frame2, shot, stroke) > 0.05; }, &frame2);
    EXPECT_GT(ChangedShare(frame2, painted, stroke), 0.05) << "the stroke does not show on frame 2";

    // The copy of frame 2 becomes frame 3. Then frame 2's delay is typed again after a triple
    // click, and frame 1's after a second click in the field (the caret) and Ctrl+A.
    barButton(duplicate);
    const QImage duplicated = desk.SettledShot("duplicated", window);
    barButton(firstFrame);
    barButton(nextFrame);
    typeDelay(UserDesk::Words({UserDesk::TripleClick(), {"sleep", "0.3"}}), "75");
    // Frame 1 again. Only frame 1 has the rectangle, so the canvas shows frame 1 once the
    // rectangle is back: a loaded program can rest longer than the settling time before it
    // draws the frame, and a shot taken then still shows frame 2.
    const Rect rectangle{started.canvas.x + 30, started.canvas.y + 30, 60, 50};
    const QImage beforeFirst = desk.Shot("frame2-delay-typed");
    barButton(firstFrame);
    const QImage first = desk.SettledShotShowing(
        "frame1", window, [&](const QImage& shot) { return ChangedShare(firstTyped, shot, rectangle) < 0.01; }, &beforeFirst);
    EXPECT_LT(ChangedShare(firstTyped, first, rectangle), 0.01) << "frame 1's rectangle does not show";
    EXPECT_LT(ChangedShare(firstTyped, first, stroke), 0.01) << "the stroke shows on frame 1";
    typeDelay({"click", "1", "sleep", "0.4", "click", "1", "sleep", "0.3", "key", "ctrl+a", "sleep", "0.2"}, "60");
    const QImage typed = desk.SettledShot("delays-typed", window);

    const std::string saved = folder.File("frames.anb");
    ASSERT_TRUE(desk.SaveAs(started.main, saved));
    EXPECT_TRUE(desk.WaitForName(started.main, "frames.anb - Vexaloom", 30000)) << desk.Name(started.main);
    ASSERT_TRUE(desk.ChooseExit(started.main));
    EXPECT_TRUE(ExitedWithZero(desk, started.pid, folder));

    const SavedFrames frames = ReadSavedFrames(saved);
    EXPECT_EQ(frames.delays, (std::vector<int>{60, 75, 25}));
    int shapes = 0, painters[3] = {0, 0, 0};
    for (const auto& [kind, start] : frames.objects) {
        if (kind == "Curver") {
            ++shapes;
            EXPECT_EQ(start, 0);
        }
        if (kind == "Painter" && start >= 0 && start < 3) ++painters[start];
    }
    EXPECT_EQ(shapes, 1) << "the rectangle of frame 1 was converted";
    EXPECT_EQ(painters[0], 1) << "frame 1 holds more than the new project's painter";
    EXPECT_EQ(painters[1], 1) << "frame 2 holds no painter of its own";
    EXPECT_EQ(painters[2], 1) << "the copy of frame 2 holds no copy of its painter";
    desk.Keep({"delay-clicked", "frame2-empty", "convert-asked", "frame2-painted", "duplicated", "frame2-delay-typed", "frame1", "delays-typed"});
}

// A five-second clip saved as .mp4 by ffmpeg, as a user makes one: File > Import > Load
// Flash,Quictime,AVI Movie with its name typed into "Movie File" makes a project of its 75
// frames, and Capture > Grab Video Frames plays it in "Grab Frames " and takes four frames from
// the first on; both are saved as projects whose painters are the frames ffmpeg decodes.
TEST(NewUserRun, AClipSavedAsMp4LoadsByLoadMovieAndGrabFrames)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(1427); !skip.empty()) GTEST_SKIP() << skip;
    const std::string clip = folder.File("clip.mp4");
    movietest::RunCommand("ffmpeg -nostdin -v error -f lavfi -i testsrc=size=320x240:rate=15 -t 5 \"" + clip + "\" 2>/dev/null");
    ASSERT_TRUE(fs::exists(clip)) << "ffmpeg made no clip";
    const std::vector<BYTE> judge = movietest::FfmpegFrames(clip, "bgra");
    constexpr std::size_t kFrameBytes = 320 * 240 * 4;
    ASSERT_EQ(judge.size(), 75 * kFrameBytes);
    const std::vector<std::string> shots = {"mp4-grab-dialog", "mp4-grab-extracted", "mp4-loaded"};
    struct KeepShots {
        UserDesk& desk;
        const std::vector<std::string>& names;
        ~KeepShots() { desk.Keep(names); }
    } keepShots{desk, shots};
    // The painters of a saved project, in order: first frame and pixels; each judged against
    // ffmpeg's decode of the movie frame it shows.
    // `skip` painters come first that are no frames of the movie (the new project's own).
    const auto judged = [&](const std::string& project, std::size_t count, int firstMovieFrame, int skip) {
        std::vector<std::pair<int, std::vector<DWORD>>> painters;
        ReadSavedProject(project, [&](CScene& scene) {
            for (int i = skip; i < scene.GetObjectCount(); ++i)
                if (auto* p = dynamic_cast<CPainter*>(scene.GetObjectAt(i)))
                    painters.push_back({p->GetStartFrame(), std::vector<DWORD>(p->GetImage()->pixels,
                                                                                 p->GetImage()->pixels + p->GetImage()->PixelCount())});
        });
        ASSERT_EQ(painters.size(), count) << project;
        for (std::size_t k = 0; k < painters.size(); ++k) {
            SCOPED_TRACE("painter " + std::to_string(k));
            EXPECT_EQ(painters[k].first, static_cast<int>(k));
            ASSERT_EQ(painters[k].second.size() * 4, kFrameBytes);
            EXPECT_LE(movietest::MaxDifference(reinterpret_cast<const BYTE*>(painters[k].second.data()),
                                               judge.data() + (firstMovieFrame + k) * kFrameBytes, kFrameBytes),
                      2);
        }
    };

    const StartedProgram started = StartProgram(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string& main = started.main;
    const Rect window = started.window;

    // Grab Frames on the empty project: frames as the time format, Count 4, Extract.
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+a"})) << MenuMissed(desk, main);
    desk.MoreKeys({"g"});
    ASSERT_TRUE(desk.ChooseFile("Movie File", clip));
    const std::string dialog = desk.WaitForWindow("^Grab Frames $", 30000);
    ASSERT_FALSE(dialog.empty()) << "the clip was refused";
    const Rect box = desk.Geometry(dialog);
    const auto at = [&](double x, double y) {
        return std::pair<int, int>{box.x + static_cast<int>(x * box.w / 380), box.y + static_cast<int>(y * box.h / 242)};
    };
    const Rect picture{at(40, 20).first, at(40, 20).second, at(230, 170).first - at(40, 20).first,
                       at(230, 170).second - at(40, 20).second};
    // The test pattern's coloured bars fill the video window once the first picture is decoded.
    const QImage shown = desk.SettledShotShowing("mp4-grab-dialog", box,
                                                 [&](const QImage& shot) { return ColouredShare(shot, picture) > 0.3; });
    EXPECT_GT(ColouredShare(shown, picture), 0.3) << "the clip's picture does not show in the dialog";
    desk.Click(at(327, 120));  // Frame
    desk.Click(at(346, 158));  // Count
    desk.Xdo({"key", "--delay", "120", "End", "BackSpace", "BackSpace", "4"});
    desk.Keys(dialog, {"Return"});
    desk.SettledShot("mp4-grab-extracted", window, 15000);
    desk.Keys(dialog, {"Escape"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Grab Frames $").empty(); }, 20000));
    ASSERT_TRUE(MainWindowEnabledAgain(desk));
    const std::string grabbed = folder.File("grabbed.anb");
    ASSERT_TRUE(desk.SaveAs(main, grabbed));
    ASSERT_TRUE(Eventually([&] { return fs::exists(grabbed); }, 30000));
    ASSERT_TRUE(desk.WaitForName(main, "grabbed.anb - Vexaloom", 30000)) << desk.Name(main);
    // The new project's empty painter, then the four frames.
    judged(grabbed, 4, 0, 1);

    // Load Movie: the clip becomes the project, named by the clip, one painter a frame.
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f", "i"})) << MenuMissed(desk, main);
    desk.MoreKeys({"l"});
    ASSERT_TRUE(desk.ChooseFile("Movie File", clip));
    ASSERT_TRUE(desk.WaitForName(main, "clip.mp4 - Vexaloom", 60000)) << desk.Name(main);
    desk.SettledShot("mp4-loaded", window);
    const std::string loaded = folder.File("loaded.anb");
    ASSERT_TRUE(desk.SaveAs(main, loaded));
    ASSERT_TRUE(Eventually([&] { return fs::exists(loaded); }, 60000));
    ASSERT_TRUE(desk.WaitForName(main, "loaded.anb - Vexaloom", 30000)) << desk.Name(main);
    judged(loaded, 75, 0, 0);
    ASSERT_TRUE(desk.ChooseExit(main));
    WaitFor(started.pid, 60000);
}
