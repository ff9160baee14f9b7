// A new user's sessions with the real program (see NewUserDesk.h): form and image effects chosen
// from the menus: dragged, previewed, undone and exported.

#include "shell/tests/NewUserDesk.h"

#include "fx3d/ParticleEffect.h"
#include "fx3d/ParticlePresetRegistry.h"
#include "geometry/CanvasWindow.h"
#include "media/ImageObjectFromFile.h"
#include "media/tests/MovieTestUtil.h"
#include "model/DecorationSet.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "geometry/ArgbImage.h"
#include "platform/Archive.h"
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

// ---- A form effect chosen from the Effect menu, its strength dragged, played and exported -------

// A picture made into a frame, the picture selected, Effect > 2D Form Effect > Water wave with
// "Keyframes Setup" confirmed, "Strength" dragged, the animation played and exported as a GIF.
TEST(NewUserRun, AWaterWaveChosenFromTheEffectMenuRipplesThePictureAndExports)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(463); !skip.empty()) GTEST_SKIP() << skip;
    StripedPictureDesk d;
    StartWithStripedPictureSelected(desk, folder, d);
    if (HasFatalFailure()) return;
    const std::string& main = d.main;
    const std::string& home = d.home;
    const Rect window = d.window, canvas = d.canvas;
    const QImage selected = d.selected;

    // Effect > 2D Form Effect: "No Form FX", "Free form", "Grid Form", "Morpher", "Water wobble",
    // "Lens Form", "Water wave", ...
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+c", "Down Right"}));
    desk.Shot("effect-submenu");
    desk.MoreKeys({"Down", "Down", "Down", "Down", "Down", "Down", "Return"});
    ASSERT_TRUE(ConfirmKeyframesSetup(desk, "keyframes-setup")) << "no Keyframes Setup";
    const Rect screen{0, 0, 1280, 1024};
    // The settings of Water wave come up on the Tool bar's effect page, below the tool buttons,
    // as the shipped layout places them. A loaded program may paint the rippled canvas a while
    // before the page, so the shot waits for both.
    const Rect page{window.x, window.y + 120, 215, 200};
    const QImage rippled = desk.SettledShotShowing(
        "rippled", screen,
        [&](const QImage& shot) { return ChangedShare(selected, shot, canvas) > 0.02 && ChangedShare(selected, shot, page) > 0.1; },
        &selected);
    EXPECT_GT(ChangedShare(selected, rippled, canvas), 0.02) << "the picture did not ripple";
    EXPECT_GT(ChangedShare(selected, rippled, page), 0.1) << "the effect page did not show in the Tool bar";

    // "Strength" is the first slider: its thumb sits on its track, dragged to the right.
    const int thumbX = window.x + 52, thumbY = window.y + 197;
    desk.Drag({{thumbX, thumbY}, {thumbX + 40, thumbY}, {thumbX + 100, thumbY}});
    const QImage stronger = desk.SettledShotShowing(
        "water-wave", screen, [&](const QImage& shot) { return ChangedShare(rippled, shot, canvas) > 0.02; }, &rippled);
    EXPECT_GT(ChangedShare(rippled, stronger, canvas), 0.02) << "dragging Strength changed nothing";

    // Play (F5) and stop again.
    PlayAWhile(desk, main, "playing", 2500, 1000);

    // File > Export Animation > GIF Animation.
    EXPECT_TRUE(ExportGif(desk, main, home, "rippled"));
    desk.Keep({"effect-submenu", "keyframes-setup", "rippled", "water-wave", "playing"});
}

// ---- A mesh effect chosen from the Effect menu and its Degree dragged ------------------------

// A striped picture selected, Effect > 2D Form Effect > Twirl with "Keyframes Setup" confirmed,
// then "Degree" dragged along its track on the Tool bar's effect page: the picture spins. A value
// typed into the field is one step for Undo.
TEST(NewUserRun, TwirlChosenFromTheEffectMenuSpinsThePictureAsDegreeIsDragged)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(551); !skip.empty()) GTEST_SKIP() << skip;
    StripedPictureDesk d;
    StartWithStripedPictureSelected(desk, folder, d);
    if (HasFatalFailure()) return;
    const std::string& main = d.main;
    const Rect window = d.window, canvas = d.canvas;
    const QImage selected = d.selected;

    // Effect > 2D Form Effect: "No Form FX", "Free form", "Grid Form", "Morpher", "Water wobble",
    // "Lens Form", "Water wave", "Fly", "Skew", "Twirl".
    ASSERT_TRUE(ChooseFormEffect(desk, main, 9, "twirl-in-menu")) << "no Keyframes Setup";
    const Rect screen{0, 0, 1280, 1024};
    const Rect page{window.x, window.y + 120, 215, 200};
    const QImage chosen = desk.SettledShotShowing(
        "twirl-chosen", screen, [&](const QImage& shot) { return ChangedShare(selected, shot, page) > 0.1; }, &selected);
    EXPECT_GT(ChangedShare(selected, chosen, page), 0.1) << "the effect page did not show Twirl's settings";

    // "Degree" is the first slider: pressed on its track away from the thumb, the thumb jumps
    // there, and the pointer moving on with the button down leaves it there.
    const int trackY = window.y + 197;
    desk.Drag({{window.x + 50, trackY}, {window.x + 70, trackY}, {window.x + 90, trackY}});
    // The shot is the reference that Undo must bring back: it waits for the thumb where the
    // press put it, as the canvas may look settled before a loaded program has read the press.
    const QImage twirled = desk.SettledShotShowing(
        "twirl-degree", screen,
        [&](const QImage& shot) { return ThumbStandsAt(shot, window.x + 50, trackY) && ChangedShare(chosen, shot, canvas) > 0.02; },
        &chosen);
    EXPECT_GT(ChangedShare(chosen, twirled, canvas), 0.02) << "dragging Degree changed nothing";

    // 50 typed into Degree's field and taken with Return spins the picture on; Edit > Undo, the
    // menu's Undo, takes the typed value back in one step: the dragged twirl shows again.
    desk.Xdo(UserDesk::Words({{"mousemove", std::to_string(window.x + 157), std::to_string(window.y + 178),
                               "windowfocus", main, "sleep", "0.1"},
                              UserDesk::TripleClick(),
                              {"sleep", "0.2", "key", "ctrl+a", "type", "50"}}));
    desk.Xdo({"key", "Return"});  // a separate command: xdotool types every word after "type"
    const QImage typed = desk.SettledShotShowing(
        "twirl-typed", screen, [&](const QImage& shot) { return ChangedShare(twirled, shot, canvas) > 0.02; }, &twirled);
    EXPECT_GT(ChangedShare(twirled, typed, canvas), 0.02) << "the typed Degree changed nothing";
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+e"}));
    desk.MoreKeys({"u"});
    const QImage undone = desk.SettledShotShowing(
        "twirl-undone", screen, [&](const QImage& shot) { return ChangedShare(twirled, shot, canvas) < 0.01; }, &typed);
    EXPECT_LT(ChangedShare(twirled, undone, canvas), 0.01) << "one Undo did not take the typed Degree back";
    desk.Keep({"twirl-in-menu", "twirl-chosen", "twirl-degree", "twirl-typed", "twirl-undone"});
}

// ---- The frame strip follows an effect replaced on every frame ------------------------------

// The effect page's "Effect" list on the Tool bar, from the main window's corner.
constexpr int kEffectListX = 112;
constexpr int kEffectListY = 136;

// A striped picture given Water wave for a stay of 12 frames: the strip's twelfth thumbnail shows
// the rippled stripes. Free form then replaces the ripple on every frame of the picture, and that
// thumbnail, of a frame other than the current one, must follow while the program rests, not keep
// the ripple; Ctrl+Z brings the ripple back to it. With the keyboard in the page's Effect list,
// Ctrl+Y and Ctrl+Z redo and undo Free form again.
TEST(NewUserRun, TheStripsThumbnailsFollowAnEffectReplacedOnEveryFrameAndItsUndo)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(887); !skip.empty()) GTEST_SKIP() << skip;
    StripedPictureDesk d;
    StartWithStripedPictureSelected(desk, folder, d);
    if (HasFatalFailure()) return;
    const std::string& main = d.main;
    const Rect window = d.window, canvas = d.canvas;
    const Rect screen{0, 0, 1280, 1024};
    // The twelfth frame's thumbnail: the last of the strip's second row.
    const Rect twelfth{d.viewLeft + 329, window.y + 652, 30, 24};
    auto striped = [&](const QImage& shot) {
        return ColourShare(shot, twelfth, qRgb(0xE0, 0x30, 0x10)) + ColourShare(shot, twelfth, qRgb(0x20, 0xB0, 0xF0));
    };

    // Effect > 2D Form Effect: "No Form FX", "Free form", "Grid Form", "Morpher", "Water wobble",
    // "Lens Form", "Water wave"; its one field is the stay.
    ASSERT_TRUE(ChooseFormEffect(desk, main, 6, {}, {"ctrl+a", "1", "2", "Return"})) << "no Keyframes Setup";
    const QImage rippled = desk.SettledShotShowing(
        "strip-rippled", screen, [&](const QImage& shot) { return striped(shot) > 0.3; }, &d.selected);
    ASSERT_GT(striped(rippled), 0.3) << "the twelfth thumbnail does not show the picture";
    EXPECT_GT(ChangedShare(d.selected, rippled, canvas), 0.02) << "the picture did not ripple";

    // Free form, as chosen, leaves the picture as it is on every frame.
    ASSERT_TRUE(ChooseFormEffect(desk, main, 1)) << "no Keyframes Setup";
    const QImage replaced = desk.SettledShotShowing(
        "strip-replaced", screen, [&](const QImage& shot) { return ChangedShare(rippled, shot, twelfth) > 0.05; }, &rippled);
    EXPECT_GT(ChangedShare(rippled, replaced, twelfth), 0.05) << "the twelfth thumbnail still shows the ripple";
    EXPECT_GT(striped(replaced), 0.3) << "the twelfth thumbnail lost the picture";

    desk.Keys(main, {"ctrl+z"});
    const QImage undone = desk.SettledShotShowing(
        "strip-undone", screen, [&](const QImage& shot) { return ChangedShare(rippled, shot, twelfth) < 0.02; }, &replaced);
    EXPECT_LT(ChangedShare(rippled, undone, twelfth), 0.02) << "after Ctrl+Z the twelfth thumbnail does not show the ripple again";

    // The keyboard in the effect page's "Effect" list (dropped by a click, closed with Escape):
    // Ctrl+Y there gives Free form back, and the page is built anew under the keyboard; Ctrl+Z
    // then takes it back once more.
    desk.Click(window.x + kEffectListX, window.y + kEffectListY);
    const QImage dropped = desk.SettledShot("effect-list-dropped", screen, 15000, &undone);
    desk.MoreKeys({"Escape"});
    desk.SettledShot("effect-list-closed", screen, 15000, &dropped);
    desk.MoreKeys({"ctrl+y"});
    const QImage redone = desk.SettledShotShowing(
        "strip-redone", screen, [&](const QImage& shot) { return ChangedShare(rippled, shot, twelfth) > 0.05; }, &undone);
    EXPECT_GT(ChangedShare(rippled, redone, twelfth), 0.05) << "Ctrl+Y in the Effect list did not give Free form back";
    desk.MoreKeys({"ctrl+z"});
    const QImage undoneAgain = desk.SettledShotShowing(
        "strip-undone-again", screen, [&](const QImage& shot) { return ChangedShare(rippled, shot, twelfth) < 0.02; }, &redone);
    EXPECT_LT(ChangedShare(rippled, undoneAgain, twelfth), 0.02) << "Ctrl+Z after the page was built anew did nothing";
    desk.Keep({"strip-rippled", "strip-replaced", "strip-undone", "effect-list-dropped", "effect-list-closed", "strip-redone",
               "strip-undone-again"});
}

