// A new user's sessions with the real program (see NewUserDesk.h): the lattice forms, 3D rotation,
// fire, page curl and particles.

#include "shell/tests/NewUserDesk.h"

#include "fx3d/ParticleEffect.h"
#include "fx3d/ParticlePresetRegistry.h"
#include "geometry/CanvasWindow.h"
#include "media/ImageObjectFromFile.h"
#include "media/tests/MovieTestUtil.h"
#include "model/CurrentDecoration.h"
#include "model/DecorationSet.h"
#include "model/FaceDecoration.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "model/FigureText.h"
#include "model/TextObject.h"
#include "paint/Painter.h"
#include "geometry/ArgbImage.h"
#include "platform/Archive.h"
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

// ---- Free form, Grid Form and Lens Form edited on the canvas with the FFD tool -------------

namespace {

// The first point, from the top, of the box around the pixels of `r` within 30 of `colour`;
// (-1, -1) when there are none.
std::pair<int, int> TopLeftOf(const QImage& shot, const Rect& r, QRgb colour)
{
    const Rect box = ColourBox(shot, r, colour, 30);
    return box.w > 0 ? std::pair{box.x, box.y} : std::pair{-1, -1};
}

}  // namespace

// A striped picture selected, Effect > 2D Form Effect > Free form with "Keyframes Setup"
// confirmed, the FFD button clicked, then the picture pressed and dragged with the Enlarge tool
// (the panel's first choice): the stripes bulge under the tool circle; Undo takes it back.
// Enlarge held down offers its sub-tools, the Drag tool pulls the stripes along and a
// Shift-drag sizes the tool circle. Grid Form from the
// same menu: its panel's counts typed as 6 x 8, handles rubber-banded (the second band with
// Ctrl), scaled and turned about the pivot. Lens Form: two lenses dragged open, the second made
// a shrink lens, the first moved at a later frame (a second key), and the GIF giflib reads
// shows the lens on its way.
TEST(NewUserRun, TheLatticeFormsAreEditedOnTheCanvasWithTheFfdTool)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(660); !skip.empty()) GTEST_SKIP() << skip;
    StripedPictureDesk d;
    StartWithStripedPictureSelected(desk, folder, d);
    if (HasFatalFailure()) return;
    const std::string& main = d.main;
    const Rect window = d.window, canvas = d.canvas;
    // Effect > 2D Form Effect, in id order: "No Form FX", "Free form", "Grid Form", "Morpher",
    // "Water wobble", "Lens Form"; "Keyframes Setup" confirmed.
    // The effect's panel sits below the Tool bar's buttons and the effect list.
    auto panelAt = [&](int x, int y) { return std::pair{window.x + x, window.y + 156 + y}; };
    const Rect panel{window.x, window.y + 156, 215, 330};

    ASSERT_TRUE(ChooseFormEffect(desk, main, 1)) << "no Keyframes Setup for Free form";
    const Rect screen{0, 0, 1280, 1024};
    const QImage chosen = desk.SettledShot("ffd-chosen", screen, 15000, &d.selected);
    // The FFD button is the fifth of the palette's third row.
    desk.Click(window.x + 16 + 4 * 28, window.y + 54 + 2 * 28);
    // The menu already made it current: the click may change nothing on the screen.
    const QImage tool = desk.SettledShot("ffd-tool", screen);

    // Held and moved on the picture, Enlarge swells the stripes under the cursor tick by tick.
    const int x = canvas.x + 110, y = canvas.y + 120;
    desk.Xdo({"mousemove", std::to_string(x), std::to_string(y), "mousedown", "1", "sleep", "0.6", "mousemove",
              std::to_string(x + 20), std::to_string(y + 10), "sleep", "0.6", "mouseup", "1"});
    const QImage sculpted = desk.SettledShotShowing(
        "ffd-sculpted", screen, [&](const QImage& shot) { return ChangedShare(tool, shot, canvas) > 0.003; }, &tool);
    // The tool circle is 50 pixels round: what it swells is a small share of the canvas.
    EXPECT_GT(ChangedShare(tool, sculpted, canvas), 0.003) << "the stroke did not bend the picture";

    desk.Keys(main, {"ctrl+z"});
    const QImage undone = desk.SettledShotShowing(
        "ffd-undone", screen, [&](const QImage& shot) { return ChangedShare(sculpted, shot, canvas) > 0.005; }, &sculpted);
    EXPECT_GT(ChangedShare(sculpted, undone, canvas), 0.005) << "Undo did not take the stroke back";

    // Enlarge, the third picture of the panel's first row, held down opens its sub-tools at its
    // corner; "Vertical Enlarge", the third, takes the button's picture and caption.
    const auto [enlargeX, enlargeY] = panelAt(109, 24);
    // The button is held until the menu is on the screen, however long a loaded desk takes.
    const std::set<std::string> beforeHold = desk.VisibleWindowsOf(main);
    desk.Xdo({"mousemove", std::to_string(enlargeX), std::to_string(enlargeY), "sleep", "0.2", "mousedown", "1"});
    const bool held = Eventually([&] {
        for (const std::string& id : desk.VisibleWindowsOf(main))
            if (!beforeHold.count(id)) return true;
        return false;
    }, 30000);
    desk.Xdo({"mouseup", "1"});
    ASSERT_TRUE(held) << "no sub-tool menu by the button";
    const QImage subTools = desk.SettledShot("ffd-enlarge-held", screen, 15000, &undone);
    EXPECT_GT(ChangedShare(undone, subTools, Rect{enlargeX, enlargeY - 20, 200, 100}), 0.05) << "no sub-tool menu by the button";
    desk.MoreKeys({"Down", "Down", "Down", "Return"});
    const QImage vertical = desk.SettledShot("ffd-vertical-enlarge", screen, 15000, &subTools);
    EXPECT_GT(ChangedShare(undone, vertical, Rect{enlargeX - 14, enlargeY - 14, 28, 28}), 0.02) << "the button did not take the sub-tool's picture";

    // The Drag tool, the first button of the panel's first row, pulls the stripes along.
    desk.Click(panelAt(52, 24).first, panelAt(52, 24).second);
    desk.Drag({{x, y}, {x + 10, y + 5}, {x + 20, y + 10}, {x + 30, y + 15}});
    const QImage dragged = desk.SettledShotShowing(
        "ffd-dragged", screen, [&](const QImage& shot) { return ChangedShare(vertical, shot, canvas) > 0.003; }, &vertical);
    EXPECT_GT(ChangedShare(vertical, dragged, canvas), 0.003) << "the Drag tool did not pull the picture";
    // With Shift held a drag sizes the tool circle: "Tool Size" shows the new size.
    desk.Xdo({"mousemove", std::to_string(x), std::to_string(y), "keydown", "shift", "sleep", "0.2", "mousedown", "1",
              "sleep", "0.2", "mousemove", std::to_string(x + 40), std::to_string(y + 40), "sleep", "0.2", "mousemove",
              std::to_string(x + 80), std::to_string(y + 60), "sleep", "0.2", "mouseup", "1", "keyup", "shift"});
    const QImage sized = desk.SettledShotShowing(
        "ffd-tool-size", screen, [&](const QImage& shot) { return ChangedShare(dragged, shot, panel) > 0.0; }, &dragged);
    EXPECT_GT(ChangedShare(dragged, sized, panel), 0.0) << "Tool Size did not follow the Shift-drag";
    EXPECT_LT(ChangedShare(dragged, sized, canvas), 0.003) << "the Shift-drag bent the picture";
    desk.Keep({"ffd-chosen", "ffd-tool", "ffd-sculpted", "ffd-undone", "ffd-enlarge-held", "ffd-vertical-enlarge", "ffd-dragged",
               "ffd-tool-size"});

    // Grid Form: its handles lie over the picture. The counts typed into the panel's fields,
    // each committed with Return while the field keeps the focus, lay a 6 x 8 lattice, and the
    // profile keeps them for the next one.
    ASSERT_TRUE(ChooseFormEffect(desk, main, 2)) << "no Keyframes Setup for Grid Form";
    const QImage grid = desk.SettledShot("grid-chosen", screen, 15000, &sized);
    auto typeCount = [&](int fieldX, const std::string& count, const std::string& kept) {
        const auto [fx, fy] = panelAt(fieldX, 86);
        desk.Xdo(
            UserDesk::Words({{"mousemove", std::to_string(fx), std::to_string(fy), "sleep", "0.2"},
                             UserDesk::TripleClick(),
                             {"sleep", "0.3", "windowfocus", main, "sleep", "0.2", "key", "ctrl+a", "type", count}}));
        // A command of its own: "type" would type the words after it as well.
        desk.Xdo({"key", "Return"});
        EXPECT_TRUE(Eventually([&] { return ReadText(desk.UserFolder() + "/VLM.ini").find(kept) != std::string::npos; }, 15000))
            << "Return did not commit " << kept;
    };
    typeCount(52, "6", "H Count=6");
    typeCount(150, "8", "V Count=8");
    const QImage counted = desk.SettledShotShowing(
        "grid-counts-typed", screen, [&](const QImage& shot) { return ChangedShare(grid, shot, panel) > 0.0; }, &grid);
    EXPECT_GT(ChangedShare(grid, counted, panel), 0.0) << "the fields did not take the counts";

    // A band dragged from a place away from the handles selects those inside it (they fill
    // red); a second band with Ctrl held adds to them.
    const QRgb highlight = qRgb(0xFF, 0, 0);
    const Rect firstBand{canvas.x + 20, canvas.y + 20, 100, 80};
    desk.Drag({{firstBand.x, firstBand.y}, {firstBand.x + 50, firstBand.y + 40}, {firstBand.x + firstBand.w, firstBand.y + firstBand.h}});
    const QImage banded = desk.SettledShot("grid-band", screen, 15000, &counted);
    const double selectedShare = ColourShare(banded, canvas, highlight);
    EXPECT_GT(selectedShare, ColourShare(counted, canvas, highlight)) << "the band selected no handle";
    desk.Xdo({"keydown", "ctrl"});
    desk.Drag({{canvas.x + 150, canvas.y + 150}, {canvas.x + 200, canvas.y + 200}, {canvas.x + 245, canvas.y + 245}});
    desk.Xdo({"keyup", "ctrl"});
    const QImage extended = desk.SettledShotShowing(
        "grid-band-ctrl", screen, [&](const QImage& shot) { return ColourShare(shot, firstBand, highlight) > 0.0; }, &banded);
    EXPECT_GT(ColourShare(extended, canvas, highlight), selectedShare) << "Ctrl did not extend the selection";
    EXPECT_GT(ColourShare(extended, firstBand, highlight), 0.0) << "Ctrl dropped the first band's handles";

    desk.Keep({"grid-chosen", "grid-counts-typed", "grid-band", "grid-band-ctrl"});

    // "Scale Points Tool", the option list's second picture: a selected handle dragged away
    // from the pivot (the picture's middle) spreads the selection; "Rotate Points Tool", the
    // third, turns it about the pivot.
    const auto [hx, hy] = TopLeftOf(extended, firstBand, highlight);
    ASSERT_GE(hx, 0) << "no selected handle in the first band";
    desk.Click(panelAt(103, 28).first, panelAt(103, 28).second);
    const QImage scaleTool = desk.SettledShotShowing(
        "grid-scale-tool", screen, [&](const QImage& shot) { return ChangedShare(extended, shot, panel) > 0.0; }, &extended);
    EXPECT_GT(ChangedShare(extended, scaleTool, panel), 0.0) << "the Scale Points Tool did not show checked";
    desk.Drag({{hx + 3, hy + 3}, {hx - 5, hy - 5}, {hx - 15, hy - 15}, {hx - 25, hy - 25}});
    const QImage scaled = desk.SettledShotShowing(
        "grid-scaled", screen, [&](const QImage& shot) { return ChangedShare(scaleTool, shot, canvas) > 0.01; }, &scaleTool);
    EXPECT_GT(ChangedShare(scaleTool, scaled, canvas), 0.01) << "scaling the handles did not bend the picture";
    const auto [rx, ry] = TopLeftOf(scaled, canvas, highlight);
    ASSERT_GE(rx, 0) << "no selected handle after scaling";
    desk.Click(panelAt(140, 28).first, panelAt(140, 28).second);
    desk.Drag({{rx + 3, ry + 3}, {rx + 13, ry - 5}, {rx + 25, ry - 12}});
    const QImage turned = desk.SettledShotShowing(
        "grid-rotated", screen, [&](const QImage& shot) { return ChangedShare(scaled, shot, canvas) > 0.01; }, &scaled);
    EXPECT_GT(ChangedShare(scaled, turned, canvas), 0.01) << "turning the handles did not bend the picture";
    desk.Keep({"grid-scale-tool", "grid-scaled", "grid-rotated"});

    // Lens Form; the FFD tool stays current. Two rectangles dragged on the picture become
    // enlarge lenses; a click inside the second selects it and the panel's second choice makes
    // it shrink. The selected lens is framed red, the other green.
    ASSERT_TRUE(ChooseFormEffect(desk, main, 5)) << "no Keyframes Setup for Lens Form";
    const QImage lensChosen = desk.SettledShot("lens-chosen", screen, 15000, &turned);
    desk.Drag({{canvas.x + 20, canvas.y + 20}, {canvas.x + 60, canvas.y + 60}, {canvas.x + 110, canvas.y + 110}});
    const QImage lensed = desk.SettledShotShowing(
        "lens-form", screen, [&](const QImage& shot) { return ChangedShare(lensChosen, shot, canvas) > 0.01; }, &lensChosen);
    EXPECT_GT(ChangedShare(lensChosen, lensed, canvas), 0.01) << "the lens did not swell the picture";
    desk.Drag({{canvas.x + 130, canvas.y + 130}, {canvas.x + 180, canvas.y + 180}, {canvas.x + 240, canvas.y + 240}});
    const QImage two = desk.SettledShot("lens-two", screen, 15000, &lensed);
    desk.Click(canvas.x + 185, canvas.y + 185);
    const QImage picked = desk.SettledShotShowing(
        "lens-picked", screen, [&](const QImage& shot) { return ColourShare(shot, canvas, highlight) > 0.0; }, &two);
    EXPECT_GT(ColourShare(picked, canvas, highlight), 0.0) << "the picked lens is not framed red";
    EXPECT_GT(ColourShare(picked, canvas, qRgb(0, 0xFF, 0)), 0.0) << "the other lens is not framed green";
    desk.Click(panelAt(24, 105).first, panelAt(24, 105).second);
    const QImage shrunk = desk.SettledShotShowing(
        "lens-shrink", screen, [&](const QImage& shot) { return ChangedShare(picked, shot, Rect{canvas.x + 130, canvas.y + 130, 110, 110}) > 0.01; }, &picked);
    EXPECT_GT(ChangedShare(picked, shrunk, Rect{canvas.x + 130, canvas.y + 130, 110, 110}), 0.01) << "the lens did not shrink the picture";

    // Four frames on (the frame bar's Next Frame) the first lens moved right and down: a second
    // key. The GIF plays the lens on its way between the two keys.
    for (int k = 0; k < 4; ++k) desk.Click(d.viewLeft + 250, window.y + 557);
    const QImage later = desk.SettledShot("lens-later", screen, 15000, &shrunk);
    desk.Drag({{canvas.x + 60, canvas.y + 60}, {canvas.x + 70, canvas.y + 70}, {canvas.x + 90, canvas.y + 80}});
    const QImage moved = desk.SettledShotShowing(
        "lens-moved", screen, [&](const QImage& shot) { return ChangedShare(later, shot, canvas) > 0.01; }, &later);
    EXPECT_GT(ChangedShare(later, moved, canvas), 0.01) << "the lens did not move";
    desk.Keep({"lens-chosen", "lens-form", "lens-two", "lens-picked", "lens-shrink", "lens-later", "lens-moved"});

    ASSERT_TRUE(SaveGifAs(desk, main, "lenses"));
    const std::string gif = d.home + "/lenses.GIF";
    std::vector<QImage> frames;
    EXPECT_TRUE(WaitForGifFrames(gif, frames, 6))
        << "giflib read " << frames.size() << " frames";
    if (frames.size() >= 6) {
        const Rect all{0, 0, frames[1].width(), frames[1].height()};
        EXPECT_GT(ChangedShare(frames[1], frames[3], all), 0.005) << "the lens stood still between its keys";
        EXPECT_GT(ChangedShare(frames[3], frames[5], all), 0.005) << "the lens stood still between its keys";
    }
}

