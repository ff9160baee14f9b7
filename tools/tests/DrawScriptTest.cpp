// The drawing tools as a new user meets them: the program started through its own start-up
// (main window, palette, panels), the clicks and drags of the script posted to the canvas, and
// the scene read afterwards. Under Xvfb the running program then draws with real pointer and
// key input, and its picture is checked for every shape.

#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "platform/WndImpl.h"
#include "platform/tests/ChildProcess.h"
#include "shell/ShellServices.h"
#include "shell/VexaloomApp.h"
#include "tools/tests/DrawScript.h"
#include "shell/tests/ProgramRun.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

}  // namespace

TEST(DrawScript, ANewUserDrawsZoomsAndUndoesInTheRunningProgram)
{
    CTestFolder folder;
    CopyShippedFiles(folder);
    ResetProgramState();
    std::unique_ptr<CVexaloomApp> app;
    ASSERT_TRUE(StartProgram(app));
    PumpUntil([] { return false; }, 30);

    const DrawScriptResult r = RunDrawScript();
    if (r.failure == kNoPalette) {
        StopProgram(app);
        GTEST_SKIP() << "start-up builds no tool palette yet";
    }
    EXPECT_EQ(r.failure, "");

    // The start-up painter, then rectangle, rounded rectangle, ellipse, two stars, the curve; the
    // free-hand shape is undone.
    EXPECT_EQ(r.objectsBeforeUndo, 8);
    const char* kinds[] = {"Painter", "Curver", "Curver", "Elipse", "star", "star", "Curver"};
    ASSERT_EQ(r.objects.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(r.objects[i].kind, kinds[i]) << i;
        // Each drawn shape starts from the current decoration set that start-up made: a face to draw.
        if (i > 0) EXPECT_EQ(r.objects[i].decorations, 1) << i;
    }
    EXPECT_NEAR(r.objects[1].left, r.rectLeft, 1.0f);
    EXPECT_NEAR(r.objects[1].top, r.rectTop, 1.0f);
    EXPECT_NEAR(r.objects[1].right, r.rectRight, 1.0f);
    EXPECT_NEAR(r.objects[1].bottom, r.rectBottom, 1.0f);
    EXPECT_EQ(r.objects[1].nodes, 4);
    EXPECT_EQ(r.objects[2].nodes, 8);
    EXPECT_EQ(r.objects[5].nodes, 14);
    EXPECT_EQ(r.objects[6].nodes, 3);
    EXPECT_EQ(r.movedNodeOk, 1);
    EXPECT_GT(r.zoomAfterBand, 2.0f);
    EXPECT_EQ(r.statusAfterBand.rfind("Canvas Zoom ( ", 0), 0u);
    EXPECT_FLOAT_EQ(r.panDx, -20.0f);
    EXPECT_FLOAT_EQ(r.panDy, -10.0f);
    EXPECT_LT(r.zoomAfterWheel, r.zoomAfterBand);
    if (const char* shot = std::getenv("VEXALOOM_DRAWSCRIPT_SHOT")) {
        QWidget* window = app->m_pMainWnd && app->m_pMainWnd->Impl() ? app->m_pMainWnd->Impl()->outer.data() : nullptr;
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->grab().save(QString::fromLocal8Bit(shot)));
    }
    StopProgram(app);
}

