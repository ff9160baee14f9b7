// A new user's sessions with the real program (see NewUserDesk.h): the frame bar while playing,
// preview, print preview and browser mode, the navigator, and texts.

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
#include "model/FigureText.h"

#include <gtest/gtest.h>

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

// ---- Preview mode (F3) ------------------------------------------------------------------------

// The three-square project opened; the frame bar's Play clicked: the squares follow each other
// on the canvas while only Play and Record sound are greyed and Stop is live; Stop clicked with
// the mouse ends the playing, back on the first frame, with Play live and Stop greyed again.
TEST(NewUserRun, TheFrameBarsStopTakesAClickWhilePlaying)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(613); !skip.empty()) GTEST_SKIP() << skip;
    const std::string main = StartWithSquaresProject(desk, folder);
    ASSERT_FALSE(main.empty());
    const Rect window = desk.Geometry(main);
    const Rect view{window.x + 220, window.y + 60, window.w - 240, 420};
    auto away = [&] { desk.Xdo({"mousemove", std::to_string(window.x + window.w / 2), std::to_string(window.y + 20)}); };
    away();
    const QImage stopped = desk.SettledShot("bar-stopped", window);
    const int viewLeft = ViewLeft(stopped, window);
    ASSERT_GE(viewLeft, 0) << "no view found on the screen";
    // The frame bar's buttons, 23 pixels apart from New Frame's, which stands below the ruler.
    const int barY = window.y + 557;
    auto button = [&](int index) { return Rect{viewLeft - 3 + 23 * index - 9, barY - 9, 18, 18}; };
    const int newFrame = 0, play = 6, record = 7, stop = 8;
    ASSERT_GT(ColourShare(stopped, view, kPreviewSquares[0]), 0.02) << "the first frame's red square does not show";

    desk.Click(button(play).x + 9, barY);
    away();
    QImage playing;
    EXPECT_TRUE(Eventually([&] {
        playing = desk.Shot("bar-playing");
        return ColourShare(playing, view, kPreviewSquares[1]) > 0.02;
    }, 20000)) << "Play did not play: the green square's frame never showed";
    // Stop changed its look to live; Play and Record sound greyed; New Frame and the strip look as they did.
    EXPECT_GT(ChangedShare(stopped, playing, button(stop)), 0.05) << "Stop does not look live while playing";
    EXPECT_GT(ChangedShare(stopped, playing, button(play)), 0.05) << "Play does not look greyed while playing";
    EXPECT_GT(ChangedShare(stopped, playing, button(record)), 0.05) << "Record sound does not look greyed while playing";
    EXPECT_LT(ChangedShare(stopped, playing, button(newFrame)), 0.01) << "the rest of the bar is greyed while playing";

    // Stop, clicked: the first frame again, Play live and Stop greyed, as before playing.
    desk.Click(button(stop).x + 9, barY);
    away();
    QImage ended;
    EXPECT_TRUE(Eventually([&] {
        ended = desk.Shot("bar-ended");
        return ChangedShare(stopped, ended, button(play)) < 0.01 && ChangedShare(stopped, ended, button(stop)) < 0.01 &&
               ColourShare(ended, view, kPreviewSquares[0]) > 0.02 && ColourShare(ended, view, kPreviewSquares[1]) == 0.0;
    }, 20000)) << "the click on Stop did not stop the playing";
    desk.Keys(main, {"alt+F4"});
    desk.Keep({"bar-stopped", "bar-playing", "bar-ended"});
}

