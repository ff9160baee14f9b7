// The custom controls under real input: the demo dialog runs on Xvfb and xdotool types a value,
// drags a slider and holds a button, as a user would.

#include "platform/TestFolder.h"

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

// Mirrors one line of places.txt in screen pixels. The centres are integer midpoints: left 100 and
// right 161 give 130.
struct Place {
    int left = 0, top = 0, right = 0, bottom = 0;
    int cx() const { return (left + right) / 2; }
    int cy() const { return (top + bottom) / 2; }
};

}  // namespace

// Starts a private X server, runs the demo on it, waits for the demo's list of rectangles, sends
// input with xdotool and checks the log the demo leaves behind. The demo and each xdotool call
// share one environment, so they meet on the same display.
TEST(ControlsDemoTest, RealInputTypesDragsAndHolds)
{
    const std::string xvfb = FindProgram("Xvfb"), xdotool = FindProgram("xdotool");
    if (xvfb.empty() || xdotool.empty()) GTEST_SKIP() << "Xvfb and xdotool drive the demo; one of them is missing";
    CTestFolder folder;
    XvfbServer server;
    if (!server.Start(120, "1024x768x24")) GTEST_SKIP() << "Xvfb did not start";
    const std::string& name = server.Name();
    // xcb makes Qt talk to the X server named by DISPLAY, and the configuration folder is the
    // test's own, so no settings of the user play a part.
    const std::vector<std::string> env = {"DISPLAY=" + name, "QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + folder.Path()};
    const pid_t demo = Spawn({PANELS_DEMO_PATH, folder.Path()}, env);
    ASSERT_GT(demo, 0);
    std::map<std::string, Place> places;
    // Polls up to 1500 times with 20 ms between tries, about 30 seconds, and stops as soon as one
    // rectangle has been read.
    for (int i = 0; i < 1500 && places.empty(); ++i) {
        std::ifstream in(folder.File("places.txt"));
        std::string part;
        Place p;
        while (in >> part >> p.left >> p.top >> p.right >> p.bottom) places[part] = p;
        if (places.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Runs one xdotool command to its end, then pauses 150 ms so that the demo can handle the
    // input before the next command arrives.
    const auto run = [&](const std::vector<std::string>& args) {
        std::vector<std::string> all = {xdotool};
        all.insert(all.end(), args.begin(), args.end());
        const pid_t p = Spawn(all, env);
        if (p > 0) WaitFor(p, 10000);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    };
    const auto at = [](int v) { return std::to_string(v); };
    if (!places.empty()) {
        // Type a value into the spin field and commit it with Enter.
        const Place edit = places["spinedit"];
        run({"mousemove", at(edit.cx()), at(edit.cy()), "click", "1"});
        // Three backspaces from the end clear a value of up to three characters, so that 42 stands
        // alone.
        run({"key", "End", "BackSpace", "BackSpace", "BackSpace"});
        run({"type", "42"});
        run({"key", "Return"});
        // Drag the slider bar's thumb 40 pixels right.
        const Place thumb = places["barthumb"];
        run({"mousemove", at(thumb.cx()), at(thumb.cy()), "mousedown", "1"});
        // The halfway stop gives the bar a move while the button is down, before the move that
        // ends the drag.
        run({"mousemove", at(thumb.cx() + 20), at(thumb.cy())});
        run({"mousemove", at(thumb.cx() + 40), at(thumb.cy()), "mouseup", "1"});
        // Hold the press-and-hold button.
        const Place hold = places["hold"];
        // Press, wait and release are one xdotool command, so the time to start a process does not
        // stretch the 1.2 second hold.
        run({"mousemove", at(hold.left + 3), at(hold.top + 3), "mousedown", "1", "sleep", "1.2", "mouseup", "1"});
        run({"mousemove", at(places["dialog"].left + 5), at(places["dialog"].bottom - 5), "click", "1"});
        run({"key", "Escape"});
    }
    // The demo needs the display until it has saved its picture, so the server stops only after it
    // exits. Both come before the assertions, which may leave the test early.
    const int code = WaitFor(demo, 120000);
    server.Stop();
    ASSERT_FALSE(places.empty()) << "the demo never showed its dialog";
    ASSERT_EQ(code, 0) << "the demo failed";

    std::ifstream in(folder.File("log.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
    EXPECT_TRUE(has("value 1001 42")) << "the typed value";
    EXPECT_TRUE(has("command 1001 2186")) << "Enter ends the change";
    EXPECT_TRUE(has("notify 1003 21"));
    EXPECT_TRUE(has("notify 1003 22"));
    // From 20 of 0..100, 40 pixels along a track 12 pixels shorter than the bar.
    const int track = places["bar"].right - places["bar"].left - 12;
    // Every division truncates, and the order of steps matters. For a bar 200 pixels wide the
    // track is 188: 188 * 20 / 100 = 37, and (37 + 40) * 100 / 188 = 40.
    const int moved = (track * 20 / 100 + 40) * 100 / track;
    EXPECT_TRUE(has("value 1003 " + std::to_string(moved))) << "expected " << moved;
    EXPECT_TRUE(has("notify 1007 83")) << "the hold";
    EXPECT_FALSE(has("notify 1007 81")) << "a hold is not a click";
    EXPECT_TRUE(has("check 1007 1"));
    EXPECT_TRUE(std::filesystem::exists(folder.File("controls.png")));
    // On a failure the whole log is added to the report, since the folder belongs to this test
    // alone.
    if (HasFailure())
        for (const std::string& l : lines) ADD_FAILURE() << l;
    if (const char* keep = std::getenv("VEXALOOM_KEEP_SCREENSHOT")) std::filesystem::copy_file(folder.File("controls.png"), keep, std::filesystem::copy_options::overwrite_existing);
}
