// Starts the application as separate processes: one instance at a time, a lock left by a
// killed instance, and the display check on the offscreen screen and on a real X server.

#include "platform/TestFolder.h"

#include "platform/tests/ChildProcess.h"
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>


namespace {

using namespace child_process;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool WaitForText(const std::string& path, const std::string& text, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        if (ReadFile(path).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

int CountOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

const char* const kDisplayText = "This program need 32 bit Color quality";

struct StartProcessTest : ::testing::Test {
    CTestFolder folder;
    std::vector<std::string> Env() const
    {
        return {"XDG_CONFIG_HOME=" + folder.Path(), "QT_QPA_PLATFORM=offscreen"};
    }
};

TEST_F(StartProcessTest, SecondInstanceIsRefusedAndAKilledInstanceLeavesNoLock)
{
    const std::string firstOut = folder.File("first.txt");
    const pid_t first = Spawn({SHELL_START_PROBE_PATH, "60000"}, Env(), firstOut);
    ASSERT_GT(first, 0);
    ASSERT_TRUE(WaitForText(firstOut, "started: 1", 60000)) << ReadFile(firstOut);

    // While the first runs, a second one shows the message and ends with a failure code.
    const std::string secondOut = folder.File("second.txt");
    const int second = WaitFor(Spawn({SHELL_START_PROBE_PATH}, Env(), secondOut), 60000);
    EXPECT_NE(second, 0);
    EXPECT_EQ(CountOf(ReadFile(secondOut), "box: Vexaloom already run!"), 1) << ReadFile(secondOut);
    EXPECT_NE(ReadFile(secondOut).find("started: 0"), std::string::npos);

    // A killed first instance leaves its lock file behind, but not the lock.
    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    const std::string thirdOut = folder.File("third.txt");
    const int third = WaitFor(Spawn({SHELL_START_PROBE_PATH}, Env(), thirdOut), 60000);
    EXPECT_EQ(third, 0) << ReadFile(thirdOut);
    EXPECT_NE(ReadFile(thirdOut).find("started: 1"), std::string::npos);
    EXPECT_EQ(ReadFile(thirdOut).find("already run"), std::string::npos);
}

TEST_F(StartProcessTest, DisplayWarningOnSmallScreenOnlyAndStartUpGoesOn)
{
    // The offscreen screen is 800 x 600: one warning, and the program starts all the same.
    const std::string smallOut = folder.File("small.txt");
    EXPECT_EQ(WaitFor(Spawn({SHELL_START_PROBE_PATH}, Env(), smallOut), 60000), 0);
    EXPECT_EQ(CountOf(ReadFile(smallOut), kDisplayText), 1) << ReadFile(smallOut);
    EXPECT_NE(ReadFile(smallOut).find("started: 1"), std::string::npos);

    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
    XvfbServer server;
    if (!server.Start(120, "1280x1024x24")) GTEST_SKIP() << "Xvfb did not start";
    const std::string& name = server.Name();
    const std::string largeOut = folder.File("large.txt");
    const int code = WaitFor(Spawn({SHELL_START_PROBE_PATH},
                                   {"XDG_CONFIG_HOME=" + folder.Path(), "QT_QPA_PLATFORM=xcb", "DISPLAY=" + name},
                                   largeOut),
                             60000);
    server.Stop();
    EXPECT_EQ(code, 0) << ReadFile(largeOut);
    EXPECT_EQ(CountOf(ReadFile(largeOut), kDisplayText), 0) << ReadFile(largeOut);
    EXPECT_NE(ReadFile(largeOut).find("started: 1"), std::string::npos);
}

} // namespace
