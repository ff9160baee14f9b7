#include "media/ImageFileWatcher.h"

#include "platform/Sync.h"

#include "platform/FolderChange.h"
#include "platform/Messages.h"
#include "platform/WinApp.h"
#include "platform/Wnd.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct WatchEntry {
    std::string path;
    FileStamp stamp;
    HWND window = nullptr;
};

// All of the watcher's state, under one lock. The thread waits outside the lock.
struct Watcher {
    std::mutex lock;
    std::map<DWORD, WatchEntry> table;
    // Every registration of the run by its id, never emptied: a path is registered once per run,
    // and a posted message names its file by the id.
    std::map<DWORD, std::string> registered;
    std::vector<std::string> folders;
    std::vector<HCHANGE> handles;  // parallel to folders; null where the folder could not be watched
    CNotifyEvent wake;
    DWORD nextId = 1;
    bool enabled = false;
    // Files asked for before the watcher was on (a project named on the command line is read
    // before it): watched from the moment it is, against their state when they were read.
    std::vector<WatchEntry> pending;
    bool quit = false;
    bool running = false;
    std::unique_ptr<CThread> thread;  // the watch thread, at the lowest priority
    UINT message = 0;
    FileWatchPoster poster;

    ~Watcher();
};

Watcher& GetWatcher()
{
    static Watcher watcher;
    return watcher;
}

void Post(Watcher& w, DWORD id, const WatchEntry& entry)
{
    if (!w.message) return;
    auto post = w.poster.postMessage ? w.poster.postMessage : PostMessage;
    post(entry.window, w.message, 0, static_cast<LPARAM>(id));
}

HWND MainWindowOfTheApplication()
{
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : nullptr;
}

void FileWatchThread()
{
    Watcher& w = GetWatcher();
    std::vector<HCHANGE> waitList;
    {
        std::lock_guard<std::mutex> guard(w.lock);
        waitList = w.handles;
    }
    for (;;) {
        DWORD which = WaitForEventOrChanges(w.wake, waitList.data(), static_cast<DWORD>(waitList.size()), INFINITE);
        std::lock_guard<std::mutex> guard(w.lock);
        if (w.quit) break;
        if (which == WAIT_OBJECT_0) {
            waitList = w.handles;
        } else if (which != WAIT_FAILED && which != WAIT_TIMEOUT && which - WAIT_OBJECT_0 <= waitList.size()) {
            std::size_t k = which - WAIT_OBJECT_0 - 1;
            HCHANGE handle = waitList[k];
            // The notice is taken before the files are looked at: a change made while they are
            // (an editor's save renames its new file over the old one just after writing it)
            // then wakes the next wait, instead of being taken unseen with this one.
            FindNextChangeNotification(handle);
            std::size_t folder = 0;
            while (folder < w.handles.size() && w.handles[folder] != handle) ++folder;
            if (folder < w.folders.size()) {
                for (auto& [id, entry] : w.table) {
                    if (GetPathFolder(entry.path) != w.folders[folder]) continue;
                    if (!IsFolderPath(entry.path)) {
                        FileStamp now;
                        if (!GetFileWriteTime(entry.path, now) || now == entry.stamp) continue;
                        entry.stamp = now;
                    }
                    Post(w, id, entry);
                }
            }
        } else {
            // A failed wait would spin: drop to the wake event alone until the next registration.
            waitList.clear();
        }
    }
}

void CloseAllLocked(Watcher& w)
{
    for (HCHANGE h : w.handles)
        if (h) FindCloseChangeNotification(h);
    w.handles.clear();
    w.folders.clear();
    w.table.clear();
}

Watcher::~Watcher()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        quit = true;
        wake.SetEvent();
    }
    thread.reset();  // waits for the thread to end
    for (HCHANGE h : handles)
        if (h) FindCloseChangeNotification(h);
}

void RunThread()
{
    FileWatchThread();
    Watcher& w = GetWatcher();
    std::lock_guard<std::mutex> guard(w.lock);
    CloseAllLocked(w);
    w.running = false;
}