// ---- A 3D form effect chosen from the Effect menu and its card turned ---------------------

// A checked picture selected, Effect > 3D Form Effect > Rotate 3D with "Keyframes Setup"
// confirmed, then "Rotate Y" dragged on the effect page: the card turns; dragged on the canvas
// with the FFD tool it turns further, and Undo takes that back. Tile Transition given a second
// picture as its transition image; Cylinder at Degree 0 and 51; played, exported and read back
// by giflib. Last, Scroll With Rotate 3D shows its whole name in the page's Effect list.
TEST(NewUserRun, Rotate3DFromTheEffectMenuTurnsThePictureAsACard)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(561); !skip.empty()) GTEST_SKIP() << skip;
    const std::string home = MakeHome(folder);
    const StartedProgram started = StartProgram(desk, folder, {"HOME=" + home});
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string& main = started.main;
    const Rect window = started.window;
    const QImage empty = desk.SettledShot("empty", window);
    const Rect canvas = FindCanvas(empty, window);
    ASSERT_GE(canvas.w, 200) << "no canvas found on the screen";

    // A checked picture with a dark band at its top, so that a turn shows in its outline.
    const int side = 256;
    QImage picture(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.setPixel(x, y, y < 40 ? qRgb(0x20, 0x20, 0x60)
                                          : ((x / 32) % 2) ^ ((y / 32) % 2) ? qRgb(0xF0, 0xC0, 0x20) : qRgb(0x30, 0x90, 0xE0));
    const std::string path = folder.File("card.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    ASSERT_TRUE(desk.InsertPicture(main, path));
    desk.SettledShot("picture", window, 15000, &empty);
    desk.Click(canvas.x + canvas.w / 2, canvas.y + canvas.h / 2);
    const QImage selected = desk.SettledShot("selected", window);

    // Effect > 3D Form Effect, in id order: "Flag", "Circle water wave", "Rotate 3D".
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+c"}));
    desk.MoreKeys({"Down", "Down"});
    const size_t open = desk.VisibleWindowsOf(main).size();
    desk.MoreKeys({"Right"});
    ASSERT_TRUE(Eventually([&] { return desk.VisibleWindowsOf(main).size() > open; }, 30000)) << "no 3D Form Effect submenu";
    desk.Shot("fx3d-submenu");
    desk.MoreKeys({"Down", "Down", "Return"});
    ASSERT_TRUE(ConfirmKeyframesSetup(desk, "fx3d-keyframes-setup")) << "no Keyframes Setup";
    const Rect screen{0, 0, 1280, 1024};
    // At the first frame the card has turned half a turn about every axis, which is no turn.
    const Rect page{window.x, window.y + 120, 215, 200};
    const QImage applied = desk.SettledShotShowing(
        "rotate3d-applied", screen, [&](const QImage& shot) { return ChangedShare(selected, shot, page) > 0.1; }, &selected);
    EXPECT_GT(ChangedShare(selected, applied, page), 0.1) << "the Rotate 3D page did not show";

    // "Rotate Y" is the second slider: dragging its thumb turns the card about the upright axis.
    // Its track runs about 208 pixels from 12 pixels into the window; the thumb stands at 180.
    const int thumbY = window.y + 197 + 40;
    const int thumbX = window.x + 12 + 208 * 180 / 1080;
    desk.Drag({{thumbX, thumbY}, {thumbX + 10, thumbY}, {thumbX + 25, thumbY}});
    // The shot is the reference that Undo must bring back: it waits for the whole drag.
    const QImage turned = desk.SettledShotShowing(
        "rotate3d-turned", screen,
        [&](const QImage& shot) { return ThumbStandsAt(shot, thumbX + 25, thumbY) && ChangedShare(applied, shot, canvas) > 0.02; },
        &applied);
    EXPECT_TRUE(ThumbStandsAt(turned, thumbX + 25, thumbY)) << "the Rotate Y thumb did not follow the drag";
    EXPECT_GT(ChangedShare(applied, turned, canvas), 0.02) << "the card did not turn";

    // With the FFD button (the fifth of the palette's third row) a drag to the right across the
    // card turns it further about the upright axis; Undo takes the whole drag back.
    desk.Click(window.x + 16 + 4 * 28, window.y + 54 + 2 * 28);
    const int midX = canvas.x + side / 2, midY = canvas.y + side / 2;
    // Each step waits for the scene around the card to change and settle; the lower right
    // corner of that is the view's grey.
    const Rect around{canvas.x - 20, canvas.y - 20, side + 60, side + 60};
    desk.Drag({{midX - 45, midY}, {midX - 15, midY}, {midX + 15, midY}, {midX + 45, midY}});
    const QImage dragged = desk.SettledShotShowing(
        "rotate3d-dragged", around, [&](const QImage& shot) { return ChangedShare(turned, shot, canvas) > 0.05; }, &turned);
    EXPECT_GT(ChangedShare(turned, dragged, canvas), 0.05) << "dragging on the card did not turn it";
    desk.Keys(main, {"ctrl+z"});
    const QImage undone = desk.SettledShotShowing(
        "rotate3d-drag-undone", around, [&](const QImage& shot) { return ChangedShare(turned, shot, canvas) < 0.01; }, &dragged);
    EXPECT_LT(ChangedShare(turned, undone, canvas), 0.01) << "Undo did not take the drag's turn back";

    // An item of the 3D Form Effect submenu counted from its end (Up from the first item wraps),
    // with "Keyframes Setup" confirmed.
    const auto chooseFromEnd = [&](int up, const std::string& shot) {
        ASSERT_TRUE(desk.OpenMenu(main, {"alt+c"}));
        desk.MoreKeys({"Down", "Down"});
        const size_t open = desk.VisibleWindowsOf(main).size();
        desk.MoreKeys({"Right"});
        ASSERT_TRUE(Eventually([&] { return desk.VisibleWindowsOf(main).size() > open; }, 30000)) << "no 3D Form Effect submenu";
        desk.MoreKeys(std::vector<std::string>(static_cast<size_t>(up), "Up"));
        desk.Shot(shot);
        desk.MoreKeys({"Return"});
        ASSERT_TRUE(ConfirmKeyframesSetup(desk)) << "no Keyframes Setup after " << shot;
    };

    // Tile Transition, the submenu's last item. Its Degree typed as 50 half turns the tiles;
    // "Transition Image " then puts a second picture on their backs.
    chooseFromEnd(1, "tile-transition-in-menu");
    if (HasFatalFailure()) return;
    const QImage tiles = desk.SettledShot("tile-transition-applied", around, 15000, &undone);
    desk.Xdo(UserDesk::Words({{"mousemove", std::to_string(window.x + 176), std::to_string(window.y + 204),
                               "windowfocus", main, "sleep", "0.1"},
                              UserDesk::TripleClick(),
                              {"sleep", "0.2", "key", "ctrl+a", "type", "50"}}));
    desk.Xdo({"key", "Return"});  // a separate command: xdotool types every word after "type"
    const QImage halfway = desk.SettledShot("tile-transition-50", around, 15000, &tiles);
    QImage second(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) second.setPixel(x, y, (x / 64 + y / 64) % 2 ? qRgb(0x20, 0xA0, 0x40) : qRgb(0xF0, 0xF0, 0xF0));
    const std::string secondPath = folder.File("second.png");
    ASSERT_TRUE(second.save(QString::fromStdString(secondPath)));
    desk.Click(window.x + 111, window.y + 336);
    ASSERT_TRUE(desk.ChooseFile("Image File", secondPath));
    // The closed file dialog may still cover the canvas until the canvas is painted again: the
    // shot waits for the green itself.
    const QRgb green = qRgb(0x20, 0xA0, 0x40);
    const QImage backs = desk.SettledShotShowing(
        "tile-transition-image", around,
        [&](const QImage& shot) { return ChangedShare(halfway, shot, canvas) > 0.02 && ColourShare(shot, canvas, green) > 0.02; },
        &halfway);
    EXPECT_GT(ChangedShare(halfway, backs, canvas), 0.02) << "the transition image did not show on the tiles";
    EXPECT_GT(ColourShare(backs, canvas, green), 0.02) << "no green of the transition image";

    // Cylinder, counted from the submenu's end: Tile Transition, Tile, Sphere, Cylinder. Its
    // Degree is the first slider.
    chooseFromEnd(4, "cylinder-in-menu");
    if (HasFatalFailure()) return;
    const QImage rolled = desk.SettledShot("cylinder-applied", screen, 15000, &backs);
    // A click on the slider's track puts the thumb there: its start is 0, 104 pixels in about 51.
    // With the entry's turn of 45 about x the nearly flat surface swings out of sight at 0. Each
    // shot waits for the thumb where it was clicked: the canvas alone may look settled before
    // a loaded program has read the click.
    const int degreeY = window.y + 197;
    desk.Click(window.x + 12, degreeY);
    const QImage flat = desk.SettledShotShowing(
        "cylinder-0", screen, [&](const QImage& shot) { return ThumbStandsAt(shot, window.x + 12, degreeY); }, &rolled);
    EXPECT_TRUE(ThumbStandsAt(flat, window.x + 12, degreeY)) << "the Degree thumb did not go to the start of its track";
    desk.Click(window.x + 12 + 104, degreeY);
    const QImage bent = desk.SettledShotShowing(
        "cylinder-51", screen,
        [&](const QImage& shot) { return ThumbStandsAt(shot, window.x + 12 + 104, degreeY) && ChangedShare(flat, shot, canvas) > 0.02; },
        &flat);
    EXPECT_GT(ChangedShare(flat, bent, canvas), 0.02) << "a Degree of 51 did not roll the picture";

    // Play (F5) and stop again, then export.
    PlayAWhile(desk, main, "rotate3d-playing", 2500, 1000);
    ASSERT_TRUE(SaveGifAs(desk, main, "turned"));
    const std::string gif = home + "/turned.GIF";
    std::vector<QImage> frames;
    EXPECT_TRUE(WaitForGifFrames(gif, frames, 3))
        << "giflib read " << frames.size() << " frames";
    // The cylinder rolls on through the frames.
    if (frames.size() > 2) {
        EXPECT_GT(ChangedShare(frames[1], frames[frames.size() / 2], Rect{0, 0, frames[1].width(), frames[1].height()}), 0.02);
    }

    // Scroll With Rotate 3D, the longest effect name, counted from the submenu's end: the
    // Effect list at the top of the page shows it in place of "Cylinder".
    const Rect effectRow{window.x, window.y + 118, 215, 36};
    const QImage beforeScroll = desk.SettledShot("before-scroll-rotate", screen);
    chooseFromEnd(7, "scroll-rotate-in-menu");
    if (HasFatalFailure()) return;
    const QImage scrolled = desk.SettledShotShowing(
        "scroll-rotate-applied", screen, [&](const QImage& shot) { return ChangedShare(beforeScroll, shot, effectRow) > 0.02; },
        &beforeScroll);
    EXPECT_GT(ChangedShare(beforeScroll, scrolled, effectRow), 0.02) << "the Effect list did not change to Scroll With Rotate 3D";
    desk.Keep({"fx3d-submenu", "fx3d-keyframes-setup", "rotate3d-applied", "rotate3d-turned", "rotate3d-dragged",
               "rotate3d-drag-undone", "tile-transition-in-menu", "tile-transition-50", "tile-transition-image",
               "cylinder-in-menu", "cylinder-0", "cylinder-51", "rotate3d-playing", "scroll-rotate-in-menu",
               "scroll-rotate-applied"});
}

// ---- Fire and Rotate Blur from the Effect menu's special effects ------------------------------

// A striped picture selected, Effect > Special Effect > Fire (the last item) with "Keyframes
// Setup" confirmed: Fire's page shows on the Tool bar; then Rotate Blur (the third item): at the
// first frame the copies are turned by 180 degrees and the picture is smeared round its centre.
TEST(NewUserRun, FireShowsItsPageAndRotateBlurSmearsThePicture)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(140); !skip.empty()) GTEST_SKIP() << skip;
    StripedPictureDesk d;
    StartWithStripedPictureSelected(desk, folder, d);
    if (HasFatalFailure()) return;
    const std::string& main = d.main;
    const Rect window = d.window, canvas = d.canvas;
    const Rect screen{0, 0, 1280, 1024};
    const Rect page{window.x, window.y + 120, 215, 200};
    // Effect > Special Effect, two below "2D Form Effect": Rotate Blur, or the last item (Up from
    // the first wraps to the last).
    const auto choose = [&](bool last, const char* shot) {
        EXPECT_TRUE(OpenEffectSubmenu(desk, main, 3)) << "no Special Effect submenu";
        // In id order: Spray Light, Particle, Rotate Blur, Zoom Blur, Fire.
        if (last) desk.MoreKeys({"Up"});
        else desk.MoreKeys({"Down", "Down"});
        desk.Shot(shot);
        desk.MoreKeys({"Return"});
        EXPECT_TRUE(ConfirmKeyframesSetup(desk)) << "no Keyframes Setup";
    };

    choose(true, "fire-in-menu");
    const QImage fire = desk.SettledShotShowing(
        "fire-page", screen, [&](const QImage& shot) { return ChangedShare(d.selected, shot, page) > 0.1; }, &d.selected);
    EXPECT_GT(ChangedShare(d.selected, fire, page), 0.1) << "the effect page did not show Fire's settings";

    choose(false, "rotate-blur-in-menu");
    const QImage blurred = desk.SettledShotShowing(
        "rotate-blur", screen, [&](const QImage& shot) { return ChangedShare(fire, shot, canvas) > 0.02; }, &fire);
    EXPECT_GT(ChangedShare(fire, blurred, canvas), 0.02) << "Rotate Blur did not smear the picture";
    desk.Keep({"fire-in-menu", "fire-page", "rotate-blur-in-menu", "rotate-blur"});
}

