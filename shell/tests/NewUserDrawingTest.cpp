// A new user's sessions with the real program (see NewUserDesk.h): samples and the wizards, shapes
// drawn and pasted, simulated buttons, the frame and extract tools, the face swatch, the batch
// optimiser, brushes and the painter.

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

namespace {

// The sample's dark blue background.
const QRgb kShapesDanceBackground = qRgb(0x20, 0x28, 0x40);

// The program started with Load Sample at the end of start-up, "Shapes Dance" (its second entry)
// chosen there and loaded: the main window, the part of it where the canvas is looked for, and
// the canvas found there by the sample's background. The title names the sample before the
// canvas is drawn, so the shot ("shapes-dance-loaded") waits for the background to show.
struct ShapesDanceDesk {
    pid_t pid = 0;
    std::string main;
    Rect window, canvasArea, canvas;
    QImage loaded;
};

void StartWithShapesDance(UserDesk& desk, const CTestFolder& folder, ShapesDanceDesk& d)
{
    desk.showStartDialog = true;
    d.pid = desk.Launch("program");
    ASSERT_GT(d.pid, 0);
    const std::string list = desk.WaitForWindow("^Load Sample$", 90000, d.pid);
    ASSERT_FALSE(list.empty()) << ReadText(folder.File("program.txt")) << desk.WhyStuck(d.pid, "program");
    // The splash would take the first click on the list.
    d.main = desk.WaitForMainWindow(d.pid);
    ASSERT_FALSE(d.main.empty());
    const Rect box = desk.ScreenGeometry(list);
    auto at = [&](int x, int y) { return std::make_pair(box.x + x * box.w / 196, box.y + y * box.h / 150); };
    desk.SettledShot("samples-listed", box);
    // The first entry clicked, then Down to the second; Load.
    desk.Click(at(30, 20));
    desk.MoreKeys({"Down"});
    desk.Click(at(166, 87));
    ASSERT_TRUE(desk.WaitForName(d.main, "Shapes Dance.anb - Vexaloom", 30000)) << desk.Name(d.main);
    d.window = desk.Geometry(d.main);
    d.canvasArea = Rect{d.window.x + 200, d.window.y + 60, d.window.w - 200, 460};
    d.loaded = desk.SettledShotShowing("shapes-dance-loaded", d.window, [&](const QImage& shot) {
        return ColourBox(shot, d.canvasArea, kShapesDanceBackground, 12).w > 150;
    });
    d.canvas = ColourBox(d.loaded, d.canvasArea, kShapesDanceBackground, 12);
    ASSERT_GT(d.canvas.w, 150) << "no canvas of the sample's colour";
}

}  // namespace

// "Shapes Dance" chosen in Load Sample (the second entry) and loaded: the star on the left of the
// canvas turns and grows while the sample plays, not only the disc on the right. Selected after
// that, the star shows its opacity in percent and its last frame on the transform page.
TEST(NewUserRun, TheShapesDanceSampleTurnsAndGrowsItsStar)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(883); !skip.empty()) GTEST_SKIP() << skip;
    ShapesDanceDesk d;
    StartWithShapesDance(desk, folder, d);
    if (HasFatalFailure()) return;
    const pid_t pid = d.pid;
    const std::string& main = d.main;
    const Rect window = d.window, canvas = d.canvas;
    const QImage& loaded = d.loaded;
    // The star stands in the left 45 percent of the 240 pixels, the disc right of it.
    const Rect star{canvas.x, canvas.y, canvas.w * 45 / 100, canvas.h};
    const double yellowAtStart = ColourShare(loaded, star, qRgb(0xff, 0xd0, 0x40));
    desk.Keys(main, {"F5"});
    QImage playing;
    const bool grew = Eventually([&] {
        playing = desk.Shot("shapes-dance-playing");
        return ColourShare(playing, star, qRgb(0xff, 0xd0, 0x40)) > 2.0 * yellowAtStart;
    }, 30000);
    desk.Keys(main, {"F5"});
    EXPECT_GT(yellowAtStart, 0.0) << "no star on the first frame";
    EXPECT_TRUE(grew) << "the star does not grow while the sample plays";

    // The Select tool, and a click on the star: the transform page shows the star's opacity in
    // percent and the frame it ends at (it lasts all 20 frames). Each field, double-clicked,
    // selects its number, which the test reads as the X selection another program would paste.
    const QImage stopped = desk.SettledShot("shapes-dance-stopped", window);
    const Rect starNow = ColourBox(stopped, star, qRgb(0xff, 0xd0, 0x40));
    ASSERT_GT(starNow.w, 4) << "no star on the canvas after playing";
    desk.Click(window.x + 16, window.y + 54);
    desk.Click(starNow.x + starNow.w / 2, starNow.y + starNow.h / 2);
    const Rect page{window.x, window.y + 120, 215, 320};
    desk.SettledShotShowing(
        "shapes-dance-star-page", window, [&](const QImage& shot) { return ChangedShare(stopped, shot, page) > 0.005; }, &stopped);
    std::string last;
    const auto fieldText = [&](int x, int y) {
        std::vector<std::string> words = {"mousemove", std::to_string(window.x + x), std::to_string(window.y + y), "sleep", "0.1"};
        for (std::string& word : UserDesk::DoubleClick()) words.push_back(std::move(word));
        desk.Xdo(words);
        Eventually([&] {
            const std::string now = desk.Selection("PRIMARY");
            if (now.empty() || now == last) return false;
            last = now;
            return true;
        }, 15000);
        return last;
    };
    EXPECT_EQ(fieldText(175, 402), "20") << "Duration Time's End";
    EXPECT_EQ(fieldText(164, 343), "100") << "Transparency, in percent";
    desk.Keep({"samples-listed", "shapes-dance-loaded", "shapes-dance-playing", "shapes-dance-star-page"});
    ASSERT_TRUE(desk.ChooseExit(main));
    EXPECT_TRUE(ExitedWithZero(desk, pid, folder));
}