// A project of three frames opened, F3 pressed: the preview shows the frame reduced beside its
// rendering, with the GIF's size, the download time and the modem button. F5 plays it there: the
// squares follow each other in the preview. The palette window comes from the View menu with its
// title and tool bar, and F2 goes back to editing.
TEST(NewUserRun, PreviewModeShowsTheReducedFramesAndPlaysThem)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(600); !skip.empty()) GTEST_SKIP() << skip;
    const std::string main = StartWithSquaresProject(desk, folder);
    ASSERT_FALSE(main.empty());
    const Rect window = desk.Geometry(main);
    const Rect screen{0, 0, 1280, 1024};
    const QImage editing = desk.SettledShot("preview-editing", window);

    // F3: the editor view becomes the preview. The first frame's red square shows twice (the
    // rendering and the reduced frame), and no other square.
    desk.Keys(main, {"F3"});
    const Rect view{window.x + 220, window.y + 60, window.w - 240, 420};
    const QImage preview = desk.SettledShotShowing(
        "preview-mode", window, [&](const QImage& shot) { return ColourShare(shot, view, kPreviewSquares[0]) > 0.02; }, &editing);
    EXPECT_GT(ColourShare(preview, view, kPreviewSquares[0]), 0.02) << "no red square in the preview";
    EXPECT_EQ(ColourShare(preview, view, kPreviewSquares[2]), 0.0);

    // F5 plays the preview: the green and blue squares come, then it stops on the first frame.
    desk.Keys(main, {"F5"});
    bool seen[3] = {false, false, false};
    Eventually([&] {
        const QImage now = desk.Shot("preview-playing");
        for (int i = 0; i < 3; ++i) seen[i] = seen[i] || ColourShare(now, view, kPreviewSquares[i]) > 0.02;
        return seen[1] && seen[2];
    }, 20000);
    EXPECT_TRUE(seen[1]) << "the green square's frame never showed while playing";
    EXPECT_TRUE(seen[2]) << "the blue square's frame never showed while playing";
    // F5 again stops it (the project plays in a loop) on the first frame. A busy program reads
    // the key late, and each playing frame stands 0.8 s, long enough to look settled: the preview
    // must show the first frame alone in every shot over a whole loop of the three frames.
    desk.Keys(main, {"F5"});
    const auto firstAlone = [&](const QImage& shot) {
        return ColourShare(shot, view, kPreviewSquares[0]) > 0.02 && ColourShare(shot, view, kPreviewSquares[1]) == 0.0 &&
               ColourShare(shot, view, kPreviewSquares[2]) == 0.0;
    };
    const bool stopped = Eventually([&] {
        const auto loop = std::chrono::steady_clock::now() + std::chrono::milliseconds(2600);
        do {
            if (!firstAlone(desk.Shot("preview-played"))) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (std::chrono::steady_clock::now() < loop);
        return true;
    }, 30000);
    EXPECT_TRUE(stopped) << "F5 did not stop the preview on the first frame";
    const QImage played = desk.SettledShot("preview-played", window);
    EXPECT_TRUE(firstAlone(played)) << "back on the first frame";

    // View > "Palette Edit Window" (the menu's tenth row, which has no key of its own): the
    // palette window opens at the preview's top right, with its title and tool bar.
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+v"}));
    desk.Click(window.x + 640, window.y + 231);
    const Rect paletteArea{window.x + window.w - 300, window.y + 60, 280, 280};
    const QImage palette = desk.SettledShotShowing(
        "preview-palette", screen, [&](const QImage& shot) { return ChangedShare(played, shot, paletteArea) > 0.3; }, &played);
    EXPECT_GT(ChangedShare(played, palette, paletteArea), 0.3) << "no palette window at the preview's top right";
    EXPECT_GT(ColourShare(palette, paletteArea, kPreviewSquares[0]), 0.0) << "the first frame's palette holds its red";

    // The third thumbnail (the blue square's, in the strip under the preview, left of the
    // timeline whose rows show the squares' colours too) clicked: the palette window follows to
    // that frame's own palette, blue and no red.
    const Rect strip{window.x, view.y + view.h, window.w * 40 / 100, window.y + window.h - view.y - view.h};
    const Rect blueThumbnail = ColourBox(palette, strip, kPreviewSquares[2], 8);
    ASSERT_GT(blueThumbnail.w, 0) << "no blue thumbnail in the strip " << Describe(strip);
    desk.Click(blueThumbnail.x + blueThumbnail.w / 2, blueThumbnail.y + blueThumbnail.h / 2);
    const auto followed = [&](const QImage& shot) {
        return ColourShare(shot, paletteArea, kPreviewSquares[2]) > 0.0 && ColourShare(shot, paletteArea, kPreviewSquares[0]) == 0.0;
    };
    const QImage third = desk.SettledShotShowing("preview-palette-third", screen, followed, &palette);
    EXPECT_TRUE(followed(third)) << "the palette window still shows the first frame's palette";

    desk.Keys(main, {"F2"});
    const QImage back = desk.SettledShotShowing(
        "preview-back", window, [&](const QImage& shot) { return ChangedShare(third, shot, view) > 0.05; }, &third);
    EXPECT_GT(ChangedShare(third, back, view), 0.05) << "F2 did not leave the preview";
    desk.Keys(main, {"alt+F4"});
    desk.Keep({"preview-mode", "preview-played", "preview-palette", "preview-palette-third", "preview-back"});
}

// ---- The strip follows frame edits ----------------------------------------------------------

