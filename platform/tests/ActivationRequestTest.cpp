// Which window the toolkit counts as active, on a real X server (Xvfb): only the one the server
// gave the keyboard. A window asked to be made active through the window manager, which did not
// make it so, is not counted active, and when it closes the application stays active: counted
// active, its close left the toolkit waiting for a focus event that never came, and a tenth of a
// second later it dropped the application's activation, closing the menu the user had opened.

#include "platform/TestFolder.h"

#include "platform/tests/ChildProcess.h"
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace child_process;

TEST(ActivationRequestTest, AWindowTheServerNeverGaveTheKeyboardIsNotActiveAndItsCloseKeepsTheApplicationActive)
{
    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
    CTestFolder folder;
    XvfbServer server;
    if (!server.Start(90, "1024x768x24")) GTEST_SKIP() << "Xvfb did not start";
    const std::string out = folder.File("probe.txt");
    const pid_t probe = Spawn({PLATFORM_ACTIVATION_PROBE_PATH},
                              {"DISPLAY=" + server.Name(), "QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + folder.Path()}, out,
                              folder.File("probe-err.txt"));
    ASSERT_GT(probe, 0);
    const int code = WaitFor(probe, 120000);
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(code, 0) << text;
    EXPECT_NE(text.find("after-request main\n"), std::string::npos) << text;
    EXPECT_NE(text.find("after-close main active\n"), std::string::npos) << text;
}

} // namespace
