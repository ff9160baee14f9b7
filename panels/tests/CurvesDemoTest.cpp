// The curve, graph table and light controls under real input: the demo dialog runs on Xvfb and
// xdotool removes, adds and drags curve points, drags a graph point and pans the graph, and
// drags a light, as a user would.

#include "platform/TestFolder.h"

#include "platform/tests/ChildProcess.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace child_process;

struct Place {
    int left = 0, top = 0, right = 0, bottom = 0;
    int cx() const { return (left + right) / 2; }
    int cy() const { return (top + bottom) / 2; }
};

// The numbers after a line's first words, from the log.
std::vector<float> Numbers(const std::vector<std::string>& lines, const std::string& start)
{
    for (const std::string& l : lines)
        if (l.rfind(start + " ", 0) == 0) {
            std::istringstream in(l.substr(start.size() + 1));
            std::vector<float> v;
            for (float f; in >> f;) v.push_back(f);
            return v;
        }
    return {};
}

}  // namespace

TEST(CurvesDemoTest, RealInputEditsTheCurveTheGraphAndTheLights)
{
    const std::string xvfb = FindProgram("Xvfb"), xdotool = FindProgram("xdotool");
    if (xvfb.empty() || xdotool.empty()) GTEST_SKIP() << "Xvfb and xdotool drive the demo; one of them is missing";
    CTestFolder folder;
    XvfbServer server;
    if (!server.Start(124, "1024x768x24")) GTEST_SKIP() << "Xvfb did not start";
    const std::vector<std::string> env = {"DISPLAY=" + server.Name(), "QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + folder.Path()};
    const pid_t demo = Spawn({PANELS_CURVES_DEMO_PATH, folder.Path()}, env);
    ASSERT_GT(demo, 0);
    std::map<std::string, Place> places;
    for (int i = 0; i < 1500 && places.empty(); ++i) {
        std::ifstream in(folder.File("places.txt"));
        std::string part;
        Place p;
        while (in >> part >> p.left >> p.top >> p.right >> p.bottom) places[part] = p;
        if (places.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const auto run = [&](const std::vector<std::string>& args) {
        std::vector<std::string> all = {xdotool};
        all.insert(all.end(), args.begin(), args.end());
        const pid_t p = Spawn(all, env);
        if (p > 0) WaitFor(p, 10000);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    };
    const auto at = [](int v) { return std::to_string(v); };
    // A press, moves of the pointer with the button down, the release.
    const auto drag = [&](int x, int y, const std::vector<std::pair<int, int>>& moves) {
        run({"mousemove", at(x), at(y), "sleep", "0.1", "mousedown", "1"});
        for (const auto& [mx, my] : moves) run({"mousemove", at(mx), at(my)});
        run({"mouseup", "1"});
    };
    Place first, middle, last;
    if (!places.empty()) {
        first = places["curvefirst"], middle = places["curvemiddle"], last = places["curvelast"];
        // 1. The middle point selected and deleted with the Delete key.
        run({"mousemove", at(middle.cx()), at(middle.cy()), "click", "1"});
        run({"key", "Delete"});
        // 2. A click on the curve a quarter along adds a point there, dragged 30 pixels up.
        const int qx = first.cx() + (last.cx() - first.cx()) / 4, qy = first.cy() + (last.cy() - first.cy()) / 4;
        drag(qx, qy, {{qx, qy - 10}, {qx, qy - 20}, {qx, qy - 30}, {qx, qy - 31}});
        // 3. Another added three quarters along and dragged out of the control: it goes.
        const int tx = first.cx() + (last.cx() - first.cx()) * 3 / 4, ty = first.cy() + (last.cy() - first.cy()) * 3 / 4;
        drag(tx, ty, {{tx, ty + 20}, {tx, places["curve"].bottom + 30}});
        // 4. The graph's second point dragged 20 pixels up; then the view panned 40 pixels left
        // from a place far from the curve.
        const Place g1 = places["graph1"];
        drag(g1.cx(), g1.cy(), {{g1.cx(), g1.cy() - 10}, {g1.cx(), g1.cy() - 20}});
        const Place graph = places["graph"];
        drag(graph.right - 20, graph.bottom - 20, {{graph.right - 40, graph.bottom - 20}, {graph.right - 60, graph.bottom - 20}});
        // 5. Light 0 dragged 20 pixels right.
        const Place l0 = places["light0"];
        drag(l0.cx(), l0.cy(), {{l0.cx() + 10, l0.cy()}, {l0.cx() + 20, l0.cy()}});
        run({"mousemove", at(places["dialog"].left + 5), at(places["dialog"].bottom - 5), "click", "1"});
        run({"key", "Escape"});
    }
    const int code = WaitFor(demo, 120000);
    server.Stop();
    ASSERT_FALSE(places.empty()) << "the demo never showed its dialog";
    ASSERT_EQ(code, 0) << "the demo failed";

    std::ifstream in(folder.File("log.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const auto count = [&](const std::string& l) { return std::count(lines.begin(), lines.end(), l); };
    EXPECT_GE(count("notify 1101 300"), 4) << "the curve told its owner of every edit";
    EXPECT_GE(count("notify 1102 300"), 1) << "the graph told its owner of the drag";
    // The curve: the ends, and the point added a quarter along, above the identity line.
    ASSERT_EQ(Numbers(lines, "curve points"), std::vector<float>{3});
    std::vector<std::vector<float>> curve;
    for (const std::string& l : lines)
        if (l.rfind("curve ", 0) == 0 && l.rfind("curve points", 0) != 0) curve.push_back(Numbers({l}, "curve"));
    ASSERT_EQ(curve.size(), 3u);
    EXPECT_EQ(curve[0][0], 0.0f);
    EXPECT_NEAR(curve[1][0], 64.0f, 4.0f) << "a quarter along";
    EXPECT_GT(curve[1][1], curve[1][0] + 20.0f) << "dragged up";
    EXPECT_EQ(curve[2][0], 255.0f);
    // The graph: its middle point about 20 higher, and the view moved left.
    EXPECT_EQ(Numbers(lines, "graph points"), std::vector<float>{3});
    std::vector<std::vector<float>> graph;
    for (const std::string& l : lines)
        if (l.rfind("graph ", 0) == 0 && l.rfind("graph points", 0) != 0 && l.rfind("graph origin", 0) != 0)
            graph.push_back(Numbers({l}, "graph"));
    ASSERT_EQ(graph.size(), 3u);
    EXPECT_EQ(graph[1][0], 40.0f);
    EXPECT_GE(graph[1][1], 70.0f);
    EXPECT_LE(graph[1][1], 80.0f);
    const std::vector<float> origin = Numbers(lines, "graph origin");
    ASSERT_EQ(origin.size(), 2u);
    EXPECT_LT(origin[0], 20.0f) << "panned left";
    // The light: about five units right of -5 on a control of some 90 pixels.
    const std::vector<float> light0 = Numbers(lines, "light 0");
    ASSERT_EQ(light0.size(), 2u);
    EXPECT_GT(light0[0], -3.0f);
    EXPECT_NEAR(light0[1], -5.0f, 0.5f);
    EXPECT_TRUE(std::filesystem::exists(folder.File("curves.png")));
    if (HasFailure())
        for (const std::string& l : lines) ADD_FAILURE() << l;
    if (const char* keep = std::getenv("VEXALOOM_KEEP_SCREENSHOT"))
        std::filesystem::copy_file(folder.File("curves.png"), std::string(keep) + "-curves.png",
                                   std::filesystem::copy_options::overwrite_existing);
}