namespace {

const QRgb kStripRed = qRgb(0xE0, 0x20, 0x20), kStripGreen = qRgb(0x20, 0xB0, 0x40);

// Eight frames of 240 x 180: a red picture over the whole canvas on frames 1 to 3 and a green
// one on frames 4 to 8, so every thumbnail is one colour.
bool WriteRedGreenProject(const CTestFolder& folder, const std::string& path)
{
    return WriteNewProject(path, [&](CScene& scene) {
        scene.GetProjectSet().canvasWidth = 240;
        scene.GetProjectSet().canvasHeight = 180;
        CFrameList* frames = scene.GetFrameList();
        for (int i = 1; i < 8; ++i) frames->InsertBlankFrame(i);
        // Each frame its own delay: a frame moved among frames just like it changes nothing and
        // is no undo step, and the rounds of moves below undo and redo each move.
        for (int i = 0; i < 8; ++i) {
            CFrameInfo info = frames->GetAt(i)->GetInfo();
            info.delay = 5 + i;
            frames->GetAt(i)->SetInfo(info);
        }
        bool placed = true;
        const struct {
            QRgb colour;
            int first, end;
        } pictures[] = {{kStripRed, 0, 3}, {kStripGreen, 3, 8}};
        for (const auto& p : pictures) {
            QImage picture(240, 180, QImage::Format_RGB32);
            picture.fill(p.colour);
            const std::string file = folder.File("fill" + std::to_string(p.first) + ".png");
            placed = placed && picture.save(QString::fromStdString(file)) && CreateImageObjectFromFile(file, p.first, p.end, RECT{});
        }
        return placed;
    });
}

// The first row of thumbnails, read off the strip of the eight frames: the red box holds the
// first three thumbnails, one thumbnail wide each plus the gaps between them.
struct StripCells {
    Rect red;
    int pitch = 0, w = 0, h = 0;
    bool Found() const { return pitch > w / 2 && w > 8 && h > 8; }
    // The inner part of thumbnail i of the first row.
    Rect Inner(int i) const { return Rect{red.x + pitch * i + w / 4, red.y + h / 4, w / 2, h / 2}; }
    std::pair<int, int> Centre(int i) const { return {red.x + pitch * i + w / 2, red.y + h / 2}; }
};

StripCells FindStripCells(const QImage& shot, const Rect& strip)
{
    StripCells c;
    c.red = ColourBox(shot, strip, kStripRed, 8);
    if (c.red.w <= 0) return c;
    // The first thumbnail's width: the red run from the box's left edge along its middle row.
    const int y = c.red.y + c.red.h / 2;
    while (c.w < c.red.w && Near(shot.pixel(c.red.x + c.w, y), kStripRed, 8)) ++c.w;
    c.h = c.red.h;
    c.pitch = (c.red.w - c.w) / 2;
    return c;
}

// "R", "G" or "-" for each thumbnail of the first row: red, green, or neither.
std::string StripColours(const QImage& shot, const StripCells& cells, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) {
        const Rect r = cells.Inner(i);
        const double red = ColourShare(shot, r, kStripRed), green = ColourShare(shot, r, kStripGreen);
        out += red > 0.9 ? 'R' : green > 0.9 ? 'G' : red + green < 0.05 ? '-' : '?';
    }
    return out;
}

}  // namespace

