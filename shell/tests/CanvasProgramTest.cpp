// The canvas in the running program under Xvfb with real input: the handle lines of a selected
// object invert the picture under them, the arrow keys nudge an object or a selection outline
// as one undo step each, Create Selection Area and Edit Attributes work from the object menu and
// a double click, and Ctrl+Z takes the selection area back.

#include "platform/TestFolder.h"
#include "platform/tests/ChildProcess.h"
#include "shell/tests/ProgramRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

using namespace child_process;

TEST(CanvasProgram, HandlesInvertAndTheCanvasCommandsWorkUnderRealInput)
{
    if (FindProgram("Xvfb").empty() || FindProgram("xdotool").empty())
        GTEST_SKIP() << "Xvfb and xdotool drive the program; one of them is missing";
    CTestFolder folder;
    CopyShippedFiles(folder);
    XvfbServer server;
    if (!server.Start(380, "1280x1024x24")) GTEST_SKIP() << "Xvfb did not start";
    const std::vector<std::string> env = {"DISPLAY=" + server.Name(), "QT_QPA_PLATFORM=xcb",
                                          "XDG_CONFIG_HOME=" + folder.Path()};
    const pid_t demo = Spawn({SHELL_CANVAS_DEMO_PATH, folder.Path()}, env);
    ASSERT_GT(demo, 0);
    const int code = WaitFor(demo, 150000);
    server.Stop();
    ASSERT_EQ(code, 0) << "the program run failed";

    std::map<std::string, std::string> log;
    std::ifstream in(folder.File("log.txt"));
    for (std::string key; in >> key;) std::getline(in >> std::ws, log[key]);
    ASSERT_EQ(log["done"], "1");
    const auto number = [&](const char* key) { return std::atof(log[key].c_str()); };

    // The handle lines are the inverse of what lies under them, never black.
    EXPECT_EQ(log["selected"], "1");
    EXPECT_GT(number("handles_changed"), 100);
    EXPECT_GE(number("handles_inverse"), 0.95 * number("handles_changed"));
    EXPECT_EQ(number("handles_black"), 0);

    // One unit per key press, one before/after pair of transforms.
    EXPECT_EQ(number("nudge_dx"), 1);
    EXPECT_EQ(number("nudge_records"), 2);
    EXPECT_EQ(number("nudge_type"), 17);

    // The double click picks the ellipse tool; the object menu goes back to Select.
    EXPECT_EQ(number("attributes_tool"), 380);
    EXPECT_EQ(log["menu_attributes"], "1");
    EXPECT_EQ(number("attributes_back"), 298);

    // Create Selection Area, then the outline nudged, each one selection-area undo step.
    EXPECT_EQ(log["menu_create_area"], "1");
    EXPECT_EQ(log["area_empty"], "0");
    EXPECT_EQ(number("area_records"), 2);
    EXPECT_EQ(number("area_type"), 21);
    EXPECT_EQ(number("outline_dx"), 1);
    EXPECT_EQ(number("outline_object_dx"), 0);
    EXPECT_EQ(number("outline_records"), 2);
    EXPECT_EQ(number("outline_type"), 21);
    EXPECT_EQ(log["undo_outline_back"], "1");
    EXPECT_EQ(number("undo_outline_redo_records"), 2);
    EXPECT_EQ(log["undo_area_empty"], "1");

    if (HasFailure())
        for (const auto& [key, value] : log) ADD_FAILURE() << key << " " << value;
    if (const char* keep = std::getenv("VEXALOOM_KEEP_SCREENSHOT"))
        for (const char* name : {"canvas-selected.png", "program.png"})
            if (std::filesystem::exists(folder.File(name)))
                std::filesystem::copy_file(folder.File(name), std::string(keep) + "-" + name,
                                           std::filesystem::copy_options::overwrite_existing);
}
