// The rubber-band path on a real X server: the demo bends a segment inside one edit step and
// grabs the screen while the published band is drawn over the scene.

#include "platform/TestFolder.h"
#include "platform/tests/ChildProcess.h"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace child_process;

// The demo runs as a child process on its own X server, and the test judges it only by its exit
// code, its log and its screenshot.
TEST(PathDemoTest, ABentSegmentIsDrawnAsTheRubberBandWithItsNodes)
{
    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb shows the demo; it is missing";
    CTestFolder folder;
    XvfbServer server;
    if (!server.Start(180, "800x400x24")) GTEST_SKIP() << "Xvfb did not start";
    const std::string& name = server.Name();
    const std::vector<std::string> env = {"DISPLAY=" + name, "QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + folder.Path()};
    const pid_t demo = Spawn({MODEL_PATH_DEMO_PATH, folder.Path()}, env);
    ASSERT_GT(demo, 0);
    const int code = WaitFor(demo, 120000);
    server.Stop();
    ASSERT_EQ(code, 0) << "the demo failed";

    std::map<std::string, std::vector<double>> log;
    std::ifstream in(folder.File("log.txt"));
    // Each log line is a key followed by numbers, so "result 1" gives log["result"] = {1}. A
    // missing line later reads as an empty vector and fails its comparison.
    for (std::string key; in >> key;) {
        std::string rest;
        std::getline(in, rest);
        std::istringstream values(rest);
        for (double v; values >> v;) log[key].push_back(v);
    }
    ASSERT_EQ(log["result"], std::vector<double>{1});
    EXPECT_EQ(log["grabs"], std::vector<double>{1}) << "the step publishes once";
    ASSERT_EQ(log["handles"].size(), 2u);
    // The demo drags the middle of a segment lying at y = 60 down to y = 100. With both handles at
    // one height c, a cubic's middle is (60 + 6c + 60) / 8, so c is about 113; handles at 80 would
    // bring it only to 75.
    EXPECT_GT(log["handles"][0], 80.0);
    EXPECT_GT(log["handles"][1], 80.0);

    // The band is drawn in the path colour (blue) inside the canvas.
    QImage shot(QString::fromStdString(folder.File("path.png")));
    ASSERT_FALSE(shot.isNull());
    const std::vector<double>& c = log["canvas"];
    ASSERT_EQ(c.size(), 4u);
    int blue = 0;
    // The logged rectangle is in screen coordinates, as are the pixels of the shot; its right and
    // bottom edges are exclusive.
    for (int y = int(c[1]); y < int(c[3]) && y < shot.height(); ++y)
        for (int x = int(c[0]); x < int(c[2]) && x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60) ++blue;
        }
    // The path spans 220 columns, from x = 40 to 260, so the limit leaves room for blended edge
    // pixels.
    EXPECT_GT(blue, 100) << "no path drawn over the canvas";
    if (const char* keep = std::getenv("VEXALOOM_KEEP_SCREENSHOT"))
        std::filesystem::copy_file(folder.File("path.png"), keep, std::filesystem::copy_options::overwrite_existing);
}