// Eight frames, red on the first three and green on the rest. The second thumbnail clicked and
// Ctrl+D: the copy goes in after it, the red picture keeps its three frames and the green one
// moves on, so the fourth thumbnail shows nothing, at once and for good; the strip shows each
// frame again within a second of Ctrl+Z, while the user rests. Then rounds of Move Frames Down
// and Up, Add Multiple Blank Frames, and their undo and redo: the strip follows each.
TEST(NewUserRun, TheStripShowsEachFrameAfterDuplicateAndItsUndo)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(616); !skip.empty()) GTEST_SKIP() << skip;
    const std::string project = folder.File("redgreen.anb");
    ASSERT_TRUE(WriteRedGreenProject(folder, project));
    const StartedProgram started = StartProgram(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string& main = started.main;
    const Rect window = started.window;
    ASSERT_TRUE(desk.OpenProject(main, project)) << "the Open dialog did not take the project";
    ASSERT_TRUE(desk.WaitForName(main, "redgreen.anb - Vexaloom", 30000)) << desk.Name(main);
    // The strip's first row of thumbnails: under the frame bar's buttons, right of the tool
    // panel and left of the timeline (whose rows show the pictures' colours too).
    const Rect strip{window.x + 220, window.y + window.h - 125, window.w * 63 / 100 - 220, 75};
    StripCells cells;
    const QImage opened = desk.SettledShotShowing("strip-opened", window, [&](const QImage& shot) {
        cells = FindStripCells(shot, strip);
        return cells.Found() && StripColours(shot, cells, 6) == "RRRGGG";
    });
    ASSERT_TRUE(cells.Found()) << "no red thumbnails in the strip " << Describe(strip);
    ASSERT_EQ(StripColours(opened, cells, 6), "RRRGGG");

    desk.Click(cells.Centre(1));
    desk.Keys(main, {"ctrl+d"});
    const QImage duplicated = desk.SettledShotShowing(
        "strip-duplicated", window, [&](const QImage& shot) { return StripColours(shot, cells, 6) == "RRR-GG"; }, &opened);
    EXPECT_EQ(StripColours(duplicated, cells, 6), "RRR-GG") << "the fourth frame shows nothing after Ctrl+D";

    desk.Keys(main, {"ctrl+z"});
    const auto start = std::chrono::steady_clock::now();
    QImage undone;
    const bool caughtUp = Eventually([&] {
        undone = desk.Shot("strip-undone");
        return StripColours(undone, cells, 6) == "RRRGGG";
    }, 20000);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(caughtUp) << "after Ctrl+Z the strip shows " << StripColours(undone, cells, 6);
    // The time is printed; the wait itself is judged by bench_thumbnail on the optimised
    // program, as a sanitizer build on a busy machine takes several times as long.
    std::printf("the strip followed Ctrl+Z in %.2f s\n", seconds);
    const QImage rested = desk.SettledShot("strip-rested", window);
    EXPECT_EQ(StripColours(rested, cells, 6), "RRRGGG");

    // Rounds of frame moves with the bar's buttons (over the strip's first thumbnails), blank
    // frames added from the Frame menu, and their undo and redo: after each the strip shows
    // every frame as it is, the current one marked. The pictures keep their frames, so the third
    // frame moved down shows green in its new place, and after its undo the thumbnails it and
    // the fourth frame took along show the wrong colours until they are drawn again.
    const std::pair<int, int> moveUp{cells.red.x + 60, cells.red.y - 21}, moveDown{cells.red.x + 83, cells.red.y - 21};
    double slowest = 0;
    int steps = 0, caughtLate = 0;
    // The current frame's cell: the one whose top edge is the strip's blue.
    auto current = [&](const QImage& shot) {
        for (int i = 0; i < 6; ++i)
            if (ColourShare(shot, Rect{cells.red.x + cells.pitch * i + 4, cells.red.y - 6, cells.w - 8, 3}, qRgb(0, 0, 0xFF)) > 0.8)
                return i;
        return -1;
    };
    // currentCell -1: whichever frame is current.
    auto shows = [&](const std::string& name, const std::string& want, int currentCell) {
        const auto start = std::chrono::steady_clock::now();
        QImage shot;
        bool first = true, wrongFirst = false;
        const bool right = Eventually([&] {
            shot = desk.Shot(name);
            const bool now = StripColours(shot, cells, 6) == want && (currentCell < 0 || current(shot) == currentCell);
            wrongFirst = wrongFirst || (first && !now);
            first = false;
            return now;
        }, 20000);
        slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ++steps;
        caughtLate += wrongFirst ? 1 : 0;
        EXPECT_TRUE(right) << name << ": the strip shows " << StripColours(shot, cells, 6) << " with cell " << current(shot)
                           << " current, not " << want << " with cell " << currentCell;
    };
    for (int round = 0; round < 3; ++round) {
        desk.Click(cells.Centre(2));
        shows("strip-third-clicked", "RRRGGG", 2);
        desk.Click(moveDown);
        shows("strip-moved-down", "RRRGGG", 3);
        desk.Keys(main, {"ctrl+z"});
        shows("strip-move-undone", "RRRGGG", 2);
        desk.Keys(main, {"ctrl+y"});
        shows("strip-move-redone", "RRRGGG", 3);
        desk.Click(moveUp);
        shows("strip-moved-up", "RRRGGG", 2);
        desk.Keys(main, {"ctrl+z"});
        shows("strip-move-up-undone", "RRRGGG", 3);
    }
    // Frame > Add Multiple Blank Frames with its two frames, after the third: the green picture
    // moves on by two.
    desk.Click(cells.Centre(2));
    shows("strip-third-clicked", "RRRGGG", 2);
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+r"})) << "no Frame menu";
    desk.MoreKeys({"m"});
    const std::string add = desk.WaitForWindow("^Add Frames$", 30000);
    ASSERT_FALSE(add.empty()) << "no Add Frames dialog";
    desk.Keys(add, {"Return"});
    shows("strip-added", "RRR--G", 3);
    desk.Keys(main, {"ctrl+z"});
    shows("strip-add-undone", "RRRGGG", -1);
    desk.Keys(main, {"ctrl+y"});
    shows("strip-add-redone", "RRR--G", -1);
    std::printf("%d steps, %d of them caught up after the first look: the strip showed every frame at the latest %.2f s after "
                "the input was made\n",
                steps, caughtLate, slowest);
    desk.Keep({"strip-opened", "strip-duplicated", "strip-undone", "strip-rested", "strip-move-undone", "strip-added",
               "strip-add-redone"});
}

// ---- Print preview and Browser mode -------------------------------------------------------------

namespace {

// Places on the print preview's bar along the window's bottom edge (pixels from the window's
// left and bottom edges).
constexpr int kCloseButtonX = 124;
constexpr int kBarButtonFromBottom = 23;
constexpr int kZoomFieldX = 369;
constexpr int kZoomFieldFromBottom = 28;

}  // namespace