// ---- A lit 3D effect and its lights --------------------------------------------------------------

// A striped picture selected, Effect > 3D Form Effect > Page Curl with "Keyframes Setup"
// confirmed; "Enable Light " ticked, "Modify Light" pressed, light 1 dragged in the eye and light
// dialog and OK pressed: the lit page changes while the dialog is open; Ctrl+Z and Ctrl+Y; the
// GIF exported and read back by giflib.
TEST(NewUserRun, PageCurlIsLitThroughTheEyeAndLightDialog)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(115); !skip.empty()) GTEST_SKIP() << skip;
    StripedPictureDesk d;
    StartWithStripedPictureSelected(desk, folder, d);
    if (HasFatalFailure()) return;
    const std::string& main = d.main;
    const Rect window = d.window, canvas = d.canvas;

    // Effect > 3D Form Effect, in id order: "Flag", "Circle water wave", "Rotate 3D", "Page Curl".
    ASSERT_TRUE(OpenEffectSubmenu(desk, main, 2)) << "no 3D Form Effect submenu";
    desk.MoreKeys({"Down", "Down", "Down", "Return"});
    ASSERT_TRUE(ConfirmKeyframesSetup(desk)) << "no Keyframes Setup";
    const Rect screen{0, 0, 1280, 1024};
    const QImage curled = desk.SettledShotShowing(
        "pagecurl-applied", screen, [&](const QImage& shot) { return ChangedShare(d.selected, shot, canvas) > 0.02; }, &d.selected);
    EXPECT_GT(ChangedShare(d.selected, curled, canvas), 0.02) << "the page did not curl";

    // The first frames are still curled away: frame 12, the last of the frame strip's second
    // row, shows most of the page come in.
    desk.Click(d.viewLeft + 344, window.y + 665);
    const QImage coming = desk.SettledShotShowing(
        "pagecurl-frame12", screen, [&](const QImage& shot) { return ChangedShare(curled, shot, canvas) > 0.05; }, &curled);
    EXPECT_GT(ChangedShare(curled, coming, canvas), 0.05) << "frame 12 shows no page";
    // The page's "Enable Light " box and "Modify Light" button sit on one row below the three
    // sliders of the Tool bar's effect page.
    const int rowY = window.y + 302;
    desk.Click(window.x + 14, rowY);
    const QImage lit = desk.SettledShotShowing(
        "pagecurl-lit", screen, [&](const QImage& shot) { return ChangedShare(coming, shot, canvas) > 0.002; }, &coming);
    EXPECT_GT(ChangedShare(coming, lit, canvas), 0.002) << "ticking Enable Light changed nothing";
    desk.Keep({"pagecurl-applied", "pagecurl-frame12", "pagecurl-lit"});
    desk.Click(window.x + 176, rowY);
    const std::string lights = desk.WaitForWindow("^Modify  Eye & Light", 30000);
    ASSERT_FALSE(lights.empty()) << "no eye and light dialog";
    const Rect dialog = desk.Geometry(lights);
    const QImage opened = desk.SettledShot("eye-light-dialog", screen, 15000, &lit);
    desk.Keep({"eye-light-dialog"});
    // Light 1 sits a little right of the middle of the light square (x 0.5 of -10..10).
    const int cx = dialog.x + 12 + 105, cy = dialog.y + 24 + 97;
    // The canvas that the dialog leaves in view: the largest strip of it beside the dialog.
    Rect free{};
    for (const Rect& r : {Rect{canvas.x, canvas.y, dialog.x - canvas.x, canvas.h},
                          Rect{dialog.x + dialog.w, canvas.y, canvas.x + canvas.w - dialog.x - dialog.w, canvas.h},
                          Rect{canvas.x, canvas.y, canvas.w, dialog.y - canvas.y},
                          Rect{canvas.x, dialog.y + dialog.h, canvas.w, canvas.y + canvas.h - dialog.y - dialog.h}}) {
        const Rect clipped{r.x, r.y, std::min(r.w, canvas.w), std::min(r.h, canvas.h)};
        if (clipped.w > 0 && clipped.h > 0 && clipped.w * clipped.h > free.w * free.h) free = clipped;
    }
    desk.Drag({{cx + 5, cy}, {cx + 25, cy + 20}, {cx + 60, cy + 60}});
    // The page is lit anew as soon as the light is put down, while the dialog is still open.
    const QImage moved = desk.SettledShotShowing(
        "eye-light-moved", screen,
        [&](const QImage& shot) { return ChangedShare(opened, shot, dialog) > 0.001 && ChangedShare(opened, shot, free) > 0.0; },
        &opened);
    EXPECT_GT(ChangedShare(opened, moved, dialog), 0.001) << "the light did not move in its square";
    EXPECT_GT(free.w * free.h, 2000) << "the dialog hides the canvas";
    // Only an edge of the page shows beside the dialog: any change there is the new light.
    EXPECT_GT(ChangedShare(opened, moved, free), 0.0) << "the moved light did not relight the page before Ok";
    desk.Keys(lights, {"Return"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Modify  Eye & Light").empty(); }, 30000)) << "the dialog stayed";
    const QImage relit = desk.SettledShotShowing(
        "pagecurl-relit", screen, [&](const QImage& shot) { return ChangedShare(lit, shot, canvas) > 0.002; }, &moved);
    EXPECT_GT(ChangedShare(lit, relit, canvas), 0.002) << "the moved light did not change the lit page";
    desk.Keys(main, {"ctrl+z"});
    const QImage undone = desk.SettledShot("pagecurl-undone", screen, 15000, &relit);
    // Each move the dialog reported is a step of its own: the last one undone and redone may
    // change no pixel, so the redo is not waited for.
    desk.Keys(main, {"ctrl+y"});
    desk.SettledShot("pagecurl-redone", screen);

    ASSERT_TRUE(SaveGifAs(desk, main, "curl"));
    const std::string gif = d.home + "/curl.GIF";
    EXPECT_TRUE(Eventually([&] { return fs::exists(gif) && fs::file_size(gif) > 1000; }, 60000));
    const std::vector<QImage> frames = GifFramesByGiflib(gif);
    ASSERT_GE(frames.size(), 2u);
    EXPECT_GT(ChangedShare(frames.front(), frames[frames.size() / 2], Rect{0, 0, frames[0].width(), frames[0].height()}), 0.05)
        << "the page does not move in the GIF";
    desk.Keep({"pagecurl-applied", "pagecurl-lit", "eye-light-dialog", "eye-light-moved", "pagecurl-relit", "pagecurl-redone"});
}

// The same lit Page Curl saved with Save As; "Modify Light" pressed, light 1 dragged (the page is
// lit anew at once) and the dialog left with Escape: the lights are back, the Edit menu offers
// nothing to undo, and File > Exit ends the program without asking to save.
TEST(NewUserRun, AnEyeAndLightDialogLeftWithEscapeLeavesNothingToUndoOrSave)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(127); !skip.empty()) GTEST_SKIP() << skip;
    StripedPictureDesk d;
    StartWithStripedPictureSelected(desk, folder, d);
    if (HasFatalFailure()) return;
    const std::string& main = d.main;
    const Rect window = d.window, canvas = d.canvas;
    const pid_t pid = desk.PidOf(main);
    ASSERT_TRUE(OpenEffectSubmenu(desk, main, 2)) << "no 3D Form Effect submenu";
    desk.MoreKeys({"Down", "Down", "Down", "Return"});
    ASSERT_TRUE(ConfirmKeyframesSetup(desk)) << "no Keyframes Setup";
    const Rect screen{0, 0, 1280, 1024};
    const QImage curled = desk.SettledShotShowing(
        "cancel-pagecurl-applied", screen, [&](const QImage& shot) { return ChangedShare(d.selected, shot, canvas) > 0.02; }, &d.selected);
    // Frame 12, where most of the page has come in, for the lights to show on.
    desk.Click(d.viewLeft + 344, window.y + 665);
    const QImage coming = desk.SettledShotShowing(
        "cancel-pagecurl-frame12", screen, [&](const QImage& shot) { return ChangedShare(curled, shot, canvas) > 0.05; }, &curled);
    const int rowY = window.y + 302;
    desk.Click(window.x + 14, rowY);
    const QImage lit = desk.SettledShotShowing(
        "cancel-pagecurl-lit", screen, [&](const QImage& shot) { return ChangedShare(coming, shot, canvas) > 0.002; }, &coming);
    const std::string saved = d.home + "/lit.anb";
    ASSERT_TRUE(desk.SaveAs(main, saved));
    ASSERT_TRUE(Eventually([&] { return fs::exists(saved) && fs::file_size(saved) > 1000; }, 30000));
    const QImage before = desk.SettledShot("cancel-saved", screen, 15000, &lit);
    desk.Click(window.x + 176, rowY);
    const std::string lights = desk.WaitForWindow("^Modify  Eye & Light", 30000);
    ASSERT_FALSE(lights.empty()) << "no eye and light dialog";
    const Rect dialog = desk.Geometry(lights);
    const QImage opened = desk.SettledShot("cancel-eye-light-dialog", screen, 15000, &before);
    const int cx = dialog.x + 12 + 105, cy = dialog.y + 24 + 97;
    desk.Drag({{cx + 5, cy}, {cx + 25, cy + 20}, {cx + 60, cy + 60}});
    const QImage moved = desk.SettledShotShowing(
        "cancel-eye-light-moved", screen, [&](const QImage& shot) { return ChangedShare(opened, shot, dialog) > 0.001; }, &opened);
    EXPECT_GT(ChangedShare(opened, moved, dialog), 0.001) << "the light did not move in its square";
    desk.Keys(lights, {"Escape"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Modify  Eye & Light").empty(); }, 30000)) << "Escape left the dialog up";
    ASSERT_TRUE(MainWindowEnabledAgain(desk));
    const QImage back = desk.SettledShot("cancel-lights-back", screen, 15000, &moved);
    EXPECT_LT(ChangedShare(before, back, canvas), 0.001) << "Escape did not put the lights back";
    // The Edit menu, open: Undo and Redo greyed.
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+e"})) << "no Edit menu";
    desk.SettledShot("cancel-edit-menu", screen);
    desk.MoreKeys({"Escape"});
    desk.Keys(main, {"ctrl+z"});
    const QImage undone = desk.SettledShot("cancel-ctrl-z", screen, 15000, &back);
    EXPECT_LT(ChangedShare(back, undone, canvas), 0.001) << "Ctrl+Z found a step the cancelled dialog left";
    desk.Keep({"cancel-saved", "cancel-eye-light-moved", "cancel-lights-back", "cancel-edit-menu"});
    ASSERT_TRUE(desk.ChooseExit(main));
    const bool asked = Eventually([&] { return !desk.Windows("^Vexaloom$", pid).empty(); }, 5000);
    EXPECT_FALSE(asked) << "File > Exit asked to save a project the cancelled dialog left as it was saved";
    if (asked) desk.Keys(desk.Windows("^Vexaloom$", pid).front(), {"n"});
    EXPECT_TRUE(ExitedWithZero(desk, pid, folder));
}

// ---- Particles from the Special Effect menu ---------------------------------------------------

// A striped picture selected, Effect > Special Effect > Particle with "Keyframes Setup" kept at
// its stay of 20: the page shows the preset tree, "Fire work" is picked in it, and the exported
// GIF read by giflib has 21 frames, each from the second on unlike the one before (the sprites
// move on with every frame rendered).
TEST(NewUserRun, ParticlesChosenFromTheEffectMenuStreamThroughTheExportedFrames)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(125); !skip.empty()) GTEST_SKIP() << skip;
    // The program's own folder (the resources beside it) as it was: the run must write nothing there.
    const auto listing = [] {
        std::string all;
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(std::string(VEXALOOM_SOURCE_DIR) + "/resources/Texture", ec))
            all += f.path().filename().string() + ":" + std::to_string(f.file_size(ec)) + ":" +
                   std::to_string(f.last_write_time(ec).time_since_epoch().count()) + "\n";
        return all;
    };
    const std::string shipped = listing();
    StripedPictureDesk d;
    StartWithStripedPictureSelected(desk, folder, d);
    if (HasFatalFailure()) return;
    const std::string& main = d.main;
    const Rect window = d.window;

    // Effect > Special Effect, in id order: "Spray Light", then "Particle".
    ASSERT_TRUE(OpenEffectSubmenu(desk, main, 3)) << "no Special Effect submenu";
    desk.MoreKeys({"Down"});
    desk.Shot("particle-menu");
    desk.MoreKeys({"Return"});
    ASSERT_TRUE(ConfirmKeyframesSetup(desk)) << "no Keyframes Setup";
    const Rect screen{0, 0, 1280, 1024};
    const Rect page{window.x, window.y + 120, 215, 200};
    const QImage applied = desk.SettledShotShowing(
        "particle-page", screen, [&](const QImage& shot) { return ChangedShare(d.selected, shot, page) > 0.1; }, &d.selected);
    EXPECT_GT(ChangedShare(d.selected, applied, page), 0.1) << "the Particle page did not show";

    // The tree's first preset, "Fire work", at the top of the page.
    const int treeX = 52, treeY = 165;
    desk.Click(window.x + treeX, window.y + treeY);
    const QImage fireWork = desk.SettledShotShowing(
        "particle-fire-work", screen, [&](const QImage& shot) { return ChangedShare(applied, shot, page) > 0.0; }, &applied);
    EXPECT_GT(ChangedShare(applied, fireWork, page), 0.0) << "picking Fire work changed nothing on the page";
    desk.Keep({"particle-menu", "particle-page", "particle-fire-work"});

    ASSERT_TRUE(SaveGifAs(desk, main, "particles"));
    const std::string gif = d.home + "/particles.GIF";
    ASSERT_TRUE(Eventually([&] { return fs::exists(gif) && fs::file_size(gif) > 1000; }, 60000));
    std::vector<QImage> frames;
    // The picture's own frame and the effect's 21.
    ASSERT_TRUE(WaitForGifFrames(gif, frames, 22, 22, 30000))
        << "giflib read " << frames.size() << " frames";
    for (size_t i = 2; i < frames.size(); ++i) EXPECT_NE(frames[i], frames[i - 1]) << "frame " << i << " is its predecessor";

    // Saved and read back with the program's own reader: the picture keeps Particle with the
    // preset picked in the tree.
    const std::string saved = d.home + "/particles.anb";
    ASSERT_TRUE(desk.SaveAs(main, saved));
    ASSERT_TRUE(Eventually([&] { return fs::exists(saved) && fs::file_size(saved) > 1000; }, 30000));
    int presetId = -1, cycle = 0;
    EXPECT_TRUE(ReadSavedProject(saved, [&](CScene& scene) {
        for (int i = 0; i < scene.GetObjectCount(); ++i)
            if (auto* particles = dynamic_cast<CParticleEffect*>(scene.GetObjectAt(i)->GetFormEffect())) {
                presetId = particles->GetPreset()->GetId();
                cycle = particles->cycleLength;
            }
    }));
    EXPECT_EQ(presetId, 10);
    EXPECT_EQ(cycle, 100);
    // The preset left behind kept its settings in the user's folder, and only there.
    EXPECT_TRUE(fs::exists(desk.UserFolder() + "/Texture/Heavy fire sparkles.dat"));
    EXPECT_EQ(listing(), shipped);
}

