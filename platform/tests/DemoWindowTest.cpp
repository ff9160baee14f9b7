// Runs the layer's demo program on a real X server (Xvfb) and looks at what it drew.

#include "platform/TestFolder.h"

#include <QColor>
#include <QImage>

#include "platform/tests/ChildProcess.h"
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>


namespace {

using namespace child_process;

TEST(DemoWindowTest, FrameMenuStatusBarDockedBarAndDialogAppearOnAnXServer)
{
    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed: the demo window needs an X server to draw on";
    CTestFolder folder;
    // A display number of our own, free of other tests running at the same time.
    XvfbServer server;
    if (!server.Start(70, "1024x768x24")) GTEST_SKIP() << "Xvfb did not start";
    const std::string& name = server.Name();
    const std::string shot = folder.File("demo.png"), parts = folder.File("parts.txt");
    const pid_t demo = Spawn({PLATFORM_DEMO_PATH, shot, parts},
                             {"DISPLAY=" + name, "QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + folder.Path()});
    ASSERT_GT(demo, 0);
    const int code = WaitFor(demo, 120000);
    server.Stop();
    ASSERT_EQ(code, 0) << "the demo failed";

    QImage image(QString::fromStdString(shot));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1024, 768));
    std::map<std::string, QRect> rects;
    std::ifstream in(parts);
    std::string kind;
    int l, t, r, b;
    while (in >> kind >> l >> t >> r >> b) rects[kind] = QRect(QPoint(l, t), QPoint(r - 1, b - 1));
    ASSERT_TRUE(rects.count("view") && rects.count("bar") && rects.count("dialog") && rects.count("status"));
    auto at = [&](QPoint p) { return QColor(image.pixel(p)); };
    // The view is painted blue where the dialog does not cover it, the docked bar orange.
    const QRect view = rects["view"];
    EXPECT_GT(view.width(), 200);
    EXPECT_EQ(at(view.topLeft() + QPoint(10, 10)), QColor(0, 128, 255));
    const QRect bar = rects["bar"];
    EXPECT_GT(bar.width(), 20);
    EXPECT_LT(bar.right(), view.left());
    EXPECT_EQ(at(bar.center()), QColor(255, 128, 0));
    // The dialog sits over the view; the status bar under it.
    const QRect dialog = rects["dialog"];
    EXPECT_TRUE(view.intersects(dialog));
    EXPECT_NE(at(dialog.center()), QColor(0, 128, 255));
    EXPECT_GT(rects["status"].top(), view.bottom());
    // The menu bar is above the view: neither blue nor the status bar.
    EXPECT_NE(at(QPoint(view.left() + 5, view.top() - 5)), QColor(0, 128, 255));
}

} // namespace