DWORD WatchLocked(Watcher& w, const std::string& path, HWND window, const FileStamp* known)
{
    for (const auto& [id, p] : w.registered)
        if (p == path) return 0;
    std::string folder = GetPathFolder(path);
    FileStamp stamp;
    if (!IsFolderPath(path) && !GetFileWriteTime(path, stamp)) return 0;
    // A file asked for before the watcher was on is compared with its state when it was read.
    // One gone since (its folder with it, perhaps) is not watched: a folder that cannot be
    // watched would stop the thread's waits.
    if (known) stamp = *known;
    std::error_code ec;
    if (IsFolderPath(path) && !fs::is_directory(folder.empty() ? std::string(".") : folder, ec)) return 0;
    if (!w.message) w.message = (w.poster.registerMessage ? w.poster.registerMessage : RegisterWindowMessage)("FileWatchNotify");

    DWORD id = w.nextId++;
    w.table[id] = WatchEntry{path, stamp, window};
    w.registered[id] = path;

    bool seen = false;
    for (const std::string& f : w.folders) seen = seen || f == folder;
    if (!seen) {
        w.wake.SetEvent();
        w.folders.push_back(folder);
        w.handles.push_back(FindFirstChangeNotificationA(folder.empty() ? "." : folder.c_str(), FALSE,
                                                         FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE));
    }
    if (!w.running) {
        w.thread.reset();  // a thread that has ended: nothing to wait for
        w.quit = false;
        w.wake.SetEvent();
        w.running = true;
        w.thread = CThread::Start(
            [] {
                RunThread();
                return DWORD{0};
            },
            THREAD_PRIORITY_LOWEST);
    }
    return id;
}

}  // namespace

void SetFileWatchPoster(const FileWatchPoster& poster)
{
    Watcher& w = GetWatcher();
    std::lock_guard<std::mutex> guard(w.lock);
    w.poster = poster;
}

HWND GetFileWatchMainWindow()
{
    Watcher& w = GetWatcher();
    HWND (*mainWindow)() = nullptr;
    {
        std::lock_guard<std::mutex> guard(w.lock);
        mainWindow = w.poster.mainWindow;
    }
    return mainWindow ? mainWindow() : MainWindowOfTheApplication();
}

void EnableFileWatch()
{
    Watcher& w = GetWatcher();
    std::lock_guard<std::mutex> guard(w.lock);
    w.enabled = true;
    std::vector<WatchEntry> pending = std::move(w.pending);
    w.pending.clear();
    for (const WatchEntry& e : pending) WatchLocked(w, e.path, e.window, &e.stamp);
}

bool IsFileWatchEnabled()
{
    Watcher& w = GetWatcher();
    std::lock_guard<std::mutex> guard(w.lock);
    return w.enabled;
}

DWORD WatchFile(const std::string& path, HWND window)
{
    Watcher& w = GetWatcher();
    std::lock_guard<std::mutex> guard(w.lock);
    if (path.empty()) return 0;
    if (!w.enabled) {
        for (const WatchEntry& e : w.pending)
            if (e.path == path) return 0;
        WatchEntry entry{path, FileStamp{}, window};
        if (IsFolderPath(path) || GetFileWriteTime(path, entry.stamp)) w.pending.push_back(std::move(entry));
        return 0;
    }
    return WatchLocked(w, path, window, nullptr);
}

void StopFileWatch()
{
    Watcher& w = GetWatcher();
    {
        std::lock_guard<std::mutex> guard(w.lock);
        if (!w.running && !w.thread) return;
        w.quit = true;
        w.wake.SetEvent();
    }
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(w.lock);
            if (!w.running) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::unique_ptr<CThread> ended;
    {
        std::lock_guard<std::mutex> guard(w.lock);
        ended = std::move(w.thread);
    }
    ended.reset();
}

std::string GetFileWatchPath(LPARAM lParam)
{
    Watcher& w = GetWatcher();
    std::lock_guard<std::mutex> guard(w.lock);
    if (lParam <= 0 || static_cast<std::uint64_t>(lParam) > UINT32_MAX) return {};
    auto at = w.registered.find(static_cast<DWORD>(lParam));
    return at == w.registered.end() ? std::string() : at->second;
}

bool GetFileWriteTime(const std::string& path, FileStamp& stamp)
{
    std::error_code ec;
    auto status = fs::status(path, ec);
    if (ec || !fs::is_regular_file(status)) return false;
    auto time = fs::last_write_time(path, ec);
    if (ec) return false;
    auto size = fs::file_size(path, ec);
    if (ec) return false;
    stamp.writeTimeNs = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    stamp.size = size;
    return true;
}

std::string GetPathFolder(const std::string& path)
{
    std::size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

bool IsFolderPath(const std::string& path)
{
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

bool IsFileWatchThreadRunning()
{
    Watcher& w = GetWatcher();
    std::lock_guard<std::mutex> guard(w.lock);
    return w.running;
}

bool IsFileWatched(const std::string& path)
{
    Watcher& w = GetWatcher();
    std::lock_guard<std::mutex> guard(w.lock);
    if (!w.enabled) return false;
    for (const auto& [id, entry] : w.table)
        if (entry.path == path) return true;
    return false;
}

void ResetFileWatchForTests()
{
    StopFileWatch();
    Watcher& w = GetWatcher();
    std::lock_guard<std::mutex> guard(w.lock);
    CloseAllLocked(w);
    w.registered.clear();
    w.pending.clear();
    w.enabled = false;
    w.message = 0;
    w.wake.ResetEvent();
}