// ---- The particle tree's menu -----------------------------------------------------------------

namespace {

// An emitter's settings as its stored record holds them (what copy and paste carry).
std::vector<BYTE> EmitterSettings(CParticleEmitter& emitter)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        emitter.Serialize(ar);
    }
    return file.Data();
}

// The tree's selected row (the selection's colour) inside `tree`; empty when none shows.
Rect SelectedRow(const QImage& shot, const Rect& tree)
{
    return ColourBox(shot, tree, qRgb(0x30, 0x8D, 0xC7), 30);
}

} // namespace

// A striped picture with Particle: in the preset tree "Fire work" is picked, opened with Right
// and its third emitter chosen with Down. A right-click on the second emitter moves the selection
// there as the tree's menu opens, and "Copy Particle Attributes" is picked; Down chooses the third
// emitter again, Shift+F10 opens the menu again and "Paste Particle Attributes" is picked. The project saved and read back has the third
// emitter's settings equal to the second's, which the shipped preset has apart. Opening the page
// writes nothing about null pixmaps.
TEST(NewUserRun, TheParticleTreesMenuCopiesOneEmittersAttributesToAnother)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(131); !skip.empty()) GTEST_SKIP() << skip;
    StripedPictureDesk d;
    StartWithStripedPictureSelected(desk, folder, d);
    if (HasFatalFailure()) return;
    const std::string& main = d.main;
    const Rect window = d.window;
    // The shots are kept however far the session came.
    const struct KeepShots {
        UserDesk& desk;
        ~KeepShots()
        {
            desk.Keep({"tree-page", "tree-fire-work", "tree-second-emitter", "tree-third-chosen", "tree-menu", "tree-third-emitter",
                       "tree-menu-keys"});
        }
    } keep{desk};

    ASSERT_TRUE(OpenEffectSubmenu(desk, main, 3)) << "no Special Effect submenu";
    desk.MoreKeys({"Down", "Return"});
    ASSERT_TRUE(ConfirmKeyframesSetup(desk)) << "no Keyframes Setup";
    const Rect screen{0, 0, 1280, 1024};
    const Rect page{window.x, window.y + 120, 215, 200};
    desk.SettledShotShowing(
        "tree-page", screen, [&](const QImage& shot) { return ChangedShare(d.selected, shot, page) > 0.1; }, &d.selected);

    // "Fire work" at the top of the tree, opened, and its second emitter chosen: the selection
    // moves two rows down.
    const Rect tree{window.x + 4, window.y + 150, 200, 110};
    const int fireY = window.y + 165;
    desk.Click(window.x + 52, fireY);
    QImage shot;
    Rect fireRow;
    ASSERT_TRUE(Eventually([&] {
        shot = desk.Shot("tree-fire-work");
        fireRow = SelectedRow(shot, tree);
        return fireRow.h > 0 && fireRow.y <= fireY && fireY < fireRow.y + fireRow.h;
    }, 30000)) << "picking Fire work did not select its row";
    desk.MoreKeys({"Right", "Down", "Down"});
    Rect second;
    ASSERT_TRUE(Eventually([&] {
        shot = desk.Shot("tree-second-emitter");
        second = SelectedRow(shot, tree);
        return second.h > 0 && second.y >= fireRow.y + 2 * fireRow.h - 2;
    }, 30000)) << "the keys did not choose the second emitter";

    // Down from the second emitter (closed) chooses the third: the second is no longer the
    // selected one.
    const auto downToThird = [&](const std::string& name) {
        desk.MoreKeys({"Down"});
        return Eventually([&] {
            const Rect row = SelectedRow(desk.Shot(name), tree);
            return row.h > 0 && row.y >= second.y + second.h - 2;
        }, 30000);
    };
    ASSERT_TRUE(downToThird("tree-third-chosen")) << "Down did not choose the third emitter";

    // The right button over the second emitter selects it as the menu opens; Copy is the
    // menu's second entry.
    const auto menuOpens = [&](const std::function<void()>& ask, const std::string& name) {
        const std::set<std::string> before = desk.VisibleWindowsOf(main);
        ask();
        const bool opened = Eventually([&] { return desk.VisibleWindowsOf(main).size() > before.size(); }, 30000);
        if (opened) desk.SettledShot(name, screen);
        return opened;
    };
    const auto menuCloses = [&](size_t windows) {
        return Eventually([&] { return desk.VisibleWindowsOf(main).size() <= windows; }, 30000);
    };
    const size_t windows = desk.VisibleWindowsOf(main).size();
    ASSERT_TRUE(menuOpens([&] {
        desk.Xdo({"mousemove", std::to_string(second.x + 60), std::to_string(second.y + second.h / 2), "sleep", "0.1", "click", "3"});
    }, "tree-menu")) << "the right button opened no menu";
    const Rect underMenu = SelectedRow(desk.Shot("tree-menu"), tree);
    EXPECT_TRUE(underMenu.h > 0 && std::abs(underMenu.y - second.y) <= 2)
        << "the right button left the selection at row " << underMenu.y << ", not on the second emitter's row " << second.y;
    desk.MoreKeys({"Down", "Down", "Return"});
    ASSERT_TRUE(menuCloses(windows));

    // Down chooses the third emitter again; Shift+F10 opens the menu below it.
    ASSERT_TRUE(downToThird("tree-third-emitter")) << "Down did not choose the third emitter";
    ASSERT_TRUE(menuOpens([&] { desk.MoreKeys({"shift+F10"}); }, "tree-menu-keys")) << "Shift+F10 opened no menu";
    desk.MoreKeys({"Down", "Down", "Down", "Return"});
    ASSERT_TRUE(menuCloses(windows));

    // As shipped the two emitters differ; in the saved project the third has the second's settings.
    std::unique_ptr<CParticlePreset> made = CParticlePresetRegistry::Instance().Create(10);
    ASSERT_NE(made, nullptr);
    CParticlePreset& shipped = *made;
    ASSERT_TRUE(shipped.ReadFile(std::string(VEXALOOM_SOURCE_DIR) + "/resources/Texture/Fire work.dat"));
    ASSERT_NE(EmitterSettings(*shipped.emitters[2]), EmitterSettings(*shipped.emitters[1]));
    const std::string saved = d.home + "/copied.anb";
    ASSERT_TRUE(desk.SaveAs(main, saved));
    ASSERT_TRUE(Eventually([&] { return fs::exists(saved) && fs::file_size(saved) > 1000; }, 30000));
    int presetId = -1;
    std::vector<BYTE> second1, third1;
    std::string thirdSprite;
    EXPECT_TRUE(ReadSavedProject(saved, [&](CScene& scene) {
        for (int i = 0; i < scene.GetObjectCount(); ++i)
            if (auto* particles = dynamic_cast<CParticleEffect*>(scene.GetObjectAt(i)->GetFormEffect())) {
                CParticlePreset& preset = *particles->GetPreset();
                presetId = preset.GetId();
                if (preset.emitters.size() < 3) continue;
                second1 = EmitterSettings(*preset.emitters[1]);
                third1 = EmitterSettings(*preset.emitters[2]);
                thirdSprite = preset.emitters[2]->textureFile;
            }
    }));
    EXPECT_EQ(presetId, 10);
    EXPECT_EQ(third1, second1) << "the pasted emitter does not have the copied settings";
    EXPECT_EQ(second1, EmitterSettings(*shipped.emitters[1])) << "the copied emitter changed";
    EXPECT_EQ(thirdSprite, shipped.emitters[2]->textureFile);
    EXPECT_EQ(ReadText(folder.File("program.txt")).find("null pixmap"), std::string::npos) << ReadText(folder.File("program.txt"));
}
