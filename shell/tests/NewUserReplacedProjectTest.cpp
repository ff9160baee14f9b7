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

// What a session started with the project sees: the window, the canvas (the project's picture)
// and the strip (the lower pane's left half, under the canvas; the object list is on its right).
struct Started {
    std::string error, main, picture;
    Rect window, canvas, strip;
    QImage start;
};

// A project of three frames saved while frame `current` was current: a blue picture (an Image
// object of picture.png) under a green painter over the canvas's left half, the painter selected;
// the program started with it named on its command line, its first screen kept as `shot`.
Started StartWithProject(UserDesk& desk, CTestFolder& folder, int current, const std::string& shot)
{
    Started s;
    const std::string picture = s.picture = folder.File("picture.png");
    if (!WritePicture(picture, kBlue)) return {};
    const std::string project = folder.File("three.anb");
    const bool written = WriteNewProject(project, [&](CScene& scene) {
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
        scene.SetCurrentFrame(current, 1);
        return true;
    });
    if (!written) return {};

    desk.programArguments = {project};
    StartedProgram started = StartProgram(desk, folder);
    if (!started.error.empty()) return s.error = started.error, s;
    s.main = started.main;
    const Rect window = s.window = started.window;
    const QImage start = s.start = desk.SettledShot(shot, window);
    // The canvas is the project's picture: the blue and green box in the window's upper part
    // (the lower pane, with the strip, takes less than its lowest third).
    const Rect upper{window.x + 220, window.y, window.w - 220, window.h * 2 / 3};
    const Rect blueBox = ColourBox(start, upper, kBlue), greenBox = ColourBox(start, upper, kGreen);
    if (blueBox.w <= 20 || greenBox.w <= 20) return s.error = "the canvas does not show the picture and the painter", s;
    const int left = std::min(blueBox.x, greenBox.x), top = std::min(blueBox.y, greenBox.y);
    s.canvas = Rect{left, top, std::max(blueBox.x + blueBox.w, greenBox.x + greenBox.w) - left,
                    std::max(blueBox.y + blueBox.h, greenBox.y + greenBox.h) - top};
    const int stripTop = s.canvas.y + s.canvas.h + 20;
    s.strip = Rect{window.x + 220, stripTop, window.w / 2 - 220, window.y + window.h - 20 - stripTop};
    return s;
}

// Ctrl+A and Delete on the selected painter: its pixels go from the canvas and every thumbnail.
void DeleteThePaintersPixels(UserDesk& desk, const Started& s, const QImage& before, const std::string& shot)
{
    desk.Keys(s.main, {"ctrl+a"});
    desk.Keys(s.main, {"Delete"});
    const QImage deleted = desk.SettledShotShowing(
        shot, s.window,
        [&](const QImage& now) { return ColourShare(now, s.canvas, kGreen) < 0.001 && ColourShare(now, s.strip, kGreen) < 0.002; },
        &before, 30000);
    EXPECT_LT(ColourShare(deleted, s.canvas, kGreen), 0.001) << "the canvas still shows the deleted pixels";
    EXPECT_LT(ColourShare(deleted, s.strip, kGreen), 0.002) << "a thumbnail still shows the deleted pixels";
}

}  // namespace

// Started with the project (saved while its third frame was current) named on its command line,
// the program shows every frame's thumbnail in the strip below the canvas, blue and green; the
// picture rewritten red reaches the canvas within seconds; Ctrl+A and Delete clear the painter's
// pixels on the canvas and in every thumbnail.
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
    const Started s = StartWithProject(desk, folder, 2, "cmdline-start");
    ASSERT_TRUE(s.error.empty()) << s.error;
    EXPECT_GT(ColourShare(s.start, s.strip, kBlue), 0.02) << "no thumbnail of the picture in the strip";
    EXPECT_GT(ColourShare(s.start, s.strip, kGreen), 0.02) << "no thumbnail of the painter in the strip";

    ASSERT_TRUE(WritePicture(s.picture, kRed));
    const QImage rewritten = desk.SettledShotShowing(
        "cmdline-picture-rewritten", s.window, [&](const QImage& shot) { return ColourShare(shot, s.canvas, kRed) > 0.05; },
        &s.start, 20000);
    EXPECT_GT(ColourShare(rewritten, s.canvas, kRed), 0.05) << "the canvas kept the picture as it was";
    DeleteThePaintersPixels(desk, s, rewritten, "cmdline-pixels-deleted");
}

