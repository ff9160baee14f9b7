#include "platform/InstanceLock.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "platform/TestFolder.h"
#include "platform/Wnd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(InstanceLockTest, SecondInstanceFindsTheLockTakenUntilTheFirstEnds)
{
    const std::string name = "{5458965-546567-5556-5656-5656778788}-test-" + std::to_string(getpid());
    {
        CInstanceLock first(name);
        ASSERT_TRUE(first.IsHeld());
        EXPECT_FALSE(first.AlreadyExists());
        CInstanceLock second(name);
        EXPECT_FALSE(second.IsHeld());
        EXPECT_TRUE(second.AlreadyExists());
        // Another process sees it taken as well.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            CInstanceLock other(name);
            _exit(other.AlreadyExists() ? 7 : 0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);
        // Names with slashes stay inside the runtime folder.
        EXPECT_EQ(CInstanceLock::PathFor("../x/y").find("/../"), std::string::npos);
    }
    CInstanceLock again(name);
    EXPECT_TRUE(again.IsHeld());
    ::unlink(CInstanceLock::PathFor(name).c_str());
}

TEST(DisplayTest, CurrentModeHasTheScreenSizeAndDepth)
{
    DEVMODE mode;
    ASSERT_TRUE(EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_EQ(static_cast<int>(mode.dmPelsWidth), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(static_cast<int>(mode.dmPelsHeight), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(static_cast<int>(mode.dmBitsPerPel), GetScreenColorDepth());
    EXPECT_GE(mode.dmBitsPerPel, 24u);
    EXPECT_FALSE(EnumDisplaySettings(nullptr, 0, &mode));
}

TEST(ShellTest, FilesFoldersAndWebAddressesGoToTheDesktopAsUrlsNeverAsCommands)
{
    CTestFolder folder;
    const std::string file = folder.Path() + "/my picture; rm -rf ~.gif";
    std::ofstream(file) << "GIF89a";
    std::vector<std::string> opened;
    SetShellOpenHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    struct Case {
        const char* verb;
        std::string file;
        const char* parameters;
        const char* directory;
        INT_PTR result;
        std::string url; // what the desktop was asked to open; empty: nothing
    };
    const std::string fileUrl = "file://" + folder.Path() + "/my%20picture;%20rm%20-rf%20~.gif";
    const Case cases[] = {
        {"open", file, nullptr, nullptr, 33, fileUrl},
        {nullptr, "my picture; rm -rf ~.gif", nullptr, folder.Path().c_str(), 33, fileUrl},
        {"explore", folder.Path(), nullptr, nullptr, 33, "file://" + folder.Path()},
        {"open", "https://example.com/help?a=1", nullptr, nullptr, 33, "https://example.com/help?a=1"},
        {"open", folder.Path() + "/missing.gif", nullptr, nullptr, SE_ERR_FNF, ""},
        {"open", folder.Path() + "/no/such/folder.gif", nullptr, nullptr, SE_ERR_PNF, ""},
        {"open", file, "--evil", nullptr, SE_ERR_NOASSOC, ""},
        {"print", file, nullptr, nullptr, SE_ERR_NOASSOC, ""},
        {"open", "", nullptr, nullptr, SE_ERR_FNF, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        opened.clear();
        EXPECT_EQ(ShellExecute(nullptr, c.verb, c.file.c_str(), c.parameters, c.directory, SW_SHOWNORMAL), c.result);
        EXPECT_EQ(opened, c.url.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.url});
    }
    // A desktop that refuses is a failure, not a success.
    SetShellOpenHandler([](const std::string&) { return false; });
    EXPECT_FALSE(OpenWithDesktop(file));
    SetShellOpenHandler({});
}

class TrayOwner : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> notes;
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER + 7) notes.emplace_back(wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(ShellTest, TrayIconReportsClicksToItsWindowAndKeepsItsTip)
{
    TrayOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, "AfxWnd", "owner", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, 0));
    NOTIFYICONDATA data;
    data.hWnd = owner.m_hWnd;
    data.uID = 3;
    data.uFlags = NIF_MESSAGE | NIF_TIP;
    data.uCallbackMessage = WM_USER + 7;
    std::snprintf(data.szTip, sizeof data.szTip, "Recording");
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &data));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &data));
    std::snprintf(data.szTip, sizeof data.szTip, "Recording 00:05");
    data.uFlags = NIF_TIP;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &data));
    std::string tip;
    ASSERT_TRUE(GetNotifyIconTip(owner.m_hWnd, 3, &tip));
    EXPECT_EQ(tip, "Recording 00:05");
    for (int kind : {0, 1, 2, 3}) EXPECT_TRUE(ClickNotifyIcon(owner.m_hWnd, 3, kind));
    PumpUntil([&] { return owner.notes.size() == 4; }, 2000);
    EXPECT_EQ(owner.notes, (std::vector<std::pair<WPARAM, LPARAM>>{
                               {3, WM_LBUTTONUP}, {3, WM_LBUTTONDBLCLK}, {3, WM_RBUTTONUP}, {3, WM_MBUTTONUP}}));
    EXPECT_TRUE(Shell_NotifyIcon(NIM_DELETE, &data));
    EXPECT_FALSE(GetNotifyIconTip(owner.m_hWnd, 3, &tip));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &data));
    owner.DestroyWindow();
}

} // namespace
