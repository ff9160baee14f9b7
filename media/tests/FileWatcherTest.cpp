// The image file watcher: registration rules, what a change in a watched folder posts, and how a
// message names its file.

#include "media/ImageFileWatcher.h"
#include "media/tests/MediaTestUtil.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

struct Posted {
    HWND window;
    UINT message;
    LPARAM lParam;
};

std::mutex g_lock;
std::condition_variable g_arrived;
std::vector<Posted> g_queue;
constexpr UINT kRegistered = 0xC123;

UINT RegisterForTest(const char* name)
{
    return std::string(name) == "FileWatchNotify" ? kRegistered : 0;
}

BOOL PostForTest(HWND window, UINT message, WPARAM, LPARAM lParam)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_queue.push_back({window, message, lParam});
    g_arrived.notify_all();
    return TRUE;
}

// Waits up to `wait` for the queue to hold n messages and takes their paths.
std::vector<std::string> TakePaths(std::size_t n, std::chrono::milliseconds wait, HWND* window = nullptr)
{
    std::vector<Posted> taken;
    {
        std::unique_lock<std::mutex> guard(g_lock);
        g_arrived.wait_for(guard, wait, [&] { return g_queue.size() >= n; });
        taken.swap(g_queue);
    }
    // Looked up outside the queue's lock: the watcher posts while it holds its own.
    std::vector<std::string> paths;
    for (const Posted& p : taken) {
        EXPECT_EQ(p.message, kRegistered);
        if (window) *window = p.window;
        paths.push_back(GetFileWatchPath(p.lParam));
    }
    return paths;
}

class FileWatcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFileWatchForTests();
        SetFileWatchPoster({RegisterForTest, PostForTest, nullptr});
        TakePaths(0, std::chrono::milliseconds(0));
    }
    void TearDown() override
    {
        ResetFileWatchForTests();
        TakePaths(0, std::chrono::milliseconds(0));
        SetFileWatchPoster({});
    }
    CTestFolder folder;
};

// A window handle the test poster only compares.
const HWND kWindow = reinterpret_cast<HWND>(std::uintptr_t{0x1234});

}  // namespace

TEST_F(FileWatcher, OffUntilEnabledAndEachPathOnce)
{
    std::string a = folder.File("a.png"), b = folder.File("b.png");
    WriteFile(a, {1});
    WriteFile(b, {1});
    EXPECT_EQ(WatchFile(a, kWindow), 0u);
    EXPECT_FALSE(IsFileWatchThreadRunning());

    EnableFileWatch();
    EXPECT_EQ(WatchFile(folder.File("missing.png"), kWindow), 0u);
    DWORD id = WatchFile(b, kWindow);
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(IsFileWatchThreadRunning());
    WriteFile(b, {1, 2});
    EXPECT_EQ(WatchFile(b, kWindow), 0u);
    EXPECT_EQ(TakePaths(1, std::chrono::seconds(5)), std::vector<std::string>{b});
    // The file asked for while the watcher was off (a project named on the command line is read
    // before the watcher starts) is watched all the same.
    EXPECT_EQ(WatchFile(a, kWindow), 0u) << "watched already";
    WriteFile(a, {1, 2, 3});
    HWND window = nullptr;
    EXPECT_EQ(TakePaths(1, std::chrono::seconds(5), &window), std::vector<std::string>{a});
    EXPECT_EQ(window, kWindow);
}

TEST_F(FileWatcher, RewritingOneOfTwoWatchedFilesPostsOnceForIt)
{
    EnableFileWatch();
    std::string a = folder.File("a.png"), b = folder.File("b.png"), other = folder.File("other.png");
    WriteFile(a, {1});
    WriteFile(b, {1});
    ASSERT_NE(WatchFile(a, kWindow), 0u);
    ASSERT_NE(WatchFile(b, kWindow), 0u);

    WriteFile(other, {1, 2, 3});
    EXPECT_TRUE(TakePaths(1, std::chrono::milliseconds(300)).empty()) << "an unwatched file posts nothing";

    WriteFile(b, {4, 5});
    HWND window = nullptr;
    auto first = TakePaths(1, std::chrono::seconds(5), &window);
    EXPECT_EQ(first, std::vector<std::string>{b});
    EXPECT_EQ(window, kWindow);
    EXPECT_TRUE(TakePaths(1, std::chrono::milliseconds(300)).empty()) << "one change, one message";
}

TEST_F(FileWatcher, FolderPathReportsEveryChange)
{
    EnableFileWatch();
    std::string dir = folder.Path() + "/";
    ASSERT_NE(WatchFile(dir, kWindow), 0u);
    WriteFile(folder.File("new.png"), {1});
    auto paths = TakePaths(1, std::chrono::seconds(5));
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths[0], dir);
}

TEST_F(FileWatcher, StopWithoutThreadReturnsAtOnce)
{
    auto start = std::chrono::steady_clock::now();
    StopFileWatch();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

TEST_F(FileWatcher, MessageQueuedBeforeStopStillNamesItsFile)
{
    EnableFileWatch();
    std::string a = folder.File("a.png");
    WriteFile(a, {1});
    ASSERT_NE(WatchFile(a, kWindow), 0u);
    WriteFile(a, {1, 2, 3});
    {
        std::unique_lock<std::mutex> guard(g_lock);
        ASSERT_TRUE(g_arrived.wait_for(guard, std::chrono::seconds(5), [] { return !g_queue.empty(); }));
    }
    StopFileWatch();
    EXPECT_FALSE(IsFileWatchThreadRunning());
    // The watch table is gone; the queued message still names its file.
    EXPECT_EQ(TakePaths(1, std::chrono::milliseconds(0)), std::vector<std::string>{a});
}

TEST_F(FileWatcher, PostsThroughTheWindowQueueByDefault)
{
    SetFileWatchPoster({});  // the platform's RegisterWindowMessage, PostMessage and main window
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {}  // this thread runs the windows
    UINT notify = RegisterWindowMessage("FileWatchNotify");
    EnableFileWatch();
    std::string a = folder.File("a.png");
    WriteFile(a, {1});
    ASSERT_NE(WatchFile(a, nullptr), 0u);
    WriteFile(a, {1, 2, 3});
    std::string posted;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         posted.empty() && std::chrono::steady_clock::now() < end;) {
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if (msg.message == notify) posted = GetFileWatchPath(msg.lParam);
    }
    EXPECT_EQ(posted, a);
}

// A message nobody handles (its window went first, or the queue was dropped) holds no memory of its
// own, and an id from before a reset never names a file registered after it.
TEST_F(FileWatcher, UndeliveredMessagesLeaveNothingBehind)
{
    SetFileWatchPoster({});
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    const UINT notify = RegisterWindowMessage("FileWatchNotify");
    EnableFileWatch();
    const std::string a = folder.File("a.png");
    WriteFile(a, {1});
    const DWORD id = WatchFile(a, nullptr);
    ASSERT_NE(id, 0u);
    WriteFile(a, {1, 2, 3});
    bool dropped = false;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5); !dropped && std::chrono::steady_clock::now() < end;) {
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        else dropped = msg.message == notify;  // taken off the queue and never handled
    }
    EXPECT_TRUE(dropped);

    ResetFileWatchForTests();
    EnableFileWatch();
    const std::string b = folder.File("b.png");
    WriteFile(b, {1});
    EXPECT_NE(WatchFile(b, nullptr), id);
    EXPECT_EQ(GetFileWatchPath(static_cast<LPARAM>(id)), "");
    EXPECT_EQ(GetFileWatchPath(0), "");
}