// Shapes drawn with the tools, saved, a new project, the file opened again, and an object copied
// and pasted. Colour choices live in a window of their own; here the user's face colour is the
// one kept from an earlier session in the profile, so that the shapes show on the black canvas.
TEST(NewUserRun, DrawnShapesComeBackFromTheFileAndACopyIsPasted)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(445); !skip.empty()) GTEST_SKIP() << skip;
    const QRgb face = qRgb(0xE0, 0x70, 0x20);
    ASSERT_TRUE(KeepFaceColour(desk, folder, face));
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const pid_t program = started.pid;
    const std::string main = started.main;
    const Rect window = started.window, canvas = started.canvas;

    // The "Tool" bar's buttons as the shipped layout places them, 28 pixels apart.
    auto tool = [&](int column, int row) { started.Tool(desk, column, row); };
    auto at = [&](int x, int y) { return started.At(x, y); };
    const Rect rectangle{canvas.x + 20, canvas.y + 20, 90, 70}, ellipse{canvas.x + 140, canvas.y + 20, 90, 80},
        small{canvas.x + 20, canvas.y + 150, 80, 70}, copy{canvas.x + 140, canvas.y + 150, 90, 80};
    tool(3, 0);
    desk.Drag({at(20, 20), at(60, 50), at(110, 90)});
    // The ellipse shares the rectangle's button: held down, it offers its shapes in a menu.
    EXPECT_TRUE(HoldToolGroup(desk, window, 3, 0, "tool-menu", 100)) << "holding the rectangle button offered no shapes";
    desk.MoreKeys({"Down", "Down", "Return"});
    desk.Drag({at(140, 20), at(190, 60), at(230, 100)});
    desk.Drag({at(20, 150), at(60, 190), at(100, 220)});
    // Select, and a click beside the canvas selects nothing: the shapes show without handles.
    tool(0, 0);
    desk.Click(canvas.x - 40, canvas.y + canvas.h / 2);
    const QImage drawn = desk.SettledShot("drawn", window);
    auto inner = [](Rect r) { return Rect{r.x + r.w / 4, r.y + r.h / 4, r.w / 2, r.h / 2}; };
    EXPECT_GT(ColourShare(drawn, inner(rectangle), face), 0.9) << "the rectangle does not show";
    EXPECT_GT(ColourShare(drawn, inner(ellipse), face), 0.9) << "the ellipse does not show";
    EXPECT_GT(ColourShare(drawn, inner(small), face), 0.9) << "the second ellipse does not show";
    EXPECT_LT(ColourShare(drawn, inner(copy), face), 0.05);

    // Save As, New (an empty canvas again), Open (the shapes again).
    const std::string docs = folder.File("docs");
    fs::create_directories(docs);
    const std::string saved = docs + "/drawing.anb";
    ASSERT_TRUE(desk.SaveAs(main, saved));
    EXPECT_TRUE(desk.WaitForName(main, "drawing.anb - Vexaloom", 30000)) << desk.Name(main);
    ASSERT_TRUE(fs::exists(saved));
    fs::copy_file(saved, folder.File("drawing-first.anb"));
    EXPECT_TRUE(desk.NewProject(main)) << "File > New showed no Project Setup";
    EXPECT_TRUE(desk.WaitForName(main, "Untitled - Vexaloom", 30000)) << desk.Name(main);
    const QImage renewed = desk.SettledShot("new", window);
    EXPECT_LT(ColourShare(renewed, canvas, face), 0.01) << "File > New left shapes on the canvas";
    ASSERT_TRUE(desk.OpenProject(main, saved));
    EXPECT_TRUE(desk.WaitForName(main, "drawing.anb - Vexaloom", 30000)) << desk.Name(main);
    const QImage reopened = desk.SettledShot("reopened", window);
    for (const Rect& r : {rectangle, ellipse, small})
        EXPECT_GT(ColourShare(reopened, inner(r), face), 0.9) << "a shape did not come back from the file";
    EXPECT_LT(ChangedShare(drawn, reopened, canvas), 0.02) << "the canvas differs from the one saved";

    // A copy of the file cut in its frame list, after every object was read, fails to open with
    // the program's box and changes nothing: the drawing stays open and unchanged, so New asks
    // nothing.
    const std::string cut = docs + "/cut.anb";
    {
        std::ifstream in(saved, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(cut, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() - 8));
    }
    ASSERT_TRUE(desk.OpenProject(main, cut));
    const std::string box = desk.WaitForWindow("^Vexaloom$", 30000, program);
    ASSERT_FALSE(box.empty()) << "no box said that the cut file could not be read";
    desk.SettledShot("cut-open", window);
    desk.Keys(box, {"Return"});
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^Vexaloom$", program).empty(); }, 30000));
    EXPECT_EQ(desk.Name(main), "drawing.anb - Vexaloom");
    EXPECT_TRUE(desk.NewProject(main)) << "File > New showed no Project Setup";
    if (!desk.WaitForName(main, "Untitled - Vexaloom", 30000)) {
        ADD_FAILURE() << "New asked to save a project that a failed open left unchanged";
        desk.SettledShot("cut-new", window);
        if (const auto asked = desk.Windows("^Vexaloom$", program); !asked.empty()) desk.Keys(asked.front(), {"n"});
        desk.WaitForName(main, "Untitled - Vexaloom", 30000);
    }
    ASSERT_TRUE(desk.OpenProject(main, saved));
    EXPECT_TRUE(desk.WaitForName(main, "drawing.anb - Vexaloom", 30000)) << desk.Name(main);

    // The first ellipse selected, Ctrl+C, Ctrl+V, and the pasted copy dragged below it.
    const int cx = ellipse.x + ellipse.w / 2, cy = ellipse.y + ellipse.h / 2;
    // Each step waits for the last to show (the ellipse's handles, then one more entry in the
    // object list): a loaded program may not have read the input yet when the next one starts.
    const QImage unselected = desk.SettledShot("unselected", window);
    desk.Click(cx, cy);
    const QImage beforePaste = desk.SettledShot("selected", window, 15000, &unselected);
    desk.Xdo({"mousemove", std::to_string(cx), std::to_string(cy), "windowfocus", main, "sleep", "0.1", "key", "--delay", "120", "ctrl+c", "ctrl+v"});
    desk.SettledShot("pasted", window, 15000, &beforePaste);
    desk.Drag({{cx, cy}, {cx, cy + 40}, {cx, cy + 90}, {cx, cy + 130}});
    desk.Click(canvas.x - 40, canvas.y + canvas.h / 2);
    const QImage copied = desk.SettledShot("copied", window);
    EXPECT_GT(ColourShare(copied, inner(ellipse), face), 0.9) << "the original ellipse moved away";
    EXPECT_GT(ColourShare(copied, inner(copy), face), 0.9) << "no pasted copy below the ellipse";
    desk.Keys(main, {"ctrl+s"});
    EXPECT_TRUE(Eventually([&] { return fs::file_size(saved) != fs::file_size(folder.File("drawing-first.anb")); }, 30000));
    // Exit, with the copied shapes still on the clipboard: the File menu measures them as it
    // opens, and the saved project must not come out of that as changed.
    ASSERT_TRUE(desk.ChooseExit(main));
    int status = 0;
    bool ended = false;
    Eventually([&] {
        ended = ::waitpid(program, &status, WNOHANG) == program;
        return ended || !desk.Windows("^Vexaloom$", program).empty();
    }, 60000);
    if (!ended && desk.Windows("^Vexaloom$", program).empty()) {
        // No question, and not gone yet: how long its ending takes is judged on its own.
        EXPECT_TRUE(ExitedWithZero(desk, program, folder));
    } else if (!ended) {
        ADD_FAILURE() << "Exit asked about the project that was just saved";
        desk.SettledShot("quit", window);
        if (const auto asked = desk.Windows("^Vexaloom$", program); !asked.empty()) desk.Keys(asked.front(), {"n"});
        EXPECT_TRUE(ExitedWithZero(desk, program, folder));
    } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(folder.File("program.txt"));
    }

    // The files hold the painter and the three shapes, and then the copy as well.
    const std::vector<std::string> before = SavedObjectKinds(folder.File("drawing-first.anb"));
    const std::vector<std::string> after = SavedObjectKinds(saved);
    EXPECT_EQ(before.size(), 4u);
    EXPECT_EQ(CountOf(before, "Painter"), 1);
    EXPECT_EQ(CountOf(before, "Curver"), 1);
    EXPECT_EQ(CountOf(before, "Elipse"), 2);
    EXPECT_EQ(after.size(), 5u);
    EXPECT_EQ(CountOf(after, "Elipse"), 3);
    desk.Keep({"drawn", "new", "reopened", "cut-open", "cut-new", "copied", "quit"});
}

// The wizards as a new user meets them: Ctrl+W builds an animation from two pictures and a GIF
// and F5 plays it; the Button Create Wizard makes a button; a drawn rectangle brings the objects
// wizard, whose "Add Keyframes Effect" lets the rectangle fade in and out.
TEST(NewUserRun, TheWizardsBuildAnAnimationAButtonAndAFadingRectangle)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(660); !skip.empty()) GTEST_SKIP() << skip;
    std::ofstream(desk.UserFolder() + "/VLM.ini") << ReadText(std::string(VEXALOOM_SOURCE_DIR) + "/resources/VLMDefault.ini");
    const std::string pictures = folder.File("pictures");
    fs::create_directories(pictures);
    for (const char* make : {"convert -size 120x90 xc:'#D04020' '%s/a.png'", "convert -size 120x90 xc:'#20A040' '%s/b.png'",
                             "convert -delay 10 -size 120x90 xc:'#2040D0' xc:'#D0D020' -loop 0 '%s/c.gif'"}) {
        char command[512];
        std::snprintf(command, sizeof command, make, pictures.c_str());
        if (std::system((std::string(command) + " 2>/dev/null").c_str()) != 0) GTEST_SKIP() << "ImageMagick makes the pictures";
    }
    // The open dialogs start where this user last took pictures and movies from.
    SetFolderOverride(desk.UserFolder());
    const std::string folderRecord = pictures + "/";
    ASSERT_EQ(SaveDataFile("ImageFilePath", folderRecord.c_str(), static_cast<int>(folderRecord.size() + 1)), 1);
    ASSERT_EQ(SaveDataFile("VideoFilePath", folderRecord.c_str(), static_cast<int>(folderRecord.size() + 1)), 1);
    SetFolderOverride(folder.Path());
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string main = started.main;
    const Rect window = started.window, canvas = started.canvas;
    // A point of a dialog given in its template's units.
    auto press = [&](const std::string& dialog, int templateW, int templateH, int x, int y) {
        desk.Click(DialogUnits{desk.Geometry(dialog), static_cast<double>(templateW), static_cast<double>(templateH)}.At(x, y));
    };

    // Ctrl+W: the size page, Next; two pictures and the GIF as a movie, Next, Next, Finish.
    desk.Keys(main, {"ctrl+w"});
    const std::string sizePage = desk.WaitForWindow("^Animation Wizard - Set  Project Size$", 30000);
    ASSERT_FALSE(sizePage.empty()) << "Ctrl+W opened no wizard";
    desk.SettledShot("wizard-size", desk.Geometry(sizePage));
    desk.Keys(sizePage, {"Return"});
    const std::string filesPage = desk.WaitForWindow("^Animation Wizard - Select Files$", 30000);
    ASSERT_FALSE(filesPage.empty()) << "Next Step did not open the files page";
    // One page at a time: the size page went when the files page came.
    EXPECT_TRUE(desk.Windows("^Animation Wizard - Set  Project Size$").empty()) << "the size page stayed open behind";
    press(filesPage, 300, 200, 260, 23);  // Add Image
    ASSERT_TRUE(desk.ChooseFile("Image File", "\"a.png\" \"b.png\""));
    press(filesPage, 300, 200, 260, 43);  // Add Movie
    ASSERT_TRUE(desk.ChooseFile("Movie File", "c.gif"));
    desk.SettledShot("wizard-files", desk.Geometry(filesPage));
    desk.Keys(filesPage, {"Return"});
    const std::string ratePage = desk.WaitForWindow("^Animation Wizard - Select Frame Rate$", 30000);
    ASSERT_FALSE(ratePage.empty());
    EXPECT_TRUE(desk.Windows("^Animation Wizard - Select Files$").empty()) << "the files page stayed open behind";
    // Back and forward again: still one page on the screen.
    press(ratePage, 260, 90, 107, 75);  // Previous Step
    const std::string filesAgain = desk.WaitForWindow("^Animation Wizard - Select Files$", 30000);
    ASSERT_FALSE(filesAgain.empty()) << "Previous Step did not bring the files page back";
    desk.SettledShot("wizard-back", window);
    EXPECT_TRUE(desk.Windows("^Animation Wizard - Select Frame Rate$").empty()) << "the rate page stayed open behind";
    EXPECT_EQ(desk.Windows("^Animation Wizard").size(), 1u);
    desk.Keys(filesAgain, {"Return"});
    ASSERT_TRUE(Eventually([&] { return !desk.Windows("^Animation Wizard - Select Frame Rate$").empty(); }, 30000));
    desk.Keys(desk.WaitForWindow("^Animation Wizard - Select Frame Rate$", 30000), {"Return"});
    const std::string donePage = desk.WaitForWindow("^Animation Wizard - Done$", 30000);
    ASSERT_FALSE(donePage.empty());
    desk.SettledShot("wizard-done", desk.Geometry(donePage));
    desk.Keys(donePage, {"Return"});
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^Animation Wizard").empty(); }, 30000));
    const QImage built = desk.SettledShot("wizard-result", window);
    desk.Keys(main, {"F5"});
    const QImage playing = desk.SettledShot("wizard-playing", canvas, 3000, &built);
    EXPECT_GT(ChangedShare(built, playing, canvas), 0.0) << "F5 did not play the animation";
    desk.Keys(main, {"F5"});

    // File > Button Create Wizard, Ok; the built animation is offered for saving first: No.
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f"}));
    desk.MoreKeys({"z"});
    const std::string buttonWizard = desk.WaitForWindow("^Button Create Wizard$", 30000);
    ASSERT_FALSE(buttonWizard.empty()) << "File > Button Create Wizard opened no dialog";
    desk.SettledShot("button-wizard", desk.Geometry(buttonWizard));
    desk.Keys(buttonWizard, {"Return"});
    if (const std::string save = desk.WaitForWindow("^Vexaloom$", 10000); !save.empty()) desk.Keys(save, {"n"});
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^Button Create Wizard$").empty(); }, 30000));
    const QImage button = desk.SettledShot("button-result", window);

    // The rectangle tool, a drag, and the objects wizard asks what comes next.
    started.Tool(desk, 3, 0);
    desk.Drag({started.At(20, 20), started.At(60, 50), started.At(110, 90)});
    const std::string objectsWizard = desk.WaitForWindow("^Objects Wizared$", 30000);
    ASSERT_FALSE(objectsWizard.empty()) << "drawing a rectangle brought no objects wizard";
    press(objectsWizard, 230, 150, 40, 51);  // Add Keyframes Effect
    desk.SettledShot("objects-wizard", desk.Geometry(objectsWizard));
    desk.Keys(objectsWizard, {"Return"});
    const std::string keyFrames = desk.WaitForWindow("^Effect Setup of the Predefined KeyFrames $", 30000);
    ASSERT_FALSE(keyFrames.empty()) << "Add Keyframes Effect opened no key-frame dialog";
    EXPECT_TRUE(desk.Windows("^Objects Wizared$").empty()) << "the objects wizard stayed open behind";
    desk.SettledShot("key-frames", desk.Geometry(keyFrames));
    desk.Keys(keyFrames, {"Return"});
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^Effect Setup").empty(); }, 30000));
    const QImage faded = desk.SettledShot("fading-rectangle", window);
    desk.Keep({"wizard-size", "wizard-files", "wizard-back", "wizard-done", "wizard-result", "wizard-playing", "button-wizard",
               "button-result", "objects-wizard", "key-frames", "fading-rectangle"});
    EXPECT_GT(ChangedShare(button, faded, canvas), 0.0);
}