// File > Preview on a project of three frames: the page shows the first frame; the picture is
// dragged towards the page's middle and the Zoom field set to 200; Close brings the editor back.
// F4 then plays the animation on a white page, and F2 returns to editing.
TEST(NewUserRun, PrintPreviewPlacesThePictureAndBrowserModePlaysTheAnimation)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(680); !skip.empty()) GTEST_SKIP() << skip;
    const std::string main = StartWithSquaresProject(desk, folder);
    ASSERT_FALSE(main.empty());
    const Rect window = desk.Geometry(main);
    const QImage editing = desk.SettledShot("pp-editing", window);

    // 1. File > Preview: a white page on the workspace shows the first frame's red square.
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f"})) << desk.menuKeyMissed;
    desk.MoreKeys({"v"});
    // The page may be painted in steps on a loaded machine: the shot waits for the red square
    // alone on it.
    const QImage preview = desk.SettledShotShowing(
        "pp-preview", window,
        [&](const QImage& shot) {
            return ColourBox(shot, window, kPreviewSquares[0]).w > 0 && ColourShare(shot, window, kPreviewSquares[1]) == 0.0;
        },
        &editing);
    const Rect red = ColourBox(preview, window, kPreviewSquares[0]);
    ASSERT_GT(red.w, 0) << "no red square on the previewed page";
    EXPECT_EQ(ColourShare(preview, window, kPreviewSquares[1]), 0.0) << "only the current frame prints";
    const Rect page = ColourBox(preview, Rect{window.x, window.y, window.w, window.h - 60}, qRgb(255, 255, 255));
    ASSERT_GT(page.w, 100) << "no white page";

    // 2. The picture dragged towards the page's middle moves there.
    const int fromX = red.x + red.w / 2, fromY = red.y + red.h / 2;
    const int toX = page.x + page.w / 2, toY = page.y + page.h / 2;
    desk.Drag({{fromX, fromY}, {(fromX + toX) / 2, (fromY + toY) / 2}, {toX, toY}});
    const QImage dragged = desk.SettledShot("pp-dragged", window, 15000, &preview);
    const Rect moved = ColourBox(dragged, window, kPreviewSquares[0]);
    EXPECT_NEAR(moved.x - red.x, toX - fromX, 6);
    EXPECT_NEAR(moved.y - red.y, toY - fromY, 6);

    // The Zoom field on the bar at the bottom: 200 makes the picture 20 times its size about the
    // placed corner. The square lies 20 frame pixels in from the frame's left edge and measures
    // 100, so its left edge moves right by 0.2 x (20 - 1) of its first width (it grows past the
    // page's edge, which cuts its own width).
    desk.Click(window.x + kZoomFieldX, window.y + window.h - kZoomFieldFromBottom);
    desk.MoreKeys({"ctrl+a", "2", "0", "0", "Return"});
    const QImage zoomed = desk.SettledShot("pp-zoomed", window, 15000, &dragged);
    const Rect large = ColourBox(zoomed, window, kPreviewSquares[0]);
    EXPECT_GT(large.w, moved.w * 5) << "the zoom did not grow the picture";
    EXPECT_NEAR(large.x - moved.x, 3.8 * moved.w, 0.4 * moved.w) << "the zoom is not 200";

    // 4. Close: the editor comes back.
    desk.Click(window.x + kCloseButtonX, window.y + window.h - kBarButtonFromBottom);
    const QImage closed = desk.SettledShotShowing(
        "pp-closed", window, [&](const QImage& shot) { return ChangedShare(editing, shot, window) < 0.05; }, &zoomed);
    EXPECT_LT(ChangedShare(editing, closed, window), 0.05) << "Close did not bring the editor back";

    // 5. F4: the animation plays on a white page; two shots a delay apart show different squares.
    desk.Keys(main, {"F4"});
    const QImage browser = desk.SettledShot("pp-browser", window, 15000, &closed);
    auto squareShown = [&](const QImage& shot) {
        for (int i = 0; i < 3; ++i)
            if (ColourShare(shot, window, kPreviewSquares[i]) > 0.005) return i;
        return -1;
    };
    const int first = squareShown(browser);
    EXPECT_GE(first, 0) << "no frame of the animation in Browser mode";
    QImage later;
    EXPECT_TRUE(Eventually([&] {
        later = desk.Shot("pp-browser-later");
        return squareShown(later) >= 0 && squareShown(later) != first;
    }, 10000)) << "the animation did not move on";

    // 6. F2: back to editing.
    desk.Keys(main, {"F2"});
    const QImage back = desk.SettledShotShowing(
        "pp-back", window, [&](const QImage& shot) { return ChangedShare(editing, shot, window) < 0.05; }, &later);
    EXPECT_LT(ChangedShare(editing, back, window), 0.05) << "F2 did not return to the editor";
    desk.Keys(main, {"alt+F4"});
    desk.Keep({"pp-preview", "pp-dragged", "pp-zoomed", "pp-browser", "pp-browser-later", "pp-back"});
}

// ---- The navigator on a large project ---------------------------------------------------------

namespace {

// A project of 2000 x 1500 pixels and three frames, written with the program's own writer: a
// picture of blue and yellow squares on the first frame, a green one filling the second.
const QRgb kFrameTwoGreen = qRgb(0x30, 0xC0, 0x50);

bool WriteLargeProject(const CTestFolder& folder, const std::string& path)
{
    QImage checks(800, 600, QImage::Format_RGB32);
    for (int y = 0; y < checks.height(); ++y)
        for (int x = 0; x < checks.width(); ++x) checks.setPixel(x, y, (x / 100 + y / 100) % 2 ? qRgb(0xF0, 0xC0, 0x20) : qRgb(0x20, 0x60, 0xE0));
    QImage green(2000, 1500, QImage::Format_RGB32);
    green.fill(kFrameTwoGreen);
    const std::string checksPath = folder.File("checks.png"), greenPath = folder.File("green.png");
    if (!checks.save(QString::fromStdString(checksPath)) || !green.save(QString::fromStdString(greenPath))) return false;
    return WriteNewProject(path, [&](CScene& scene) {
        scene.GetProjectSet().canvasWidth = 2000;
        scene.GetProjectSet().canvasHeight = 1500;
        scene.GetProjectSet().fillColor = 0xFFFFFFFF;
        CFrameList* frames = scene.GetFrameList();
        frames->InsertBlankFrame(1);
        frames->InsertBlankFrame(2);
        return CreateImageObjectFromFile(checksPath, 0, 1, RECT{}) && CreateImageObjectFromFile(greenPath, 1, 2, RECT{});
    });
}

}  // namespace