// The same project saved at its first frame, whose strip showed before: a Delete of the painter's
// pixels reaches every thumbnail.
TEST(NewUserRun, ADeleteOfAPaintersPixelsReachesEveryThumbnail)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(952); !skip.empty()) GTEST_SKIP() << skip;
    const std::vector<std::string> shots = {"delete-start", "delete-pixels-deleted"};
    struct KeepShots {
        UserDesk& desk;
        const std::vector<std::string>& names;
        ~KeepShots() { desk.Keep(names); }
    } keepShots{desk, shots};
    const Started s = StartWithProject(desk, folder, 0, "delete-start");
    ASSERT_TRUE(s.error.empty()) << s.error;
    ASSERT_GT(ColourShare(s.start, s.strip, kGreen), 0.02) << "no thumbnail of the painter in the strip";
    DeleteThePaintersPixels(desk, s, s.start, "delete-pixels-deleted");
}

// File > New after a project that plays five times starts as a fresh program does: Global info
// shows "Infinite loop" ticked and its Loop Count greyed, drawn exactly as at the start.
TEST(NewUserRun, GlobalInfoOfANewProjectIsAFreshStartsAfterFivePlays)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(1732); !skip.empty()) GTEST_SKIP() << skip;
    const StartedProgram started = StartWithCanvas(desk, folder, MakeHome(folder));
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string& main = started.main;
    const pid_t program = started.pid;

    // Global info as the fresh program shows it, the dialog alone.
    auto globalInfo = [&](const std::string& shot, Rect& box) {
        desk.Keys(main, {"ctrl+b"});
        const std::string info = desk.WaitForWindow("^Global info$", 30000, program);
        if (info.empty()) return std::string();
        box = desk.ScreenGeometry(info);
        desk.SettledShotShowing(shot, box, [&](const QImage& s) { return LightShare(s, box) > 0.5; });
        return info;
    };
    Rect freshBox;
    const std::string freshInfo = globalInfo("info-fresh", freshBox);
    ASSERT_FALSE(freshInfo.empty()) << "Ctrl+B showed no Global info";
    const QImage fresh = desk.Shot("info-fresh", freshBox);

    // Infinite loop unticked, Loop Count 5, Ok.
    auto inInfo = [&](int x, int y) { return std::make_pair(freshBox.x + x * freshBox.w / 220, freshBox.y + y * freshBox.h / 120); };
    desk.Click(inInfo(12, 12));
    const auto [fx, fy] = inInfo(80, 29);
    desk.Xdo(UserDesk::Words({{"mousemove", std::to_string(fx), std::to_string(fy), "sleep", "0.1"}, UserDesk::TripleClick(),
                              {"sleep", "0.2", "type", "--delay", "60", "5"}}));
    desk.SettledShot("info-five", freshBox);
    desk.Click(inInfo(132, 106));
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Global info$", program).empty(); }, 30000)) << "Ok left Global info open";

    // File > New: No to the question, Ok in Project Setup.
    desk.Keys(main, {"ctrl+n"});
    if (const std::string prompt = desk.WaitForWindow("^Vexaloom$", 10000, program); !prompt.empty()) desk.Keys(prompt, {"n"});
    const std::string setup = desk.WaitForWindow("^Project Setup$", 30000, program);
    ASSERT_FALSE(setup.empty()) << "File > New showed no Project Setup";
    desk.Keys(setup, {"Return"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Project Setup$", program).empty(); }, 30000));

    Rect newBox;
    const std::string newInfo = globalInfo("info-new", newBox);
    ASSERT_FALSE(newInfo.empty()) << "Ctrl+B showed no Global info in the new project";
    const QImage shown = desk.Shot("info-new", newBox);
    ASSERT_FALSE(fresh.isNull());
    ASSERT_EQ(shown.size(), fresh.size());
    ASSERT_GT(LightShare(fresh, Rect{0, 0, fresh.width(), fresh.height()}), 0.5) << "the fresh Global info never painted";
    EXPECT_EQ(ChangedShare(fresh, shown, Rect{0, 0, fresh.width(), fresh.height()}), 0.0)
        << "Global info of the new project is not drawn as at the start";
    desk.Keys(newInfo, {"Escape"});
    desk.Keep({"info-fresh", "info-five", "info-new"});
}