// ---- The picture laid along a path -------------------------------------------------------

// A new project of 360 x 120 from Project Setup and a wide picture of letter-like bars placed
// on it; Effect > 2D Form Effect > PathForm (the last item) with "Keyframes Setup" given a stay
// of 5 frames: the page shows Position and the six path tools, and the fresh path along the
// picture's middle leaves the picture as it was. With the FFD tool the path's end node is
// dragged up, a node inserted with the insert tool and dragged down, the whole path turned by
// the transform box's rotation handle, the curve closed and opened again; Position keyed 0 at
// the first frame and 100 at the last; played, and exported: giflib reads frames that are what
// the canvas showed at those frames, the picture moved along the path between them.
TEST(NewUserRun, PathFormFromTheEffectMenuShowsItsPathTools)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(690); !skip.empty()) GTEST_SKIP() << skip;
    const std::string home = MakeHome(folder);
    const StartedProgram started = StartProgram(desk, folder, {"HOME=" + home});
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string& main = started.main;
    const Rect window = started.window;
    const Rect screen{0, 0, 1280, 1024};
    const QImage start = desk.SettledShot("start", window);
    const int viewLeft = ViewLeft(start, window);
    ASSERT_GE(viewLeft, 0) << "no view found on the screen";

    // File > New: the scene is made 360 x 120 in Project Setup's size fields.
    desk.Keys(main, {"ctrl+n"});
    const std::string setup = desk.WaitForWindow("^Project Setup$", 30000);
    ASSERT_FALSE(setup.empty()) << "no Project Setup";
    const Rect setupBox = desk.ReadyDialog(setup);
    ASSERT_GT(setupBox.w, 0) << "Project Setup was not painted";
    for (const auto& [y, value] : {std::pair<int, const char*>{71, "360"}, {101, "120"}})
        desk.Xdo(UserDesk::Words({{"mousemove", std::to_string(setupBox.x + 150), std::to_string(setupBox.y + y)},
                                  UserDesk::TripleClick(),
                                  {"sleep", "0.2", "key", "ctrl+a", "type", value}}));
    desk.Shot("pathform-setup", setupBox);
    desk.MoreKeys({"Tab", "Return"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Project Setup$").empty(); }, 30000)) << "Project Setup stayed";
    // The black found reaches the window's dark right edge along the canvas's rows, and the new
    // painter's selection outline covers its top and bottom rows: the canvas is as large as the
    // scene, about the middle of the rows found. The dialog goes before the new scene is drawn,
    // and the view draws the new size from the old canvas's corner before it centres it: the
    // shot waits for a canvas of the new height in the middle of the view, where the clicks
    // below will find it.
    const QImage empty =
        desk.SettledShotShowing("empty", window, [&](const QImage& shot) { return ShowsNewCanvas(shot, window, 360, 120); }, &start);
    Rect canvas = FindCanvas(empty, window);
    ASSERT_NEAR(canvas.h, 120, 2);
    ASSERT_GE(canvas.w, 360);
    canvas = SceneCanvas(empty, window, 360, 120);
    ASSERT_TRUE(CanvasCentred(empty, canvas)) << "the new canvas did not come to the middle of the view";
    EXPECT_GT(ColourShare(empty, canvas, qRgb(0, 0, 0)), 0.95) << "the new scene is not a black 360 x 120 canvas there";

    // A wide picture like a line of text: a red rule along its top and dark bars below it.
    QImage picture(360, 120, QImage::Format_RGB32);
    picture.fill(qRgb(0xFA, 0xF0, 0xC8));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 360; ++x) picture.setPixel(x, y, qRgb(0xC8, 0x1E, 0x1E));
    for (int i = 0; i < 12; ++i)
        for (int y = 24; y <= 96; ++y)
            for (int x = 10 + i * 29; x <= 18 + i * 29 + (i % 3) * 5; ++x) picture.setPixel(x, y, qRgb(0x1E, 0x28, 0x8C));
    const std::string path = folder.File("text.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    ASSERT_TRUE(desk.InsertPicture(main, path));
    desk.SettledShot("picture", window, 15000, &empty);
    desk.Click(canvas.x + canvas.w / 2, canvas.y + canvas.h / 2);
    const QImage selected = desk.SettledShot("selected", window);

    // Effect > 2D Form Effect: up from the first item wraps round to the last, "PathForm".
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+c", "Down Right"}));
    desk.MoreKeys({"Up"});
    desk.Shot("pathform-in-menu");
    desk.MoreKeys({"Return"});
    const std::string keyframes = desk.WaitForWindow("^Keyframes Setup$", 30000);
    ASSERT_FALSE(keyframes.empty()) << "no Keyframes Setup; " << desk.WhyStuck(started.pid, "pathform");
    // Stay 5, in 0, out 0, each field's number selected by a triple click and typed over: the
    // picture's frame and five more.
    const Rect keyBox = desk.ReadyDialog(keyframes);
    ASSERT_GT(keyBox.w, 0) << "Keyframes Setup was not painted";
    desk.Xdo({"mousemove", std::to_string(keyBox.x + keyBox.w / 2), std::to_string(keyBox.y + keyBox.h / 2), "windowfocus",
              keyframes, "sleep", "0.2"});
    for (const auto& [y, value] : {std::pair<int, const char*>{15, "5"}, {40, "0"}, {67, "0"}})
        desk.Xdo(UserDesk::Words({{"mousemove", std::to_string(keyBox.x + 120), std::to_string(keyBox.y + y)},
                                  UserDesk::TripleClick(),
                                  {"sleep", "0.2", "key", "ctrl+a", "type", value}}));
    desk.Shot("pathform-keyframes-setup", keyBox);
    desk.MoreKeys({"Return"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Keyframes Setup$").empty(); }, 30000)) << "Keyframes Setup stayed";
    const Rect page{window.x, window.y + 120, 215, 200};
    const QImage chosen = desk.SettledShotShowing(
        "pathform-chosen", screen, [&](const QImage& shot) { return ChangedShare(selected, shot, page) > 0.1; }, &selected);
    EXPECT_GT(ChangedShare(selected, chosen, page), 0.1) << "the effect page did not show PathForm's settings";
    // Above and below the path's overlay along the middle.
    for (const Rect& part : {Rect{canvas.x + 2, canvas.y + 2, 356, 48}, Rect{canvas.x + 2, canvas.y + 70, 356, 48}})
        EXPECT_LT(ChangedShare(selected, chosen, part), 0.01) << "a fresh path moved the picture";

    // The page's option list: modify, insert, transform, delete, close, full fill, 34 pixels apart.
    const auto tool = [&](int item) { desk.Click(window.x + 24 + 34 * item, window.y + 228); };
    const auto at = [&](int x, int y) { return std::pair<int, int>{canvas.x + x, canvas.y + y}; };
    // Each step waits for the scene around the canvas to change and settle (a tool button's
    // look changing elsewhere is no sign that the canvas has caught up); its lower right corner
    // is the view's grey.
    const Rect around{canvas.x - 30, canvas.y - 70, 430, 230};
    // The FFD button is the fifth of the palette's third row. The path's end node, at the middle
    // of the picture's right edge, is dragged up: the picture follows the slanted path.
    desk.Click(window.x + 16 + 4 * 28, window.y + 54 + 2 * 28);
    desk.Drag({at(360, 60), at(360, 30), at(360, 0), at(360, -41)});
    const QImage slanted = desk.SettledShotShowing(
        "pathform-end-up", around, [&](const QImage& shot) { return ChangedShare(chosen, shot, canvas) > 0.1; }, &chosen);
    EXPECT_GT(ChangedShare(chosen, slanted, canvas), 0.1) << "dragging the path's end node did not move the picture";

    // The insert tool puts a node where the path is clicked, halfway; with the modify tool the
    // new node is dragged down and the picture sags with the path.
    tool(1);
    desk.Click(at(180, 9).first, at(180, 9).second);
    const QImage inserted = desk.SettledShot("pathform-inserted", around, 15000, &slanted);
    tool(0);
    desk.Drag({at(180, 9), at(180, 40), at(180, 70), at(180, 89)});
    const QImage bent = desk.SettledShotShowing(
        "pathform-bent", around, [&](const QImage& shot) { return ChangedShare(inserted, shot, canvas) > 0.1; }, &inserted);
    EXPECT_GT(ChangedShare(inserted, bent, canvas), 0.1) << "dragging the inserted node did not bend the picture";

    // The transform tool boxes the whole path; its rotation handle, beyond the middle of the
    // box's right edge, is dragged down round the box's centre.
    tool(2);
    const QImage boxed = desk.SettledShot("pathform-box", around, 15000, &bent);
    desk.Drag({at(384, 36), at(382, 60), at(374, 90), at(364, 119)});
    const QImage turned = desk.SettledShotShowing(
        "pathform-turned", around, [&](const QImage& shot) { return ChangedShare(boxed, shot, canvas) > 0.1; }, &boxed);
    EXPECT_GT(ChangedShare(boxed, turned, canvas), 0.1) << "turning the path did not turn the picture";

    // "Close Curve": at Position 100 the picture lies on the closing segment; unticked, it is back.
    tool(4);
    const QImage closed = desk.SettledShotShowing(
        "pathform-closed", around, [&](const QImage& shot) { return ChangedShare(turned, shot, canvas) > 0.1; }, &turned);
    EXPECT_GT(ChangedShare(turned, closed, canvas), 0.1) << "closing the curve did not move the picture";
    tool(4);
    const QImage reopened = desk.SettledShotShowing(
        "pathform-reopened", around, [&](const QImage& shot) { return ChangedShare(turned, shot, canvas) < 0.01; }, &closed);
    EXPECT_LT(ChangedShare(turned, reopened, canvas), 0.01) << "opening the curve again did not bring the picture back";

    // Position typed as 0 at this frame, the picture's first, and as 100 at the last frame.
    tool(0);
    const QImage modify = desk.SettledShot("pathform-modify", around, 15000, &reopened);
    const auto position = [&](const char* value) {
        desk.Xdo(UserDesk::Words({{"mousemove", std::to_string(window.x + 199), std::to_string(window.y + 181),
                                   "windowfocus", main, "sleep", "0.1"},
                                  UserDesk::TripleClick(),
                                  {"sleep", "0.2", "key", "ctrl+a", "type", value}}));
        // A separate command: xdotool types every word after "type".
        desk.Xdo({"key", "Return"});
    };
    position("0");
    const QImage first = desk.SettledShotShowing(
        "pathform-position-0", around, [&](const QImage& shot) { return ChangedShare(modify, shot, canvas) > 0.05; }, &modify);
    EXPECT_GT(ChangedShare(modify, first, canvas), 0.05) << "Position 0 did not move the picture to the path's start";
    desk.Click(viewLeft + 272, window.y + 557);  // the frame bar's "last frame"
    const QImage lastFrame = desk.SettledShot("pathform-last-frame", screen, 15000, &first);
    position("100");
    const QImage last = desk.SettledShotShowing(
        "pathform-position-100", around, [&](const QImage& shot) { return ChangedShare(first, shot, canvas) > 0.05; }, &lastFrame);
    EXPECT_GT(ChangedShare(first, last, canvas), 0.05) << "the picture did not move along the path";

    PlayAWhile(desk, main, "pathform-playing", 1000, 500);
    desk.Keep({"pathform-in-menu", "pathform-keyframes-setup", "pathform-chosen", "pathform-end-up", "pathform-inserted",
               "pathform-bent", "pathform-box", "pathform-turned", "pathform-closed", "pathform-reopened",
               "pathform-position-0", "pathform-position-100", "pathform-playing"});

    // File > Export Animation > GIF Animation: the project's blank first frame, then the
    // picture's six. Its first and last are what the canvas showed there, but for the path's
    // overlay.
    ASSERT_TRUE(SaveGifAs(desk, main, "path"));
    const std::string gif = home + "/path.GIF";
    std::vector<QImage> frames;
    ASSERT_TRUE(WaitForGifFrames(gif, frames, 7, 7))
        << "giflib read " << frames.size() << " frames";
    const Rect whole{0, 0, 360, 120};
    ASSERT_EQ(frames[1].size(), QSize(360, 120));
    EXPECT_LT(ChangedShare(frames[1], first.copy(canvas.x, canvas.y, 360, 120), whole), 0.04) << "the GIF's first frame";
    EXPECT_LT(ChangedShare(frames[6], last.copy(canvas.x, canvas.y, 360, 120), whole), 0.04) << "the GIF's last frame";
    for (int i = 2; i <= 6; ++i) EXPECT_GT(ChangedShare(frames[i - 1], frames[i], whole), 0.005) << "frame " << i;
}

// ---- Morpher chosen from the Effect menu and a line drawn in its panel -------------------

// A striped picture selected, Effect > 2D Form Effect > Morpher (third in id order) with
// "Keyframes Setup" confirmed: the panel shows the picture twice with the toolbar above; with
// "Add New feature Line" a line is drawn over the upper picture and ended with a right click.
// A green destination picture opened from the toolbar, a line drawn over it, Zoom 200 and
// Progress 50 typed into the panel's fields; exported.
TEST(NewUserRun, MorpherChosenFromTheEffectMenuShowsItsPanelAndTakesALine)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(727); !skip.empty()) GTEST_SKIP() << skip;
    StripedPictureDesk d;
    StartWithStripedPictureSelected(desk, folder, d);
    if (HasFatalFailure()) return;
    const std::string& main = d.main;
    const Rect window = d.window;
    const QImage selected = d.selected;

    // "Morpher" follows "No Form FX", "Free form" and "Grid Form".
    ASSERT_TRUE(ChooseFormEffect(desk, main, 3)) << "no Keyframes Setup";
    const Rect screen{0, 0, 1280, 1024};
    const Rect page{window.x, window.y + 120, 215, 600};
    const QImage panel = desk.SettledShotShowing(
        "morpher-panel", screen, [&](const QImage& shot) { return ChangedShare(selected, shot, page) > 0.1; }, &selected);
    EXPECT_GT(ChangedShare(selected, panel, page), 0.1) << "the effect page did not show the Morpher's panel";

    // The toolbar's second button, "Add New feature Line", then three clicks over the upper
    // picture and a right click to end the line.
    // The toolbar sits right below the effect list, the upper picture right below it.
    const int barY = window.y + 173, buttonX = window.x + 45;
    desk.Click(buttonX, barY);
    const int viewX = window.x + 30, viewY = window.y + 240;
    desk.Click(viewX, viewY);
    desk.Click(viewX + 60, viewY + 30);
    desk.Click(viewX + 110, viewY);
    desk.Xdo({"mousemove", std::to_string(viewX + 110), std::to_string(viewY), "sleep", "0.1", "click", "3"});
    const Rect upperPicture{window.x, window.y + 190, 190, 200};
    const QImage drawn = desk.SettledShotShowing(
        "morpher-line", screen, [&](const QImage& shot) { return ChangedShare(panel, shot, upperPicture) > 0.001; }, &panel);
    EXPECT_GT(ChangedShare(panel, drawn, upperPicture), 0.001) << "no line showed over the upper picture";

    // The toolbar's first button opens the destination picture, a green one: at the new
    // effect's progress of 4 the canvas shows mostly the destination.
    QImage green(128, 128, QImage::Format_RGB32);
    green.fill(qRgb(0x30, 0xC0, 0x40));
    const std::string destination = folder.File("green.png");
    ASSERT_TRUE(green.save(QString::fromStdString(destination)));
    desk.Click(window.x + 20, barY);
    ASSERT_TRUE(desk.ChooseFile("Image File", destination));
    const Rect middle{d.canvas.x + 64, d.canvas.y + 64, 128, 128};
    const QImage opened = desk.SettledShotShowing(
        "morpher-destination", screen, [&](const QImage& shot) { return ColourShare(shot, middle, qRgb(0x30, 0xC0, 0x40)) > 0.5; }, &drawn);
    EXPECT_GT(ColourShare(opened, middle, qRgb(0x30, 0xC0, 0x40)), 0.5) << "the canvas did not show the destination";

    // A second line drawn over the lower picture, the destination's.
    const int lowerY = window.y + 440;
    desk.Click(viewX, lowerY);
    desk.Click(viewX + 60, lowerY + 30);
    desk.Xdo({"mousemove", std::to_string(viewX + 110), std::to_string(lowerY), "sleep", "0.1", "click", "1", "sleep", "0.2",
              "click", "3"});
    const Rect lowerPicture{window.x, window.y + 380, 190, 180};
    const QImage second = desk.SettledShotShowing(
        "morpher-second-line", screen, [&](const QImage& shot) { return ChangedShare(opened, shot, lowerPicture) > 0.001; }, &opened);
    EXPECT_GT(ChangedShare(opened, second, lowerPicture), 0.001) << "no line showed over the lower picture";

    // Zoom 200 and Progress 50 typed into their fields below the pictures: both pictures grow,
    // and the canvas blends the object into the destination.
    // Each field is clicked, and once it shows that it has the keyboard (its caret) emptied from
    // its end (Ctrl+A belongs to the main window's Select All).
    auto typeInto = [&](int x, int y, const std::vector<std::string>& keys) {
        const Rect field{x - 30, y - 8, 60, 16};
        const QImage unfocused = desk.Shot("morpher-field");
        desk.Xdo({"mousemove", std::to_string(x), std::to_string(y), "sleep", "0.1", "click", "1"});
        EXPECT_TRUE(Eventually([&] { return ChangedShare(unfocused, desk.Shot("morpher-field"), field) > 0.0; }, 30000))
            << "the field at " << x << "," << y << " showed no caret";
        std::vector<std::string> words = {"key", "--delay", "80", "End"};
        words.insert(words.end(), 6, "BackSpace");
        words.insert(words.end(), keys.begin(), keys.end());
        words.push_back("Tab");
        desk.Xdo(words);
    };
    typeInto(window.x + 141, window.y + 650, {"2", "0", "0"});
    const QImage zoomed = desk.SettledShotShowing(
        "morpher-zoomed", screen, [&](const QImage& shot) { return ChangedShare(second, shot, upperPicture) > 0.1; }, &second);
    EXPECT_GT(ChangedShare(second, zoomed, upperPicture), 0.1) << "Zoom 200 did not enlarge the pictures";
    typeInto(window.x + 141, window.y + 620, {"5", "0"});
    const QImage half = desk.SettledShotShowing(
        "morpher-progress", screen, [&](const QImage& shot) { return ColourShare(shot, middle, qRgb(0x30, 0xC0, 0x40)) < 0.2; }, &zoomed);
    EXPECT_LT(ColourShare(half, middle, qRgb(0x30, 0xC0, 0x40)), 0.2) << "Progress 50 did not blend in the object";
    // The closed lines cross each other's closing segments: the picture is still covered, with
    // no black left of and below them.
    const Rect upperLeft{d.canvas.x + 8, d.canvas.y + 50, 48, 140};
    EXPECT_LT(ColourShare(half, upperLeft, qRgb(0, 0, 0)), 0.02) << "a hole in the morphed picture";

    // File > Export Animation > GIF Animation.
    EXPECT_TRUE(ExportGif(desk, main, d.home, "morphed"));
    desk.Keep({"morpher-panel", "morpher-line", "morpher-destination", "morpher-second-line", "morpher-zoomed", "morpher-progress"});
}

// ---- An image effect chosen from the Effect menu ------------------------------------------

// Effect > Image Effect (after the 2D, 3D and special effects), the entry `downs` below "No Image
// FX" (the effects in the order of their ids: "Light", "Wipe", "Blur", "Color Change", "Gray"
// ... "Crack", "Color Wipe", "Dissolve", "Ripple"), with "Keyframes Setup" confirmed as it
// comes; the menu is shot as `menuShot` when one is named. A failure when the menu or the setup
// did not come, saying which and what was on the screen.
testing::AssertionResult ChooseImageEffect(UserDesk& desk, const std::string& main, int downs, const std::string& menuShot = {},
                                           const std::vector<std::string>& setupKeys = {"Return"})
{
    if (!desk.OpenMenu(main, {"alt+c"})) return MenuMissed(desk, main);
    desk.MoreKeys({"Down", "Down", "Down", "Down", "Right"});
    desk.MoreKeys(std::vector<std::string>(static_cast<std::size_t>(downs), "Down"));
    if (!menuShot.empty()) desk.Shot(menuShot);
    desk.MoreKeys({"Return"});
    return ConfirmKeyframesSetup(desk, {}, setupKeys);
}

namespace {

// The largest difference between two channels of one pixel inside r: 0 on grey.
int ChannelSpread(const QImage& picture, Rect r)
{
    int most = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const QRgb p = picture.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qGreen(p)), std::abs(qGreen(p) - qBlue(p)), std::abs(qRed(p) - qBlue(p))});
        }
    return most;
}