// "Shapes Dance" loaded from Load Sample at start and changed, then the Animation Wizard run to
// Finish with clicks on its buttons (its question about the changed sample answered No): the
// wizard builds a new untitled project on the default settings, so the title names no sample,
// the sample's dark blue background is gone, and File > New asks about no file of that name (it
// must never offer to save over the shipped sample).
TEST(NewUserRun, TheAnimationWizardAfterASampleBuildsAnUntitledProject)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(664); !skip.empty()) GTEST_SKIP() << skip;
    // The shots are kept however far the session came.
    const struct KeepShots {
        UserDesk& desk;
        ~KeepShots()
        {
            desk.Keep({"shapes-dance-loaded", "sample-changed", "wizard-asks-about-sample", "wizard-size-page", "wizard-files-page",
                       "wizard-rate-page", "wizard-done-page", "wizard-after-sample", "drawn-after-wizard", "new-asks"});
        }
    } keep{desk};
    ShapesDanceDesk d;
    StartWithShapesDance(desk, folder, d);
    if (HasFatalFailure()) return;
    const pid_t pid = d.pid;
    const std::string& main = d.main;
    const Rect window = d.window, canvasArea = d.canvasArea, canvas = d.canvas;
    const QImage& loaded = d.loaded;
    const QRgb background = kShapesDanceBackground;

    // A rectangle drawn on the sample (the "Tool" bar's fourth button), then Ctrl+W. At Finish the
    // wizard asks whether to save the changed sample: that question names the sample's file, and
    // the one File > New asks at the end must be shorter. It is answered No: the sample stays as
    // shipped.
    const auto drawRectangle = [&](const Rect& on) {
        desk.Click(window.x + 16 + 3 * 28, window.y + 54);
        const int cx = on.x + on.w / 2, cy = on.y + on.h / 2;
        desk.Drag({{cx - 30, cy - 20}, {cx, cy}, {cx + 30, cy + 20}});
    };
    drawRectangle(canvas);
    desk.SettledShot("sample-changed", window, 15000, &loaded);
    desk.Keys(main, {"ctrl+w"});

    // Each page's default button clicked: Next Step three times, Finish.
    const struct {
        const char* title;
        const char* shot;
        int w, h, x, y;  // the page's template size and its button's centre, in dialog units
    } pages[] = {
        {"^Animation Wizard - Set  Project Size$", "wizard-size-page", 260, 120, 167, 105},
        {"^Animation Wizard - Select Files$", "wizard-files-page", 300, 200, 207, 185},
        {"^Animation Wizard - Select Frame Rate$", "wizard-rate-page", 260, 90, 167, 75},
        {"^Animation Wizard - Done$", "wizard-done-page", 260, 90, 167, 75},
    };
    for (const auto& page : pages) {
        const std::string dialog = desk.WaitForWindow(page.title, 30000);
        ASSERT_FALSE(dialog.empty()) << "no page " << page.title;
        const Rect r = desk.Geometry(dialog);
        desk.SettledShot(page.shot, r);
        desk.Click(DialogUnits{r, static_cast<double>(page.w), static_cast<double>(page.h)}.At(page.x, page.y));
        ASSERT_TRUE(Eventually([&] { return desk.Windows(page.title).empty(); }, 30000)) << page.title << " stayed after its button";
    }
    const std::string sampleQuestion = desk.WaitForWindow("^Vexaloom$", 30000, pid);
    ASSERT_FALSE(sampleQuestion.empty()) << "Finish did not ask about the changed sample";
    const Rect sampleBox = desk.Geometry(sampleQuestion);
    desk.SettledShot("wizard-asks-about-sample", sampleBox);
    desk.Keys(sampleQuestion, {"n"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Vexaloom$", pid).empty(); }, 30000));

    // A new project: the title names no sample, and the canvas is no longer the sample's blue.
    EXPECT_TRUE(Eventually([&] { return desk.Name(main).find("Shapes Dance") == std::string::npos; }, 30000))
        << "after the wizard the title is still " << desk.Name(main);
    EXPECT_TRUE(desk.WaitForName(main, "Untitled - Vexaloom", 30000)) << desk.Name(main);
    const QImage built = desk.SettledShotShowing(
        "wizard-after-sample", window, [&](const QImage& shot) { return ColourBox(shot, canvasArea, background, 12).w < 20; },
        &loaded);
    EXPECT_LT(ColourBox(built, canvasArea, background, 12).w, 20) << "the wizard's project took the sample's background";

    // A rectangle drawn on the new project, so that it has changes to ask about. File > New asks
    // about them, naming no sample: its question is narrower than the one that named the sample
    // (the box is as wide as its text). It is answered No, and Project Setup kept as it is.
    drawRectangle(Rect{canvasArea.x + canvasArea.w / 2 - 60, canvasArea.y + canvasArea.h / 2 - 40, 120, 80});
    desk.SettledShot("drawn-after-wizard", window, 15000, &built);
    desk.Keys(main, {"ctrl+n"});
    std::string setup, asked;
    ASSERT_TRUE(Eventually([&] {
        setup = desk.WaitForWindow("^Project Setup$", 200);
        if (setup.empty()) {
            const auto boxes = desk.Windows("^Vexaloom$", pid);
            if (!boxes.empty()) asked = boxes.front();
        }
        return !setup.empty() || !asked.empty();
    }, 30000)) << "File > New showed neither a question nor Project Setup";
    EXPECT_FALSE(asked.empty()) << "File > New asked nothing about the drawn rectangle";
    if (!asked.empty()) {
        const Rect newBox = desk.Geometry(asked);
        desk.SettledShot("new-asks", newBox);
        EXPECT_LT(newBox.w, sampleBox.w - 50) << "File > New's question is as wide as the one that named the sample ("
                                             << newBox.w << " and " << sampleBox.w << " pixels): it names the sample";
        desk.Keys(asked, {"n"});
        setup = desk.WaitForWindow("^Project Setup$", 30000);
    }
    ASSERT_FALSE(setup.empty()) << "File > New showed no Project Setup";
    desk.Keys(setup, {"Escape"});
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^Project Setup$").empty(); }, 30000));
    EXPECT_TRUE(desk.WaitForName(main, "Untitled - Vexaloom", 30000)) << desk.Name(main);
    ASSERT_TRUE(desk.ChooseExit(main));
    EXPECT_TRUE(ExitedWithZero(desk, pid, folder));
}

// The Simulate Control Maker tried by hand: the tool chosen from the "SC" button's menu, the
// Button type pressed on its page, a rectangle dragged on the canvas, then "Default button"
// ticked, the text box edited and a bold font chosen in "Font": the push button appears and
// follows each step. A check box dragged out next and "Animation" pressed with a count of 4 make
// the frames of it toggling; after playing, the exported GIF read by giflib shows the box
// changing between its first two frames. Last, the Slider type shows its page.
TEST(NewUserRun, ASimulatedButtonIsDraggedOutAndTakesItsTypedCaption)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(540); !skip.empty()) GTEST_SKIP() << skip;
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect window = started.window, canvas = started.canvas;
    // The "SC" button is the third of the third row; held down it offers its two tools.
    EXPECT_TRUE(HoldToolGroup(desk, window, 2, 2, "sc-menu", 60)) << "holding the SC button offered no tools";
    desk.MoreKeys({"Down", "Return"});
    const QImage page = desk.SettledShot("maker-page", window);
    // The page's type bar under the palette: two rows of nine 26-pixel buttons. The Button is
    // the third; the text box sits in the "Common" group below.
    auto typeButton = [&](int index) { desk.Click(window.x + 14 + (index % 9) * 26, window.y + 136 + (index / 9) * 26); };
    typeButton(2);
    const Rect made{canvas.x + 40, canvas.y + 40, 120, 40};
    desk.Drag({started.At(40, 40), started.At(100, 60), started.At(160, 80)});
    const Rect inner{made.x + 10, made.y + 8, made.w - 20, made.h - 16};
    const QImage button = desk.SettledShotShowing(
        "maker-button", window, [&](const QImage& shot) { return ColourShare(shot, inner, qRgb(0, 0, 0)) < 0.2; }, &page);
    EXPECT_LT(ColourShare(button, inner, qRgb(0, 0, 0)), 0.2) << "no push button where the rectangle was dragged";

    // "Default button" on the Button's own page, in the "Special" group.
    desk.Click(window.x + 28, window.y + 581);
    const QImage defaulted = desk.SettledShotShowing(
        "maker-default", window, [&](const QImage& shot) { return ChangedShare(button, shot, Rect{made.x - 2, made.y - 2, made.w + 4, made.h + 4}) > 0.0; }, &button);
    EXPECT_GT(ChangedShare(button, defaulted, Rect{made.x - 2, made.y - 2, made.w + 4, made.h + 4}), 0.0)
        << "ticking Default button did not reach the button";
    desk.Click(window.x + 108, window.y + 399);
    desk.Xdo({"key", "--delay", "120", "ctrl+a", "O", "K"});
    const QImage typed = desk.SettledShotShowing(
        "maker-typed", window, [&](const QImage& shot) { return ChangedShare(defaulted, shot, inner) > 0.0; }, &defaulted);
    EXPECT_GT(ChangedShare(defaulted, typed, inner), 0.0) << "the caption typed on the page did not reach the button";
    // "Font": DejaVu Sans in its bold style.
    desk.Click(window.x + 54, window.y + 444);
    const std::string font = desk.WaitForWindow("^Select Font$", 30000);
    ASSERT_FALSE(font.empty()) << "Font opened no font dialog";
    desk.Xdo({"windowfocus", font, "sleep", "0.3", "key", "ctrl+a", "type", "--delay", "40", "DejaVu Sans"});
    desk.Xdo({"key", "Tab", "type", "--delay", "40", "Bold"});
    desk.Shot("maker-font");
    desk.Xdo({"key", "Return"});
    const QImage bold = desk.SettledShotShowing(
        "maker-bold", window, [&](const QImage& shot) { return ChangedShare(typed, shot, inner) > 0.0; }, &typed);
    EXPECT_GT(ChangedShare(typed, bold, inner), 0.0) << "the bold font did not reach the button";

    // A check box dragged out below it, then Animation with a count of 4.
    typeButton(4);
    const Rect box{canvas.x + 40, canvas.y + 120, 120, 30};
    desk.Drag({started.At(40, 120), started.At(100, 135), started.At(160, 150)});
    const QImage checkBox = desk.SettledShotShowing(
        "maker-check-box", window, [&](const QImage& shot) { return ChangedShare(bold, shot, box) > 0.1; }, &bold);
    EXPECT_GT(ChangedShare(bold, checkBox, box), 0.1) << "no check box where the rectangle was dragged";
    desk.Click(window.x + 158, window.y + 445);
    const std::string count = desk.WaitForWindow("^Animate Simulate Control$", 30000);
    ASSERT_FALSE(count.empty()) << "Animation asked for no count";
    desk.Xdo({"windowfocus", count, "sleep", "0.3", "key", "--delay", "120", "ctrl+a", "4", "Return"});
    // The strip's thumbnails, right of the ruler's edge.
    const Rect strip{started.viewLeft + 74, window.y + 565, 180, 70};
    const QImage animated = desk.SettledShotShowing(
        "maker-animated", window, [&](const QImage& shot) { return ChangedShare(checkBox, shot, strip) > 0.02; }, &checkBox);
    EXPECT_GT(ChangedShare(checkBox, animated, strip), 0.02)
        << "Animation added no frames to the strip";

    // Play (F5) and stop again (the project plays in a loop), then File > Export Animation >
    // GIF Animation.
    desk.Keys(started.main, {"F5"});
    desk.Shot("maker-playing");
    desk.Keys(started.main, {"F5"});
    desk.SettledShot("maker-played", window, 15000);
    const std::string gif = folder.File("controls");
    ASSERT_TRUE(SaveGifAs(desk, started.main, gif));
    std::string written;
    EXPECT_TRUE(Eventually([&] {
        for (const char* ext : {".GIF", ".gif"})
            if (fs::exists(gif + ext) && fs::file_size(gif + ext) > 100) written = gif + ext;
        return !written.empty();
    }, 60000)) << "no GIF written";
    const std::vector<QImage> frames = written.empty() ? std::vector<QImage>{} : GifFramesByGiflib(written);
    ASSERT_GE(frames.size(), 4u) << "giflib read " << frames.size() << " frames";
    // The box's picture on the canvas (at 100 %), 40, 120 to 160, 150: its mark changes.
    bool differs = false;
    for (int y = 120; y < 150 && !differs; ++y)
        for (int x = 40; x < 160 && !differs; ++x) differs = frames[0].pixel(x, y) != frames[1].pixel(x, y);
    EXPECT_TRUE(differs) << "the check box is the same in frames 0 and 1";

    // The Slider type's page, in the second row of the type bar.
    const QImage exported = desk.SettledShot("maker-exported", window);
    typeButton(14);
    const QImage slider = desk.SettledShotShowing(
        "maker-slider", window, [&](const QImage& shot) { return ChangedShare(exported, shot, Rect{window.x + 4, window.y + 470, 200, 150}) > 0.02; }, &exported);
    EXPECT_GT(ChangedShare(exported, slider, Rect{window.x + 4, window.y + 470, 200, 150}), 0.02) << "the Slider page did not show";
    desk.Keep({"maker-page", "maker-button", "maker-default", "maker-typed", "maker-font", "maker-bold", "maker-check-box",
               "maker-animated", "maker-playing", "maker-exported", "maker-slider"});
}

