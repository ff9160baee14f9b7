// The Brush tool as a new user meets it: the program started through its own start-up, the
// clicks and drags of the script posted to the palette and the canvas, and the start-up
// painter read afterwards. The same script runs once under Xvfb for a screenshot.

#include "model/Comandmanger.h"
#include "paint/tests/BrushScript.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "platform/Wnd.h"
#include "platform/tests/ChildProcess.h"
#include "shell/ShellServices.h"
#include "shell/VexaloomApp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

void CopyShippedFiles(const CTestFolder& folder)
{
    for (const char* sub : {"Data", "cursors", "bitmaps"})
        std::filesystem::copy(std::string(VEXALOOM_SOURCE_DIR) + "/resources/" + sub, folder.File(sub),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
}

}  // namespace

TEST(BrushScript, ANewUserPaintsStrokesAndALineAndUndoesTheLine)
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

    const BrushScriptResult r = RunBrushScript();
    EXPECT_EQ(r.failure, "");
    EXPECT_EQ(r.toolAfterClick, 310);
    EXPECT_FLOAT_EQ(r.pageWidth, 40.0f);
    EXPECT_EQ(r.pageStyle, 2);  // "Chalk"
    // Each stroke is one undo step of the same size.
    ASSERT_EQ(r.undoSteps.size(), 3u);
    EXPECT_GT(r.undoSteps[0], 0);
    EXPECT_EQ(r.undoSteps[1], r.undoSteps[0]);
    EXPECT_EQ(r.undoSteps[2], r.undoSteps[0]);
    EXPECT_EQ(r.staleAfterStroke, 1);
    EXPECT_GT(r.firstStroke, 0);
    // Shift held the second stroke on the line of its press.
    EXPECT_GT(r.shiftStroke, 0);
    EXPECT_EQ(r.offTheLock, 0);
    EXPECT_GT(r.lineBeforeUndo, 0);
    EXPECT_NE(r.afterLine, r.beforeLine);
    // Ctrl+Z took the line away, pixel for pixel, and kept the strokes.
    EXPECT_EQ(r.lineAfterUndo, 0);
    EXPECT_TRUE(r.afterUndo == r.beforeLine);
    EXPECT_EQ(r.thumbnailFresh, 1);
    EXPECT_GT(r.frameFirstStroke, 0);
    EXPECT_EQ(r.frameLine, 0);

    // Redo paints the line again exactly; a second Undo takes it away again.
    GetComandManager().Redo();
    EXPECT_TRUE(StartUpPainterPixels() == r.afterLine);
    GetComandManager().Undo();
    EXPECT_TRUE(StartUpPainterPixels() == r.beforeLine);

    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    PumpWaitingMessages();
    app->ExitInstance();
    app.reset();
    PumpWaitingMessages();
    ResetMessageQueue();
    GetShellServices() = CShellServices{};
    CModalScript::Reset();
}

TEST(BrushScript, UnderXvfbTheMainWindowShowsTheStrokesAndTheBrushPage)
{
    using namespace child_process;
    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb shows the program; it is missing";
    CTestFolder folder;
    CopyShippedFiles(folder);
    XvfbServer server;
    if (!server.Start(321, "1280x1024x24")) GTEST_SKIP() << "Xvfb did not start";
    const std::vector<std::string> env = {"DISPLAY=" + server.Name(), "QT_QPA_PLATFORM=xcb",
                                          "XDG_CONFIG_HOME=" + folder.Path()};
    const pid_t demo = Spawn({PAINT_BRUSH_DEMO_PATH, folder.Path()}, env);
    ASSERT_GT(demo, 0);
    const int code = WaitFor(demo, 120000);
    server.Stop();
    ASSERT_EQ(code, 0) << "the scripted run failed";

    std::map<std::string, std::string> log;
    std::ifstream in(folder.File("log.txt"));
    for (std::string key; in >> key;) std::getline(in >> std::ws, log[key]);
    EXPECT_EQ(log["failure"], "none");
    EXPECT_EQ(log["stroke"], "painted");
    EXPECT_EQ(log["line"], "undone");
    ASSERT_TRUE(std::filesystem::exists(folder.File("brush.png")));
    EXPECT_GT(std::filesystem::file_size(folder.File("brush.png")), 10000u);
    if (const char* keep = std::getenv("VEXALOOM_KEEP_SCREENSHOT"))
        std::filesystem::copy_file(folder.File("brush.png"), keep, std::filesystem::copy_options::overwrite_existing);
}