// The share of the pixels inside r that a blur changed visibly from before: a blur of a soft
// stroke moves each pixel a little, so every visible change counts.
double Softened(const QImage& before, const QImage& shot, const Rect& r)
{
    long changed = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const QRgb p = before.pixel(x, y), q = shot.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 12) ++changed;
        }
    return static_cast<double>(changed) / (static_cast<double>(r.w) * r.h);
}

// A Brush stroke on the start-up painter (its shot in painted), then Paint Filter > Blur: the
// dialog's window, empty when none came.
std::string BlurOverAStroke(UserDesk& desk, const StartedProgram& started, const std::string& shot, QImage& painted)
{
    started.Tool(desk, 7, 0);
    desk.Drag({started.At(60, 80), started.At(140, 90), started.At(220, 100)});
    painted = desk.SettledShot(shot, started.window);
    if (!desk.OpenMenu(started.main, {"alt+l"})) return {};
    desk.MoreKeys({"Down", "Return"});
    return desk.WaitForWindow("^Blur$", 30000);
}

} // namespace

// A Brush stroke on the start-up painter, then Paint Filter > Blur: the dialog opens at Degree 1
// over its live preview, and 10 typed into its Degree field previews Degree 10 before OK. Then
// Curve Adjust with its curve dragged up, and Color Emboss, each over its live preview; and a
// negative value typed into Saturation/Hue Adjust's Saturation field. Last, the painter's paint
// area widened through the Painter object tool's fields, each applied once when committed.
TEST(NewUserRun, BlurFromThePaintFilterMenuPreviewsOnThePainter)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(741); !skip.empty()) GTEST_SKIP() << skip;
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect window = started.window, canvas = started.canvas;
    auto at = [&](int x, int y) { return started.At(x, y); };
    QImage painted;
    const std::string blur = BlurOverAStroke(desk, started, "blur-painted", painted);
    ASSERT_FALSE(blur.empty()) << "no Blur dialog";
    // The Degree field has the focus: 10 typed over the 1, Tab leaves the field.
    desk.Keys(blur, {"ctrl+a", "1", "0", "Tab"});
    const Rect stroke{canvas.x + 40, canvas.y + 50, 200, 80};
    const Rect screen{0, 0, 1280, 1024};
    // The preview showed the blur over the stroke before OK, and the canvas keeps it after OK. A
    // blur of a soft stroke moves each pixel a little: count every visible change.
    auto softened = [&](const QImage& shot) { return Softened(painted, shot, stroke); };
    const QImage previewed =
        desk.SettledShotShowing("blur-preview", screen, [&](const QImage& shot) { return softened(shot) > 0.05; }, &painted);
    // "Ok", 85 x 39 dialog units into the 171 x 52 dialog.
    const Rect box = desk.Geometry(blur);
    desk.Click(box.x + box.w * 85 / 171, box.y + box.h * 39 / 52);
    const QImage applied = desk.SettledShotShowing(
        "blur-applied", screen, [&](const QImage& shot) { return desk.Windows("^Blur$").empty() && softened(shot) > 0.05; }, &previewed);
    EXPECT_GT(softened(previewed), 0.05) << "no preview on the painter";
    EXPECT_GT(softened(applied), 0.05) << "the canvas lost the blur after OK";
    // Color > Curve Adjust (the submenu's second item): the master curve pressed in its middle
    // and dragged up lightens the painter behind the dialog. Cancel.
    ASSERT_TRUE(desk.OpenMenu(started.main, {"alt+l"})) << "no Paint Filter menu";
    desk.MoreKeys({"Right", "Down", "Return"});
    const std::string curve = desk.WaitForWindow("^Curve Adjust$", 30000);
    ASSERT_FALSE(curve.empty()) << "no Curve Adjust dialog";
    // The curve control lies at 4, 20 to 176, 172 of the 180 x 196 dialog units, its curve 8
    // pixels in from the sides and the bottom and 18 from the top: the rising diagonal passes
    // through the middle.
    const Rect c = desk.Geometry(curve);
    const int left = c.x + c.w * 4 / 180 + 8, right = c.x + c.w * 176 / 180 - 8;
    const int top = c.y + c.h * 20 / 196 + 18, bottom = c.y + c.h * 172 / 196 - 8;
    const int mx = (left + right) / 2, my = (top + bottom) / 2;
    desk.Drag({{mx, my}, {mx, my - 15}, {mx, my - 30}, {mx, my - 45}, {mx, my - 46}});
    const QImage curved = desk.SettledShotShowing(
        "curve-preview", screen, [&](const QImage& shot) { return ChangedShare(shot, applied, stroke) > 0.02; }, &applied);
    EXPECT_GT(ChangedShare(curved, applied, stroke), 0.02) << "no Curve Adjust preview on the painter";
    desk.Keys(curve, {"Escape"});
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^Curve Adjust$").empty(); }, 10000)) << "Curve Adjust stayed open";

    // Color Emboss (the third item after "Color"): its dialog opens over the relief's preview.
    ASSERT_TRUE(desk.OpenMenu(started.main, {"alt+l"})) << "no Paint Filter menu";
    desk.MoreKeys({"Down", "Down", "Down", "Return"});
    const std::string emboss = desk.WaitForWindow("^Color Emboss$", 30000);
    ASSERT_FALSE(emboss.empty()) << "no Color Emboss dialog";
    const QImage embossed = desk.SettledShotShowing(
        "emboss-preview", screen, [&](const QImage& shot) { return ChangedShare(shot, applied, stroke) > 0.02; }, &applied);
    EXPECT_GT(ChangedShare(embossed, applied, stroke), 0.02) << "no Color Emboss preview on the painter";
    // The main window's menus still open beside the dialog (their editing commands grey).
    EXPECT_TRUE(desk.OpenMenu(started.main, {"alt+e"})) << "the Edit menu does not open beside Color Emboss";
    desk.Shot("emboss-edit-menu", screen);
    desk.MoreKeys({"Escape"});
    desk.Keys(emboss, {"Escape"});
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^Color Emboss$").empty(); }, 10000)) << "Color Emboss stayed open";

    // Color > Saturation/Hue Adjust (the submenu's first item): -100 typed into the Saturation
    // field, 150 x 43 dialog units into the 180 x 80 dialog, greys the stroke in the preview.
    ASSERT_TRUE(desk.OpenMenu(started.main, {"alt+l"})) << "no Paint Filter menu";
    desk.MoreKeys({"Right", "Return"});
    const std::string saturation = desk.WaitForWindow("^Saturation/Hue Adjust$", 30000);
    ASSERT_FALSE(saturation.empty()) << "no Saturation/Hue Adjust dialog";
    const QImage adjusting = desk.SettledShot("saturation-opened", screen);
    const Rect s = desk.Geometry(saturation);
    desk.Xdo(UserDesk::Words(
        {{"mousemove", std::to_string(s.x + s.w * 150 / 180), std::to_string(s.y + s.h * 43 / 80), "sleep", "0.1"},
         UserDesk::TripleClick(),
         {"sleep", "0.2", "key", "ctrl+a", "minus", "type", "100"}}));
    desk.SettledShot("saturation-typed", screen);
    // A separate command: xdotool types every word after "type" (and would read "-100" as an option).
    desk.Xdo({"key", "Tab"});
    const int coloured = ChannelSpread(adjusting, stroke);
    const QImage greyed = desk.SettledShotShowing(
        "saturation-minus-100", screen, [&](const QImage& shot) { return ChannelSpread(shot, stroke) * 4 < coloured; }, &adjusting);
    EXPECT_GT(coloured, 40) << "the stroke shows no colour to take away";
    EXPECT_LT(ChannelSpread(greyed, stroke) * 4, coloured) << "a typed -100 did not grey the stroke";
    desk.Keys(saturation, {"Escape"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Saturation/Hue Adjust$").empty(); }, 10000)) << "Saturation/Hue Adjust stayed open";
    const QImage filtered = desk.SettledShot("paint-area-before", screen);

    // The Painter object tool (the seventh button of the palette's first row) shows the painter's
    // paint area, -128 to 128 each way on the 256 x 256 canvas, and its handles at the canvas's
    // edges. -178 typed into Left: nothing is applied while typing ("-" would be 0 and cut away
    // the stroke's left part); Return widens the painter 50 pixels to the left, its left handles
    // move out and the stroke stays whole. 178 typed into Right and Tab likewise widen it to the
    // right ("1" alone would cut the stroke at x = 129). Edit > Undo takes back one field at a time.
    started.Tool(desk, 6, 0);
    const QImage areaPage = desk.SettledShot("paint-area-page", screen, 15000, &filtered);
    // The Tool bar may widen for the page a moment after it shows, moving the canvas right: each
    // shot's canvas is found in it, as the black about a point below the stroke and the
    // painter's centre mark, and what is compared lies at the same place from its top left.
    const auto canvasIn = [&](const QImage& shot) {
        const int y = canvas.y + 150;
        int l = canvas.x + 140, r = l, t = y;
        while (l > 0 && qGray(shot.pixel(l - 1, y)) < 30) --l;
        while (r + 1 < shot.width() && qGray(shot.pixel(r + 1, y)) < 30) ++r;
        while (t > 0 && qGray(shot.pixel(l + 5, t - 1)) < 30) --t;
        return Rect{l, t, r + 1 - l, canvas.h};
    };
    const auto changed = [&](const QImage& a, const QImage& b, int x, int y, int w, int h) {
        const Rect ca = canvasIn(a), cb = canvasIn(b);
        return ChangedShare(a.copy(ca.x + x, ca.y + y, w, h), b.copy(cb.x + x, cb.y + y, w, h), Rect{0, 0, w, h});
    };
    // The stroke, and the bands beside the canvas where the painter's left and right edges go
    // when it is widened: an edge there is a line of some 250 pixels, a share above 0.005 of its
    // band; with the edge back at the canvas at most the rotation handle, a few pixels, differs.
    const int canvasWidth = canvasIn(areaPage).w;
    EXPECT_NEAR(canvasWidth, canvas.h, 2) << "the canvas found at " << canvas.x << "," << canvas.y << " is not square";
    const auto strokeWhole = [&](const QImage& shot) { return changed(areaPage, shot, 40, 50, 200, 80) < 0.01; };
    const auto leftOut = [&](const QImage& shot) { return changed(areaPage, shot, -60, -10, 55, canvas.h + 20); };
    const auto rightOut = [&](const QImage& shot) { return changed(areaPage, shot, canvasWidth + 5, -10, 55, canvas.h + 20); };
    // The text parts of the Left and Right fields, left of their arrow buttons.
    const Rect leftField{window.x + 58, window.y + 144, 52, 20}, rightField{window.x + 58, window.y + 177, 52, 20};
    // The typed number stands in the field: it changed, and the selection the triple click made is
    // gone (its highlight is coloured; digits and caret are black on white).
    const auto typedIn = [&](const QImage& before, const QImage& shot, const Rect& field) {
        return ChangedShare(before, shot, field) > 0.02 && ColouredShare(shot, field) < 0.02;
    };
    const auto typeInto = [&](const Rect& field, const std::vector<std::string>& keys) {
        std::vector<std::string> args{"mousemove", std::to_string(field.x + field.w / 2),
                                      std::to_string(field.y + field.h / 2), "sleep", "0.1"};
        for (std::string& word : UserDesk::TripleClick()) args.push_back(std::move(word));
        args.insert(args.end(), {"sleep", "0.2", "key", "ctrl+a"});
        for (const std::string& k : keys) {
            args.push_back("key");
            args.push_back(k);
        }
        desk.Xdo(args);
    };
    typeInto(leftField, {"minus", "1", "7", "8"});
    const QImage leftTyped = desk.SettledShotShowing(
        "paint-area-left-typed", screen, [&](const QImage& shot) { return typedIn(areaPage, shot, leftField); }, &areaPage);
    EXPECT_TRUE(typedIn(areaPage, leftTyped, leftField)) << "the Left field did not take the typing";
    EXPECT_TRUE(strokeWhole(leftTyped)) << "typing into Left changed the painter before Return";
    desk.Xdo({"key", "Return"});
    const QImage leftWidened = desk.SettledShotShowing(
        "paint-area-left-widened", screen, [&](const QImage& shot) { return leftOut(shot) > 0.005; }, &leftTyped);
    EXPECT_GT(leftOut(leftWidened), 0.005) << "Return did not move the painter's left edge out";
    EXPECT_TRUE(strokeWhole(leftWidened)) << "widening to the left lost the stroke";
    typeInto(rightField, {"1", "7", "8"});
    const QImage rightTyped = desk.SettledShotShowing(
        "paint-area-right-typed", screen, [&](const QImage& shot) { return typedIn(leftWidened, shot, rightField); }, &leftWidened);
    EXPECT_TRUE(typedIn(leftWidened, rightTyped, rightField)) << "the Right field did not take the typing";
    EXPECT_TRUE(strokeWhole(rightTyped)) << "typing into Right changed the painter before Tab";
    desk.Xdo({"key", "Tab"});
    const QImage widened = desk.SettledShotShowing(
        "paint-area-right-widened", screen, [&](const QImage& shot) { return rightOut(shot) > 0.005; }, &rightTyped);
    EXPECT_GT(rightOut(widened), 0.005) << "Tab did not move the painter's right edge out";
    EXPECT_TRUE(strokeWhole(widened)) << "widening to the right lost the stroke";
    // Edit > Undo (the keyboard is still in a field, whose own Ctrl+Z it would be) gives back the
    // right edge alone, the next the left.
    ASSERT_TRUE(desk.OpenMenu(started.main, {"alt+e"}));
    desk.MoreKeys({"u"});
    const QImage rightUndone = desk.SettledShotShowing(
        "paint-area-undone-once", screen, [&](const QImage& shot) { return rightOut(shot) < 0.002; }, &widened);
    EXPECT_LT(rightOut(rightUndone), 0.002) << "Undo did not take the right edge back";
    EXPECT_GT(leftOut(rightUndone), 0.005) << "one Undo took back more than the last field";
    ASSERT_TRUE(desk.OpenMenu(started.main, {"alt+e"}));
    desk.MoreKeys({"u"});
    const QImage undone = desk.SettledShotShowing(
        "paint-area-undone-twice", screen, [&](const QImage& shot) { return leftOut(shot) < 0.002; }, &rightUndone);
    EXPECT_LT(leftOut(undone), 0.002) << "a second Undo did not take the left edge back";
    EXPECT_TRUE(strokeWhole(undone)) << "the stroke did not survive the undo";
    desk.Keep({"blur-painted", "blur-preview", "blur-applied", "curve-preview", "emboss-preview", "emboss-edit-menu",
               "saturation-opened", "saturation-typed", "saturation-minus-100", "paint-area-before", "paint-area-page",
               "paint-area-left-typed", "paint-area-left-widened", "paint-area-right-typed", "paint-area-right-widened",
               "paint-area-undone-once", "paint-area-undone-twice"});
}

// A new project whose size is typed into Project Setup; an ellipse drawn with the ellipse tool,
// its face made a gradient on the "Gradient" tab of the "Color And Texture" window that the
// decoration panel's Face swatch opens. Effect > Image Effect > Gray with "Keyframes Setup"
// answered in 5, stay 5, out 5 grows the project to 16 frames, the entry starting fully grey.
// Frame 7 chosen with the frame bar's buttons shows the colours (the stay), and the page's
// "Degree" dragged greys them a little. The image effect tool held on the ellipse steps Gray on;
// Ctrl+Z takes the held steps back to the dragged value. At frame 8 Ctrl+Z and Ctrl+Y take the drag
// back and bring it again, frame 8 showing what its keys give. The exported GIF, as giflib reads it, has
// the 16 frames, grey inside the ellipse at frame 0 and coloured at frame 7. Light from the same
// menu shows its page.
// The leftmost column of r holding a pixel clearly lighter than the black canvas; r.x - 1 when
// none does.
static int LeftmostLit(const QImage& shot, const Rect& r)
{
    for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, shot.width()); ++x)
        for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, shot.height()); ++y) {
            const QRgb p = shot.pixel(x, y);
            if (std::max({qRed(p), qGreen(p), qBlue(p)}) > 40) return x;
        }
    return r.x - 1;
}