// ---- The frame size tool's rectangle and the extract-object tool's outlines -------------

// The frame size tool draws the frame's rectangle with its handles; the mask group's second
// tool, chosen from its held button, shows its page and takes an inner and an outer stroke.
TEST(NewUserRun, AFrameRectangleIsDrawnAndTheExtractToolTakesTwoOutlines)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(700); !skip.empty()) GTEST_SKIP() << skip;
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect window = started.window, canvas = started.canvas;
    const QImage before = desk.SettledShot("framesize-before", window);
    // The Frame Size button is the second of the third row.
    started.Tool(desk, 1, 2);
    desk.Drag({started.At(40, 30), started.At(100, 80), started.At(170, 130)});
    const QImage framed = desk.SettledShotShowing(
        "framesize-rect", window, [&](const QImage& shot) { return ChangedShare(before, shot, Rect{canvas.x + 30, canvas.y + 20, 150, 120}) > 0.005; }, &before);
    EXPECT_GT(ChangedShare(before, framed, Rect{canvas.x + 30, canvas.y + 20, 150, 120}), 0.005)
        << "no frame rectangle where it was dragged";

    // The mask group is the fourth of the third row; held down it offers its two tools.
    EXPECT_TRUE(HoldToolGroup(desk, window, 3, 2, "mask-menu", 60)) << "holding the mask button offered no tools";
    // Its second entry, "Extract Object From Image Tool".
    desk.MoreKeys({"Down", "Down", "Return"});
    const QImage page = desk.SettledShotShowing(
        "extract-page", window, [&](const QImage& shot) { return ChangedShare(framed, shot, Rect{window.x, window.y + 120, 240, 300}) > 0.01; }, &framed);
    EXPECT_GT(ChangedShare(framed, page, Rect{window.x, window.y + 120, 240, 300}), 0.01) << "the extract page did not show";
    auto ring = [&](int cx, int cy, int r) {
        std::vector<std::pair<int, int>> points;
        for (int k = 0; k <= 16; ++k) {
            const double a = k * 3.14159265 / 8;
            points.push_back(started.At(cx + static_cast<int>(r * std::cos(a)), cy + static_cast<int>(r * std::sin(a))));
        }
        return points;
    };
    desk.Drag(ring(110, 90, 20));
    desk.SettledShot("extract-inner", window, 15000, &page);
    const QImage inner = desk.Shot("extract-inner-screen");
    // The canvas's context menu: "Outer Outline" makes the next stroke the outer one. The
    // keyboard passes over the greyed "Delete Control Point" above it.
    const auto menuAt = started.At(200, 40);
    desk.Xdo({"mousemove", std::to_string(menuAt.first), std::to_string(menuAt.second), "sleep", "0.1", "click", "3"});
    EXPECT_TRUE(Eventually([&] { return ChangedShare(inner, desk.Shot("extract-menu"), Rect{menuAt.first, menuAt.second, 150, 80}) > 0.1; }, 30000))
        << "a right click offered no extract entries";
    desk.MoreKeys({"Down", "Down", "Return"});
    desk.Drag(ring(110, 90, 60));
    desk.SettledShot("extract-outlines", window, 15000, &page);
    desk.Keep({"framesize-rect", "extract-page", "extract-outlines"});
}

