// A new user's sessions with the real program (see NewUserDesk.h): a project named on the command
// line is shown as a project opened from the menu is, its pictures followed on disk, and a Delete
// of a painter's pixels reaches the thumbnails.

#include "shell/tests/NewUserDesk.h"

#include "media/ImageObjectFromFile.h"
#include "model/FrameList.h"
#include "model/FrameOperations.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "paint/Painter.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <string>
#include <vector>

using namespace new_user;

namespace {

constexpr QRgb kBlue = qRgb(0x20, 0x40, 0xE0);
constexpr QRgb kRed = qRgb(0xE0, 0x30, 0x20);
constexpr QRgb kGreen = qRgb(0x20, 0xC0, 0x40);

bool WritePicture(const std::string& path, QRgb colour)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(colour);
    // Written beside and renamed over, as an editor saves: the program never reads half a file.
    const std::string part = path + ".part.png";
    return picture.save(QString::fromStdString(part), "PNG") && std::rename(part.c_str(), path.c_str()) == 0;
}

}  // namespace

// A project of three frames saved while its third was current: a blue picture (an Image object
// of picture.png) under a green painter over the canvas's left half, the painter selected.
// Started with the project named on its command line, the program shows every frame's
// thumbnail in the strip below the canvas (blue and green); the picture rewritten red reaches the
// canvas; Ctrl+A and Delete clear the painter's pixels on the canvas and in every thumbnail.
TEST(NewUserRun, AProjectNamedOnTheCommandLineShowsItsStripFollowsItsPictureAndTakesADelete)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(951); !skip.empty()) GTEST_SKIP() << skip;
    const std::vector<std::string> shots = {"cmdline-start", "cmdline-picture-rewritten", "cmdline-pixels-deleted"};
    struct KeepShots {
        UserDesk& desk;
        const std::vector<std::string>& names;
        ~KeepShots() { desk.Keep(names); }
    } keepShots{desk, shots};

    const std::string picture = folder.File("picture.png");
    ASSERT_TRUE(WritePicture(picture, kBlue));
    const std::string project = folder.File("three.anb");
    ASSERT_TRUE(WriteNewProject(project, [&](CScene& scene) {
        scene.GetFrameList()->SetFrameCount(3, 0, 0);
        scene.SetFrameRange(0, 3);
        CGraphObj* image = CreateImageObjectFromFile(picture, 0, 3, RECT{});
        if (!image) return false;
        CreateEmptyPainter(0, 0xFF000000u | kGreen);
        auto* painter = dynamic_cast<CPainter*>(scene.GetObjectAt(scene.GetObjectCount() - 1));
        if (!painter) return false;
        painter->SetFrameRange(0, 3);
        const RECT whole = painter->GetImageRect();
        painter->SetPaintArea(RECT{whole.left, whole.top, 0, whole.bottom});
        scene.SelectNone();
        painter->SetSelected(1);
        scene.SetCurrentFrame(2, 1);
        return true;
    }));

    desk.programArguments = {project};
    StartedProgram started = StartProgram(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string& main = started.main;
    const Rect window = started.window;
    const QImage start = desk.SettledShot("cmdline-start", window);
    // The canvas is the project's picture: the blue and green box in the window's upper part
    // (the lower pane, with the strip, takes less than its lowest third).
    const Rect upper{window.x + 220, window.y, window.w - 220, window.h * 2 / 3};
    const Rect blueBox = ColourBox(start, upper, kBlue), greenBox = ColourBox(start, upper, kGreen);
    ASSERT_GT(blueBox.w, 20) << "the canvas does not show the picture";
    ASSERT_GT(greenBox.w, 20) << "the canvas does not show the painter";
    const int left = std::min(blueBox.x, greenBox.x), top = std::min(blueBox.y, greenBox.y);
    const Rect canvas{left, top, std::max(blueBox.x + blueBox.w, greenBox.x + greenBox.w) - left,
                      std::max(blueBox.y + blueBox.h, greenBox.y + greenBox.h) - top};
    // The strip: the lower pane's left half, under the canvas (the object list is on its right).
    const int stripTop = canvas.y + canvas.h + 20;
    const Rect strip{window.x + 220, stripTop, window.w / 2 - 220, window.y + window.h - 20 - stripTop};
    ASSERT_GT(strip.h, 40);
    EXPECT_GT(ColourShare(start, strip, kBlue), 0.02) << "no thumbnail of the picture in the strip";
    EXPECT_GT(ColourShare(start, strip, kGreen), 0.02) << "no thumbnail of the painter in the strip";

    // The picture changes on disk: the canvas follows within seconds.
    ASSERT_TRUE(WritePicture(picture, kRed));
    const QImage rewritten = desk.SettledShotShowing(
        "cmdline-picture-rewritten", window, [&](const QImage& shot) { return ColourShare(shot, canvas, kRed) > 0.05; }, &start, 20000);
    EXPECT_GT(ColourShare(rewritten, canvas, kRed), 0.05) << "the canvas kept the picture as it was";

    // The painter's pixels selected whole and deleted: gone from the canvas and every thumbnail.
    desk.Keys(main, {"ctrl+a"});
    desk.Keys(main, {"Delete"});
    const QImage deleted = desk.SettledShotShowing(
        "cmdline-pixels-deleted", window,
        [&](const QImage& shot) { return ColourShare(shot, canvas, kGreen) < 0.001 && ColourShare(shot, strip, kGreen) < 0.002; },
        &rewritten, 30000);
    EXPECT_LT(ColourShare(deleted, canvas, kGreen), 0.001) << "the canvas still shows the deleted pixels";
    EXPECT_LT(ColourShare(deleted, strip, kGreen), 0.002) << "a thumbnail still shows the deleted pixels";
}