TEST(NewUserRun, GrayIsKeyedOnAGradientEllipseSteppedWithTheToolUndoneAndExported)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(752); !skip.empty()) GTEST_SKIP() << skip;
    // The shots are kept however far the run gets.
    struct KeepShots {
        UserDesk& desk;
        ~KeepShots()
        {
            desk.Keep({"gray-setup", "gray-empty", "gray-drawn", "gray-picker", "gray-gradient", "gray-in-menu", "gray-chosen", "gray-frame7",
                       "gray-dragged", "gray-held", "gray-undone", "gray-frame8", "gray-frame8-undone", "gray-frame8-redone",
                       "gray-moved-at8", "gray-move-undone-frame8", "gray-move-redone-at7", "gray-move-redone-frame8", "gray-saved-dragged",
                       "gray-new-asks", "light-page"});
        }
    } keepShots{desk};
    // An orange face kept from an earlier session, so that the Face swatch can be told from
    // everything else in the Tool bar.
    const QRgb face = qRgb(0xE0, 0x70, 0x20);
    ASSERT_TRUE(KeepFaceColour(desk, folder, face));
    const std::string home = MakeHome(folder);
    const StartedProgram started = StartWithCanvas(desk, folder, home);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string& main = started.main;
    const Rect window = started.window;
    const Rect screen{0, 0, 1280, 1024};

    // File > New: the scene made 300 x 240 in Project Setup's size fields.
    const QImage before = desk.Shot("gray-start");
    desk.Keys(main, {"ctrl+n"});
    const std::string setup = desk.WaitForWindow("^Project Setup$", 30000);
    ASSERT_FALSE(setup.empty()) << "no Project Setup";
    const Rect setupBox = desk.ReadyDialog(setup);
    ASSERT_GT(setupBox.w, 0) << "Project Setup was not painted";
    for (const auto& [y, value] : {std::pair<int, const char*>{71, "300"}, {101, "240"}})
        desk.Xdo(UserDesk::Words({{"mousemove", std::to_string(setupBox.x + 150), std::to_string(setupBox.y + y)},
                                  UserDesk::TripleClick(),
                                  {"sleep", "0.2", "key", "ctrl+a", "type", value}}));
    desk.Shot("gray-setup", setupBox);
    desk.MoreKeys({"Tab", "Return"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Project Setup$").empty(); }, 30000)) << "Project Setup stayed";
    // The view draws the new size from the old canvas's corner before it centres it: the shot
    // waits for the canvas in the middle of the view, where the clicks below will find it.
    const QImage empty = desk.SettledShotShowing(
        "gray-empty", window, [&](const QImage& shot) { return ShowsNewCanvas(shot, window, 300, 240); }, &before);
    Rect canvas = FindCanvas(empty, window);
    ASSERT_NEAR(canvas.h, 240, 2) << "the new scene is not 240 pixels high";
    ASSERT_GE(canvas.w, 300);
    canvas = SceneCanvas(empty, window, 300, 240);
    ASSERT_TRUE(CanvasCentred(empty, canvas)) << "the new canvas did not come to the middle of the view";
    EXPECT_GT(ColourShare(empty, canvas, qRgb(0, 0, 0)), 0.95) << "the new scene is not a black 300 x 240 canvas there";
    const int cx = canvas.x + canvas.w / 2, cy = canvas.y + canvas.h / 2;

    // The ellipse (the rectangle button held, its second shape) dragged 200 x 150 about the
    // middle, then selected with the select tool.
    started.Tool(desk, 3, 0);
    const int groupX = window.x + 16 + 3 * 28, groupY = window.y + 54;
    const QImage beforeMenu = desk.Shot("gray-shape-menu");
    desk.Xdo({"mousemove", std::to_string(groupX), std::to_string(groupY), "mousedown", "1", "sleep", "1.2", "mouseup", "1"});
    ASSERT_TRUE(Eventually([&] { return ChangedShare(beforeMenu, desk.Shot("gray-shape-menu"), Rect{groupX + 16, groupY - 8, 200, 100}) > 0.1; }, 30000))
        << "holding the rectangle button offered no shapes";
    desk.MoreKeys({"Down", "Down", "Return"});
    desk.Drag({{cx - 100, cy - 75}, {cx, cy}, {cx + 100, cy + 75}});
    started.Tool(desk, 0, 0);
    desk.Click(cx, cy);
    // The middle of the ellipse, well inside its outline.
    const Rect inside{cx - 50, cy - 35, 100, 70};
    const QImage drawn = desk.SettledShot("gray-drawn", window, 15000, &empty);
    ASSERT_GT(ColourShare(drawn, inside, face), 0.9) << "the ellipse does not show";

    // The Skirl tool's button brings the decoration panel; its Face swatch opens "Color And
    // Texture", whose "Gradient" tab (the second, right of "Color" at the window's top) makes the
    // face a gradient.
    started.Tool(desk, 1, 0);
    const QImage panel = desk.SettledShotShowing(
        "gray-panel", window, [&](const QImage& shot) { return FaceSwatch(shot, window, face).w >= 10; }, &drawn);
    const Rect swatch = FaceSwatch(panel, window, face);
    ASSERT_GE(swatch.w, 10) << "no Face swatch in the decoration panel";
    desk.Click(swatch.x + swatch.w / 2, swatch.y + swatch.h / 2);
    const std::string picker = desk.WaitForWindow("^Color And Texture$", 30000);
    ASSERT_FALSE(picker.empty()) << "the Face swatch opened no colour window";
    const QImage picking = desk.SettledShot("gray-picker", screen);
    const Rect pickerBox = desk.Geometry(picker);
    desk.Click(pickerBox.x + pickerBox.w * 60 / 178, pickerBox.y + pickerBox.h * 9 / 218);
    const QImage gradient = desk.SettledShotShowing(
        "gray-gradient", screen, [&](const QImage& shot) { return ColourShare(shot, inside, face) < 0.2; }, &picking);
    EXPECT_LT(ColourShare(gradient, inside, face), 0.2) << "the face kept its flat colour";
    EXPECT_GT(ColouredShare(gradient, inside), 0.2) << "the gradient ellipse does not show in colour";
    desk.Keys(picker, {"Escape"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Color And Texture$").empty(); }, 10000)) << "the colour window stayed";

    const std::vector<std::string> inStayOut = {"ctrl+a", "5", "Tab", "ctrl+a", "5", "Tab", "ctrl+a", "5", "Return"};
    ASSERT_TRUE(ChooseImageEffect(desk, main, 5, "gray-in-menu", inStayOut)) << "no Keyframes Setup";
    const QImage chosen = desk.SettledShotShowing(
        "gray-chosen", screen, [&](const QImage& shot) { return ColouredShare(shot, inside) < 0.005; }, &gradient);
    EXPECT_LT(ColouredShare(chosen, inside), 0.005) << "the ellipse did not turn grey";

    // Frame 7: the eighth thumbnail of the frame bar, the second of its second row.
    // The strip marks the thumbnail before the canvas is drawn again: the shot waits for the
    // ellipse's colours.
    desk.Click(started.viewLeft + 80, window.y + 660);
    const QImage frame7 = desk.SettledShotShowing(
        "gray-frame7", screen, [&](const QImage& shot) { return ColouredShare(shot, inside) > 0.2; }, &chosen);
    EXPECT_GT(ColouredShare(frame7, inside), 0.2) << "frame 7 is not in the effect's stay";

    // "Degree" is the page's slider: its thumb, at 0 on the left end of its track, dragged to
    // about 30 (the track is about 2.1 pixels a unit; the drag starts a few pixels in).
    const Rect page{window.x + 4, window.y + 165, 215, 45};
    const int thumbX = window.x + 13, thumbY = window.y + 197;
    desk.Drag({{thumbX, thumbY}, {thumbX + 30, thumbY}, {thumbX + 70, thumbY}});
    // The shot is the reference that Undo must bring back: it waits for the whole drag.
    const QImage dragged = desk.SettledShotShowing(
        "gray-dragged", screen, [&](const QImage& shot) { return ThumbStandsAt(shot, thumbX + 70, thumbY); }, &frame7);
    EXPECT_TRUE(ThumbStandsAt(dragged, thumbX + 70, thumbY)) << "the Degree thumb did not follow the drag";
    EXPECT_GT(ChangedShare(frame7, dragged, page), 0.0) << "the Degree slider did not move";
    EXPECT_LT(ChannelSpread(dragged, inside), ChannelSpread(frame7, inside)) << "dragging Degree did not grey the ellipse";

    // The image effect tool (the sixth button of the palette's third row) held on the ellipse:
    // Gray steps on from the dragged value, greying it further. Ctrl+Z takes the held steps
    // back: the ellipse and the page show the dragged value again.
    desk.Click(window.x + 16 + 5 * 28, window.y + 54 + 2 * 28);
    desk.SettledShot("gray-tool", screen);
    desk.Xdo({"mousemove", std::to_string(inside.x + 50), std::to_string(inside.y + 35), "mousedown", "1", "sleep", "1.5", "mouseup", "1"});
    const QImage held = desk.SettledShotShowing(
        "gray-held", screen, [&](const QImage& shot) { return ChangedShare(dragged, shot, page) > 0.0; }, &dragged);
    EXPECT_GT(ChangedShare(dragged, held, page), 0.0) << "holding the tool did not step Gray";
    EXPECT_LT(ChannelSpread(held, inside), ChannelSpread(dragged, inside)) << "the held steps did not grey the ellipse";
    desk.Keys(main, {"ctrl+z"});
    const QImage undone = desk.SettledShotShowing(
        "gray-undone", screen, [&](const QImage& shot) { return ChangedShare(dragged, shot, inside) < 0.01; }, &held);
    EXPECT_LT(ChangedShare(dragged, undone, inside), 0.01) << "Undo did not take the held steps back";
    EXPECT_LT(ChangedShare(dragged, undone, page), 0.01) << "the page does not show the dragged Degree again";

    // Frame 8 (right of frame 7) lies between the dragged key and the stay's end: a little less
    // grey. Ctrl+Z there takes the drag back (frame 8 coloured as frame 7 was before it), and
    // Ctrl+Y brings back the keys as they were: frame 8 and its page look as before the undo, not
    // as the dragged frame 7 whose values the drag's record holds.
    desk.Click(started.viewLeft + 146, window.y + 660);
    const int draggedSpread = ChannelSpread(undone, inside);
    const QImage frame8 = desk.SettledShotShowing(
        "gray-frame8", screen, [&](const QImage& shot) { return ChannelSpread(shot, inside) > draggedSpread + 5; }, &undone);
    EXPECT_GT(ChannelSpread(frame8, inside), draggedSpread + 5) << "frame 8 is not less grey than the dragged frame 7";
    desk.Keys(main, {"ctrl+z"});
    const auto showsFrame7 = [&](const QImage& shot) { return ChangedShare(frame7, shot, inside) < 0.01 && ChangedShare(frame7, shot, page) < 0.01; };
    const QImage undoneAt8 = desk.SettledShotShowing("gray-frame8-undone", screen, showsFrame7, &frame8);
    EXPECT_TRUE(showsFrame7(undoneAt8)) << "Ctrl+Z at frame 8 did not take the Degree drag back";
    desk.Keys(main, {"ctrl+y"});
    const auto showsFrame8 = [&](const QImage& shot) {
        return ChangedShare(frame8, shot, page) < 0.01 && std::abs(ChannelSpread(shot, inside) - ChannelSpread(frame8, inside)) <= 3;
    };
    const QImage redoneAt8 = desk.SettledShotShowing("gray-frame8-redone", screen, showsFrame8, &undoneAt8);
    EXPECT_TRUE(showsFrame8(redoneAt8)) << "after Ctrl+Y at frame 8 the frame shows " << ChannelSpread(redoneAt8, inside)
                                       << " (before the undo " << ChannelSpread(frame8, inside) << ")";

    // The ellipse dragged 60 pixels right with the select tool at frame 8 keys its place there.
    // Ctrl+Z with frame 7 shown takes that key away again (frame 8 shows the ellipse where it
    // was), and Ctrl+Y there gives it back at frame 8, not at frame 7.
    started.Tool(desk, 0, 0);
    // Measured along the ellipse's middle row: the motion path the move draws runs higher up.
    const Rect row{canvas.x, cy - 2, canvas.w, 5};
    const int litBefore = LeftmostLit(redoneAt8, row);
    ASSERT_GT(litBefore, canvas.x) << "no ellipse at frame 8";
    desk.Drag({{cx, cy}, {cx + 20, cy}, {cx + 40, cy}, {cx + 60, cy}});
    const auto movedBy = [&](int dx) { return [&, dx](const QImage& shot) { return std::abs(LeftmostLit(shot, row) - (litBefore + dx)) <= 3; }; };
    const QImage moved = desk.SettledShotShowing("gray-moved-at8", screen, movedBy(60), &redoneAt8);
    ASSERT_TRUE(movedBy(60)(moved)) << "the drag at frame 8 did not move the ellipse: " << LeftmostLit(moved, row) - litBefore;
    desk.Click(started.viewLeft + 80, window.y + 660);
    const QImage at7 = desk.SettledShot("gray-moved-frame7", screen, 15000, &moved);
    desk.Keys(main, {"ctrl+z"});
    desk.SettledShot("gray-move-undone-at7", screen, 15000, &at7);
    desk.Click(started.viewLeft + 146, window.y + 660);
    const QImage undoneMove = desk.SettledShotShowing("gray-move-undone-frame8", screen, movedBy(0), &at7);
    EXPECT_TRUE(movedBy(0)(undoneMove)) << "Ctrl+Z at frame 7 left frame 8 moved by " << LeftmostLit(undoneMove, row) - litBefore;
    desk.Click(started.viewLeft + 80, window.y + 660);
    const QImage back7 = desk.SettledShot("gray-move-frame7-again", screen, 15000, &undoneMove);
    desk.Keys(main, {"ctrl+y"});
    const QImage redoneMove7 = desk.SettledShot("gray-move-redone-at7", screen, 15000, &back7);
    EXPECT_LT(LeftmostLit(redoneMove7, row) - litBefore, 58) << "Ctrl+Y at frame 7 keyed the moved place at frame 7";
    desk.Click(started.viewLeft + 146, window.y + 660);
    const QImage redoneMove = desk.SettledShotShowing("gray-move-redone-frame8", screen, movedBy(60), &redoneMove7);
    EXPECT_TRUE(movedBy(60)(redoneMove)) << "Ctrl+Y did not bring the move back at frame 8";

    // File > Export Animation > GIF Animation: the 16 frames at the size typed into Project Setup.
    ASSERT_TRUE(ExportGif(desk, main, home, "gray")) << "no GIF written";
    const std::string gif = home + "/gray.GIF";
    std::vector<QImage> frames;
    EXPECT_TRUE(WaitForGifFrames(gif, frames, 16, 16)) << frames.size() << " frames";
    if (frames.size() == 16) {
        EXPECT_EQ(frames[0].size(), QSize(300, 240));
        const Rect middle{frames[0].width() / 2 - 50, frames[0].height() / 2 - 35, 100, 70};
        EXPECT_LE(ChannelSpread(frames[0], middle), 6) << "frame 0 is not grey";
        EXPECT_GT(ChannelSpread(frames[7], middle), 20) << "frame 7 is not coloured";
        // The move keyed at frame 8 only: the ellipse goes there from its place at frame 0 in
        // even steps, and stays at frame 8's place after it.
        const Rect whole{0, frames[0].height() / 2 - 2, frames[0].width(), 5};
        const int left0 = LeftmostLit(frames[0], whole);
        EXPECT_NEAR(LeftmostLit(frames[8], whole) - left0, 60, 4) << "frame 8 is not moved";
        EXPECT_NEAR(LeftmostLit(frames[4], whole) - left0, 30, 4) << "frame 4 is not half way";
        EXPECT_NEAR(LeftmostLit(frames[7], whole) - left0, 52, 4) << "frame 7 took frame 8's place";
        if (const char* keep = std::getenv("VEXALOOM_KEEP_SCREENSHOT"))
            fs::copy_file(gif, std::string(keep) + "-gray.gif", fs::copy_options::overwrite_existing);
    }

    // Saved, then only "Degree" dragged on at frame 7: the drag changed the project, so File >
    // New asks whether to save it. Cancel keeps the project.
    ASSERT_TRUE(desk.SaveAs(main, home + "/gray.anb")) << "Save As did not take the file";
    ASSERT_TRUE(Eventually([&] { return fs::exists(home + "/gray.anb"); }, 30000)) << "no project written";
    // The image effect tool brings the effect page with "Degree" back in place of the select
    // tool's Transform page.
    desk.Click(window.x + 16 + 5 * 28, window.y + 54 + 2 * 28);
    desk.Click(started.viewLeft + 80, window.y + 660);
    const QImage saved7 = desk.SettledShotShowing(
        "gray-saved-frame7", screen, [&](const QImage& shot) { return ThumbStandsAt(shot, thumbX + 70, thumbY); }, &redoneMove);
    desk.Drag({{thumbX + 70, thumbY}, {thumbX + 90, thumbY}, {thumbX + 110, thumbY}});
    desk.SettledShotShowing("gray-saved-dragged", screen, [&](const QImage& shot) { return ThumbStandsAt(shot, thumbX + 110, thumbY); }, &saved7);
    desk.Keys(main, {"ctrl+n"});
    std::string asked;
    ASSERT_TRUE(Eventually([&] {
        const auto boxes = desk.Windows("^Vexaloom$");
        asked = boxes.empty() ? std::string() : boxes.front();
        return !asked.empty() || !desk.Windows("^Project Setup$").empty();
    }, 30000)) << "File > New showed nothing";
    desk.SettledShot("gray-new-asks", screen);
    EXPECT_FALSE(asked.empty()) << "File > New did not ask to save the dragged Degree";
    if (!asked.empty()) {
        // "Cancel", the last of Yes, No and Cancel along the box's bottom right.
        const Rect box = desk.Geometry(asked);
        desk.Click(box.x + box.w * 88 / 100, box.y + box.h * 72 / 100);
        ASSERT_TRUE(Eventually([&] { return desk.Windows("^Vexaloom$").empty(); }, 20000)) << "the question stayed";
    } else if (const auto setups = desk.Windows("^Project Setup$"); !setups.empty()) {
        desk.Keys(setups.front(), {"Escape"});
        Eventually([&] { return desk.Windows("^Project Setup$").empty(); }, 20000);
        return;
    }

    // Light, the first effect below "No Image FX", replaces Gray and shows its page.
    ASSERT_TRUE(ChooseImageEffect(desk, main, 1)) << "no Keyframes Setup for Light";
    desk.SettledShot("light-page", screen, 15000, &undone);
}

// The picture selected, Effect > Image Effect > Color Wipe with "Keyframes Setup" confirmed: the
// entry starts fully wiped, so the picture leaves the canvas and the page shows the Color Wipe
// controls; then Wipe from the same menu, whose entry starts fully wiped too.
TEST(NewUserRun, ColorWipeAndWipeFromTheImageEffectMenuStartWiped)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(155); !skip.empty()) GTEST_SKIP() << skip;
    StripedPictureDesk d;
    StartWithStripedPictureSelected(desk, folder, d);
    if (HasFatalFailure()) return;
    const std::string& main = d.main;
    const Rect canvas = d.canvas;
    const Rect screen{0, 0, 1280, 1024};
    const QImage selected = desk.SettledShot("wipe-before", screen);
    ASSERT_GT(ColouredShare(selected, canvas), 0.1) << "the picture does not show in colour";

    // "Color Wipe" is the thirteenth entry of Effect > Image Effect, "Wipe" the third. A loaded
    // program may rest between painting the effect's page and the wiped canvas, so the shot waits
    // for the canvas to lose its colours.
    const auto choose = [&](int downs, const std::string& shot, const QImage& before) {
        EXPECT_TRUE(ChooseImageEffect(desk, main, downs)) << "no Keyframes Setup";
        return desk.SettledShotShowing(
            shot, screen, [&](const QImage& now) { return ColouredShare(now, canvas) < 0.005; }, &before);
    };
    const QImage colorWipe = choose(12, "color-wipe-chosen", selected);
    EXPECT_LT(ColouredShare(colorWipe, canvas), 0.005) << "Color Wipe did not start wiped";
    desk.Keys(main, {"ctrl+z"});
    const QImage undone = desk.SettledShotShowing(
        "color-wipe-undone", screen, [&](const QImage& now) { return ColouredShare(now, canvas) > 0.1; }, &colorWipe);
    EXPECT_GT(ColouredShare(undone, canvas), 0.1) << "Undo did not bring the picture back";
    const QImage wipe = choose(2, "wipe-chosen", undone);
    EXPECT_LT(ColouredShare(wipe, canvas), 0.005) << "Wipe did not start wiped";
    desk.Keep({"wipe-before", "color-wipe-chosen", "color-wipe-undone", "wipe-chosen"});
}

// ---- A copy of a grey object pasted ---------------------------------------------------------

// Edit > Copy Graphic Objects and Ctrl+V on a rectangle the Gray image effect greyed: the copy
// lands on the original, selected, as the end of a tween (the copied original is its start),
// and the canvas marks it with a green triangle pointing left inside its box, with the image
// effect tool as with any tool but Select. The mark is the canvas's own: the frame's thumbnail
// shows no green. Edit > "Remove Tag of theTween Objects" takes the mark away again.
TEST(NewUserRun, APastedCopyOfAGreyObjectIsMarkedAsTheTweensEndOnTheCanvasOnly)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(766); !skip.empty()) GTEST_SKIP() << skip;
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect& window = started.window;
    const std::string& main = started.main;
    const Rect screen{0, 0, 1280, 1024};
    auto at = [&](int x, int y) { return started.At(x, y); };
    const QRgb green = qRgb(0, 255, 0);
    // The rectangle's middle, where the mark's triangle lies; the strip's first thumbnail.
    const Rect inside{at(70, 60).first, at(70, 60).second, 100, 100};
    const Rect thumbnail{started.viewLeft - 14, window.y + 573, 58, 56};

    // A rectangle dragged on the canvas, then picked with the select tool.
    started.Tool(desk, 3, 0);
    desk.Drag({at(40, 30), at(120, 110), at(200, 190)});
    started.Tool(desk, 0, 0);
    desk.Click(at(120, 110).first, at(120, 110).second);
    const QImage drawn = desk.SettledShotShowing(
        "paste-drawn", screen, [&](const QImage& shot) { return ColouredShare(shot, inside) > 0.9; });
    ASSERT_GT(ColouredShare(drawn, inside), 0.9) << "the rectangle does not show";

    // Effect > Image Effect > Gray greys it and makes the image effect tool current.
    ASSERT_TRUE(ChooseImageEffect(desk, main, 5)) << "no Keyframes Setup";
    const QImage grey = desk.SettledShotShowing(
        "paste-grey", screen, [&](const QImage& shot) { return ColouredShare(shot, inside) < 0.005; }, &drawn);
    ASSERT_LT(ColouredShare(grey, inside), 0.005) << "the rectangle did not turn grey";
    EXPECT_EQ(ColourShare(grey, inside, green), 0.0) << "a green mark before anything was pasted";

    // Edit > Copy Graphic Objects (five down from "System Setup", Redo greyed), then Ctrl+V.
    // Ctrl+V goes once the menu has gone: a key that reaches the open menu is lost.
    const std::set<std::string> withoutMenu = desk.VisibleWindowsOf(main);
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+e"})) << MenuMissed(desk, main);
    desk.MoreKeys({"Down", "Down", "Down", "Down", "Down", "Return"});
    ASSERT_TRUE(Eventually([&] {
        for (const std::string& id : desk.VisibleWindowsOf(main))
            if (!withoutMenu.count(id)) return false;
        return true;
    }, 30000)) << "the Edit menu stayed open";
    desk.Keys(main, {"ctrl+v"});
    const QImage pasted = desk.SettledShotShowing(
        "paste-marked", screen, [&](const QImage& shot) { return ColourShare(shot, inside, green) > 0.005; }, &grey);
    EXPECT_GT(ColourShare(pasted, inside, green), 0.005) << "the pasted copy shows no tween end mark";
    EXPECT_EQ(ColourShare(pasted, thumbnail, green), 0.0) << "the mark was drawn into the frame";

    // Edit > "Remove Tag of theTween Objects", the menu's last entry.
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+e"})) << MenuMissed(desk, main);
    desk.MoreKeys({"Up", "Return"});
    const QImage untagged = desk.SettledShotShowing(
        "paste-untagged", screen, [&](const QImage& shot) { return ColourShare(shot, inside, green) == 0.0; }, &pasted);
    EXPECT_EQ(ColourShare(untagged, inside, green), 0.0) << "Remove Tag left the mark";
    EXPECT_LT(ColouredShare(untagged, inside), 0.005) << "the copy lost its grey";
    desk.Keep({"paste-drawn", "paste-grey", "paste-marked", "paste-untagged"});
}