// The mask, extract and movie tools show the widest pages of the "Tool" bar; the bar was given
// their width from the start, so opening them moves neither the view, the canvas in it, nor the
// frame bar and strip below.
TEST(NewUserRun, TheWidestToolPagesMoveNeitherTheCanvasNorTheStrip)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(701); !skip.empty()) GTEST_SKIP() << skip;
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect window = started.window;
    const QImage start = desk.SettledShot("pages-start", window);
    // The frame bar and the first thumbnails, from the ruler's left edge.
    const Rect strip{started.viewLeft - kRulerWidth, window.y + 545, 300, 100};
    const struct {
        const char* shot;
        int column, row;
        bool second;  // the group's second tool, chosen from its held button
    } pages[] = {{"pages-mask", 3, 2, false}, {"pages-extract", 3, 2, true}, {"pages-movie", 5, 0, true}};
    QImage last = start;
    for (const auto& page : pages) {
        if (page.second) {
            ASSERT_TRUE(HoldToolGroup(desk, window, page.column, page.row, std::string(page.shot) + "-menu", 60)) << page.shot;
            desk.MoreKeys({"Down", "Down", "Return"});
        } else {
            started.Tool(desk, page.column, page.row);
        }
        const Rect dock{window.x, window.y + 120, 240, 300};
        const QImage shown = desk.SettledShotShowing(
            page.shot, window, [&](const QImage& shot) { return ChangedShare(last, shot, dock) > 0.01; }, &last);
        EXPECT_GT(ChangedShare(last, shown, dock), 0.01) << page.shot << ": the page did not show";
        EXPECT_EQ(ViewLeft(shown, window), started.viewLeft) << page.shot << ": the view moved";
        const Rect canvas = FindCanvas(shown, window);
        EXPECT_EQ(canvas.x, started.canvas.x) << page.shot << ": the canvas moved";
        EXPECT_EQ(canvas.w, started.canvas.w) << page.shot;
        EXPECT_LT(ChangedShare(start, shown, strip), 0.01) << page.shot << ": the frame bar or the strip moved";
        last = shown;
    }
    desk.Keep({"pages-start", "pages-mask", "pages-extract", "pages-movie"});
}

// A Shift drag of the Skirl tool tapers the rectangle under it, and the canvas shows the taper
// at the release, as it shows every later drag.
TEST(NewUserRun, ATaperDragOfTheSkirlToolShowsOnTheCanvas)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(1731); !skip.empty()) GTEST_SKIP() << skip;
    const QRgb face = qRgb(0xE0, 0x70, 0x20);
    ASSERT_TRUE(KeepFaceColour(desk, folder, face));
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect window = started.window;
    auto at = [&](int x, int y) { return started.At(x, y); };
    auto word = [](int v) { return std::to_string(v); };

    // A rectangle of 120 x 70, and Escape in the Objects Wizard.
    started.Tool(desk, 3, 0);
    desk.Drag({at(40, 40), at(100, 75), at(160, 110)});
    if (const std::string wizard = desk.WaitForWindow("^Objects Wizared$", 15000); !wizard.empty()) {
        desk.Keys(wizard, {"Escape"});
        ASSERT_TRUE(Eventually([&] { return desk.Windows("^Objects Wizared$").empty(); }, 30000));
    }
    const Rect shape{at(20, 20).first, at(20, 20).second, 160, 110};
    const QImage plain = desk.SettledShot("taper-plain", window);
    ASSERT_GT(ColourShare(plain, Rect{at(60, 55).first, at(60, 55).second, 80, 40}, face), 0.9) << "no rectangle drawn";

    // The Skirl tool, and Shift held through a drag of 40 pixels to the left.
    started.Tool(desk, 1, 0);
    const auto [sx, sy] = at(100, 75);
    desk.Xdo({"mousemove", word(sx), word(sy), "sleep", "0.1", "keydown", "shift", "sleep", "0.1", "mousedown", "1", "sleep", "0.15",
              "mousemove", word(sx - 10), word(sy), "sleep", "0.08", "mousemove", word(sx - 25), word(sy), "sleep", "0.08", "mousemove",
              word(sx - 40), word(sy), "sleep", "0.15", "mouseup", "1", "sleep", "0.1", "keyup", "shift"});
    const QImage tapered = desk.SettledShotShowing(
        "taper-dragged", window, [&](const QImage& shot) { return ChangedShare(plain, shot, shape) > 0.03; }, &plain, 30000);
    EXPECT_GT(ChangedShare(plain, tapered, shape), 0.03) << "the canvas kept the plain rectangle";
    desk.Keep({"taper-plain", "taper-dragged"});
}

// The selected shape's colour chosen as a user does: the Skirl tool brings up the decoration
// panel, whose Face "Color" swatch opens the "Color And Texture" window beside it, a drag in its colour field picks a colour, and
// at the release the shape shows it. One click in the field picks too; while a drag is held the
// swatch follows it; the favourites strip scrolls with the wheel.
TEST(NewUserRun, TheFaceSwatchOpensTheColourWindowAndThePickedColourReachesTheShape)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(511); !skip.empty()) GTEST_SKIP() << skip;
    // An orange face kept from an earlier session: the shape shows on the black canvas and its
    // swatch can be told from everything else in the Tool bar.
    const QRgb face = qRgb(0xE0, 0x70, 0x20);
    ASSERT_TRUE(KeepFaceColour(desk, folder, face));
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect window = started.window, canvas = started.canvas;
    auto tool = [&](int column, int row) { started.Tool(desk, column, row); };
    auto at = [&](int x, int y) { return started.At(x, y); };

    // A rectangle, then the select tool and a click on it.
    tool(3, 0);
    desk.Drag({at(40, 40), at(120, 100), at(200, 160)});
    tool(0, 0);
    desk.Click(canvas.x + 120, canvas.y + 100);
    const Rect inside{canvas.x + 80, canvas.y + 70, 80, 60};
    // The Skirl tool's button brings the decoration panel to the Tool bar; the shape stays
    // selected.
    const QImage beforePanel = desk.SettledShot("face-selected", window);
    tool(1, 0);
    const QImage selected = desk.SettledShotShowing("face-panel", window, [&](const QImage& shot) {
        const Rect found = FaceSwatch(shot, window, face);
        return found.w >= 11 && found.h >= 11;
    }, &beforePanel);
    ASSERT_GT(ColourShare(selected, inside, face), 0.9) << "the rectangle does not show";

    const Rect swatch = FaceSwatch(selected, window, face);
    const int left = swatch.x, top = swatch.y, right = swatch.x + swatch.w - 1, bottom = swatch.y + swatch.h - 1;
    ASSERT_GE(right - left, 10) << "no Face swatch in the decoration panel";
    ASSERT_GE(bottom - top, 10) << "no Face swatch in the decoration panel";
    desk.Click((left + right) / 2, (top + bottom) / 2);
    const std::string picker = desk.WaitForWindow("^Color And Texture$", 30000);
    ASSERT_FALSE(picker.empty()) << "the swatch at " << left << "," << top << " to " << right << "," << bottom
                                 << " opened no colour window";
    const Rect pickerBox = desk.Geometry(picker);
    EXPECT_GE(pickerBox.x, right - 2) << "the window opens beside the swatch, not over it";

    // The colour field fills the upper left of the "Color" tab (128 x 96 of the window's 178 x
    // 218 dialog units, from 8, 22): a drag within it, released on a colour taken from the screen.
    const DialogUnits units{pickerBox, 178, 218};
    auto unit = [&](double dx, double dy) { return units.At(dx, dy); };
    // The colour is read off the field, so the shot waits for the window to have painted it: the
    // window is there before it paints, over the panel's grey.
    const auto fieldTop = unit(8, 22), fieldBottom = unit(136, 118);
    const Rect field{fieldTop.first, fieldTop.second, fieldBottom.first - fieldTop.first, fieldBottom.second - fieldTop.second};
    const QImage opened = desk.SettledShotShowing(
        "face-picker", Rect{0, 0, 1280, 1024}, [&](const QImage& shot) { return ColouredShare(shot, field) > 0.6; });
    ASSERT_GT(ColouredShare(opened, field), 0.6) << "the colour window's field never showed";
    const auto from = unit(40, 50), to = unit(100, 45);
    const QRgb picked = opened.pixel(to.first, to.second) & 0xFFFFFF;
    ASSERT_GT(std::abs(qRed(picked) - qRed(face)) + std::abs(qGreen(picked) - qGreen(face)) + std::abs(qBlue(picked) - qBlue(face)), 100)
        << "the colour under the release is too close to the face already";
    desk.Drag({from, unit(70, 48), to});
    const QImage recoloured = desk.SettledShot("face-recoloured", Rect{0, 0, 1280, 1024}, 15000, &opened);
    EXPECT_GT(ColourShare(recoloured, inside, picked), 0.9) << "the shape did not take the picked colour";
    EXPECT_LT(ColourShare(recoloured, inside, face), 0.05);
    auto differ = [](QRgb a, QRgb b) { return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)); };

    // One click in the field's red corner, with no move at all, picks the colour under it.
    const auto corner = unit(11, 25);
    const QRgb red = recoloured.pixel(corner.first, corner.second) & 0xFFFFFF;
    ASSERT_GT(qRed(red), qGreen(red) + 60) << "the field's corner is not red";
    ASSERT_GT(differ(red, picked), 100);
    desk.Click(corner);
    const QImage clicked = desk.SettledShotShowing(
        "face-clicked", Rect{0, 0, 1280, 1024}, [&](const QImage& shot) { return ColourShare(shot, inside, red) > 0.9; }, &recoloured, 30000);
    EXPECT_GT(ColourShare(clicked, inside, red), 0.9) << "one click in the colour field picked nothing";

    // Pressed and moved, not yet released: the Face swatch already shows the colour under the
    // pointer; the shape takes it at the release.
    const auto holdFrom = unit(40, 70), holdTo = unit(70, 60);
    const QRgb held = clicked.pixel(holdTo.first, holdTo.second) & 0xFFFFFF;
    ASSERT_GT(differ(held, red), 100);
    const Rect swatchFace{left + 3, top + 3, std::max(2, (right - left) / 2 - 3), std::max(2, (bottom - top) / 2 - 3)};
    desk.Xdo({"mousemove", std::to_string(holdFrom.first), std::to_string(holdFrom.second), "sleep", "0.1", "mousedown", "1", "sleep",
              "0.15", "mousemove", std::to_string(holdTo.first - 5), std::to_string(holdTo.second), "sleep", "0.08", "mousemove",
              std::to_string(holdTo.first), std::to_string(holdTo.second)});
    const QImage following = desk.SettledShotShowing(
        "face-following", Rect{0, 0, 1280, 1024}, [&](const QImage& shot) { return ColourShare(shot, swatchFace, held) > 0.9; }, &clicked,
        30000);
    desk.Xdo({"mouseup", "1"});
    EXPECT_GT(ColourShare(following, swatchFace, held), 0.9) << "the Face swatch did not follow the drag";
    const QImage released = desk.SettledShotShowing(
        "face-released", Rect{0, 0, 1280, 1024}, [&](const QImage& shot) { return ColourShare(shot, inside, held) > 0.9; }, &following, 30000);
    EXPECT_GT(ColourShare(released, inside, held), 0.9) << "the shape did not take the colour at the release";

    // The favourites strip under the sliders scrolls. Filled, it shows its last row of the 142
    // colours; a notch of the wheel up over it (the pointer over it, the keyboard elsewhere)
    // shows the row before, and a click on its scroll bar's down arrow moves it again.
    const auto stripTop = unit(8, 180), stripBottom = unit(170, 212);
    const Rect strip{stripTop.first, stripTop.second, stripBottom.first - stripTop.first, stripBottom.second - stripTop.second};
    const auto stripMiddle = unit(60, 200);
    desk.Xdo({"mousemove", std::to_string(stripMiddle.first), std::to_string(stripMiddle.second), "sleep", "0.1", "click", "4"});
    const QImage wheeled = desk.SettledShot("favourites-wheeled", Rect{0, 0, 1280, 1024}, 15000, &released);
    EXPECT_GT(ChangedShare(released, wheeled, strip), 0.05) << "the wheel did not scroll the favourites";
    desk.Click(strip.x + strip.w - 9, strip.y + strip.h - 6);
    const QImage arrowed = desk.SettledShot("favourites-arrow", Rect{0, 0, 1280, 1024}, 15000, &wheeled);
    EXPECT_GT(ChangedShare(wheeled, arrowed, Rect{strip.x, strip.y, strip.w - 20, strip.h}), 0.0) << "the down arrow did not scroll the favourites";
    // The arrow moved one row down; a notch of the wheel up moves one row back, not two, though
    // the arrow was the last thing clicked.
    desk.Xdo({"mousemove", std::to_string(stripMiddle.first), std::to_string(stripMiddle.second), "sleep", "0.1", "click", "4"});
    const QImage back = desk.SettledShot("favourites-wheeled-back", Rect{0, 0, 1280, 1024}, 15000, &arrowed);
    EXPECT_EQ(ChangedShare(wheeled, back, Rect{strip.x, strip.y, strip.w - 20, strip.h}), 0.0)
        << "a notch of the wheel after the arrow moved the favourites by more than a row";
    desk.Keep({"face-panel", "face-picker", "face-recoloured", "face-clicked", "face-following", "face-released", "favourites-wheeled",
               "favourites-arrow", "favourites-wheeled-back"});
}

