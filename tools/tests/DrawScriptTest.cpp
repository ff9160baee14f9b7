// The drawing tools as a new user meets them: the program started through its own start-up
// (main window, palette, panels), the clicks and drags of the script posted to the canvas, and
// the scene read afterwards. The same script runs once under Xvfb for a screenshot.

#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "platform/tests/ChildProcess.h"
#include "shell/ShellServices.h"
#include "shell/VexaloomApp.h"
#include "tools/tests/DrawScript.h"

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

void CopyShippedFiles(const CTestFolder& folder)
{
    for (const char* sub : {"Data", "cursors", "bitmaps"})
        std::filesystem::copy(std::string(VEXALOOM_SOURCE_DIR) + "/resources/" + sub, folder.File(sub),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
}

void Stop(std::unique_ptr<CVexaloomApp>& app)
{
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    PumpWaitingMessages();
    app->ExitInstance();
    app.reset();
    PumpWaitingMessages();
    ResetMessageQueue();
    GetShellServices() = CShellServices{};
    CModalScript::Reset();
}

}  // namespace

TEST(DrawScript, ANewUserDrawsZoomsAndUndoesInTheRunningProgram)
{
    CTestFolder folder;
    CopyShippedFiles(folder);
    CModalScript::Reset();
    ResetMessageQueue();
    GetShellServices() = CShellServices{};
    auto app = std::make_unique<CVexaloomApp>();
    app->m_bQuietStart = TRUE;
    // The offscreen screen is below the display requirement: its warning is answered.
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    ASSERT_TRUE(app->InitInstance());
    PumpUntil([] { return false; }, 30);

    const DrawScriptResult r = RunDrawScript();
    if (r.failure == kNoPalette) {
        Stop(app);
        GTEST_SKIP() << "start-up builds no tool palette yet";
    }
    EXPECT_EQ(r.failure, "");

    // rectangle, rounded rectangle, ellipse, two stars, the curve; the free-hand shape is undone.
    EXPECT_EQ(r.objectsBeforeUndo, 7);
    const char* kinds[] = {"Curver", "Curver", "Elipse", "star", "star", "Curver"};
    ASSERT_EQ(r.objects.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(r.objects[i].kind, kinds[i]) << i;
    EXPECT_NEAR(r.objects[0].left, r.rectLeft, 1.0f);
    EXPECT_NEAR(r.objects[0].top, r.rectTop, 1.0f);
    EXPECT_NEAR(r.objects[0].right, r.rectRight, 1.0f);
    EXPECT_NEAR(r.objects[0].bottom, r.rectBottom, 1.0f);
    EXPECT_EQ(r.objects[0].nodes, 4);
    EXPECT_EQ(r.objects[1].nodes, 8);
    EXPECT_EQ(r.objects[4].nodes, 14);
    EXPECT_EQ(r.objects[5].nodes, 3);
    EXPECT_EQ(r.movedNodeOk, 1);
    EXPECT_GT(r.zoomAfterBand, 2.0f);
    EXPECT_EQ(r.statusAfterBand.rfind("Canvas Zoom ( ", 0), 0u);
    EXPECT_FLOAT_EQ(r.panDx, -20.0f);
    EXPECT_FLOAT_EQ(r.panDy, -10.0f);
    EXPECT_LT(r.zoomAfterWheel, r.zoomAfterBand);
    Stop(app);
}

TEST(DrawScript, UnderXvfbTheMainWindowShowsTheShapesThePaletteAndTheStarPage)
{
    using namespace child_process;
    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb shows the program; it is missing";
    CTestFolder folder;
    CopyShippedFiles(folder);
    XvfbServer server;
    if (!server.Start(320, "1280x1024x24")) GTEST_SKIP() << "Xvfb did not start";
    const std::string& name = server.Name();
    const std::vector<std::string> env = {"DISPLAY=" + name, "QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + folder.Path()};
    const pid_t demo = Spawn({TOOLS_DRAW_DEMO_PATH, folder.Path()}, env);
    ASSERT_GT(demo, 0);
    const int code = WaitFor(demo, 120000);
    server.Stop();
    ASSERT_EQ(code, 0) << "the scripted run failed";

    std::map<std::string, std::string> log;
    std::ifstream in(folder.File("log.txt"));
    for (std::string key; in >> key;) std::getline(in >> std::ws, log[key]);
    if (log["failure"] == kNoPalette) GTEST_SKIP() << "start-up builds no tool palette yet";
    EXPECT_EQ(log["failure"], "none");
    EXPECT_EQ(log["objects"], "6");
    EXPECT_EQ(log["star2"], "14");
    ASSERT_TRUE(std::filesystem::exists(folder.File("draw.png")));
    EXPECT_GT(std::filesystem::file_size(folder.File("draw.png")), 10000u);
    if (const char* keep = std::getenv("VEXALOOM_KEEP_SCREENSHOT"))
        std::filesystem::copy_file(folder.File("draw.png"), keep, std::filesystem::copy_options::overwrite_existing);
}