// A new user's typing in a field, undone with the field's own Ctrl+Z: it never goes past the
// value the field committed. Paint Filter > Blur with 20 typed into Degree and Tab (the preview
// blurs at 20), a click back into the field and Ctrl+Z twice: the field keeps 20 and Ok applies
// the blur of 20, not the dialog's first value.
TEST(NewUserRun, ABlurDegreesOwnUndoStopsAtTheValueItCommitted)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(746); !skip.empty()) GTEST_SKIP() << skip;
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect canvas = started.canvas;
    QImage painted;
    const std::string blur = BlurOverAStroke(desk, started, "field-blur-painted", painted);
    ASSERT_FALSE(blur.empty()) << "no Blur dialog";
    const Rect stroke{canvas.x + 40, canvas.y + 50, 200, 80};
    const Rect screen{0, 0, 1280, 1024};
    // The Degree field has the focus: 20 typed over the 1, Tab commits it and leaves the field.
    desk.Keys(blur, {"ctrl+a", "2", "0", "Tab"});
    // The preview of 2 comes on the way to 20: the shot waits until the preview stops changing.
    desk.SettledShotShowing("field-blur-preview", screen, [&](const QImage& shot) { return Softened(painted, shot, stroke) > 0.05; },
                            &painted);
    const QImage previewed = desk.SettledShot("field-blur-preview-20", screen);
    ASSERT_GT(Softened(painted, previewed, stroke), 0.05) << "no preview of Degree 20 on the painter";
    // A click back into the field (54 x 13 dialog units into the 171 x 52 dialog), and its own
    // undo twice: nothing of its own to take back.
    const Rect box = desk.Geometry(blur);
    desk.Click(box.x + box.w * 54 / 171, box.y + box.h * 13 / 52);
    const QImage clicked = desk.SettledShot("field-blur-clicked", screen);
    desk.Keys(blur, {"ctrl+z", "ctrl+z"});
    const QImage undone = desk.SettledShot("field-blur-after-ctrl-z", screen);
    // The digits of the field, 40 to 70 x 8 to 18 dialog units: they still read 20.
    const Rect digits{box.x + box.w * 40 / 171, box.y + box.h * 8 / 52, box.w * 30 / 171, box.h * 10 / 52};
    EXPECT_TRUE(ChangedShare(clicked, undone, digits) < 0.01 || OnlyACaretBlinked(clicked, undone, digits))
        << "Ctrl+Z in the field went past the 20 it committed";
    EXPECT_LT(ChangedShare(previewed, undone, stroke), 0.01) << "Ctrl+Z in the field changed the preview of 20";
    // "Ok", 85 x 39 dialog units into the dialog.
    desk.Click(box.x + box.w * 85 / 171, box.y + box.h * 39 / 52);
    const QImage applied = desk.SettledShotShowing(
        "field-blur-applied", screen, [&](const QImage&) { return desk.Windows("^Blur$").empty(); }, &undone);
    EXPECT_TRUE(desk.Windows("^Blur$").empty()) << "Ok did not close the dialog";
    // The stroke where the dialog did not cover it in the preview.
    const Rect open{stroke.x, stroke.y, stroke.w, std::min(stroke.h, box.y - stroke.y)};
    ASSERT_GT(open.h, 20);
    EXPECT_LT(ChangedShare(previewed, applied, open), 0.01) << "Ok applied another degree than the 20 the field committed";
    desk.Keep({"field-blur-painted", "field-blur-preview-20", "field-blur-clicked", "field-blur-after-ctrl-z", "field-blur-applied"});
}