// File > Batch Optimize GIF Files: Add File picks three GIFs at once, "..." picks the output
// folder, Local Palette and 128 colours are chosen, and Optimize writes the three GIFs there,
// none larger than its source. The dialog's controls are clicked where its 280 x 176 dialog
// units place them.
TEST(NewUserRun, BatchOptimizeWritesThreeGifsIntoAPickedFolder)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(321); !skip.empty()) GTEST_SKIP() << skip;
    const std::string sources = folder.File("gifs"), out = folder.File("optimised");
    fs::create_directories(sources);
    fs::create_directories(out);
    const std::vector<std::string> names = {"one.gif", "two.gif", "three.gif"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string make = "convert -delay 10 -size 120x90 plasma:red-blue -size 120x90 xc:'#30" +
                                 std::to_string(40 + 20 * i) + "80' -loop 0 '" + sources + "/" + names[i] + "' 2>/dev/null";
        if (std::system(make.c_str()) != 0) GTEST_SKIP() << "ImageMagick makes the GIFs";
    }
    // The open dialog starts in the folder a user last took animations from.
    SetFolderOverride(desk.UserFolder());
    ASSERT_EQ(SaveStringRecord("MovieFilePath", sources + "/"), 1);
    SetFolderOverride(folder.Path());

    const StartedProgram started = StartProgram(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string& main = started.main;
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f"}));
    desk.MoreKeys({"b"});
    const std::string dialog = desk.WaitForWindow("^Batch Optimize GIF Files$", 30000);
    ASSERT_FALSE(dialog.empty()) << "File > Batch Optimize GIF Files opened no dialog";
    const DialogUnits units{desk.Geometry(dialog), 280, 176};
    const Rect& box = units.box;
    auto click = [&](double dx, double dy) { desk.Click(units.At(dx, dy)); };
    click(243, 21);  // Add File
    ASSERT_TRUE(desk.ChooseFile("Open GIF Animation", "\"one.gif\" \"two.gif\" \"three.gif\""));
    click(263, 100);  // "..."
    ASSERT_TRUE(desk.ChooseFile("Select Output Dirctory", out));
    click(83, 119);  // Local Palette
    click(95, 138);  // Palette Color Count
    desk.MoreKeys({"ctrl+a"});
    desk.Xdo({"type", "128"});
    desk.MoreKeys({"Tab"});
    const QImage listed = desk.SettledShot("batch-dialog", box);
    click(243, 77);  // Optimize
    const bool written = Eventually([&] {
        for (const std::string& name : names)
            if (!fs::exists(out + "/" + name)) return false;
        return true;
    }, 30000);
    desk.Keep({"batch-dialog"});
    ASSERT_TRUE(written) << "Optimize wrote no GIFs into the picked folder";
    for (const std::string& name : names) {
        EXPECT_LE(fs::file_size(out + "/" + name), fs::file_size(sources + "/" + name)) << name;
        EXPECT_EQ(GifFramesByGiflib(out + "/" + name).size(), 2u) << name;  // giflib reads both frames
    }
}