// The navigator beside the canvas of a 2000 x 1500 project: a drag in its thumbnail pans the
// canvas, a typed zoom of 50 and the whole-canvas button zoom it, and another frame chosen in
// the strip shows in the thumbnail.
TEST(NewUserRun, TheNavigatorPansAndZoomsALargeProject)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(462); !skip.empty()) GTEST_SKIP() << skip;
    const std::string project = folder.File("large.anb");
    ASSERT_TRUE(WriteLargeProject(folder, project));
    // The shipped layout keeps the navigator hidden; this user showed it in an earlier session.
    fs::create_directories(desk.UserFolder());
    {
        std::ofstream profile(desk.UserFolder() + "/VLM.ini", std::ios::app);
        profile << "[Navigator]\nVisible=1\n";
    }
    const StartedProgram started = StartProgram(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const pid_t program = started.pid;
    const std::string& main = started.main;
    ASSERT_TRUE(desk.OpenProject(main, project));
    ASSERT_TRUE(desk.WaitForName(main, "large.anb - Vexaloom", 30000)) << desk.Name(main);
    const Rect window = desk.Geometry(main);
    const std::string navigator = desk.WaitForWindow("^Navigator$", 30000, program);
    ASSERT_FALSE(navigator.empty()) << "the navigator shows as it did at the last exit";
    // Placed at the right of the screen, beside the canvas, as the user would put it.
    Rect nav = desk.Geometry(navigator);
    desk.Xdo({"windowmove", navigator, std::to_string(1280 - nav.w - 10), std::to_string(window.y + 80)});
    Eventually([&] { return desk.Geometry(navigator).x == 1280 - nav.w - 10; }, 10000);
    nav = desk.Geometry(navigator);
    const Rect screen{0, 0, 1280, 1024};
    const QImage start = desk.SettledShot("navigator-start", screen);
    const Rect red0 = ColourBox(start, nav, qRgb(255, 0, 0), 0);
    ASSERT_GT(red0.w, 4) << "no red frame in the navigator";
    EXPECT_LT(red0.w, nav.w) << "at 100 % only part of the canvas shows";

    // 1. The red frame dragged right and down: it follows, and the canvas scrolls.
    const int cx = red0.x + red0.w / 2, cy = red0.y + red0.h / 2;
    desk.Drag({{cx, cy}, {cx + 10, cy + 8}, {cx + 20, cy + 16}, {cx + 30, cy + 24}});
    const QImage panned = desk.SettledShotShowing(
        "navigator-panned", screen, [&](const QImage& shot) { return ColourBox(shot, nav, qRgb(255, 0, 0), 0).x > red0.x + 15; },
        &start);
    const Rect red1 = ColourBox(panned, nav, qRgb(255, 0, 0), 0);
    EXPECT_GT(red1.x, red0.x + 15) << "the frame did not follow the drag";
    EXPECT_GT(red1.y, red0.y + 10);
    EXPECT_GT(ChangedShare(start, panned, Rect{window.x + 300, window.y + 100, 400, 300}), 0.05) << "the canvas did not scroll";

    // 2. 50 typed into the zoom field: twice as much of the canvas shows.
    const double sx = nav.w / 134.0, sy = nav.h / 168.0;  // dialog units of template 1474
    const int fieldX = nav.x + static_cast<int>(130 * sx) - 31, fieldY = nav.y + static_cast<int>(146 * sy) - 24;
    // The field is emptied from its end once its caret shows that it has the keyboard: Ctrl+A
    // would go to the main window's Select All while the navigator is still taking the focus.
    const Rect field{fieldX - 30, fieldY - 8, 60, 16};
    desk.Xdo({"mousemove", std::to_string(fieldX), std::to_string(fieldY), "sleep", "0.1", "click", "1"});
    Eventually([&] { return ChangedShare(panned, desk.Shot("navigator-field"), field) > 0.0; }, 30000);
    {
        std::vector<std::string> words = {"key", "--delay", "80", "End"};
        words.insert(words.end(), 6, "BackSpace");
        words.insert(words.end(), {"5", "0", "Return"});
        desk.Xdo(words);
    }
    const QImage zoomed = desk.SettledShotShowing(
        "navigator-50", screen,
        [&](const QImage& shot) { return ColourBox(shot, nav, qRgb(255, 0, 0), 0).w > red1.w * 3 / 2; }, &panned);
    const Rect red2 = ColourBox(zoomed, nav, qRgb(255, 0, 0), 0);
    EXPECT_GT(red2.w, red1.w * 3 / 2) << "the zoom field did not zoom out";

    // 3. "Visual in full canvas": the whole canvas fits the window, the frame spans the thumbnail.
    desk.Click(nav.x + static_cast<int>(32 * sx), nav.y + static_cast<int>(157 * sy));
    const QImage full = desk.SettledShotShowing(
        "navigator-full", screen, [&](const QImage& shot) { return ColourBox(shot, nav, qRgb(255, 0, 0), 0).w > red2.w; },
        &zoomed);
    const Rect red3 = ColourBox(full, nav, qRgb(255, 0, 0), 0);
    EXPECT_GT(red3.w, red2.w) << "the whole canvas does not show";

    // 4. The second frame, chosen in the strip: its picture shows in the thumbnail. The current
    // frame's cell is marked by bands of pure blue, its caption the lowest (rows of 30 and more
    // blue pixels, which no toolbar picture has).
    const Rect lower{window.x, window.y + window.h / 2, window.w, window.h / 2};
    Rect label = {};
    {
        int left = full.width(), top = full.height(), right = -1, bottom = -1;
        for (int y = lower.y; y < std::min(lower.y + lower.h, full.height()); ++y) {
            int blue = 0, first = -1, last = -1;
            for (int x = lower.x; x < std::min(lower.x + lower.w, full.width()); ++x)
                if ((full.pixel(x, y) & 0xFFFFFF) == 0x0000FF) {
                    ++blue;
                    if (first < 0) first = x;
                    last = x;
                }
            if (blue < 30) continue;
            left = std::min(left, first), right = std::max(right, last);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
        if (right >= 0) label = Rect{left, top, right - left + 1, bottom - top + 1};
    }
    ASSERT_GT(label.w, 10) << "the current frame's caption is not in the strip";
    // The next cell's thumbnail, right of the current one and above its caption band.
    desk.Click(label.x + label.w / 2 + label.w + 2, label.y + label.h - 16 - 25);
    const Rect thumb{red3.x + 2, red3.y + 2, std::max(red3.w - 4, 1), std::max(red3.h - 4, 1)};
    const QImage second = desk.SettledShotShowing(
        "navigator-frame2", screen, [&](const QImage& shot) { return ColourShare(shot, thumb, kFrameTwoGreen) > 0.5; }, &full);
    EXPECT_GT(ColourShare(second, thumb, kFrameTwoGreen), 0.5) << "the second frame's picture does not show in the thumbnail";
    desk.Keep({"navigator-start", "navigator-panned", "navigator-50", "navigator-full", "navigator-frame2"});
}

namespace {

struct TextPlace {
    const char* name;
    int x, y;
};

// Where the text page's text box and its "Width" button sit in the shipped layout, from the
// main window's top left.
constexpr int kTextEditX = 60, kTextEditY = 190;
constexpr int kWidthButtonX = 26, kWidthButtonY = 256;

// Six Text objects and one Figure Text in the orange face, written through the program's own
// classes; the vertical text keeps its characters as GBK bytes, as older files stored them.
const TextPlace kTextPlaces[] = {{"centred", 60, 40},  {"justified", 190, 40}, {"circle", 70, 130}, {"curve", 190, 120},
                                 {"vertical", 235, 200}, {"symbol", 140, 215}, {"figure", 60, 215}};

void WriteTextProject(const std::string& path, DWORD face)
{
    CWnd canvas;
    canvas.CreateEx(0, "AfxWnd", "Scene", WS_OVERLAPPED, 0, 0, 320, 240, nullptr, 0);
    DestroyScene();
    CScene& scene = GetScene();
    scene.Initialize(&canvas);
    scene.DeleteAllObjects();
    auto place = [&](CTextStyle style, const TextPlace& at) {
        auto text = std::make_unique<CTextObject>();
        style.font.face = style.font.face.empty() ? "DejaVu Sans" : style.font.face;
        text->BuildModel(style);
        text->SetPosition(POINT{at.x, at.y});
        auto fill = std::make_unique<CFaceDecoration>();
        fill->fill.color = face;
        text->GetDecorations().Add(std::move(fill));
        text->SetFrame(0, 1);
        return text;
    };
    auto style = [](const char* text, int size) {
        CTextStyle s;
        s.text = text;
        s.font.face = "DejaVu Sans";
        s.font.width = s.font.height = size;
        return s;
    };
    CTextStyle centred = style("Ab\nCdef", 26);
    centred.alignment = 1;
    CTextStyle justified = style("Wide one\nab", 18);
    justified.alignment = 3;
    CTextStyle circle = style("Circle", 26);
    circle.arrangeMode = 1;
    CTextStyle curve = style("Curve", 26);
    curve.arrangeMode = 2;
    for (CFPoint p : {CFPoint(-45, 10), CFPoint(0, -20), CFPoint(45, 10)}) {
        CPathNode n;
        n.point = n.control1 = n.control2 = p;
        curve.pathNodes.Add(n);
    }
    CTextStyle vertical = style("\xD6\xD0\xCE\xC4" "12", 24);
    vertical.font.face = "Droid Sans Fallback";
    vertical.orientation = 1;
    CTextStyle symbol = style("\xB0", 40);
    symbol.symbolMode = 1;
    const CTextStyle styles[] = {centred, justified, circle, curve, vertical, symbol};
    for (int i = 0; i < 6; ++i) scene.AddObject(place(styles[i], kTextPlaces[i]));
    auto source = place(style("Fig", 30), kTextPlaces[6]);
    scene.AddObject(source->ConvertToFigureText());
    scene.SaveFile(path);
    DestroyScene();
    if (GetCanvasWnd() == &canvas) SetCanvasWnd(nullptr);
    canvas.DestroyWindow();
}

}  // namespace

// The text tool picked on the Tool bar, a text typed into its page and a rectangle dragged: the
// text shows in the rectangle. The page's size menu then makes it larger on the canvas.
TEST(NewUserRun, ATypedTextIsDraggedOntoTheCanvasAndTheSizeMenuGrowsIt)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(531); !skip.empty()) GTEST_SKIP() << skip;
    const QRgb face = qRgb(0xE0, 0x70, 0x20);
    ASSERT_TRUE(KeepFaceColour(desk, folder, face));
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect window = started.window, canvas = started.canvas;
    const QImage empty = desk.SettledShot("text-empty", window);

    // The text tool's button, third on the Tool bar; its page comes up below the buttons.
    started.Tool(desk, 2, 0);
    const QImage page = desk.SettledShot("text-page", window, 15000, &empty);
    // The page's text box, as the shipped layout places it: the text typed over "Motion".
    const int editX = window.x + kTextEditX, editY = window.y + kTextEditY;
    desk.Click(editX, editY);
    desk.Xdo({"key", "--delay", "80", "ctrl+a", "sleep", "0.2", "type", "--delay", "60", "Hi"});
    desk.Drag({started.At(40, 40), started.At(120, 80), started.At(220, 130)});
    desk.Click(canvas.x - 40, canvas.y + canvas.h / 2);
    const Rect band{canvas.x + 40, canvas.y + 40, 180, 90};
    const QImage written = desk.SettledShotShowing(
        "text-written", window, [&](const QImage& shot) { return ColourShare(shot, band, face) > 0.03; }, &page);
    EXPECT_GT(ColourShare(written, band, face), 0.03) << "the text does not show in the dragged rectangle";

    // The text clicked again, and "Width" on the page opens the size menu: "256 x 256".
    desk.Click(canvas.x + 60, canvas.y + 60);
    desk.Click(window.x + kWidthButtonX, window.y + kWidthButtonY);
    desk.Shot("text-size-menu");
    desk.MoreKeys({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down",
                   "Down", "Down", "Return"});
    desk.Click(canvas.x - 40, canvas.y + canvas.h / 2);
    const QImage grown = desk.SettledShot("text-grown", window, 15000, &written);
    EXPECT_GT(ColourShare(grown, canvas, face), 2.0 * ColourShare(written, canvas, face))
        << "the size menu did not make the text larger";
    desk.Keep({"text-page", "text-written", "text-size-menu", "text-grown"});
}