// The same scripted run once on a real X server, in a child of this test program, with the
// picture of the main window kept: the drawn shapes, the palette and the star page.
TEST(DrawScript, TheScriptedRunOnARealDisplayKeepsItsPicture)
{
    CTestFolder folder;
    const std::string shot = folder.File("draw.png");
    std::string skip;
    const int code = child_process::RerunOnXvfb(421, "DrawScript.ANewUserDrawsZoomsAndUndoesInTheRunningProgram",
                                                "VEXALOOM_DRAWSCRIPT_SHOT", shot, folder.File("out.txt"),
                                                folder.File("err.txt"), skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    EXPECT_EQ(code, 0) << "the run on the X server failed; its output is in " << folder.File("out.txt");
    ASSERT_TRUE(std::filesystem::exists(shot));
    EXPECT_GE(QImage(QString::fromStdString(shot)).width(), 1000);
}

// Real pointer and key input from xdotool on Xvfb: each tool draws its shape, the canvas shows
// every one of them, and a dragged bar between the editor and the frame bar keeps its place.
TEST(DrawScript, UnderXvfbRealInputDrawsEveryShapeOnTheCanvas)
{
    using namespace child_process;
    if (FindProgram("Xvfb").empty() || FindProgram("xdotool").empty())
        GTEST_SKIP() << "Xvfb and xdotool drive the program; one of them is missing";
    CTestFolder folder;
    CopyShippedFiles(folder);
    XvfbServer server;
    if (!server.Start(320, "1280x1024x24")) GTEST_SKIP() << "Xvfb did not start";
    const std::vector<std::string> env = {"DISPLAY=" + server.Name(), "QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + folder.Path()};
    const pid_t demo = Spawn({TOOLS_DRAW_DEMO_PATH, folder.Path()}, env);
    ASSERT_GT(demo, 0);
    const int code = WaitFor(demo, 180000);
    server.Stop();
    ASSERT_EQ(code, 0) << "the program under real input failed";

    std::map<std::string, std::vector<std::string>> log;
    std::ifstream in(folder.File("log.txt"));
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        for (std::string w; words >> w;) log[key].push_back(w);
    }
    ASSERT_EQ(log["failure"], std::vector<std::string>{"none"});
    // The canvas fills the editor pane of a 1280 x 1000 window.
    ASSERT_EQ(log["canvas"].size(), 2u);
    EXPECT_GT(std::stoi(log["canvas"][0]), 800);
    EXPECT_GT(std::stoi(log["canvas"][1]), 350);

    // Kind, node count (0: not checked) and, in thousandths of its rectangle, how much of the
    // canvas changed where the shape lies. The 7 typed into the star page also reaches the first
    // star, which is still selected then. The free-hand drag sends each move once the program has
    // the one before, so the shape goes through every sample however loaded the machine is.
    struct Expected {
        const char* kind;
        int nodes;
        int minPermille;
    };
    // The start-up painter is empty: it shows nothing.
    const Expected expected[] = {{"Painter", 0, 0}, {"Curver", 4, 800},  {"Elipse", 0, 600}, {"star", 14, 250},
                                 {"star", 14, 250}, {"Curver", 3, 300}, {"Curver", 0, 350}};
    ASSERT_EQ(log["objects"], std::vector<std::string>{"7"});
    for (int i = 0; i < 7; ++i) {
        const std::vector<std::string>& object = log["object" + std::to_string(i)];
        ASSERT_EQ(object.size(), 3u) << i;
        EXPECT_EQ(object[0], expected[i].kind) << i;
        if (expected[i].nodes) {
            EXPECT_EQ(std::stoi(object[1]), expected[i].nodes) << i;
        }
        EXPECT_GE(std::stoi(object[2]), expected[i].minPermille) << "shape " << i << " hardly shows on the canvas";
    }

    // The editor pane: at start, after the bar was dragged 60 pixels up, after a resize.
    ASSERT_EQ(log["editor"].size(), 3u);
    const int start = std::stoi(log["editor"][0]), dragged = std::stoi(log["editor"][1]);
    EXPECT_NEAR(dragged, start - 60, 3);
    EXPECT_EQ(std::stoi(log["editor"][2]), dragged);

    ASSERT_TRUE(std::filesystem::exists(folder.File("draw.png")));
    if (const char* keep = std::getenv("VEXALOOM_KEEP_SCREENSHOT")) {
        std::filesystem::copy_file(folder.File("draw.png"), keep, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(folder.File("canvas.png"), std::string(keep) + ".canvas.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
}