// The brush library window from View > Brush Style shows the shipped default brushes as preview
// strips, and again once the window is widened; a right click on an entry and "Edit" open the brush editor, whose "Shape" tab shows the
// transparency curve with its five buttons. The library's menu button and "Import Photoshop
// Brushs" open "PhotoShop Brush File" centred over the library.
TEST(NewUserRun, TheBrushLibraryWindowAndTheBrushEditorsShapeTab)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(177); !skip.empty()) GTEST_SKIP() << skip;
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;

    // "Brush Style" has no letter of its own: a menu opened from the keyboard highlights its first
    // item, and seven arrow presses (passing over the greyed "Toggle Frame Editor And Timeline")
    // reach the eighth.
    ASSERT_TRUE(desk.OpenMenu(started.main, {"alt+v"}));
    desk.MoreKeys({"Down", "Down", "Down", "Down", "Down", "Down", "Down"});
    desk.SettledShot("view-menu", started.window);
    desk.MoreKeys({"Return"});
    const std::string library = desk.WaitForWindow("^Brush Style$", 30000, started.pid);
    desk.Keep({"view-menu"});
    ASSERT_FALSE(library.empty()) << "View > Brush Style showed no window";
    Rect box = desk.Geometry(library);
    // The entries are strips of black dabs on the window's white list. The list must be painted
    // (under it before that lies the black canvas, whose dark pixels would pass for the dabs),
    // and the shot is taken again until it shows the dabs or the deadline passes.
    const auto dark = [&](const QImage& shot) {
        int n = 0;
        for (int y = 0; y < std::min(box.h, 90); ++y)
            for (int x = 0; x < std::min(box.w, 60); ++x) n += qGray(shot.pixel(box.x + x, box.y + y)) < 60;
        return n;
    };
    const QImage listed = desk.SettledShotShowing("brush-library", box, [&](const QImage& s) { return LightShare(s, box) > 0.5 && dark(s) > 20; });
    EXPECT_GT(LightShare(listed, box), 0.5) << "the library window's list did not paint";
    EXPECT_GT(dark(listed), 20) << "no brush strip in the library window";
    // Widened, the window draws its strips again at the new width.
    desk.Xdo({"windowsize", library, std::to_string(box.w + 80), std::to_string(box.h)});
    ASSERT_TRUE(Eventually([&] { return desk.Geometry(library).w == box.w + 80; }, 10000)) << "the library window kept its width";
    box = desk.Geometry(library);
    const QImage widened = desk.SettledShotShowing("brush-library-wide", box, [&](const QImage& s) { return dark(s) > 20; }, &listed);
    EXPECT_GT(dark(widened), 20) << "the widened library window lost its brush strips";

    // The first entry's menu: "Set the Brush as the Current Brush", "Rename", "Edit".
    const std::set<std::string> beforeMenu = desk.VisibleWindowsOf(library);
    desk.Xdo({"mousemove", std::to_string(box.x + 40), std::to_string(box.y + 20), "sleep", "0.2", "click", "3"});
    ASSERT_TRUE(Eventually([&] { return desk.VisibleWindowsOf(library).size() > beforeMenu.size(); }, 10000)) << "no menu";
    desk.MoreKeys({"Down", "Down", "Down", "Return"});
    const std::string editor = desk.WaitForWindow("^Brush Edit$", 30000, started.pid);
    ASSERT_FALSE(editor.empty()) << "Edit opened no brush editor";
    const Rect edit = desk.Geometry(editor);
    const QImage base = desk.SettledShot("brush-editor-base", edit);
    // The tabs sit at the top of the tab control (68 of the dialog's 252 units down); "Shape"
    // is the third.
    const int tabY = edit.y + static_cast<int>(76.0 * edit.h / 252.0);
    desk.Click(edit.x + static_cast<int>(87.0 * edit.w / 236.0), tabY);
    const QImage shape = desk.SettledShotShowing(
        "brush-editor-shape", edit, [&](const QImage& shot) { return ChangedShare(base, shot, Rect{edit.x, edit.y + edit.h / 3, edit.w, edit.h / 2}) > 0.05; }, &base);
    EXPECT_GT(ChangedShare(base, shape, Rect{edit.x, edit.y + edit.h / 3, edit.w, edit.h / 2}), 0.05) << "the Shape tab did not show";
    desk.Keys(editor, {"Escape"});
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^Brush Edit$", started.pid).empty(); }, 10000));

    // The library's menu button (the list's top right corner): "Import Photoshop Brushs", the
    // last item, opens "PhotoShop Brush File" over the library window.
    const std::set<std::string> beforeLibraryMenu = desk.VisibleWindowsOf(library);
    desk.Click(box.x + box.w - 9, box.y + 9);
    ASSERT_TRUE(Eventually([&] { return desk.VisibleWindowsOf(library).size() > beforeLibraryMenu.size(); }, 10000))
        << "the library's menu did not open";
    desk.MoreKeys({"Up", "Return"});
    const std::string import = desk.WaitForWindow("^PhotoShop Brush File$", 30000, started.pid);
    ASSERT_FALSE(import.empty()) << "Import Photoshop Brushs opened no file dialog";
    const Rect opened = desk.Geometry(import);
    desk.SettledShot("brush-import", Rect{0, 0, 1280, 1024});
    EXPECT_NEAR(opened.x + opened.w / 2, box.x + box.w / 2, 4) << "the dialog at " << opened.x << "," << opened.y;
    EXPECT_NEAR(opened.y + opened.h / 2, box.y + box.h / 2, 4) << "the dialog at " << opened.x << "," << opened.y;
    desk.Keys(import, {"Escape"});
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^PhotoShop Brush File$", started.pid).empty(); }, 10000));
    ASSERT_TRUE(desk.ChooseExit(started.main));
    EXPECT_TRUE(ExitedWithZero(desk, started.pid, folder));
    desk.Keep({"view-menu", "brush-library", "brush-library-wide", "brush-editor-base", "brush-editor-shape", "brush-import"});
}

// A painter dragged out and retouched: two brush strokes, Blur chosen from the Blur group's
// sub-tool menu and stroked across them, bricks painted with Clone (its page shows the material
// swatch), a line erased and taken back with Ctrl+Z.
TEST(NewUserRun, APainterIsRetouchedWithBlurCloneAndTheEraser)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(346); !skip.empty()) GTEST_SKIP() << skip;
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect& window = started.window;
    auto at = [&](int x, int y) { return started.At(x, y); };
    const Rect area{started.canvas.x + 40, started.canvas.y + 40, 180, 140};
    const QImage empty = desk.SettledShot("retouch-empty", window);

    // "Create Paint Object" (the seventh button of the first row), then the Brush beside it.
    started.Tool(desk, 6, 0);
    desk.Drag({at(40, 40), at(120, 100), at(220, 180)});
    started.Tool(desk, 7, 0);
    desk.Drag({at(60, 90), at(130, 92), at(200, 90)});
    desk.Drag({at(60, 130), at(130, 128), at(200, 130)});
    const QImage strokes = desk.SettledShotShowing(
        "retouch-strokes", window, [&](const QImage& shot) { return ChangedShare(empty, shot, area) > 0.05; }, &empty);
    EXPECT_GT(ChangedShare(empty, strokes, area), 0.05) << "the brush strokes do not show";

    // The Blur group's button (the last of the second row) held down shows its sub-tools.
    const int groupX = window.x + 16 + 7 * 28, groupY = window.y + 54 + 28;
    auto chooseSubTool = [&](int downs, const std::string& shot) {
        const std::set<std::string> before = desk.VisibleWindowsOf(started.main);
        desk.Xdo({"mousemove", std::to_string(groupX), std::to_string(groupY), "sleep", "0.1", "mousedown", "1"});
        const bool shown = Eventually([&] { return desk.VisibleWindowsOf(started.main).size() > before.size(); }, 10000);
        if (shown && !shot.empty()) desk.Shot(shot);
        std::vector<std::string> keys(static_cast<std::size_t>(downs), "Down");
        keys.push_back("Return");
        if (shown) desk.MoreKeys(keys);
        desk.Xdo({"mouseup", "1", "sleep", "0.2"});
        return shown;
    };
    ASSERT_TRUE(chooseSubTool(1, "retouch-blur-menu")) << "no sub-tool menu";
    desk.Drag({at(100, 70), at(102, 110), at(104, 150)});
    const QImage blurred = desk.SettledShotShowing(
        "retouch-blurred", window, [&](const QImage& shot) { return ChangedShare(strokes, shot, area) > 0.0; }, &strokes);
    EXPECT_GT(ChangedShare(strokes, blurred, area), 0.0) << "the blur does not show";

    ASSERT_TRUE(chooseSubTool(3, ""));
    desk.Drag({at(60, 160), at(130, 162), at(200, 160)});
    const QImage bricks = desk.SettledShotShowing(
        "retouch-clone", window, [&](const QImage& shot) { return ChangedShare(blurred, shot, area) > 0.01; }, &blurred);
    EXPECT_GT(ChangedShare(blurred, bricks, area), 0.01) << "the bricks do not show";

    // The eraser (the fifth button of the second row), a stroke, and Ctrl+Z takes it back.
    started.Tool(desk, 4, 1);
    desk.Drag({at(70, 60), at(140, 110), at(210, 170)});
    const QImage erased = desk.SettledShotShowing(
        "retouch-erased", window, [&](const QImage& shot) { return ChangedShare(bricks, shot, area) > 0.005; }, &bricks);
    EXPECT_GT(ChangedShare(bricks, erased, area), 0.005) << "the eraser does not show";
    desk.Keys(started.main, {"ctrl+z"});
    const QImage undone = desk.SettledShotShowing(
        "retouch-undone", window, [&](const QImage& shot) { return ChangedShare(bricks, shot, area) < 0.5 * ChangedShare(bricks, erased, area); }, &erased);
    // The pointer rests over the canvas after the keys, with the brush outline around it.
    EXPECT_LT(ChangedShare(bricks, undone, area), 0.5 * ChangedShare(bricks, erased, area))
        << "Ctrl+Z did not take the erased line back";

    // Exit asks about the changed project; the user does not keep it.
    ASSERT_TRUE(desk.ExitWithoutSaving(started.main, started.pid))
        << desk.exitMissed << ": " << desk.WhyStuck(started.pid, "exit");
    EXPECT_TRUE(ExitedWithZero(desk, started.pid, folder));
    desk.Keep({"retouch-strokes", "retouch-blur-menu", "retouch-blurred", "retouch-clone", "retouch-erased",
               "retouch-undone"});
}