// A project of texts opened with File > Open shows every text; the circle text converted to
// Figure Text from the Edit menu, undone, redone and saved comes back as Figure Text.
TEST(NewUserRun, TextsOpenShowAndOneConvertsToFigureText)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(461); !skip.empty()) GTEST_SKIP() << skip;
    const QRgb face = qRgb(0xE0, 0x70, 0x20);
    const std::string docs = folder.File("docs");
    fs::create_directories(docs);
    const std::string path = docs + "/texts.anb";
    WriteTextProject(path, 0xFF000000u | face);
    ASSERT_TRUE(fs::exists(path));

    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string main = started.main;
    const Rect window = started.window, canvas = started.canvas;
    ASSERT_TRUE(desk.OpenProject(main, path));
    EXPECT_TRUE(desk.WaitForName(main, "texts.anb - Vexaloom", 30000)) << desk.Name(main);
    started.Tool(desk, 0, 0);
    desk.Click(canvas.x - 40, canvas.y + canvas.h / 2);
    const QImage opened = desk.SettledShot("texts", window);
    // Thin anti-aliased strokes: a few dozen pixels of the face itself around each place.
    for (const TextPlace& p : kTextPlaces)
        EXPECT_GT(ColourShare(opened, Rect{canvas.x + p.x - 30, canvas.y + p.y - 20, 60, 40}, face), 0.004)
            << p.name << " does not show";

    // The circle text selected, converted, undone and redone, then saved.
    desk.Click(canvas.x + kTextPlaces[2].x, canvas.y + kTextPlaces[2].y - 10);
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+e"}));
    desk.MoreKeys({"f"});
    desk.SettledShot("converted", window);
    desk.Keys(main, {"ctrl+z"});
    desk.Keys(main, {"ctrl+y"});
    desk.Keys(main, {"ctrl+s"});
    EXPECT_TRUE(Eventually([&] { return CountOf(SavedObjectKinds(path), "Figure Text") == 2; }, 30000))
        << "the converted circle text was not saved as Figure Text";
    ASSERT_TRUE(desk.ChooseExit(main));
    WaitFor(started.pid, 60000);

    std::vector<std::string> texts;
    ReadSavedProject(path, [&](CScene& scene) {
        for (int i = 0; i < scene.GetObjectCount(); ++i)
            if (auto* t = dynamic_cast<CTextObject*>(scene.GetObjectAt(i))) texts.push_back(t->GetStyle().text);
    });
    const std::vector<std::string> expected = {"Ab\nCdef", "Wide one\nab", "Curve", "\xE4\xB8\xAD\xE6\x96\x87" "12",
                                               "\xB0"};
    EXPECT_EQ(texts, expected);
    desk.Keep({"texts", "converted"});
}