// Keys let go while a dialog comes up are up once it has gone. A star of Special Graphics dragged
// out with Shift held, the button and then Shift let go at once as the objects wizard comes up,
// Cancel: the rectangle tool then makes a 160 x 40 rectangle of a 160 x 40 drag, no square. Ctrl+O
// and Escape in the Open dialog: a brush stroke with no key held then ends as thick as it starts,
// with no end ramp as when Ctrl is held.
TEST(NewUserRun, KeysLetGoAsADialogComesUpAreNotHeldAfterIt)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(402); !skip.empty()) GTEST_SKIP() << skip;
    struct KeepShots {
        UserDesk& desk;
        ~KeepShots() { desk.Keep({"keys-star-picked", "keys-wizard", "keys-rectangle", "keys-painter", "keys-open", "keys-stroke"}); }
    } keepShots{desk};
    // This user has the objects wizard on, and shapes in orange.
    std::ofstream(desk.UserFolder() + "/VLM.ini") << ReadText(std::string(VEXALOOM_SOURCE_DIR) + "/resources/VLMDefault.ini");
    const QRgb face = qRgb(0xE0, 0x70, 0x20);
    ASSERT_TRUE(KeepFaceColour(desk, folder, face));
    const StartedProgram started = StartProgram(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string& main = started.main;
    const Rect window = started.window;
    // A tool's page may widen the "Tool" bar, which moves the canvas: it is found again on the
    // shot taken once the page shows.
    const Rect page{window.x, window.y + 110, 215, 150};
    Rect canvas;
    auto chosen = [&](const std::string& name, const QImage& before) {
        const QImage shot = desk.SettledShotShowing(
            name, window, [&](const QImage& s) { return ChangedShare(before, s, page) > 0.05; }, &before);
        canvas = FindCanvas(shot, window);
        return shot;
    };
    auto at = [&](int x, int y) { return std::make_pair(canvas.x + x, canvas.y + y); };
    auto word = [](int v) { return std::to_string(v); };

    // The rectangle button held: its list, Special Graphics (the fourth entry), and the star, the
    // second shape of the page's second row.
    const QImage start = desk.SettledShot("keys-start", window);
    ASSERT_TRUE(HoldToolGroup(desk, window, 3, 0, "keys-shape-menu", 100)) << "holding the rectangle button offered no shapes";
    desk.MoreKeys({"Down", "Down", "Down", "Down", "Return"});
    const QImage picker = chosen("keys-picker", start);
    desk.Click(window.x + 56, window.y + 186);
    desk.SettledShot("keys-star-picked", window, 15000, &picker);
    ASSERT_GE(canvas.w, 200) << "no canvas found on the screen";

    // Shift held through a 40 x 40 drag; the button goes up and Shift right after it, as the
    // objects wizard comes up. Cancel.
    const auto [sx, sy] = at(30, 30);
    desk.Xdo({"mousemove", word(sx), word(sy), "sleep", "0.1", "mousedown", "1", "sleep", "0.15", "keydown", "shift", "sleep",
              "0.1", "mousemove", word(sx + 10), word(sy + 10), "sleep", "0.08", "mousemove", word(sx + 25), word(sy + 25),
              "sleep", "0.08", "mousemove", word(sx + 40), word(sy + 40), "sleep", "0.15", "mouseup", "1", "keyup", "shift"});
    // The wizard as it showed, and where: after Cancel a loaded program may leave its picture on
    // the screen a while before the main window paints that place again. The shot waits for the
    // wizard's light face: its window exists a while before it paints, and a shot of the shapes
    // under it would pass for the wizard's picture.
    Rect wizardBox;
    QImage wizardShot;
    auto cancelWizard = [&](const std::string& shot) {
        const std::string wizard = desk.WaitForWindow("^Objects Wizared$", 30000);
        if (wizard.empty()) return false;
        const DialogUnits d{desk.Geometry(wizard), 230, 150};
        wizardBox = d.box;
        wizardShot = desk.SettledShotShowing(shot, d.box, [&](const QImage& s) { return LightShare(s, d.box) > 0.6; });
        if (LightShare(wizardShot, d.box) <= 0.6) return false;
        desk.Click(d.At(195, 137));
        return Eventually([&] { return desk.Windows("^Objects Wizared$").empty(); }, 30000);
    };
    ASSERT_TRUE(cancelWizard("keys-wizard")) << "the star brought no objects wizard, it never painted, or Cancel did not close it";

    // The rectangle tool (the list's first entry), a 160 x 40 drag, Cancel in the wizard again.
    const QImage star = desk.SettledShot("keys-star", window);
    ASSERT_TRUE(HoldToolGroup(desk, window, 3, 0, "keys-rectangle-menu", 100));
    desk.MoreKeys({"Down", "Return"});
    chosen("keys-rectangle-tool", star);
    const Rect band{canvas.x + 70, canvas.y + 90, 186, 70};
    desk.Drag({at(80, 100), at(120, 110), at(200, 130), at(240, 140)});
    ASSERT_TRUE(cancelWizard("keys-wizard-again")) << "the rectangle brought no objects wizard, it never painted, or Cancel did not close it";
    const QImage drawn = desk.SettledShotShowing("keys-rectangle", window, [&](const QImage& shot) {
        return ChangedShare(wizardShot, shot, wizardBox) > 0.2 && ColourBox(shot, band, face).w > 0;
    }, &star);
    const Rect box = ColourBox(drawn, band, face);
    EXPECT_NEAR(box.w, 160, 6) << "Shift still held after the wizard: " << Describe(box);
    EXPECT_NEAR(box.h, 40, 6) << "Shift still held after the wizard: " << Describe(box);

    // The start-up painter, picked with the select tool on its black below the shapes: the
    // rectangle's handles go. Then the Brush.
    started.Tool(desk, 0, 0);
    const QImage selectTool = desk.SettledShot("keys-select-tool", window, 15000, &drawn);
    desk.Click(at(30, 220));
    const QImage painter = desk.SettledShotShowing(
        "keys-painter", window, [&](const QImage& shot) { return ChangedShare(selectTool, shot, band) > 0.005; }, &selectTool);
    ASSERT_GT(ChangedShare(selectTool, painter, band), 0.005) << "a click on the painter did not select it";
    started.Tool(desk, 7, 0);
    const QImage brush = chosen("keys-brush-tool", painter);

    // Ctrl+O, and Escape in the Open dialog.
    desk.Keys(main, {"ctrl+o"});
    const std::string open = desk.WaitForWindow("^Open$", 30000);
    ASSERT_FALSE(open.empty()) << "Ctrl+O showed no Open dialog";
    const Rect openBox = desk.Geometry(open);
    const QImage openShot = desk.SettledShot("keys-open", openBox);
    desk.Keys(open, {"Escape"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Open$").empty(); }, 30000)) << "Escape did not close the Open dialog";

    // A stroke across the painter with no key held, the pointer then taken off the canvas: its
    // brush outline would stand in the way.
    // The picture before the stroke, once the main window has painted where the dialog was.
    const QImage before = desk.SettledShotShowing(
        "keys-before-stroke", window, [&](const QImage& shot) { return ChangedShare(openShot, shot, openBox) > 0.2; });
    std::vector<std::pair<int, int>> stroke;
    for (int x = 30; x <= 226; x += 28) stroke.push_back(at(x, 210));
    desk.Drag(stroke);
    desk.Xdo({"mousemove", word(window.x + window.w - 60), word(window.y + 60)});
    const Rect strip{canvas.x + 20, canvas.y + 175, 216, 70};
    const QImage stroked = desk.SettledShotShowing(
        "keys-stroke", window, [&](const QImage& shot) { return ChangedShare(before, shot, strip) > 0.05; }, &before);
    // The stroke's width across it near its start and near its end.
    auto width = [&](int x) {
        int changed = 0;
        for (int y = strip.y; y < strip.y + strip.h; ++y) changed += ClearlyDiffers(before.pixel(canvas.x + x, y), stroked.pixel(canvas.x + x, y));
        return changed;
    };
    const int first = width(45), last = width(211);
    EXPECT_GE(first, 10) << "no stroke across the painter";
    EXPECT_GE(last, first * 3 / 4) << "the stroke tapers away from " << first << " to " << last << " pixels: Ctrl still held";
    (void)brush;
}

// A texture for a shape's fill, picked as a user does: the Face swatch's corner button opens
// "Texture Effect Setup", the arrow keys walk the effect list through "Cellular" to "Marble"
// (each shows its page), and after OK the shape shows marble veins over its flat orange.
TEST(NewUserRun, TheFaceSwatchsTextureButtonPutsMarbleOnTheShape)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(780); !skip.empty()) GTEST_SKIP() << skip;
    const QRgb face = qRgb(0xE0, 0x70, 0x20);
    ASSERT_TRUE(KeepFaceColour(desk, folder, face));
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect window = started.window, canvas = started.canvas;

    // An ellipse (held rectangle button, second shape), selected, and the decoration panel.
    started.Tool(desk, 3, 0);
    ASSERT_TRUE(HoldToolGroup(desk, window, 3, 0, "marble-menu", 100));
    desk.MoreKeys({"Down", "Down", "Return"});
    desk.Drag({started.At(40, 40), started.At(140, 110), started.At(240, 180)});
    started.Tool(desk, 0, 0);
    desk.Click(canvas.x + 140, canvas.y + 110);
    const Rect inside{canvas.x + 100, canvas.y + 85, 80, 50};
    const QImage beforePanel = desk.SettledShot("marble-selected", window);
    started.Tool(desk, 1, 0);
    // The panel comes in steps (the tool button, then the pages): a loaded program can rest
    // between them, so the shot waits for the Face swatch itself.
    const QImage plain = desk.SettledShotShowing(
        "marble-panel", window, [&](const QImage& shot) { return FaceSwatch(shot, window, face).w >= 10; }, &beforePanel);
    ASSERT_GT(ColourShare(plain, inside, face), 0.9) << "the ellipse does not show";

    // The texture button sits in the Face swatch's bottom right corner.
    const Rect swatch = FaceSwatch(plain, window, face);
    ASSERT_GE(swatch.w, 10) << "no Face swatch in the decoration panel";
    desk.Click(swatch.x + swatch.w - 6, swatch.y + swatch.h - 6);
    const std::string setup = desk.WaitForWindow("^Texture Effect Setup$", 30000);
    ASSERT_FALSE(setup.empty()) << "the corner button of the swatch opened no texture dialog";
    const Rect box = desk.Geometry(setup);
    const QImage listed = desk.SettledShot("marble-setup", box);
    desk.Keys(setup, {"Down"});
    const QImage cellular = desk.SettledShot("marble-cellular", Rect{0, 0, 1280, 1024}, 15000, &listed);
    desk.MoreKeys({"Down"});
    const QImage marble = desk.SettledShot("marble-page", Rect{0, 0, 1280, 1024}, 15000, &cellular);
    EXPECT_GT(ChangedShare(cellular, marble, desk.Geometry(setup)), 0.0) << "the Marble page did not replace Cellular's";
    desk.MoreKeys({"Return"});
    const QImage veined = desk.SettledShot("marble-shape", window, 15000, &marble);

    // Veins: the brightness inside the ellipse spreads far more than on the flat fill.
    auto spread = [&](const QImage& shot) {
        double sum = 0, squares = 0, n = 0;
        for (int y = inside.y; y < inside.y + inside.h; ++y)
            for (int x = inside.x; x < inside.x + inside.w; ++x) {
                const double g = qGray(shot.pixel(x, y));
                sum += g, squares += g * g, n += 1;
            }
        return std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
    };
    EXPECT_GT(spread(veined), spread(plain) + 5.0) << "no veins on the ellipse";
    desk.Keep({"marble-setup", "marble-cellular", "marble-page", "marble-shape"});
}
